// The daily operational report on every database, against figures worked
// out by hand: deviations below zero, blanks, a line left out, a line
// without a planning code, the line group and the customer's cash totals.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/text_output.h"
#include "reports/request.h"
#include "reports/tqr_diario_operacional.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace reports;
using report_test::printedRows;

namespace {

// The detail and summary rows, blanks made one.

class TqrDiarioOperacional : public report_test::ReportTest {
protected:
    // Stop when the base set-up skipped this dialect or failed, before anything is inserted.
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session.companyCode = u"001"_s;
        session.companyName = u"VIACAO TESTE"_s;
        // The planning rows below are stored under this code. The plan under "001" is the row
        // marked as another company's.
        session.integrationCompanyCode = u"010"_s;
        line(12, u"012"_s, u"00012"_s, 70, u"10.5"_s, u"12"_s, u"A"_s);
        line(31, u"031"_s, QString(), 70, u"5"_s, u"5"_s, u"B"_s);
        line(40, u"040"_s, u"00040"_s, 70, u"5"_s, u"5"_s, u"A"_s);
        plan(u"010"_s, u"00012"_s, 15, 3, 2);
        plan(u"010"_s, u"00012"_s, 14, 4, 4);
        plan(u"010"_s, u"00012"_s, 1, 1, 0);
        plan(u"001"_s, u"00012"_s, 15, 50, 50);   // another company's plan
        plan(u"010"_s, u"00040"_s, 15, 2, 2);
        plan(u"010"_s, u"00012"_s, 16, 9, 9);     // after the period
        trip(u"00012"_s, 15, u"I"_s, 30, 5);
        trip(u"00012"_s, 15, u"I"_s, 30, 5);
        trip(u"00012"_s, 15, u"V"_s, 20, 0);
        trip(u"00012"_s, 15, u"V"_s, 20, 0);
        trip(u"00012"_s, 14, u"I"_s, 50, 10);
        trip(u"00031"_s, 14, u"V"_s, 8, 8);
        trip(u"00031"_s, 16, u"V"_s, 99, 0);      // after the period
    }

    void line(int code, const QString& official, const QString& wplex, int offer, const QString& kmOut,
              const QString& kmBack, const QString& group)
    {
        database()
            .prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_WPLEX, L_OFE, L_KMI, L_KMV, L_GRUPO) "
                     u"VALUES (:c, :c2, :d1, :d2, :w, :o, :ki, :kv, :g)"_s)
            .bind(u":c"_s, code)
            .bind(u":c2"_s, code)
            .bind(u":d1"_s, u"Linha %1"_s.arg(code))
            .bind(u":d2"_s, official)
            .bind(u":w"_s, wplex)
            .bind(u":o"_s, offer)
            .bind(u":ki"_s, *db::Money::parse(kmOut))
            .bind(u":kv"_s, *db::Money::parse(kmBack))
            .bind(u":g"_s, group)
            .exec();
    }
    // A plan row is keyed by company, a day of March 2024 and the planning code, and holds the
    // outbound and return counts.
    void plan(const QString& company, const QString& code, int day, int out, int back)
    {
        database()
            .prepare(u"INSERT INTO TRAVIAGEMPREV (VP_EMP, VP_DAT, VP_LIN, VP_VII, VP_VIV) VALUES (:e, :d, :l, :i, :v)"_s)
            .bind(u":e"_s, company)
            .bind(u":d"_s, QDate(2024, 3, day))
            .bind(u":l"_s, code)
            .bind(u":i"_s, out)
            .bind(u":v"_s, back)
            .exec();
    }
    // Every trip made here departs at 06:00 on its own day, since the departure date is left
    // invalid.
    void trip(const QString& code, int day, const QString& direction, int passengers, int gratuities)
    {
        insertTrip({code, QDate(2024, 3, day), u"06:00:00"_s, {}, direction, passengers, gratuities});
    }
    // The quantity is stored in C_SEQ. The customer-total test reads it as cash passengers for the
    // code in C_LIN.
    void cash(const QString& line, int day, int quantity)
    {
        database()
            .prepare(u"INSERT INTO CONTROLE (C_EMP, C_DAT, C_LIN, C_SEQ) VALUES ('001', :d, :l, :q)"_s)
            .bind(u":d"_s, QDate(2024, 3, day))
            .bind(u":l"_s, line)
            .bind(u":q"_s, quantity)
            .exec();
    }

    report::Report build(const QList<std::pair<QString, QString>>& sets)
    {
        return trecDiarioOperacional(context(), report_test::requestValues(sets));
    }

};

TEST_P(TqrDiarioOperacional, HandWorkedFigures)
{
    EXPECT_EQ(printedRows(build({{u"dat0"_s, u"15/03/2024"_s}})),
              (QStringList{
                  // 5 planned, 4 ran: -20.00 (period: 1 + 8 + 5 planned); 100 / 350 seats; 90 paying over 4 trips and 45.0 km.
                  u"012 Linha 12 15/03/2024 5 4 -20.00 350 28.57 100 10 90 45.0 22.5 2.0"_s,
                  u"Acumulado 14 5 -64.29 980 15.31 150 20 130 55.5 26.0 2.3"_s,
                  // No planning code and no trip on the day: blanks; no paying passenger.
                  u"031 Linha 31 15/03/2024"_s,
                  u"Acumulado 1 8 8 5.0"_s,
                  // Line 040 planned but never ran: left out, also from the totals.
                  u"TOTAL 15/03/2024 5 4 -20.00 350 28.57 100 10 90 45.0 22.5 2.0"_s,
                  u"Acumulado 14 6 -57.14 980 16.12 158 28 130 60.5 21.7 2.1"_s,
                  u"Fim do relatório"_s}));
}

TEST_P(TqrDiarioOperacional, GroupPeriodAndAllPassengers)
{
    const QStringList rows = printedRows(build({{u"dat0"_s, u"15/03/2024"_s},
                                                {u"dat1"_s, u"15/03/2024"_s},
                                                {u"gr_grupo"_s, u"a"_s},
                                                {u"pagantes"_s, u"0"_s}}));
    EXPECT_EQ(rows, (QStringList{u"012 Linha 12 15/03/2024 5 4 -20.00 350 28.57 100 10 90 45.0 25.0 2.2"_s,
                                 u"Acumulado 5 4 -20.00 350 28.57 100 10 90 45.0 25.0 2.2"_s,
                                 u"TOTAL 15/03/2024 5 4 -20.00 350 28.57 100 10 90 45.0 25.0 2.2"_s,
                                 u"Acumulado 5 4 -20.00 350 28.57 100 10 90 45.0 25.0 2.2"_s,
                                 u"Fim do relatório"_s}));
    // A group with no line stops the run. A request that gives dat1 without dat0 also stops it.
    EXPECT_THROW(build({{u"dat0"_s, u"15/03/2024"_s}, {u"gr_grupo"_s, u"Z"_s}}), RequestError);
    EXPECT_THROW(build({{u"dat1"_s, u"15/03/2024"_s}}), RequestError);
}

TEST_P(TqrDiarioOperacional, CustomerCashTotals)
{
    // This company name makes lines carrying more than 1000 passengers take the cash entries, as
    // the figures below show.
    session.companyName = u"NORVA TRANSPORTES"_s;
    line(50, u"4230"_s, u"00050"_s, 0, u"1"_s, u"1"_s, u"C"_s);
    line(51, u"4239"_s, u"00051"_s, 0, u"1"_s, u"1"_s, u"C"_s);
    trip(u"00050"_s, 15, u"I"_s, 1500, 0);
    trip(u"00051"_s, 15, u"I"_s, 1500, 0);
    // The 15th holds 150 + 50 = 200 and the period adds the 14th's 100 for 300. The first line of
    // 423 shows 1500 − 200 = 1300 for the day and 1500 − 300 = 1200 for the period.
    cash(u"001"_s, 15, 150);
    cash(u"001"_s, 15, 50);
    cash(u"001"_s, 14, 100);
    cash(u"012"_s, 15, 70);   // line 012 carries 100: not above 1000
    Tqr_diario_operacional layout(context());
    // With only dat0 given, the period runs from the first of its month up to dat0.
    auto c = Tqr_diario_operacional::criteria(report_test::requestValues({{u"dat0"_s, u"15/03/2024"_s}}), session);
    EXPECT_EQ(c.from, QDate(2024, 3, 1));
    EXPECT_EQ(c.to, QDate(2024, 3, 15));
    QStringList got;
    for (const auto& row : layout.lines(c))
        got << u"%1 %2 %3"_s.arg(row.official).arg(row.day.passengers).arg(row.period.passengers);
    // The first line of 423 takes the entry of line 001 (day 200, period
    // 300); the second finds it spent.
    EXPECT_EQ(got, (QStringList{u"012 100 150"_s, u"031 0 8"_s, u"4230 1300 1200"_s, u"4239 1500 1500"_s}));
}

// Instantiates the test for each database dialect.
ZARCOVIA_DIALECTS(TqrDiarioOperacional);

} // namespace
