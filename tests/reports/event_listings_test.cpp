// The time-out, rejected-card and checkpoint listings on every dialect: the
// rows each filter lets through, the orders, the printed cells (switch,
// crew, line labels, the checkpoint's derived line) and the page layout.
#include "reports/event_listings.h"

#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/text_output.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "support/initialized_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;
using reports::RequestValues;

namespace {

// Fixed event date for the fixtures; it lies inside the 01/10/2024 to 31/10/2024 period that
// period() requests.
const QDate Day(2024, 10, 1);

// Builds one fixed-width record for the LineCache: the code, then "1", the short label padded to
// 10, a space, and the name padded to 40, with the whole record padded to 68. For "00012", "012A"
// and "Centro - Bairro" that is 5 + 1 + 10 + 1 + 40 = 57 characters plus 11 trailing spaces.
QString cacheLine(const QString& code, const QString& shortLabel, const QString& name)
{
    return (code + u"1"_s + shortLabel.leftJustified(10) + u" "_s + name.leftJustified(40)).leftJustified(68);
}

struct Row {
    QString hour;   // identifies the row in these fixtures
    // Texts of the detail band's labels, in band order; cell 0 is the date and cell 1 the time.
    QStringList cells;
};

// Keeps only Detail bands and skips group headers and the summary. A band with fewer than two
// labels gets an empty hour, because value(1) returns an empty QString instead of failing.
std::vector<Row> detailRows(const report::Report& r)
{
    std::vector<Row> rows;
    for (const report::Band& b : r.bands) {
        if (b.kind != report::BandKind::Detail)
            continue;
        Row row;
        for (const report::Label& l : b.labels)
            row.cells << l.text;
        row.hour = row.cells.value(1);
        rows.push_back(row);
    }
    return rows;
}

// Row times in printed order; a single list shows both which rows a filter lets through and how
// they are sorted.
QStringList hours(const report::Report& r)
{
    QStringList out;
    for (const Row& row : detailRows(r))
        out << row.hour;
    return out;
}

// Parameterised fixture: each TEST_P runs against an initialised database of one dialect, and
// SetUp adds the company and the lookup rows the listings join against.
class EventListings : public testing_support::InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // A skipped or failed base setup leaves no usable database, so no seed rows are inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The session's company is 001, so rows stored under 002 must never appear in these
        // listings.
        m_session.companyCode = u"001"_s;
        m_session.integrationCompanyCode = u"001"_s;
        m_session.companyName = u"Viação Teste"_s;
        // Applications 7, 10 and 100 are registered; codes used elsewhere but absent here, such as
        // 55, show that unregistered applications drop out of the time-out listing.
        database().exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT, A_VT) VALUES (7, 'Idoso', 'S', 'N')"_s);
        database().exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT, A_VT) VALUES (10, 'Comum', 'N', 'N')"_s);
        database().exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT, A_VT) VALUES (100, 'Escolar', 'N', 'N')"_s);
        // Validator messages exist for 7, 10 and 41 only, so a rejection with error 99 has no
        // message row.
        database().exec(u"INSERT INTO MENSAGENS_VALIDADOR (MV_COD, MV_DESC) VALUES (7, 'Cartão bloqueado')"_s);
        database().exec(u"INSERT INTO MENSAGENS_VALIDADOR (MV_COD, MV_DESC) VALUES (10, 'Saldo insuficiente')"_s);
        database().exec(u"INSERT INTO MENSAGENS_VALIDADOR (MV_COD, MV_DESC) VALUES (41, 'Cartão vencido')"_s);
    }

    // Built on each call, so changes made later to m_session, such as switching to the GPS tables,
    // reach the next report.
    reports::ReportContext context() { return {database(), m_session, m_cache}; }

    // Requests the whole of October in dd/MM/yyyy; the extra control/value pairs are set after the
    // dates, and tests also set dat1 and dat2 again on the result.
    RequestValues period(std::initializer_list<std::pair<const char*, QString>> more = {})
    {
        RequestValues v;
        v.set(u"dat1"_s, u"01/10/2024"_s);
        v.set(u"dat2"_s, u"31/10/2024"_s);
        for (const auto& [control, value] : more)
            v.set(QString::fromUtf8(control), value);
        return v;
    }

    // Writes one PROTIMEO row with T_LOG equal to the event day; an empty optional for the switch
    // is bound as a null, unlike the blank string some callers pass.
    void timeout(const QString& company, const QString& car, const QDate& day, const QString& hour, int apl,
                 const QString& line, const QString& driver, const QString& conductor, const QString& card,
                 const std::optional<QString>& swi)
    {
        auto q = database().prepare(
            u"INSERT INTO PROTIMEO (T_EMP, T_CAR, T_DAT, T_HOR, T_APL, T_LIN, T_MOT, T_COB, T_CARTAO, T_SWI, T_LOG) "
            u"VALUES (:emp, :car, :dat, :hor, :apl, :lin, :mot, :cob, :cartao, :swi, :log)"_s);
        q.bind(u":emp"_s, company).bind(u":car"_s, car).bind(u":dat"_s, day).bind(u":hor"_s, hour);
        q.bind(u":apl"_s, apl).bind(u":lin"_s, line).bind(u":mot"_s, driver).bind(u":cob"_s, conductor);
        q.bind(u":cartao"_s, card).bind(u":swi"_s, swi).bind(u":log"_s, day).exec();
    }

    // The company is fixed to 001 and the date to Day, so rejections differ only in vehicle, time,
    // application, line, crew, card and error.
    void rejection(const QString& car, const QString& hour, int apl, const QString& line, const QString& driver,
                   const QString& conductor, const QString& card, int error)
    {
        auto q = database().prepare(
            u"INSERT INTO PROREJEI (R_EMP, R_CAR, R_DAT, R_HOR, R_APL, R_LIN, R_MOT, R_COB, R_CARTAO, R_ERRO, R_LOG) "
            u"VALUES ('001', :car, :dat, :hor, :apl, :lin, :mot, :cob, :cartao, :erro, :log)"_s);
        q.bind(u":car"_s, car).bind(u":dat"_s, Day).bind(u":hor"_s, hour).bind(u":apl"_s, apl);
        q.bind(u":lin"_s, line).bind(u":mot"_s, driver).bind(u":cob"_s, conductor).bind(u":cartao"_s, card);
        q.bind(u":erro"_s, error).bind(u":log"_s, Day).exec();
    }

    // Every checkpoint gets the same card; only the time, inspector, vehicle and crew vary, and
    // the day defaults to Day.
    void checkpoint(const QString& hour, const QString& inspector, const QString& car, const QString& driver,
                    const QString& conductor, const QDate& day = Day)
    {
        auto q = database().prepare(
            u"INSERT INTO PROCHECAGEM (C_EMP, C_DAT, C_HOR, C_OPE, C_CARTAO, C_CAR, C_MOT, C_COB, C_LOG) "
            u"VALUES ('001', :dat, :hor, :ope, '01.02.00000077-7', :car, :mot, :cob, :log)"_s);
        q.bind(u":dat"_s, day).bind(u":hor"_s, hour).bind(u":ope"_s, inspector).bind(u":car"_s, car);
        q.bind(u":mot"_s, driver).bind(u":cob"_s, conductor).bind(u":log"_s, day).exec();
    }

    // The table name is a parameter because the checkpoint listing reads whichever trip table the
    // session names. The driver and direction are fixed, and both trip ends are set to the start
    // date and time.
    void trip(const QString& table, const QString& car, const QDate& day, const QString& hour, int seq,
              const QString& line, const QString& company = u"001"_s)
    {
        auto q = database().prepare(
            u"INSERT INTO "_s + table
            + u" (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_DAT1, PV_HOR1, PV_DAT2, PV_HOR2, PV_SENT) "
              u"VALUES (:emp, :car, :dat, :hor, :seq, :lin, '0000004521', :dat1, :hor1, :dat2, :hor2, '1')"_s);
        q.bind(u":emp"_s, company).bind(u":car"_s, car).bind(u":dat"_s, day).bind(u":hor"_s, hour);
        q.bind(u":seq"_s, seq).bind(u":lin"_s, line).bind(u":dat1"_s, day).bind(u":hor1"_s, hour);
        q.bind(u":dat2"_s, day).bind(u":hor2"_s, hour).exec();
    }

    // Four time-outs of the session's company in October, told apart by
    // their times, plus one of another company and one outside the period.
    void timeoutFixture()
    {
        timeout(u"001"_s, u"0000000099"_s, Day, u"08:30:00"_s, 7, u"00012"_s, u"0000004700"_s, u"0000004700"_s,
                u"01.02.00000010-1"_s, u"01"_s);
        timeout(u"001"_s, u"0000000100"_s, Day, u"08:00:00"_s, 7, u"00031"_s, u"0000004600"_s, u"0000000000"_s,
                u"01.02.00000050-2"_s, u"02"_s);
        timeout(u"001"_s, u"0000000123"_s, Day, u"08:20:00"_s, 100, u"00077"_s, u"0000004521"_s, u"0000004800"_s,
                u"01.02.00000090-3"_s, u"03"_s);
        timeout(u"001"_s, u"0000000200"_s, Day, u"08:10:00"_s, 10, u"00012"_s, u"0000004800"_s, u"0000004521"_s,
                u"01.02.00000030-4"_s, std::nullopt);
        // Same vehicle and card as 08:20 but company 002; it is excluded by company, not by date.
        timeout(u"002"_s, u"0000000123"_s, Day, u"09:00:00"_s, 7, u"00012"_s, u"0000004521"_s, u"0000004521"_s,
                u"01.02.00000090-3"_s, u"01"_s);
        // Company 001 but in November, so it falls outside the requested period.
        timeout(u"001"_s, u"0000000123"_s, QDate(2024, 11, 1), u"09:10:00"_s, 7, u"00012"_s, u"0000004521"_s,
                u"0000004521"_s, u"01.02.00000090-3"_s, u"01"_s);
    }

    report::Report timeouts(const RequestValues& v) { return reports::trecTimeout(context(), v); }

    session::Session m_session;
    session::LineCache m_cache{QStringList{cacheLine(u"00012"_s, u"012A"_s, u"Centro - Bairro"_s),
                                           cacheLine(u"   31"_s, u"031B"_s, u"Circular"_s)}};
};

TEST_P(EventListings, EachRangeSideAndTheLineListNarrowTheTimeOuts)
{
    timeoutFixture();
    // The blank card mask as the form sends it; the tests expect a mask on either side to set no
    // bound.
    const QString mask = u"  .  .        - "_s;
    // Each case names the controls to set, the line ids to pick, and the expected times in the
    // default date-then-time order.
    const struct {
        const char* what;
        std::initializer_list<std::pair<const char*, QString>> set;
        QStringList lines;
        QStringList expected;
    } cases[] = {
        {"no range", {}, {}, {u"08:00:00"_s, u"08:10:00"_s, u"08:20:00"_s, u"08:30:00"_s}},
        // A picked ticketing number is compared zero-filled: "123" is not above "99".
        {"picked vehicle as first", {{"car1", u"123"_s}}, {}, {u"08:10:00"_s, u"08:20:00"_s}},
        {"picked vehicle as last", {{"car2", u"123"_s}}, {}, {u"08:00:00"_s, u"08:20:00"_s, u"08:30:00"_s}},
        {"stored vehicles", {{"car1", u"0000000100"_s}, {"car2", u"0000000123"_s}}, {}, {u"08:00:00"_s, u"08:20:00"_s}},
        {"cards showing the mask", {{"c1", mask}, {"c2", mask}}, {},
         {u"08:00:00"_s, u"08:10:00"_s, u"08:20:00"_s, u"08:30:00"_s}},
        {"first card", {{"c1", u"01.02.00000050-2"_s}}, {}, {u"08:00:00"_s, u"08:20:00"_s}},
        {"last card", {{"c1", mask}, {"c2", u"01.02.00000030-4"_s}}, {}, {u"08:10:00"_s, u"08:30:00"_s}},
        {"first driver", {{"mot1", u"4600"_s}}, {}, {u"08:00:00"_s, u"08:10:00"_s, u"08:30:00"_s}},
        {"last driver", {{"mot2", u"0000004600"_s}}, {}, {u"08:00:00"_s, u"08:20:00"_s}},
        {"conductors", {{"cob1", u"4521"_s}, {"cob2", u"4700"_s}}, {}, {u"08:10:00"_s, u"08:30:00"_s}},
        // Applications are numbers: 5 to 10 holds 7 and 10, not 100.
        {"applications", {{"apl1", u"5"_s}, {"apl2", u"10"_s}}, {}, {u"08:00:00"_s, u"08:10:00"_s, u"08:30:00"_s}},
        {"picked application", {{"apl1", u"007"_s}, {"apl2", u"007"_s}}, {}, {u"08:00:00"_s, u"08:30:00"_s}},
        {"lines", {}, {u"00012"_s, u"00031"_s}, {u"08:00:00"_s, u"08:10:00"_s, u"08:30:00"_s}},
    };
    // Line ids go in the request's lineIds rather than through a control, so they are assigned
    // after period() builds the values.
    for (const auto& c : cases) {
        RequestValues v = period(c.set);
        v.lineIds = c.lines;
        EXPECT_EQ(hours(timeouts(v)), c.expected) << c.what;
    }
}

TEST_P(EventListings, SwitchFilterAndCell)
{
    timeoutFixture();
    // Blank as the garage import writes it (08:10 has none at all): a
    // time-out without a known switch is never held to the filter.
    timeout(u"001"_s, u"0000000300"_s, Day, u"08:40:00"_s, 7, u"00012"_s, u"0000004800"_s, u"0000004800"_s,
            u"01.02.00000070-5"_s, u""_s);
    // For each "swith" value, the expected times and the last printed cell of each row, which is
    // the switch column.
    const struct {
        QString filter;
        QStringList hours, cells;
    } cases[] = {
        {u"todos"_s,
         {u"08:00:00"_s, u"08:10:00"_s, u"08:20:00"_s, u"08:30:00"_s, u"08:40:00"_s},
         {u"2"_s, QString(), u"1 e 2"_s, u"1"_s, QString()}},
        {u"1"_s, {u"08:10:00"_s, u"08:30:00"_s, u"08:40:00"_s}, {QString(), u"1"_s, QString()}},
        {u"2"_s, {u"08:00:00"_s, u"08:10:00"_s, u"08:40:00"_s}, {u"2"_s, QString(), QString()}},
        {u"1 e 2"_s, {u"08:10:00"_s, u"08:20:00"_s, u"08:40:00"_s}, {QString(), u"1 e 2"_s, QString()}},
    };
    for (const auto& c : cases) {
        const report::Report r = timeouts(period({{"swith", c.filter}}));
        EXPECT_EQ(hours(r), c.hours) << c.filter.toStdString();
        QStringList cells;
        for (const Row& row : detailRows(r))
            cells << row.cells.constLast();
        EXPECT_EQ(cells, c.cells) << c.filter.toStdString();
    }
    EXPECT_THROW(timeouts(period({{"swith", u"3"_s}})), reports::RequestError);
}

TEST_P(EventListings, TimeOutOrdersEndWithDateAndTime)
{
    timeoutFixture();
    // The expected lists match sorting by vehicle (o2), line (o3), card (o4), driver (o5),
    // conductor (o6) and application (o7), with ties broken by time. For example, o3 puts the two
    // 00012 rows first as 08:10 then 08:30, then 00031, then 00077.
    const struct {
        const char* order;
        QStringList expected;
    } cases[] = {
        {"o1", {u"08:00:00"_s, u"08:10:00"_s, u"08:20:00"_s, u"08:30:00"_s}},
        {"o2", {u"08:30:00"_s, u"08:00:00"_s, u"08:20:00"_s, u"08:10:00"_s}},
        {"o3", {u"08:10:00"_s, u"08:30:00"_s, u"08:00:00"_s, u"08:20:00"_s}},
        {"o4", {u"08:30:00"_s, u"08:10:00"_s, u"08:00:00"_s, u"08:20:00"_s}},
        {"o5", {u"08:20:00"_s, u"08:00:00"_s, u"08:30:00"_s, u"08:10:00"_s}},
        {"o6", {u"08:00:00"_s, u"08:10:00"_s, u"08:30:00"_s, u"08:20:00"_s}},
        // By application number, ties by time: 7 (08:00, 08:30), 10, 100.
        {"o7", {u"08:00:00"_s, u"08:30:00"_s, u"08:10:00"_s, u"08:20:00"_s}},
    };
    for (const auto& c : cases) {
        // o1 is switched off first so that only the chosen order applies; in the o1 case the later
        // pair sets it back to 1.
        RequestValues v = period({{"o1", u"0"_s}, {c.order, u"1"_s}});
        EXPECT_EQ(hours(timeouts(v)), c.expected) << c.order;
    }

    // Same day and time on two vehicles: the vehicle decides.
    timeout(u"001"_s, u"0000000050"_s, Day, u"08:00:00"_s, 7, u"00012"_s, u"0000004521"_s, u"0000004521"_s,
            u"01.02.00000010-1"_s, u"01"_s);
    // With the default order both 08:00 rows share date and time, and vehicle 0000000050 sorts
    // before 0000000100.
    const report::Report r = timeouts(period());
    const auto rows = detailRows(r);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells.value(2), u"0000000050"_s);
    EXPECT_EQ(rows[1].cells.value(2), u"0000000100"_s);
}

TEST_P(EventListings, TimeOutRowsAndPage)
{
    timeoutFixture();
    const report::Report r = timeouts(period());
    const auto rows = detailRows(r);
    ASSERT_EQ(rows.size(), 4u);
    // Ten cells: date, time, vehicle, line label, driver, conductor, application code, application
    // description, card and switch. The zero conductor prints blank, and switch 02 prints as "2".
    EXPECT_EQ(rows[0].cells, (QStringList{u"01/10/2024"_s, u"08:00:00"_s, u"0000000100"_s, u"031B"_s,
                                          u"0000004600"_s, QString(), u"7"_s, u"Idoso"_s,
                                          u"01.02.00000050-2"_s, u"2"_s}));
    // Same driver and conductor: the code once, under MOTORISTA.
    EXPECT_EQ(rows[3].cells.mid(4, 2), (QStringList{u"0000004700"_s, QString()}));
    // Driver 4521 and conductor 4800 differ, so both codes are printed.
    EXPECT_EQ(rows[2].cells.mid(4, 2), (QStringList{u"0000004521"_s, u"0000004800"_s}));

    // A line the cache lacks shows its code, also right after a labelled row.
    QStringList lines;
    for (const Row& row : rows)
        lines << row.cells.value(3);
    // Expected line column: 00031 resolves to 031B, 00012 to 012A, and 00077, which the cache
    // lacks, prints as its raw code.
    EXPECT_EQ(lines, (QStringList{u"031B"_s, u"012A"_s, u"00077"_s, u"012A"_s}));

    // The page is landscape, and the header carries the company name, the title with both period
    // dates, and the column titles.
    EXPECT_EQ(r.page.orientation, QPageLayout::Landscape);
    QStringList headerTexts;
    for (const report::Label& l : r.pageHeader.labels)
        headerTexts << l.text;
    EXPECT_TRUE(headerTexts.contains(u"Viação Teste"_s));
    EXPECT_TRUE(headerTexts.contains(u"Emissão das Ocorrências de Time-Out no Período de 01/10/2024 a 31/10/2024"_s));
    for (const QString& title : {u"DATA"_s, u"HORA"_s, u"VEICULO"_s, u"LINHA"_s, u"MOTORISTA"_s, u"COBRADOR"_s,
                                 u"COD"_s, u"DESCRIÇÃO"_s, u"CARTÃO"_s})
        EXPECT_TRUE(headerTexts.contains(title)) << title.toStdString();
    ASSERT_FALSE(r.bands.empty());
    // The summary band closes every listing and ends with the "Fim do relatório" label.
    EXPECT_EQ(r.bands.back().kind, report::BandKind::Summary);
    EXPECT_EQ(r.bands.back().labels.back().text, u"Fim do relatório"_s);

    // A time-out whose application is not registered is left out (inner join).
    timeout(u"001"_s, u"0000000300"_s, Day, u"07:00:00"_s, 55, u"00012"_s, u"0000004521"_s, u"0000004521"_s,
            u"01.02.00000010-1"_s, u"01"_s);
    // Still four rows after adding a 07:00 time-out with application 55.
    EXPECT_EQ(detailRows(timeouts(period())).size(), 4u);

    // Nothing in the period: headers and the closing summary only.
    RequestValues empty = period();
    empty.set(u"dat1"_s, u"01/01/2023"_s);
    empty.set(u"dat2"_s, u"31/01/2023"_s);
    const report::Report none = timeouts(empty);
    // A period with no events yields a single band, the summary; the page header is held outside
    // bands.
    ASSERT_EQ(none.bands.size(), 1u);
    EXPECT_EQ(none.bands.front().kind, report::BandKind::Summary);

    RequestValues noEnd = period();
    // An end date that is only the date mask is a request error, not an open-ended period.
    noEnd.set(u"dat2"_s, u"  /  /    "_s);
    EXPECT_THROW(timeouts(noEnd), reports::RequestError);
}

TEST_P(EventListings, RejectedCards)
{
    rejection(u"0000000305"_s, u"06:10:00"_s, 7, u"00012"_s, u"0000004521"_s, u"0000004521"_s,
              u"01.02.00000010-1"_s, 41);
    rejection(u"0000000305"_s, u"06:20:00"_s, 10, u"00031"_s, u"0000004521"_s, u"0000004600"_s,
              u"01.02.00000020-2"_s, 7);
    // No message row for 99: not listed.
    rejection(u"0000000305"_s, u"06:30:00"_s, 10, u"00031"_s, u"0000004521"_s, u"0000004600"_s,
              u"01.02.00000020-2"_s, 99);
    // Repeated rejections are all kept.
    rejection(u"0000000306"_s, u"06:40:00"_s, 100, u"00077"_s, u"0000004700"_s, u"0000000000"_s,
              u"01.02.00000030-3"_s, 10);
    rejection(u"0000000306"_s, u"06:40:00"_s, 100, u"00077"_s, u"0000004700"_s, u"0000000000"_s,
              u"01.02.00000030-3"_s, 10);

    // Four of the five rows appear: the 06:30 rejection with error 99 has no message, and both
    // identical 06:40 rows stay.
    const report::Report r = reports::trecRejeitados(context(), period());
    const auto rows = detailRows(r);
    ASSERT_EQ(rows.size(), 4u);
    // Ten cells for rejections: date, time, vehicle, line label, driver, conductor (blank when
    // equal to the driver), application, card, error code and message; there is no application
    // description.
    EXPECT_EQ(rows[0].cells, (QStringList{u"01/10/2024"_s, u"06:10:00"_s, u"0000000305"_s, u"012A"_s,
                                          u"0000004521"_s, QString(), u"7"_s, u"01.02.00000010-1"_s, u"41"_s,
                                          u"Cartão vencido"_s}));
    // The 06:20 row has conductor 4600 and driver 4521, so the conductor cell is filled.
    EXPECT_EQ(rows[1].cells.value(5), u"0000004600"_s);
    EXPECT_EQ(rows[2].cells.value(3), u"00077"_s);
    QStringList headerTexts;
    for (const report::Label& l : r.pageHeader.labels)
        headerTexts << l.text;
    EXPECT_TRUE(headerTexts.contains(u"Cartões Rejeitados no Período de 01/10/2024 a 31/10/2024"_s));
    for (const QString& title : {u"APL"_s, u"ERRO"_s, u"DESCRIÇÃO"_s, u"CARTÃO"_s})
        EXPECT_TRUE(headerTexts.contains(title)) << title.toStdString();

    // Error and application ranges compare as numbers. o8 sorts by error (7, 10, 10, 41) and o7 by
    // application (7, 10, 100, 100). A lone apl1 of 10 sets only a lower bound, keeping 10 and
    // both 100s.
    const struct {
        const char* what;
        std::initializer_list<std::pair<const char*, QString>> set;
        QStringList expected;
    } cases[] = {
        // Error codes are numbers: 5 to 10 holds 7 and 10, not 41.
        {"errors", {{"err1", u"5"_s}, {"err2", u"10"_s}}, {u"06:20:00"_s, u"06:40:00"_s, u"06:40:00"_s}},
        {"by error code", {{"o1", u"0"_s}, {"o8", u"1"_s}},
         {u"06:20:00"_s, u"06:40:00"_s, u"06:40:00"_s, u"06:10:00"_s}},
        {"by application", {{"o1", u"0"_s}, {"o7", u"1"_s}},
         {u"06:10:00"_s, u"06:20:00"_s, u"06:40:00"_s, u"06:40:00"_s}},
        {"applications", {{"apl1", u"10"_s}}, {u"06:20:00"_s, u"06:40:00"_s, u"06:40:00"_s}},
        {"conductor", {{"cob1", u"4600"_s}, {"cob2", u"4600"_s}}, {u"06:20:00"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hours(reports::trecRejeitados(context(), period(c.set))), c.expected) << c.what;

    RequestValues lines = period();
    lines.lineIds = {u"00031"_s};
    EXPECT_EQ(hours(reports::trecRejeitados(context(), lines)), QStringList{u"06:20:00"_s});
}

TEST_P(EventListings, CheckpointLineComesFromTheLastTripGroupStartedBefore)
{
    // Trips go into the table the session currently names, which is the one the checkpoint listing
    // reads.
    const QString trips = m_session.tripTable();
    trip(trips, u"0000000305"_s, Day, u"06:00:00"_s, 1, u"00012"_s);
    trip(trips, u"0000000305"_s, Day, u"06:00:00"_s, 2, u"00012"_s);
    trip(trips, u"0000000305"_s, Day, u"09:50:00"_s, 1, u"00031"_s);
    trip(trips, u"0000000305"_s, Day, u"11:00:00"_s, 1, u"00077"_s);
    // Another day, another vehicle and another company do not count.
    trip(trips, u"0000000305"_s, Day.addDays(-1), u"10:00:00"_s, 1, u"00077"_s);
    trip(trips, u"0000000400"_s, Day, u"10:00:00"_s, 1, u"00077"_s);
    trip(trips, u"0000000305"_s, Day, u"10:00:00"_s, 1, u"00077"_s, u"002"_s);

    // The expected lines are: 10:15 takes the 09:50 group (031B), 07:00 takes 06:00 (012A), and
    // 25:10 takes 11:00 (00077). The 10:00 trips of another day, vehicle or company would
    // otherwise give 00077 to 10:15.
    checkpoint(u"10:15:00"_s, u"0000009001"_s, u"0000000305"_s, u"0000004521"_s, u"0000004521"_s);
    checkpoint(u"07:00:00"_s, u"0000009002"_s, u"0000000305"_s, u"0000004521"_s, u"0000004600"_s);
    checkpoint(u"05:30:00"_s, u"0000009003"_s, u"0000000305"_s, u"0000004700"_s, u"0000004700"_s);
    checkpoint(u"09:50:00"_s, u"0000009004"_s, u"0000000999"_s, u"0000004800"_s, u"0000000000"_s);
    checkpoint(u"25:10:00"_s, u"0000009005"_s, u"0000000305"_s, u"0000004800"_s, u"0000000000"_s);

    const report::Report r = reports::trecChecagem(context(), period());
    const auto rows = detailRows(r);
    ASSERT_EQ(rows.size(), 5u);
    // Eight cells: date, time, vehicle, derived line, driver, conductor (blank when equal to the
    // driver), inspector and card.
    EXPECT_EQ(rows[3].cells, (QStringList{u"01/10/2024"_s, u"10:15:00"_s, u"0000000305"_s, u"031B"_s,
                                          u"0000004521"_s, QString(), u"0000009001"_s, u"01.02.00000077-7"_s}));
    // 05:30 is before any group and 0000000999 ran no trip: no line.
    QStringList lines;
    for (const Row& row : rows)
        lines << row.cells.value(3);
    EXPECT_EQ(lines, (QStringList{QString(), u"012A"_s, QString(), u"031B"_s, u"00077"_s}));

    // Chosen lines drop rows of other lines, never rows without a trip.
    RequestValues chosen = period();
    chosen.lineIds = {u"00012"_s};
    // Only the 10:15 and 25:10 rows, whose derived lines are 00031 and 00077, are dropped; rows
    // with no derived line stay.
    EXPECT_EQ(hours(reports::trecChecagem(context(), chosen)),
              (QStringList{u"05:30:00"_s, u"07:00:00"_s, u"09:50:00"_s}));

    // o3 orders by inspector (9001 to 9005) and o2 by vehicle, so 305's four rows by time come
    // before 999. o5 orders by conductor, so the two zero conductors come first, ordered by time.
    // A lone car1 of 400 keeps only vehicle 999.
    const struct {
        const char* what;
        std::initializer_list<std::pair<const char*, QString>> set;
        QStringList expected;
    } cases[] = {
        {"by inspector", {{"o1", u"0"_s}, {"o3", u"1"_s}},
         {u"10:15:00"_s, u"07:00:00"_s, u"05:30:00"_s, u"09:50:00"_s, u"25:10:00"_s}},
        {"by vehicle", {{"o1", u"0"_s}, {"o2", u"1"_s}},
         {u"05:30:00"_s, u"07:00:00"_s, u"10:15:00"_s, u"25:10:00"_s, u"09:50:00"_s}},
        {"by conductor", {{"o1", u"0"_s}, {"o5", u"1"_s}},
         {u"09:50:00"_s, u"25:10:00"_s, u"10:15:00"_s, u"07:00:00"_s, u"05:30:00"_s}},
        {"inspectors", {{"fis1", u"9002"_s}, {"fis2", u"9003"_s}}, {u"05:30:00"_s, u"07:00:00"_s}},
        {"drivers", {{"mot1", u"4700"_s}}, {u"05:30:00"_s, u"09:50:00"_s, u"25:10:00"_s}},
        {"picked vehicle", {{"car1", u"400"_s}}, {u"09:50:00"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hours(reports::trecChecagem(context(), period(c.set))), c.expected) << c.what;
}

TEST_P(EventListings, CheckpointReadsTheSessionsTripTable)
{
    trip(u"PROVIAGE"_s, u"0000000305"_s, Day, u"06:00:00"_s, 1, u"00012"_s);
    trip(u"PROVIAGE_GPS"_s, u"0000000305"_s, Day, u"06:00:00"_s, 1, u"00031"_s);
    checkpoint(u"07:00:00"_s, u"0000009001"_s, u"0000000305"_s, u"0000004521"_s, u"0000004521"_s);

    // Builds the report again on each call, so the second call sees the session after the switch.
    const auto line = [&] { return detailRows(reports::trecChecagem(context(), period())).at(0).cells.value(3); };
    EXPECT_EQ(line(), u"012A"_s);
    m_session.switchToGpsTables();
    EXPECT_EQ(line(), u"031B"_s);
}

// The widest values keep to their columns in the plain-text rendering too.
TEST_P(EventListings, WidestValuesStayInTheirColumns)
{
    // A five-digit error code with a long message and a four-digit application fill the code and
    // description columns to their widest.
    database().exec(u"INSERT INTO MENSAGENS_VALIDADOR (MV_COD, MV_DESC) VALUES (32000, "
                    u"'Cartão com restrição de uso neste horário e linha.')"_s);
    database().exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT, A_VT) VALUES (9999, "
                    u"'Vale Transporte Func', 'N', 'S')"_s);
    rejection(u"ABCDEFGHIJ"_s, u"26:59:59"_s, 32000, u"99999"_s, u"0000004521"_s, u"0000004600"_s,
              u"99.99.99999999-9"_s, 32000);
    timeout(u"001"_s, u"ABCDEFGHIJ"_s, Day, u"26:59:59"_s, 9999, u"99999"_s, u"0000004521"_s, u"0000004600"_s,
            u"99.99.99999999-9"_s, u"03"_s);
    checkpoint(u"26:59:59"_s, u"0000009001"_s, u"ABCDEFGHIJ"_s, u"0000004521"_s, u"0000004600"_s);

    const report::Report reportsToCheck[] = {
        reports::trecTimeout(context(), period()),
        reports::trecRejeitados(context(), period()),
        reports::trecChecagem(context(), period()),
    };
    for (const report::Report& r : reportsToCheck) {
        // One detail band plus the summary; the detail band is first.
        ASSERT_EQ(r.bands.size(), 2u) << r.title.toStdString();
        const report::Band& row = r.bands.front();
        // Renders the report as plain text and finds the row by its leading date, since the header
        // lines come before it.
        const QStringList text = report::documentText(report::Document(r)).split(u'\n');
        const auto line = std::find_if(text.begin(), text.end(),
                                       [](const QString& l) { return l.startsWith(u"01/10/2024"_s); });
        ASSERT_NE(line, text.end()) << r.title.toStdString();
        for (const report::Label& l : row.labels) {
            if (l.text.isEmpty())
                continue;
            // Converts the label's millimetre position to a text column. A right-aligned label
            // ends at its box's right edge, so a 5-character text whose box ends 20 columns in
            // starts at column 20 - 5 = 15; a left-aligned one starts at its x.
            const int start = l.align == report::Align::Right
                                  ? int(std::lround((l.x + l.width) / report::MmPerTextColumn)) - int(l.text.size())
                                  : int(std::lround(l.x / report::MmPerTextColumn));
            EXPECT_EQ(line->mid(start, l.text.size()), l.text) << r.title.toStdString() << " " << line->toStdString();
        }
        // The last label's right edge must stay within the page body width.
        EXPECT_LE(row.labels.back().x + row.labels.back().width, r.page.bodyWidth()) << r.title.toStdString();
    }
}

// Instantiates the parameterised EventListings suite over the supported dialects.
ZARCOVIA_DIALECTS(EventListings);

} // namespace

// The listing core on its own: a group header above each vehicle's first
// row, a masked decimal column, a row the cells function leaves out.
TEST_P(EventListings, ListingCoreGroupsAndMasks)
{
    timeoutFixture();
    // A second row for vehicle 99, at 09:30 with application 10, so that one group holds two rows.
    timeout(u"001"_s, u"0000000099"_s, Day, u"09:30:00"_s, 10, u"00012"_s, u"0000004700"_s, u"0000004700"_s,
            u"01.02.00000010-1"_s, u"01"_s);
    reports::Listing l;
    l.title = u"Teste"_s;
    l.from = u"PROTIMEO"_s;
    l.select = {u"T_DAT"_s, u"T_HOR"_s, u"T_CAR"_s, u"T_APL"_s};
    // T_APL is treated as a decimal, so the APL column mask "#,##0.0" prints 7 as "7.0" and 100 as
    // "100.0".
    l.decimal = {u"T_APL"_s};
    reports::setCommonColumns(l, u"T_"_s);
    l.orderKey = {u"T_CAR"_s};
    l.columns = {{u"HORA"_s, 8}, {u"APL"_s, 6, report::Align::Right, u"#,##0.0"_s}};
    // The first function gives the value that starts a new group when it changes; the second gives
    // the group header text.
    l.group = reports::ListingGroup{[](const reports::ListingRow& r) { return r[u"T_CAR"_s]; },
                                    [](const reports::ListingRow& r) { return u"Veículo "_s + r[u"T_CAR"_s]; }};
    // Returning nullopt drops the row. Vehicle 100 then prints neither a row nor a group header,
    // which shows a header is emitted only with a printed row.
    l.cells = [](const reports::ListingRow& r) -> std::optional<QStringList> {
        if (r[u"T_CAR"_s] == u"0000000100"_s)
            return std::nullopt;
        return QStringList{r[u"T_HOR"_s], r[u"T_APL"_s]};
    };
    // The period is Day alone, so the November row drops out; company 002's 09:00 row drops out as
    // well.
    const report::Report r = reports::runListing(context(), l, Day, Day, {});
    QStringList printed;
    for (const report::Band& b : r.bands) {
        QStringList texts;
        for (const report::Label& label : b.labels)
            texts << label.text;
        if (b.kind == report::BandKind::GroupHeader)
            printed << u"# "_s + texts.join(u' ');
        else if (b.kind == report::BandKind::Detail)
            printed << texts.join(u' ');
    }
    // Rows follow the T_CAR key, and within vehicle 99 they are ordered by time.
    EXPECT_EQ(printed, (QStringList{u"# Veículo 0000000099"_s, u"08:30:00 7.0"_s, u"09:30:00 10.0"_s,
                                    u"# Veículo 0000000123"_s, u"08:20:00 100.0"_s, u"# Veículo 0000000200"_s,
                                    u"08:10:00 10.0"_s}));
}
