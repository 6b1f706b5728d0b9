// The departures compliance on every database: planned departures from
// the schedule, planned passengers from the bands, realized trips after
// midnight, a Friday, the "%" rules, and the chart's series.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/text_output.h"
#include "reports/request.h"
#include "reports/tqr_pontualidade.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace reports;
using report_test::printedRows;

namespace {


// compliancePercentText gives realized over planned as a whole percent: blank when nothing is
// planned, and capped at 100. passengersPerTripText rounds 49 / 2 = 24.5 to 25 and gives 0 when
// there are no trips. bandText shows band 24 as 00:00.
TEST(CompliancePercent, Table)
{
    const struct {
        qint64 realized, planned;
        const char16_t* shown;
    } cases[] = {
        {0, 0, u""},      // nothing planned: blank
        {5, 0, u""},
        {0, 3, u"0"},     // planned, nothing ran: 0
        {2, 3, u"67"},    // 66.6667
        {1, 8, u"13"},    // 12.5 half away from zero
        {4, 3, u"100"},   // above plan: at most 100
        {3, 3, u"100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compliancePercentText(c.realized, c.planned), QString::fromUtf16(c.shown))
            << c.realized << "/" << c.planned;
    EXPECT_EQ(passengersPerTripText(0, 0), u"0"_s);
    EXPECT_EQ(passengersPerTripText(49, 2), u"25"_s);
    EXPECT_EQ(bandText(24), u"00:00"_s);
    EXPECT_EQ(bandText(7), u"07:00"_s);
}

class TqrPontualidade : public report_test::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session.companyCode = u"001"_s;
        session.companyName = u"VIACAO TESTE"_s;
        session.integrationCompanyCode = u"010"_s;
        database().exec(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_WPLEX, L_GRUPO) "
                        u"VALUES (12, 12, 'Centro', '012', '00012', 'A')"_s);
        database().exec(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_WPLEX, L_GRUPO) "
                        u"VALUES (31, 31, 'Sem nada', '031', '00031', 'A')"_s);
        band(7, 30, 4, 999);
        band(8, 10, 0, 999);
        schedule(u"010"_s, {u"I 07:10 07:50 00012"_s, u"I 07:30 08:10 00012"_s, u"I 07:50 08:30 00012"_s,
                            u"V 08:10 08:50 00012"_s, u"I 24:10 00:50 00012"_s, u"I 07:00 07:40 00099"_s},
                 u"V 05:00 05:40 00012"_s);
        schedule(u"001"_s, {u"I 07:10 07:50 00012"_s}, {});   // another company's schedule
        // Realized line-12 trips: two outbound at 07:xx with 18 and 30 paying, one at 00:30 on the
        // 16th with 5, and a 09:00 return whose 7 passengers are all gratuities.
        trip(15, u"07:15:00"_s, 15, u"I"_s, 20, 2);
        trip(15, u"07:40:00"_s, 15, u"I"_s, 30, 0);
        trip(15, u"00:30:00"_s, 16, u"I"_s, 5, 0);   // after midnight: band 24
        trip(15, u"09:00:00"_s, 15, u"V"_s, 7, 7);
    }

    void band(int hour, int weekdayOut, int weekdayBack, int saturdayOut)
    {
        database()
            .prepare(u"INSERT INTO LINHAS_FAIXAS (LF_CODM, LF_SEQ, LF_FAIXA, LF_Q_DU1, LF_Q_DU2, LF_Q_SA1) "
                     u"VALUES (12, :s, :f, :a, :b, :c)"_s)
            .bind(u":s"_s, hour)
            .bind(u":f"_s, u"%1:00"_s.arg(hour, 2, 10, QChar(u'0')))
            .bind(u":a"_s, weekdayOut)
            .bind(u":b"_s, weekdayBack)
            .bind(u":c"_s, saturdayOut)
            .exec();
    }
    // Inserts one TRAPROGR row dated 15/03/2024. Entries go into P_V01 onward, with the column
    // count following the list, and the 21st value goes into P_V21. m_seq gives each row its own
    // P_NUM.
    void schedule(const QString& company, const QStringList& first, const QString& twentyFirst)
    {
        QString columns = u"P_EMP, P_DAT, P_NUM, P_V21"_s, values = u":e, :d, :n, :v21"_s;
        for (int i = 0; i < first.size(); ++i) {
            columns += u", P_V%1"_s.arg(i + 1, 2, 10, QChar(u'0'));
            values += u", :v%1"_s.arg(i + 1);
        }
        auto q = database().prepare(u"INSERT INTO TRAPROGR ("_s + columns + u") VALUES ("_s + values + u")"_s);
        q.bind(u":e"_s, company).bind(u":d"_s, QDate(2024, 3, 15)).bind(u":n"_s, ++m_seq).bind(u":v21"_s, twentyFirst);
        for (int i = 0; i < first.size(); ++i)
            q.bind(u":v%1"_s.arg(i + 1), first.at(i));
        q.exec();
    }
    void trip(int day, const QString& departure, int departureDay, const QString& direction, int passengers,
              int gratuities)
    {
        insertTrip({u"00012"_s, QDate(2024, 3, day), departure, QDate(2024, 3, departureDay), direction, passengers,
                    gratuities});
    }
    report::Report build(const QList<std::pair<QString, QString>>& sets)
    {
        return trecPontualidade(context(), report_test::requestValues(sets));
    }

    int m_seq = 0;
};

// Outbound totals: 4 planned (three at 07:00 plus 24:10) and 3 realized give 75; 40 planned
// passengers against 53 paying, and 53 / 3 rounds to 18. Return: 2 planned and 1 realized give 50.
// Both directions: 6 and 4 give 67, and 53 / 4 gives 13.
TEST_P(TqrPontualidade, BandsOfAFriday)
{
    EXPECT_EQ(printedRows(build({{u"dat1"_s, u"15/03/2024"_s}})),
              (QStringList{
                  u"LINHA: 012 Centro"_s,
                  // Column 21's return trip at 05:00; nothing outbound.
                  u"05:00 0 0 0 0 0 05:00 1 0 0 0 0 0 05:00 1 0 0 0 0 0"_s,
                  // 2 of 3 ran: 67; 48 paying against 30 planned: at most 100; 48 / 2.
                  u"07:00 3 2 67 30 48 100 24 07:00 0 0 4 0 0 0 07:00 3 2 67 34 48 100 24"_s,
                  u"08:00 0 0 10 0 0 0 08:00 1 0 0 0 0 0 08:00 1 0 0 10 0 0 0"_s,
                  u"09:00 0 0 0 0 0 09:00 0 1 0 0 0 09:00 0 1 0 0 0"_s,
                  // The trip of 00:30 the next day, after 23:00.
                  u"00:00 1 1 100 0 5 5 00:00 0 0 0 0 0 00:00 1 1 100 0 5 5"_s,
                  u"TOT 4 3 75 40 53 100 18 TOT 2 1 50 4 0 0 0 TOT 6 4 67 44 53 100 13"_s,
                  u"Fim do relatório"_s}));
}

TEST_P(TqrPontualidade, ChartSeries)
{
    // tipo 2 with sentido ida charts the outbound percentage per band, with 2 of 3 shown as 66.67.
    const QString text = printedRows(build({{u"dat1"_s, u"15/03/2024"_s}, {u"grafico"_s, u"1"_s},
                                            {u"tipo"_s, u"2"_s}, {u"sentido"_s, u"ida"_s}}))
                             .join(u'\n');
    EXPECT_EQ(text, u"CUMPRIMENTO DE PARTIDAS EM 15/03/2024 (Ida)\n"
                    u"Faixa horária Realizado\n"
                    u"07:00 66.67\n"
                    u"08:00 0\n"
                    u"00:00 100"_s);
    Tqr_pontualidade1 layout(context());
    auto c = Tqr_pontualidade1::criteria(report_test::requestValues({{u"dat1"_s, u"15/03/2024"_s},
                                                                      {u"grafico"_s, u"1"_s},
                                                                      {u"tipo"_s, u"1"_s},
                                                                      {u"gr_grupo"_s, u"B"_s}}),
                                         session);
    EXPECT_TRUE(layout.chart(c).categories.isEmpty());
    c.group = u"A"_s;
    const ComplianceChart chart = layout.chart(c);
    EXPECT_EQ(chart.title, u"PARTIDAS PROGRAMADAS X REALIZADAS EM 15/03/2024 (Ida e Volta)"_s);
    ASSERT_EQ(chart.series.size(), 2);
    EXPECT_EQ(chart.series[0].name, u"Programado"_s);
    // Realized departures in both directions for the bands 05:00, 07:00, 08:00, 09:00 and 00:00.
    EXPECT_EQ(chart.series[1].values, (QList<double>{0, 2, 0, 1, 1}));
}

TEST_P(TqrPontualidade, BadChartOptions)
{
    // tipo 6 and sentido norte each stop the build with RequestError.
    EXPECT_THROW(build({{u"dat1"_s, u"15/03/2024"_s}, {u"tipo"_s, u"6"_s}}), RequestError);
    EXPECT_THROW(build({{u"dat1"_s, u"15/03/2024"_s}, {u"sentido"_s, u"norte"_s}}), RequestError);
}

ZARCOVIA_DIALECTS(TqrPontualidade);

} // namespace
