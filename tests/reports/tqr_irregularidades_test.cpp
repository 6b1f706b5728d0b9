// Non-conformities of a day: outbound beside return, the terminal time read
// from the whole trip group, every coloured mark, and the GPS trips without
// a line.
#include "trip_report_fixture.h"

using namespace trip_reports;
using reports::RequestValues;

namespace {

class TqrIrregularidades : public TripReportTest {
protected:
    void SetUp() override
    {
        TripReportTest::SetUp();
        // After a skipped or failed base setup the lines and trips are not inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        addLine(1, u"423"_s, u"CENTRO"_s);
        addLine(2, u"500"_s, u"BAIRRO"_s);
        Trip back{u"0000000104"_s, 1, u"06:30:00"_s, 1, u"00001"_s, u"06:30:00"_s, u"07:00:00"_s, u"00:30:00"_s, 8};
        // The direction V makes 104 the return trip, which the report prints beside an outbound
        // row rather than on a row of its own.
        back.direction = u"V"_s;
        insert(std::vector<Trip>{
            // 101 ran line 2 first: its line-1 trip waited 12 minutes at the terminal.
            {u"0000000101"_s, 1, u"05:00:00"_s, 1, u"00002"_s, u"05:00:00"_s, u"05:48:00"_s, u"00:48:00"_s, 9},
            {u"0000000101"_s, 1, u"05:00:00"_s, 2, u"00001"_s, u"06:00:00"_s, u"06:40:00"_s, u"00:40:00"_s, 30, 5},
            {u"0000000102"_s, 1, u"06:00:00"_s, 1, u"00001"_s, u"06:12:00"_s, u"07:10:00"_s, u"00:58:00"_s, 12},
            // six hours at the terminal, and it arrives before 102
            {u"0000000103"_s, 1, u"00:30:00"_s, 1, u"00002"_s, u"00:30:00"_s, u"01:00:00"_s, u"00:30:00"_s, 1},
            {u"0000000103"_s, 1, u"00:30:00"_s, 2, u"00001"_s, u"07:00:00"_s, u"07:05:00"_s, u"00:05:00"_s, 50},
            back});
    }
};

TEST_P(TqrIrregularidades, EveryMarkAndTheTerminalTimeFromAnUnselectedLine)
{
    RequestValues v = values({{u"dat1", u"01/10/2024"}, {u"pas0", u"1"}, {u"pas1", u"abaixo de"}, {u"pas2", u"10"},
                              {u"pla0", u"1"}, {u"pla1", u"acima de"}, {u"pla2", u"00:10"}, {u"via0", u"1"},
                              {u"via1", u"acima de"}, {u"via2", u"00:45"}, {u"hea0", u"1"}, {u"hea1", u"acima de"},
                              {u"hea2", u"00:10"}, {u"ult0", u"1"}});
    v.lineIds = {u"00001"_s};
    // Marks follow the ticked limits: 104 carries 8, below 10; 102 runs 00:58, above 00:45. 101
    // shows 25 where the run with pagantes 0 shows 30.
    EXPECT_EQ(run(u"Trec_irregularidades"_s, v),
              (QStringList{u"0000000101 2 423 06:00:00 06:40:00 00:40 00:12* 25 0000000104 1 423 06:30:00 07:00:00 00:30 8*"_s,
                           u"0000000102 1 423 06:12:00 07:10:00 00:58* 00:12* 12"_s,
                           u"0000000103* 2 423 07:00:00 07:05:00 00:05 * 00:48* 50"_s}));

    // The third argument asks for the printed page, so the title and the line caption can be
    // checked.
    const QStringList page = run(u"Trec_irregularidades"_s, v, true);
    EXPECT_TRUE(page.contains(u"Irregularidades nas Viagens Realizadas em 01/10/2024 (Somente pagantes)"_s))
        << page.join(u'\n').toStdString();
    EXPECT_TRUE(page.contains(u"LINHAS: 423 -"_s)) << page.join(u'\n').toStdString();
}

TEST_P(TqrIrregularidades, NothingMarkedWithoutTicksAndAllPassengersUnticked)
{
    // No limit is ticked, so the typed values (below 10, 00:01) must not mark anything.
    RequestValues v = values({{u"dat1", u"01/10/2024"}, {u"pagantes", u"0"}, {u"pas1", u"abaixo de"},
                              {u"pas2", u"10"}, {u"hea2", u"00:01"}, {u"ult0", u"0"}});
    const QStringList rows = run(u"Trec_irregularidades"_s, v);
    ASSERT_EQ(rows.size(), 5);   // five outbound (two on line 2), one return
    // With no line selected, 103's line-2 trip is the first row, and the return 104 sits beside
    // it.
    EXPECT_EQ(rows.at(0), u"0000000103 1 500 00:30:00 01:00:00 00:30 1 0000000104 1 423 06:30:00 07:00:00 00:30 8"_s);
    // Every passenger counts here: 101's line-1 trip shows 30, not the 25 of the paying-only run.
    EXPECT_EQ(rows.at(2), u"0000000101 2 423 06:00:00 06:40:00 00:40 00:12 01:00 30"_s);
    EXPECT_FALSE(rows.join(u' ').contains(u'*'));
    const QStringList page = run(u"Trec_irregularidades"_s, v, true);
    EXPECT_TRUE(page.contains(u"Irregularidades nas Viagens Realizadas em 01/10/2024"_s));
}

TEST_P(TqrIrregularidades, GpsReportListsOnlyTripsWithoutALine)
{
    // From here on the report reads the GPS tables.
    session.switchToGpsTables();
    Trip lost{u"0000000201"_s, 1, u"06:00:00"_s, 1, u"00000"_s, u"06:00:00"_s, u"06:45:00"_s, u"00:45:00"_s, 20, 2};
    Trip placed = lost;
    placed.line = u"00001"_s;
    placed.seq = 2;
    insert(std::vector<Trip>{lost, placed});
    EXPECT_EQ(run(u"Trec_nao_gps"_s, values({{u"dat1", u"01/10/2024"}})),
              (QStringList{u"0000000201 0000123456 0000000000 01/10/2024 06:00:00 01/10/2024 06:45:00 00:45 20 2 18 I"_s}));
    // A blank date mask stops the run with RequestError.
    EXPECT_THROW(run(u"Trec_nao_gps"_s, values({{u"dat1", u"  /  /    "}})), reports::RequestError);
}

ZARCOVIA_DIALECTS(TqrIrregularidades);

} // namespace
