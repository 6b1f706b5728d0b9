// The detailed trips of a day (plate time, crew, the conditional expression)
// and of a period with cash and voucher counts per trip.
#include "reports/trip_common.h"
#include "trip_report_fixture.h"

using namespace trip_reports;
using reports::RequestValues;
using reports::TripCondition;
using reports::TripRow;

namespace {

// One row of the condition table: the criteria as the controls hold them, the trip's passengers,
// free passes and duration, an optional plate time, and whether the trip should be listed.
struct ConditionCase {
    const char* name;
    RequestValues values;
    qint64 passengers, free;
    QString duration;
    std::optional<QString> plate;
    bool listed;
};

// The equal cases show every comparison is strict. 10 passengers are not above 10, and 00:40:00 is
// not above 00:40.
TEST(TripConditionTable, StrictComparisonsJoinedByTheSwitch)
{
    const auto v = trip_reports::values;
    // Some cases leave pas1, pas2 or via0 unset. In the E and OU cases, 20 passengers pass the
    // test at 10 while 00:30:00 fails the 00:40 test, so E drops the trip and OU keeps it. With 5
    // passengers, both tests fail.
    const ConditionCase cases[] = {
        {"nothing set, E", v({{u"se1", u"E"}}), 0, 0, u"00:00:00"_s, {}, true},
        {"nothing set, OU", v({{u"se1", u"OU"}}), 0, 0, u"00:00:00"_s, {}, true},
        {"pas3 0 is not set", v({{u"pas3", u"0"}, {u"pas2", u"Menor que"}}), 50, 0, {}, {}, true},
        {"total above, equal", v({{u"pas1", u"Total"}, {u"pas2", u"Maior que"}, {u"pas3", u"10"}}), 10, 0, {}, {}, false},
        {"total above", v({{u"pas1", u"Total"}, {u"pas2", u"Maior que"}, {u"pas3", u"10"}}), 11, 0, {}, {}, true},
        {"paying below", v({{u"pas1", u"Pagantes"}, {u"pas2", u"Menor que"}, {u"pas3", u"10"}}), 15, 6, {}, {}, true},
        {"free above, equal", v({{u"pas1", u"Gratuidades"}, {u"pas3", u"5"}}), 30, 5, {}, {}, false},
        {"trip time above, equal", v({{u"via0", u"Maior que"}, {u"via1", u"00:40"}}), 0, 0, u"00:40:00"_s, {}, false},
        {"trip time above", v({{u"via0", u"Maior que"}, {u"via1", u"00:40"}}), 0, 0, u"00:40:01"_s, {}, true},
        {"trip time mask only", v({{u"via0", u"Maior que"}, {u"via1", u"  :  "}}), 0, 0, u"00:01:00"_s, {}, true},
        {"E: one fails", v({{u"pas3", u"10"}, {u"via1", u"00:40"}, {u"se1", u"E"}}), 20, 0, u"00:30:00"_s, {}, false},
        {"OU: one holds", v({{u"pas3", u"10"}, {u"via1", u"00:40"}, {u"se1", u"OU"}}), 20, 0, u"00:30:00"_s, {}, true},
        {"OU: none holds", v({{u"pas3", u"10"}, {u"via1", u"00:40"}, {u"se1", u"OU"}}), 5, 0, u"00:30:00"_s, {}, false},
        {"plate time needs a plate", v({{u"pla0", u"Menor que"}, {u"pla1", u"00:10"}}), 0, 0, {}, {}, false},
        {"plate time below", v({{u"pla0", u"Menor que"}, {u"pla1", u"00:10"}}), 0, 0, {}, u"00:09:59"_s, true},
        {"plate time above, equal", v({{u"pla0", u"Maior que"}, {u"pla1", u"00:10"}}), 0, 0, {}, u"00:10:00"_s, false},
    };
    // Each case builds a bare TripRow with only passengers, free and duration set. The paying case
    // works out 15 - 6 = 9, below 10. The mask "  :  " alone sets no time condition.
    for (const ConditionCase& c : cases) {
        TripRow t;
        t.passengers = c.passengers;
        t.free = c.free;
        t.duration = c.duration;
        // The second argument true makes the plate-time criteria apply. An absent plate then fails
        // any plate-time test, as the "needs a plate" case shows.
        EXPECT_EQ(TripCondition::read(c.values, true).holds(t, c.plate), c.listed) << c.name;
    }
    // The day's trips ignore the plate time they do not show.
    EXPECT_TRUE(TripCondition::read(v({{u"pla1", u"00:10"}}), false).holds(TripRow{}));
}

class TqrViagens2 : public TripReportTest {
protected:
    void SetUp() override
    {
        TripReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addLine(1, u"423"_s, u"CENTRO"_s, u"4.25"_s);
        addLine(2, u"500"_s, u"BAIRRO"_s, u"0"_s);
        addApplication(100, u"ESPECIE"_s, false, false);
        addApplication(200, u"VALE TRANSPORTE"_s, true, false);
        addApplication(201, u"ESCOLAR"_s, false, false);
    }
};

// The total-above-10 filter hides 101's second trip (8 passengers), yet its 07:30:00 arrival still
// starts the third trip's plate time: 07:45 - 07:30 = 00:15:00. Each vehicle's first listed trip
// has no plate time, and 30 - 5 free gives the 25 in the paying column.
TEST_P(TqrViagens2, PlateTimeRunsPastAHiddenTripAndRestartsPerVehicle)
{
    Trip second{u"0000000102"_s, 1, u"06:00:00"_s, 1, u"00001"_s, u"06:10:00"_s, u"06:50:00"_s, u"00:40:00"_s, 12};
    second.driver = second.conductor = u"0000234567"_s;
    // This return trip is missing from the first run, where no sentido is set, and appears once
    // sentido is Ambos.
    Trip back{u"0000000101"_s, 1, u"05:00:00"_s, 4, u"00001"_s, u"09:00:00"_s, u"09:40:00"_s, u"00:40:00"_s, 40};
    back.direction = u"V"_s;
    insert(std::vector<Trip>{
        {u"0000000101"_s, 1, u"05:00:00"_s, 1, u"00001"_s, u"06:00:00"_s, u"06:40:00"_s, u"00:40:00"_s, 30, 5},
        {u"0000000101"_s, 1, u"05:00:00"_s, 2, u"00001"_s, u"06:50:00"_s, u"07:30:00"_s, u"00:40:00"_s, 8},
        {u"0000000101"_s, 1, u"05:00:00"_s, 3, u"00001"_s, u"07:45:00"_s, u"08:20:00"_s, u"00:35:00"_s, 20},
        second, back});
    const QStringList rows = run(u"Trec_viagens2"_s, values({{u"dat1", u"01/10/2024"}, {u"pas1", u"Total"},
                                                            {u"pas2", u"Maior que"}, {u"pas3", u"10"}}));
    EXPECT_EQ(rows, (QStringList{u"----"_s, u"423 101 I 06:00:00 06:40:00 00:40:00 123456 30 5 25"_s,
                                 u"423 101 I 07:45:00 08:20:00 00:35:00 00:15:00 123456 20 20"_s, u"----"_s,
                                 u"423 102 I 06:10:00 06:50:00 00:40:00 234567 12 12"_s, u"----"_s,
                                 u"Fim do relatório"_s}));

    // By line the plate time runs from the other vehicle's arrival (kept).
    const QStringList byLine = run(u"Trec_viagens2"_s, values({{u"dat1", u"01/10/2024"}, {u"o1", u"1"},
                                                              {u"sentido", u"Ambos"}}));
    EXPECT_EQ(byLine.at(2), u"423 102 I 06:10:00 06:50:00 00:40:00 00:30:00 234567 12 12"_s);
    // In line order the return trip follows 101's third trip, so its plate time is 09:00 - 08:20 =
    // 00:40:00.
    EXPECT_EQ(byLine.at(5), u"423 101 V 09:00:00 09:40:00 00:40:00 00:40:00 123456 40 40"_s);
}

// The night trip departs 23:30 on day 1 and arrives 00:20 on day 2, so uses on both dates fall
// inside it. It gets 2 cash (uses 2 and 6) and 1 voucher (use 3). Vehicle 104 gets 1 cash (use 12)
// and 2 vouchers (uses 13 and 14).
TEST_P(TqrViagens2, BreviaCountsCashAndFareVouchersInsideTheTripAcrossMidnight)
{
    // arrivalDay moves only the arrival date; the departure stays on `day`.
    Trip night{u"0000000101"_s, 1, u"22:00:00"_s, 1, u"00001"_s, u"23:30:00"_s, u"00:20:00"_s, u"00:50:00"_s, 9};
    night.arrivalDay = 2;
    insert(std::vector<Trip>{night,
                             {u"0000000101"_s, 1, u"22:00:00"_s, 2, u"00001"_s, u"00:30:00"_s, u"00:30:00"_s,
                              u"00:00:00"_s, 0, 0, u"V"_s, u"0000123456"_s, u"0000000000"_s, 0, 2},
                             {u"0000000103"_s, 2, u"08:00:00"_s, 1, u"00002"_s, u"08:00:00"_s, u"08:30:00"_s,
                              u"00:30:00"_s, 3},
                             {u"0000000104"_s, 2, u"08:00:00"_s, 1, u"00001"_s, u"08:00:00"_s, u"08:30:00"_s,
                              u"00:30:00"_s, 4}});
    // A trip within its day: both bounds count, a second outside does not.
    addUse(u"0000000104"_s, 2, u"07:59:59"_s, u"11"_s, 100, u"4.25"_s);
    addUse(u"0000000104"_s, 2, u"08:00:00"_s, u"12"_s, 100, u"4.25"_s);
    // Uses 13 and 14 are both voucher uses within the trip. The 4.90 one matches the 4.25 fare by
    // its whole part, the same way as use 3.
    addUse(u"0000000104"_s, 2, u"08:15:00"_s, u"13"_s, 200, u"4.90"_s);
    addUse(u"0000000104"_s, 2, u"08:30:00"_s, u"14"_s, 200, u"4.25"_s);
    addUse(u"0000000104"_s, 2, u"08:30:01"_s, u"15"_s, 100, u"4.25"_s);
    addUse(u"0000000101"_s, 1, u"23:29:59"_s, u"1"_s, 100, u"4.25"_s);   // before the departure
    addUse(u"0000000101"_s, 1, u"23:30:00"_s, u"2"_s, 100, u"4.25"_s);   // bounds count
    addUse(u"0000000101"_s, 1, u"23:50:00"_s, u"3"_s, 200, u"4.90"_s);   // 4 = 4
    addUse(u"0000000101"_s, 2, u"00:05:00"_s, u"4"_s, 200, u"2.12"_s);   // 2 is not 4
    addUse(u"0000000101"_s, 2, u"00:10:00"_s, u"5"_s, 201, u"4.25"_s);   // not a voucher
    addUse(u"0000000101"_s, 2, u"00:20:00"_s, u"6"_s, 100, u"4.25"_s);
    addUse(u"0000000101"_s, 2, u"00:20:01"_s, u"7"_s, 100, u"4.25"_s);   // after the arrival
    addUse(u"0000000102"_s, 1, u"23:40:00"_s, u"8"_s, 100, u"4.25"_s);   // another vehicle
    addUse(u"0000000103"_s, 2, u"08:10:00"_s, u"9"_s, 200, u"0.50"_s);   // line without a fare
    // dat2 is the next day, so the listing spans both dates and each row carries its trip date.
    const QStringList rows = run(u"Trec_brevia"_s, values({{u"dat1", u"01/10/2024"}, {u"dat2", u"02/10/2024"}}));
    EXPECT_EQ(rows, (QStringList{u"423 101 01/10/2024 I 23:30:00 00:20:00 00:50:00 123456 2 1"_s,
                                 u"500 103 02/10/2024 I 08:00:00 08:30:00 00:30:00 123456 0 0"_s,
                                 u"423 104 02/10/2024 I 08:00:00 08:30:00 00:30:00 123456 1 2"_s, u"----"_s,
                                 u"Fim do relatório"_s}));
}

ZARCOVIA_DIALECTS(TqrViagens2);

} // namespace
