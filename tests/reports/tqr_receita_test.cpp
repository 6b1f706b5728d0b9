// Revenue by line on every database: each revenue row of a trip group counts
// once under each line the group ran on, the transit-voucher share, the guide
// totals of the NORVA customer and the tables in use.
#include "trip_report_fixture.h"

using namespace trip_reports;

namespace {

// Fixture for Trec_receita with three lines and three applications. 200 is the only application
// flagged A_VT and 300 the only one flagged A_GRAT, so these two feed the VT and GRAT columns.
class TqrReceita : public TripReportTest {
protected:
    void SetUp() override
    {
        TripReportTest::SetUp();
        // Returns early when the base fixture skipped or failed, so no rows are written to a
        // database that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        addLine(1, u"423"_s, u"CENTRO"_s);
        addLine(2, u"500"_s, u"BAIRRO"_s);
        addLine(3, u"110"_s, u"VILA"_s);
        addApplication(100, u"ESPECIE"_s, false, false);
        addApplication(200, u"VALE TRANSPORTE"_s, true, false);
        addApplication(300, u"GRATUIDADE"_s, false, true);
    }

    // Runs from 01/10 to 07/10/2024, which leaves out the day-9 trip and revenue row. The
    // company-002 rows also stay out, because the session company is 001.
    QStringList run() { return TripReportTest::run(u"Trec_receita"_s, values({{u"dat1", u"01/10/2024"}, {u"dat2", u"07/10/2024"}})); }
};

// Vehicle 101 runs three trips of line 1 in one group with cash, vouchers and
// free passes; 102's group runs line 1 and line 2; 103 runs line 2 only.
const std::vector<Trip> Trips = {
    {u"101"_s, 1, u"05:00:00"_s, 1, u"00001"_s, u"05:00:00"_s, u"05:40:00"_s, u"00:40:00"_s},
    {u"101"_s, 1, u"05:00:00"_s, 2, u"00001"_s, u"05:50:00"_s, u"06:30:00"_s, u"00:40:00"_s},
    {u"101"_s, 1, u"05:00:00"_s, 3, u"00001"_s, u"06:40:00"_s, u"07:20:00"_s, u"00:40:00"_s},
    {u"102"_s, 1, u"06:00:00"_s, 1, u"00001"_s, u"06:00:00"_s, u"06:30:00"_s, u"00:30:00"_s},
    {u"102"_s, 1, u"06:00:00"_s, 2, u"00002"_s, u"06:40:00"_s, u"07:10:00"_s, u"00:30:00"_s},
    {u"103"_s, 2, u"07:00:00"_s, 1, u"00002"_s, u"07:00:00"_s, u"07:30:00"_s, u"00:30:00"_s},
    // outside the period, another company
    {u"101"_s, 9, u"05:00:00"_s, 1, u"00001"_s, u"05:00:00"_s, u"05:40:00"_s, u"00:40:00"_s},
    {u"101"_s, 1, u"05:00:00"_s, 1, u"00001"_s, u"05:00:00"_s, u"05:40:00"_s, u"00:40:00"_s, 0, 0, u"I"_s,
     u"0000123456"_s, u"0000000000"_s, 0, 0, u"002"_s},
};

// Revenue rows are keyed by vehicle, day and trip group (PR_HOR), with no line. A row reaches a
// line only through the trips of its group. The last two rows match the excluded trips.
const std::vector<Revenue> Rows = {
    {u"101"_s, 1, u"05:00:00"_s, 100, 50, u"212.50"_s},
    {u"101"_s, 1, u"05:00:00"_s, 200, 20, u"85.00"_s},
    {u"101"_s, 1, u"05:00:00"_s, 300, 5, u"0"_s},
    {u"102"_s, 1, u"06:00:00"_s, 100, 10, u"42.50"_s},
    {u"103"_s, 2, u"07:00:00"_s, 100, 4, u"17.00"_s},
    {u"101"_s, 9, u"05:00:00"_s, 100, 999, u"999.00"_s},
    {u"101"_s, 1, u"05:00:00"_s, 100, 777, u"777.00"_s, 31, u"002"_s},
};

TEST_P(TqrReceita, EachRevenueRowCountsOncePerLineOfItsGroup)
{
    insert(Trips);
    insert(Rows);
    EXPECT_EQ(run(), (QStringList{u"423 CENTRO 4 85 5 80 340.00 85.00 25%"_s, u"500 BAIRRO 2 14 0 14 59.50 0.00"_s,
                                  u"----"_s, u"T O T A L 6 99 5 94 399.50 85.00 21%"_s}));
}

// The true argument keeps the header lines that this fixture's run() leaves out.
TEST_P(TqrReceita, HeaderNamesThePeriodAndTheColumnGroups)
{
    insert(Trips);
    const QStringList page = TripReportTest::run(u"Trec_receita"_s,
                                                 values({{u"dat1", u"01/10/2024"}, {u"dat2", u"07/10/2024"}}), true);
    EXPECT_TRUE(page.contains(u"Apuração da Receita por Linha no Período de 01/10/2024 a 07/10/2024"_s))
        << page.join(u'\n').toStdString();
    EXPECT_TRUE(page.contains(u"LINHAS VIAGENS TOTAL GRAT PAG TOTAL VT %"_s)) << page.join(u'\n').toStdString();
}

TEST_P(TqrReceita, NorvaGuideTotalsComeOffOnceFromBusyLines)
{
    session.companyName = u"EMPRESA NORVA DE TRANSPORTES"_s;
    insert(Trips);
    insert(std::vector<Revenue>{{u"101"_s, 1, u"05:00:00"_s, 100, 1500, u"6375.00"_s},
                                {u"103"_s, 2, u"07:00:00"_s, 100, 4, u"17.00"_s}});
    insert(std::vector<Trip>{{u"104"_s, 3, u"08:00:00"_s, 1, u"00003"_s, u"08:00:00"_s, u"08:30:00"_s, u"00:30:00"_s}});
    insert(std::vector<Revenue>{{u"104"_s, 3, u"08:00:00"_s, 100, 900, u"3825.00"_s}});
    addControl(1, u"001"_s, 100, u"425.00"_s);   // 423 is 001 in the guide totals
    addControl(2, u"001"_s, 50, u"212.50"_s);
    addControl(9, u"001"_s, 1000, u"4250.00"_s); // outside the period
    addControl(3, u"003"_s, 80, u"340.00"_s);    // line 110: not above 1000 passengers
    addControl(1, u"500"_s, 2, u"8.50"_s);       // line 500 carries 4: untouched
    EXPECT_EQ(run(), (QStringList{u"423 CENTRO 4 1350 0 1350 5,737.50 0.00"_s, u"500 BAIRRO 2 4 0 4 17.00 0.00"_s,
                                  u"110 VILA 1 900 0 900 3,825.00 0.00"_s, u"----"_s,
                                  u"T O T A L 7 2254 0 2254 9,579.50 0.00"_s}));
}

// After the switch, both the fixture's inserts and the report use the GPS tables. Only vehicle
// 201's trip and its 8 vouchers worth 34.00 count, while the rows inserted earlier stay in the
// plain tables.
TEST_P(TqrReceita, GpsTablesWhenTheSessionIsSwitched)
{
    insert(Trips);
    insert(Rows);
    session.switchToGpsTables();
    insert(std::vector<Trip>{{u"201"_s, 2, u"09:00:00"_s, 1, u"00002"_s, u"09:00:00"_s, u"09:30:00"_s, u"00:30:00"_s}});
    insert(std::vector<Revenue>{{u"201"_s, 2, u"09:00:00"_s, 200, 8, u"34.00"_s}});
    EXPECT_EQ(run(), (QStringList{u"500 BAIRRO 1 8 0 8 34.00 34.00 100%"_s, u"----"_s,
                                  u"T O T A L 1 8 0 8 34.00 34.00 100%"_s}));
}

// Instantiates each test above once per database dialect the suite runs on.
ZARCOVIA_DIALECTS(TqrReceita);

} // namespace
