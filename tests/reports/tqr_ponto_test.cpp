// The crew frequency listing run on every database: the person's worked time
// over the period, the first-row rules, the workload and function filters,
// the orders, the line group and the crew range.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/text_output.h"
#include "reports/request.h"
#include "reports/tqr_ponto.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "printed_lines.h"
#include "support/initialized_database.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace reports;
using testing_support::InitializedDatabaseTest;

namespace {

using report_text::printedLines;

// The two lines that end every run, after the total.
const QStringList Closing = {u"----"_s, u"Fim do relatório"_s};

// Appends the separator and the TOTAL line to the expected rows, then the closing. The last four
// lines are therefore ----, TOTAL x, ----, Fim do relatório, and the tests read the total at size
// minus 3.
QStringList withTotal(QStringList rows, const QString& total)
{
    rows << u"----"_s << u"TOTAL "_s + total;
    return rows + Closing;
}

// One PROPONTO row to insert. Function 1 prints as M and function 2 as C in the expected rows.
struct Shift {
    QString code;
    QString function;
    int day;           // October 2024
    QString in;
    int outDay;        // 0: no clock-out
    QString out;
    QString line;
    QString vehicle;
    QString worked;    // PP_CHOR as the import wrote it
    QString company = u"001"_s;
};

// Fixture holding the session and line cache that each run passes to trecPonto, with employees
// registered under codes 010 and 001.
class TqrPonto : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session.companyCode = u"001"_s;
        session.companyName = u"VIAÇÃO SÃO JOÃO"_s;
        // Employees are read by the integration code, not the company's.
        session.integrationCompanyCode = u"010"_s;
        auto emp = database().prepare(u"INSERT INTO FOLFUNCI (FP_EMP, FP_COD, FP_NOM) VALUES (:e, :c, :n)"_s);
        // The 001 row shares 123456 with JOAO DA SILVA. Names are read under 010, so the report
        // must show JOAO, never NOME DE OUTRA EMPRESA.
        const struct { const char16_t* emp; const char16_t* cod; const char16_t* name; } people[] = {
            {u"010", u"123456", u"JOAO DA SILVA"},
            {u"010", u"234567", u"MARIA SOUZA"},
            {u"010", u"345678", u"PEDRO LIMA"},
            {u"001", u"123456", u"NOME DE OUTRA EMPRESA"},
        };
        for (const auto& p : people)
            emp.bind(u":e"_s, p.emp).bind(u":c"_s, p.cod).bind(u":n"_s, p.name).exec();
    }

    // Inserts each shift as a 'C' record logged on 31/10/2024, reusing one prepared statement. A
    // zero outDay binds a NULL clock-out date and time.
    void insert(const std::vector<Shift>& shifts)
    {
        auto q = database().prepare(
            u"INSERT INTO PROPONTO (PP_EMP, PP_COD, PP_DAT1, PP_HOR1, PP_DAT2, PP_HOR2, PP_CHOR, PP_LINH, "
            "PP_TIPO, PP_CAR, PP_FUN, PP_LOG) VALUES (:emp, :cod, :d1, :h1, :d2, :h2, :ch, :lin, 'C', :car, :fun, :log)"_s);
        for (const Shift& s : shifts) {
            q.bind(u":emp"_s, s.company).bind(u":cod"_s, s.code).bind(u":d1"_s, QDate(2024, 10, s.day))
                .bind(u":h1"_s, s.in)
                .bind(u":lin"_s, s.line).bind(u":car"_s, s.vehicle).bind(u":fun"_s, s.function)
                .bind(u":ch"_s, s.worked).bind(u":log"_s, QDate(2024, 10, 31));
            // Either branch binds both clock-out values, so every row sets them.
            if (s.outDay > 0)
                q.bind(u":d2"_s, QDate(2024, 10, s.outDay)).bind(u":h2"_s, s.out);
            else
                q.bindNull(u":d2"_s).bindNull(u":h2"_s);
            q.exec();
        }
    }

    // Default request: 1 to 7 October, both functions ticked, and registration order (o2) unless
    // another order key is given.
    RequestValues values(const QString& order = u"o2"_s) const
    {
        RequestValues v;
        v.set(u"dat1"_s, u"01/10/2024"_s);
        v.set(u"dat2"_s, u"07/10/2024"_s);
        v.set(u"f1"_s, u"1"_s);
        v.set(u"f2"_s, u"1"_s);
        v.set(order, u"1"_s);
        return v;
    }

    QStringList run(const RequestValues& v)
    {
        const ReportContext context{database(), session, lines};
        return printedLines(trecPonto(context, v));
    }

    session::Session session;
    session::LineCache lines;
};

// Joao drives three shifts (8:00, 7:30, 9:15); Maria collects once across
// midnight. Rows of another company, outside the period and without a
// clock-out stay out of the totals.
const std::vector<Shift> Week = {
    {u"0000123456"_s, u"1"_s, 1, u"06:00:00"_s, 1, u"14:00:00"_s, u"00012"_s, u"0000000101"_s, u"08:00:00"_s},
    {u"0000123456"_s, u"1"_s, 2, u"06:00:00"_s, 2, u"13:30:00"_s, u"00031"_s, u"0000000101"_s, u"07:30:00"_s},
    {u"0000123456"_s, u"1"_s, 3, u"05:45:30"_s, 3, u"15:00:59"_s, u"00040"_s, u"0000000102"_s, u"09:15:29"_s},
    {u"0000123456"_s, u"1"_s, 9, u"06:00:00"_s, 9, u"16:00:00"_s, u"00012"_s, u"0000000101"_s, u"10:00:00"_s},
    {u"0000123456"_s, u"1"_s, 2, u"06:00:00"_s, 2, u"16:00:00"_s, u"00012"_s, u"0000000101"_s, u"10:00:00"_s, u"002"_s},
    {u"0000234567"_s, u"2"_s, 4, u"22:00:00"_s, 5, u"02:00:00"_s, u"00012"_s, u"0000000230"_s, u"04:00:00"_s},
    {u"0000234567"_s, u"2"_s, 6, u"07:00:00"_s, 0, {}, u"00012"_s, u"0000000230"_s, {}},
};

// Joao's total of 24:45 is 8:00 + 7:30 + 9:15, with 09:15:29 losing its seconds; his day-9 shift
// and the 002 row stay out. Maria adds 4:00, and her open 07:00 row prints but counts nothing:
// 24:45 + 4:00 = 28:45.
TEST_P(TqrPonto, PersonTotalOnFirstRowAndGrandTotal)
{
    insert(Week);
    EXPECT_EQ(run(values()), withTotal({
                                           u"----"_s,
                                           u"123456 JOAO DA SILVA M 101 06:00 14:00 08:00 24:45"_s,
                                           u"101 06:00 13:30 07:30"_s,
                                           u"102 05:45 15:00 09:15"_s,
                                           u"----"_s,
                                           u"234567 MARIA SOUZA C 230 22:00 02:00 04:00 4:00"_s,
                                           u"230 07:00"_s,
                                       },
                                       u"28:45"_s));
}

TEST_P(TqrPonto, HeaderNamesThePeriodAndBothTitleRows)
{
    const ReportContext context{database(), session, lines};
    // No rows are inserted, so the report holds only the headers and the summary.
    const report::Report r = trecPonto(context, values());
    EXPECT_EQ(r.page.orientation, QPageLayout::Landscape);
    const QStringList text = printedLines(r, true);
    EXPECT_TRUE(text.contains(u"VIAÇÃO SÃO JOÃO Emissão: 31/10/2024 09:00"_s)) << text.join(u'\n').toStdString();
    EXPECT_TRUE(text.contains(u"Frequência Diária da Tripulação no Período de 01/10/2024 a 07/10/2024"_s));
    // The column titles sit two lines below the group caption.
    const qsizetype groups = text.indexOf(u"FUNCIONÁRIO MOVIMENTAÇÃO"_s);
    ASSERT_GE(groups, 0) << text.join(u'\n').toStdString();
    EXPECT_EQ(text.value(groups + 2),
              u"REGISTRO NOME FUNÇÃO VEÍCULO PEGADA LARGADA CARGA CARGA HORÁRIA"_s);
    // No rows: the headers and the summary only.
    EXPECT_EQ(text.mid(text.size() - 4), withTotal({}, u"0:00"_s));
}

TEST_P(TqrPonto, WorkloadFilterDropsRowsAndTotal)
{
    insert(Week);
    // Each case ticks one workload choice, with the limit in cg1. The expectations show that cgs
    // keeps people at or above the limit: Joao's 24:45 passes 24:45, and Maria's 4:00 fails 04:01.
    // cgi keeps people at or below it: 4:00 passes 04:00 and fails 03:59.
    const struct { const char16_t* choice; const char16_t* hours; QStringList people; const char16_t* total; } cases[] = {
        {u"cg0", u"25:00", {u"123456"_s, u"234567"_s}, u"28:45"},
        {u"cgs", u"25:00", {}, u"0:00"},
        {u"cgs", u"24:45", {u"123456"_s}, u"24:45"},
        {u"cgs", u"04:01", {u"123456"_s}, u"24:45"},
        {u"cgi", u"05:00", {u"234567"_s}, u"4:00"},
        {u"cgi", u"04:00", {u"234567"_s}, u"4:00"},
        {u"cgi", u"03:59", {}, u"0:00"},
        {u"cgi", u"24:45", {u"123456"_s, u"234567"_s}, u"28:45"},
    };
    for (const auto& c : cases) {
        RequestValues v = values();
        v.set(QString::fromUtf16(c.choice), u"1"_s);
        v.set(u"cg1"_s, QString::fromUtf16(c.hours));
        const QStringList text = run(v);
        QStringList people;
        int rows = 0;
        // Person lines start with six digits. Any other line holding an HH:MM value, apart from
        // TOTAL, is a shift row.
        for (const QString& line : text) {
            if (QRegularExpression(u"^\\d{6} "_s).match(line).hasMatch())
                people << line.left(6);
            if (QRegularExpression(u"\\d\\d:\\d\\d"_s).match(line).hasMatch() && !line.startsWith(u"TOTAL"_s))
                ++rows;
        }
        // Joao prints three rows and Maria two, her open shift included, so the row count must
        // follow the people kept.
        const int expectedRows = (people.contains(u"123456"_s) ? 3 : 0) + (people.contains(u"234567"_s) ? 2 : 0);
        const std::string what = QString::fromUtf16(c.choice).toStdString() + " " + QString::fromUtf16(c.hours).toStdString();
        EXPECT_EQ(people, c.people) << what;
        EXPECT_EQ(rows, expectedRows) << what << "\n" << text.join(u'\n').toStdString();
        EXPECT_EQ(text.value(text.size() - 3), u"TOTAL "_s + QString::fromUtf16(c.total)) << what;
    }
}

TEST_P(TqrPonto, LineGroupSelectsRowsButTotalCountsEveryLine)
{
    insert(Week);
    RequestValues v = values();
    v.lineIds = {u"00012"_s, u"00040"_s};
    EXPECT_EQ(run(v), withTotal({
                                    u"----"_s,
                                    u"123456 JOAO DA SILVA M 101 06:00 14:00 08:00 24:45"_s,
                                    u"102 05:45 15:00 09:15"_s,
                                    u"----"_s,
                                    u"234567 MARIA SOUZA C 230 22:00 02:00 04:00 4:00"_s,
                                    u"230 07:00"_s,
                                },
                                u"28:45"_s));
    // Only Joao worked on 00031, so Maria leaves the report entirely and the grand total is his
    // 24:45.
    v.lineIds = {u"00031"_s};
    EXPECT_EQ(run(v), withTotal({u"----"_s, u"123456 JOAO DA SILVA M 101 06:00 13:30 07:30 24:45"_s}, u"24:45"_s));
}

// Joao and Maria work the same day; Pedro, a driver, comes last by code.
const std::vector<Shift> SameDay = {
    {u"0000123456"_s, u"1"_s, 1, u"06:00:00"_s, 1, u"10:00:00"_s, u"00012"_s, u"0000000101"_s, u"04:00:00"_s},
    {u"0000234567"_s, u"2"_s, 1, u"07:00:00"_s, 1, u"09:30:00"_s, u"00012"_s, u"0000000230"_s, u"02:30:00"_s},
    {u"0000123456"_s, u"1"_s, 1, u"11:00:00"_s, 1, u"13:00:00"_s, u"00012"_s, u"0000000101"_s, u"02:00:00"_s},
    {u"0000345678"_s, u"1"_s, 1, u"12:00:00"_s, 1, u"13:00:00"_s, u"00012"_s, u"0000000300"_s, u"01:00:00"_s},
};

TEST_P(TqrPonto, OrdersAndInterleavedPeople)
{
    insert(SameDay);
    // Joao totals 6:00 (4:00 + 2:00), Maria 2:30 and Pedro 1:00, making 9:30 in all for every
    // order.
    const QString joao = u"123456 JOAO DA SILVA M 101 06:00 10:00 04:00 6:00"_s;
    const QString joaoAgain = u"123456 JOAO DA SILVA M 101 11:00 13:00 02:00 6:00"_s;
    const QString joaoNext = u"101 11:00 13:00 02:00"_s;
    const QString maria = u"234567 MARIA SOUZA C 230 07:00 09:30 02:30 2:30"_s;
    const QString pedro = u"345678 PEDRO LIMA M 300 12:00 13:00 01:00 1:00"_s;
    const QString rule = u"----"_s;
    // By date and time Joao's second shift follows Maria's: his total shows
    // again there, but the grand total takes him once.
    const struct { const char16_t* order; QStringList rows; } cases[] = {
        {u"o1", {rule, joao, rule, maria, rule, joaoAgain, rule, pedro}},
        {u"o2", {rule, joao, joaoNext, rule, maria, rule, pedro}},
        {u"o3", {rule, joao, joaoNext, rule, pedro, rule, maria}},
    };
    // o1 sorts by clock-in (06:00, 07:00, 11:00, 12:00). o2 sorts by registration. o3 sorts by
    // function, then registration, which puts both M people before Maria.
    for (const auto& c : cases)
        EXPECT_EQ(run(values(QString::fromUtf16(c.order))), withTotal(c.rows, u"9:30"_s))
            << QString::fromUtf16(c.order).toStdString();
}

TEST_P(TqrPonto, FunctionsAndCrewRange)
{
    insert(SameDay);
    // Each case sets f1 (function 1, M), f2 (function 2, C) and the fun1..fun2 registration
    // bounds, where blank means open.
    const struct {
        const char16_t* drivers;
        const char16_t* conductors;
        const char16_t* first;
        const char16_t* last;
        QStringList people;
        const char16_t* total;
    } cases[] = {
        {u"1", u"0", u"", u"", {u"123456"_s, u"345678"_s}, u"7:00"},
        {u"0", u"1", u"", u"", {u"234567"_s}, u"2:30"},
        // Typed or picked (zero-filled), the bound compares with the stored code.
        {u"1", u"1", u"234567", u"", {u"234567"_s, u"345678"_s}, u"3:30"},
        {u"1", u"1", u"", u"0000234567", {u"123456"_s, u"234567"_s}, u"8:30"},
        {u"1", u"1", u"200000", u"300000", {u"234567"_s}, u"2:30"},
    };
    // Worked totals: drivers only give Joao 6:00 plus Pedro 1:00, which is 7:00. From 234567,
    // Maria and Pedro give 3:30. Up to 0000234567, Joao and Maria give 8:30.
    for (const auto& c : cases) {
        RequestValues v = values();
        v.set(u"f1"_s, QString::fromUtf16(c.drivers));
        v.set(u"f2"_s, QString::fromUtf16(c.conductors));
        v.set(u"fun1"_s, QString::fromUtf16(c.first));
        v.set(u"fun2"_s, QString::fromUtf16(c.last));
        const QStringList text = run(v);
        QStringList people;
        for (const QString& line : text)
            if (QRegularExpression(u"^\\d{6} "_s).match(line).hasMatch())
                people << line.left(6);
        const std::string what = QString::fromUtf16(c.first).toStdString() + ".." + QString::fromUtf16(c.last).toStdString();
        EXPECT_EQ(people, c.people) << what;
        EXPECT_EQ(text.value(text.size() - 3), u"TOTAL "_s + QString::fromUtf16(c.total)) << what;
    }
}

TEST_P(TqrPonto, UnknownAndNobodyCodesPrintBlankPerson)
{
    // 999999 has no FOLFUNCI row and 0000000000 names nobody. Both print their rows with the
    // registration and name blank, 0000000000 first in registration order, and both still add to
    // the 1:30.
    insert({
        {u"0000999999"_s, u"1"_s, 1, u"06:00:00"_s, 1, u"07:00:00"_s, u"00012"_s, u"0000000101"_s, u"01:00:00"_s},
        {u"0000000000"_s, u"2"_s, 1, u"08:00:00"_s, 1, u"08:30:00"_s, u"00012"_s, u"0000000102"_s, u"00:30:00"_s},
    });
    EXPECT_EQ(run(values()), withTotal({u"----"_s, u"C 102 08:00 08:30 00:30 0:30"_s, u"----"_s,
                                        u"M 101 06:00 07:00 01:00 1:00"_s},
                                       u"1:30"_s));
}

ZARCOVIA_DIALECTS(TqrPonto);

// Reads the criteria directly from the request values, without building a report.
TEST(TqrPontoCriteria, ReadsTheControls)
{
    session::Session s;
    RequestValues v;
    v.set(u"dat1"_s, u"01/10/2024"_s);
    v.set(u"dat2"_s, u"07/10/2024"_s);
    v.set(u"o3"_s, u"1"_s);
    v.set(u"cgi"_s, u"1"_s);
    v.set(u"cg1"_s, u"08:30"_s);
    v.set(u"f2"_s, u"0"_s);
    // 08:30 becomes 510 minutes (8 × 60 + 30). f1 is absent yet drivers stays on; only the
    // explicit f2 of 0 turns conductors off.
    auto c = Tqr_ponto::criteria(v, s);
    EXPECT_EQ(c.from, QDate(2024, 10, 1));
    EXPECT_EQ(c.to, QDate(2024, 10, 7));
    EXPECT_EQ(c.order, Tqr_ponto::Order::FunctionRegistration);
    EXPECT_EQ(c.workload, Tqr_ponto::Workload::Below);
    EXPECT_EQ(c.thresholdMinutes, 510);
    EXPECT_TRUE(c.drivers);
    EXPECT_FALSE(c.conductors);

    // With both functions off, criteria must throw with this exact message.
    v.set(u"f1"_s, u"0"_s);
    try {
        Tqr_ponto::criteria(v, s);
        ADD_FAILURE() << "neither function ticked must stop the run";
    } catch (const RequestError& e) {
        EXPECT_EQ(e.message(), u"Selecione pelo menos uma função"_s);
    }

    // A run that names neither box keeps both, as the screen opens.
    RequestValues bare;
    bare.set(u"dat1"_s, u"01/10/2024"_s);
    bare.set(u"dat2"_s, u"07/10/2024"_s);
    c = Tqr_ponto::criteria(bare, s);
    EXPECT_TRUE(c.drivers && c.conductors);
    EXPECT_EQ(c.order, Tqr_ponto::Order::DateTime);
    EXPECT_EQ(c.workload, Tqr_ponto::Workload::All);

    // A blank date mask in dat2 stops the run.
    bare.set(u"dat2"_s, u"  /  /    "_s);
    EXPECT_THROW(Tqr_ponto::criteria(bare, s), RequestError);
}

TEST(TqrPontoCriteria, ThresholdAsTyped)
{
    // thresholdOf turns HH:MM into minutes: 25:00 gives 1500, the spaced ' 8:3 ' gives 8 × 60 + 3
    // = 483, and a blank or empty mask gives 0.
    const struct { const char16_t* typed; int minutes; } cases[] = {
        {u"25:00", 1500}, {u"08:30", 510}, {u"00:45", 45}, {u"  :  ", 0}, {u"", 0}, {u" 8:3 ", 483},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tqr_ponto::thresholdOf(QString::fromUtf16(c.typed)), c.minutes) << QString::fromUtf16(c.typed).toStdString();
}

} // namespace
