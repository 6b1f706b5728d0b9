// Realized trips of a day: outbound beside return per line, the hourly
// averages (a band closed by a hidden trip, a band without listed trips),
// headways from the previous trip entry, kilometres, I.P.K and speed.
#include "trip_report_fixture.h"

using namespace trip_reports;

namespace {

class TqrViagens : public TripReportTest {
protected:
    void SetUp() override
    {
        TripReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // 45 km outbound and 10 km back; these drive the km, I.P.K and speed columns.
        addLine(1, u"423"_s, u"CENTRO"_s, u"4.25"_s, u"45"_s, u"10"_s);
        // 12 passengers with 2 free: 10 when only paying passengers count, 12 when pagantes is 0.
        Trip back{u"105"_s, 1, u"06:00:00"_s, 1, u"00001"_s, u"06:20:00"_s, u"06:50:00"_s, u"00:30:00"_s, 12, 2};
        back.direction = u"V"_s;
        insert(std::vector<Trip>{
            {u"101"_s, 1, u"06:00:00"_s, 1, u"00001"_s, u"06:10:00"_s, u"06:40:00"_s, u"00:30:00"_s, 10},
            {u"102"_s, 1, u"06:00:00"_s, 1, u"00001"_s, u"06:40:00"_s, u"07:25:00"_s, u"00:45:00"_s, 20},
            {u"103"_s, 1, u"07:00:00"_s, 1, u"00001"_s, u"07:05:00"_s, u"08:35:00"_s, u"01:30:00"_s, 45},
            // hidden by the condition; still closes the 07 band
            {u"104"_s, 1, u"08:00:00"_s, 1, u"00001"_s, u"08:15:00"_s, u"08:45:00"_s, u"00:30:00"_s, 3},
            back});
    }
};

// Paying passengers with total above 5 hide trip 104 (3). For 101, 10/45 gives 0.2 and 45 km in
// 00:30 gives 90. For 102, the headway is 06:40 - 06:10 = 00:30. The 06 band averages
// (00:30+00:45)/2 = 00:37 and (10+20)/2 = 15.
TEST_P(TqrViagens, HourlyAveragesHeadwaysAndSpeeds)
{
    const QStringList rows = run(u"Trec_viagens"_s, values({{u"dat1", u"01/10/2024"}, {u"media", u"1"},
                                                           {u"pas1", u"Total"}, {u"pas2", u"Maior que"},
                                                           {u"pas3", u"5"}}));
    EXPECT_EQ(rows, (QStringList{
                        u"LINHA: 00001 - 423 - CENTRO GRUPO: A"_s,
                        u"423 101 06:10:00 06:40:00 00:30 10 45.0 0.2 90 423 105 06:20:00 06:50:00 00:30 10 10.0 1.0 20"_s,
                        u"423 102 06:40:00 07:25:00 00:45 20 00:30 45.0 0.4 60 MEDIA 00:30 10"_s,
                        u"MEDIA 00:37 15"_s,
                        u"423 103 07:05:00 08:35:00 01:30 45 00:25 45.0 1.0 30"_s,
                        u"MEDIA 01:30 45"_s,
                        u"----"_s,
                        u"Fim de relatório"_s}));
}

TEST_P(TqrViagens, WithoutAveragesEveryTripAndAllPassengers)
{
    const QStringList rows =
        run(u"Trec_viagens"_s, values({{u"dat1", u"01/10/2024"}, {u"pagantes", u"0"}, {u"se1", u"OU"}}));
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows.at(1), u"423 101 06:10:00 06:40:00 00:30 10 45.0 0.2 90 423 105 06:20:00 06:50:00 00:30 12 10.0 1.2 20"_s);
    // Now listed, 104's headway runs from 103's entry: 08:15 - 07:05 = 01:10. 3/45 rounds to 0.1,
    // and 45 km in 00:30 gives 90.
    EXPECT_EQ(rows.at(4), u"423 104 08:15:00 08:45:00 00:30 3 01:10 45.0 0.1 90"_s);
    const QStringList page = run(u"Trec_viagens"_s, values({{u"dat1", u"01/10/2024"}}), true);
    // Without pagantes, the header says only paying passengers are counted.
    EXPECT_TRUE(page.contains(u"Viagens Realizadas em 01/10/2024 ( somente pagantes)"_s)) << page.join(u'\n').toStdString();
}

ZARCOVIA_DIALECTS(TqrViagens);

} // namespace
