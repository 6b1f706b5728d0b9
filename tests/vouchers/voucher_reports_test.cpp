// The voucher statement and the voucher movement by communication date,
// printed as text on each dialect and read against figures worked by hand.
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/text_output.h"
#include "reports/request.h"
#include "reports/tqr_demonstra_vt.h"
#include "reports/tqr_listalog.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "support/initialized_database.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace reports;
using db::Money;
using testing_support::InitializedDatabaseTest;

namespace {

const QDate kDay(2024, 3, 15);   // a Friday

// Body lines, blanks made one, without the page header and the closing text.
QStringList printed(report::Report r)
{
    // Swapping in an empty page-header band drops the title and column headings, so only body
    // bands are compared.
    r.pageHeader = report::Band(report::BandKind::PageHeader, 0);
    // A fixed print time keeps any date or time stamp in the output the same on every run.
    const QString text = report::documentText(report::Document(std::move(r), QDateTime(kDay, QTime(9, 0))));
    QStringList out;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        // simplified() turns each run of spaces into one, so column widths do not matter: a padded
        // line such as "01234    00321" compares as "01234 00321".
        const QString l = line.simplified();
        // Dash-only rule lines and the closing text are dropped, and blank lines are skipped by
        // the split, so each dialect yields the same list.
        if (l.isEmpty() || QRegularExpression(u"^-+$"_s).match(l).hasMatch() || l == u"Fim do relatório"_s)
            continue;
        out << l;
    }
    return out;
}

class VoucherReports : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // When the base skipped this dialect or already failed, no rows are inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_session.companyCode = u"001"_s;
        m_session.companyName = u"EMPRESA UM"_s;
        for (auto [code, vt] : {std::pair{400, "S"}, {450, "S"}, {300, "N"}}) {
            auto q = database().prepare(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_VT) VALUES (:c, :d, :v)"_s);
            q.bind(u":c"_s, code).bind(u":d"_s, u"VT %1"_s.arg(code)).bind(u":v"_s, QString::fromLatin1(vt));
            q.exec();
        }
        // The same :c placeholder fills both L_CODM and L_CODD, so the line has 321 for both
        // codes.
        auto q = database().prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC2, L_TARIFA) VALUES (:c, :c, :d, :t)"_s);
        q.bind(u":c"_s, 321).bind(u":d"_s, u"L321A"_s).bind(u":t"_s, *Money::parse(u"4.50"));
        q.exec();
    }

    // Each use gets card "CARD" plus its time, so rows never share a card; the default ten-digit
    // driver and conductor appear in the expected lines as 123456 and 654321.
    void use(const QString& vehicle, const QString& time, const QString& line, int application, QStringView value,
             const QString& driver = u"0000123456"_s, const QString& conductor = u"0000654321"_s)
    {
        auto q = database().prepare(u"INSERT INTO PROUTILI (PU_EMP, PU_DAT, PU_HOR, PU_CAR, PU_VEI, PU_MOT, PU_COB, "
                                    u"PU_APL, PU_LIN, PU_VLR, PU_LOG) VALUES (:e, :d, :h, :c, :v, :m, :b, :a, :l, :r, :g)"_s);
        // PU_DAT is the day before kDay and PU_LOG is kDay itself, while the request below asks
        // for kDay.
        q.bind(u":e"_s, u"001"_s).bind(u":d"_s, kDay.addDays(-1)).bind(u":h"_s, time).bind(u":c"_s, u"CARD"_s + time)
            .bind(u":v"_s, vehicle).bind(u":m"_s, driver).bind(u":b"_s, conductor).bind(u":a"_s, application)
            .bind(u":l"_s, line).bind(u":r"_s, *Money::parse(value)).bind(u":g"_s, kDay);
        q.exec();
    }

    // Asks the statement for 15/03/2024, with detalhar "1" for the per-line detail or "0" for one
    // line per vehicle.
    report::Report statement(bool detailed)
    {
        RequestValues v;
        v.set(u"dat1"_s, u"15/03/2024"_s);
        v.set(u"detalhar"_s, detailed ? u"1"_s : u"0"_s);
        const ReportContext context{database(), m_session, m_cache};
        return trecDemonstraVt(context, v);
    }

    session::Session m_session;
    session::LineCache m_cache;
};

TEST_P(VoucherReports, StatementDetailedAndSummary)
{
    // 01234: two uses charged 2.25 on line 321 (fare 4.50), one at 4.50,
    // one of line 999 (no fare) at 3.00, one of a non-voucher application.
    use(u"01234"_s, u"06:00:00"_s, u"00321"_s, 400, u"2.25");
    use(u"01234"_s, u"06:10:00"_s, u"00321"_s, 400, u"2.25");
    use(u"01234"_s, u"06:20:00"_s, u"00321"_s, 450, u"4.50");
    use(u"01234"_s, u"06:30:00"_s, u"00999"_s, 400, u"3.00");
    use(u"01234"_s, u"06:40:00"_s, u"00321"_s, 300, u"9.99");
    // 05555: driver and conductor the same.
    use(u"05555"_s, u"07:00:00"_s, u"00321"_s, 400, u"4.50", u"0000777777"_s, u"0000777777"_s);

    const QStringList detailed = printed(statement(true));
    // 05555 prints its one repeated worker only once. The 4.50 fare group joins the 450 use of
    // 01234 with the use of 05555, giving 2 uses and 9.00.
    const QStringList expectedDetailed = {
        u"01234 00321 123456 654321 400 VT 400 2.25 2 4.50 9.00 4.50"_s,
        u"01234 00321 123456 654321 450 VT 450 4.50 1 4.50 4.50"_s,
        u"01234 00999 123456 654321 400 VT 400 3.00 1 3.00 3.00"_s,
        u"TOTAL 4 12.00 16.50 4.50"_s,
        u"05555 00321 777777 400 VT 400 4.50 1 4.50 4.50"_s,
        u"TOTAL 1 4.50 4.50 0.00"_s,
        u"TOTAIS POR TARIFA"_s,
        u"2.25 2 4.50 9.00 4.50"_s,
        u"4.50 2 9.00 9.00 0.00"_s,
        u"3.00 1 3.00 3.00 0.00"_s,
        u"TOTAL 5 16.50 21.00 4.50"_s,
    };
    EXPECT_EQ(detailed, expectedDetailed);

    // The summary keeps one line per vehicle and the same fare totals as the detailed form.
    const QStringList summary = printed(statement(false));
    const QStringList expectedSummary = {
        u"01234 123456 654321 4 12.00 16.50 4.50"_s,
        u"05555 777777 1 4.50 4.50"_s,
        u"TOTAIS POR TARIFA"_s,
        u"2.25 2 4.50 9.00 4.50"_s,
        u"4.50 2 9.00 9.00 0.00"_s,
        u"3.00 1 3.00 3.00 0.00"_s,
        u"TOTAL 5 16.50 21.00 4.50"_s,
    };
    EXPECT_EQ(summary, expectedSummary);
}

TEST_P(VoucherReports, StatementWithoutRowsAndWithABadLineCode)
{
    // With no rows, the fare section and a zero total still print.
    EXPECT_EQ(printed(statement(true)), (QStringList{u"TOTAIS POR TARIFA"_s, u"TOTAL 0 0.00 0.00 0.00"_s}));
    use(u"01234"_s, u"06:00:00"_s, u"3X1"_s, 400, u"2.25");
    // A line code that is not a number, "3X1", makes the statement throw instead of printing.
    EXPECT_THROW(statement(false), RequestError);
}

// Rows carry their own date one day before their log date, so the movement has to group them by
// log date.
TEST_P(VoucherReports, MovementByCommunicationDateWithFeeAndCredits)
{
    auto& db = database();
    auto trip = [&](const QDate& log) {
        auto q = db.prepare(u"INSERT INTO PROVIAGE (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_DAT1, "
                            u"PV_HOR1, PV_DAT2, PV_HOR2, PV_SENT, PV_LOG) VALUES (:e, :c, :d, :h, 1, :l, :m, :d, :h, "
                            u":d, :h, :s, :g)"_s);
        q.bind(u":e"_s, u"001"_s).bind(u":c"_s, u"01234"_s).bind(u":d"_s, log.addDays(-1)).bind(u":h"_s, u"06:00:00"_s)
            .bind(u":l"_s, u"00321"_s).bind(u":m"_s, u"0000000001"_s).bind(u":s"_s, u"I"_s).bind(u":g"_s, log);
        q.exec();
    };
    auto revenue = [&](const QDate& log, int application, int quantity, QStringView value, const QString& hour) {
        auto q = db.prepare(u"INSERT INTO PRORECEI (PR_EMP, PR_CAR, PR_DAT, PR_HOR, PR_APL, PR_QTD, PR_VLR, PR_LOG) "
                            u"VALUES (:e, :c, :d, :h, :a, :q, :v, :g)"_s);
        q.bind(u":e"_s, u"001"_s).bind(u":c"_s, u"01234"_s).bind(u":d"_s, log.addDays(-1)).bind(u":h"_s, hour)
            .bind(u":a"_s, application).bind(u":q"_s, quantity).bind(u":v"_s, *Money::parse(value)).bind(u":g"_s, log);
        q.exec();
    };
    auto credit = [&](const QDate& day, QStringView value) {
        auto q = db.prepare(u"INSERT INTO PRORESSARCIMENTO (R_EMP, R_DAT, R_VLR) VALUES (:e, :d, :v)"_s);
        q.bind(u":e"_s, u"001"_s).bind(u":d"_s, day).bind(u":v"_s, *Money::parse(value));
        q.exec();
    };
    // Friday: 10 at 400 (45.00) and 2 at 450 (8.33); 3% of 53.33 is 1.5999.
    trip(kDay);
    revenue(kDay, 400, 10, u"45.00", u"06:00:00"_s);
    revenue(kDay, 450, 2, u"8.33", u"06:00:00"_s);
    revenue(kDay, 300, 7, u"99.00", u"06:00:00"_s);
    credit(kDay, u"50.00");
    // Saturday: trips, no voucher revenue, a credit; Sunday: a credit only.
    trip(kDay.addDays(1));
    credit(kDay.addDays(1), u"10.00");
    credit(kDay.addDays(2), u"99.00");

    RequestValues v;
    v.set(u"dat1"_s, u"15/03/2024"_s);
    v.set(u"dat2"_s, u"17/03/2024"_s);
    v.set(u"taxa"_s, u"3.0"_s);
    const ReportContext context{database(), m_session, m_cache};
    report::Report r = trecListalog(context, v);
    // The rate given in the request shows up in the page header title as "TAXA (3.0 %)".
    EXPECT_EQ(r.pageHeader.labels.size() > 0, true);
    bool feeTitle = false;
    for (const report::Label& l : r.pageHeader.labels)
        feeTitle = feeTitle || l.text == u"TAXA (3.0 %)"_s;
    EXPECT_TRUE(feeTitle);
    EXPECT_EQ(printed(r), (QStringList{u"15/03/2024 (sex) 12 53.33 1.60 51.73 50.00 -1.73"_s,
                                       u"16/03/2024 (sab) 10.00 10.00"_s,
                                       u"TOTAL 12 53.33 1.60 51.73 60.00 8.27"_s}));
    // A negative difference prints red; a positive one and every other cell black.
    QStringList red;
    // Collects every label carrying an explicit color, so the expected list also proves that no
    // other cell is colored.
    for (const report::Band& b : r.bands)
        for (const report::Label& l : b.labels)
            if (l.color.isValid())
                red << l.text + u'=' + l.color.name();
    EXPECT_EQ(red, QStringList{u"-1.73=#ff0000"_s});

    // Rate 0: no fee, no net; the difference is credit minus revenue.
    v.set(u"taxa"_s, u"0"_s);
    // With rate 0 the fee and net columns disappear: 50.00 - 53.33 = -3.33.
    EXPECT_EQ(printed(trecListalog(context, v)).value(0), u"15/03/2024 (sex) 12 53.33 50.00 -3.33"_s);
}

TEST(VoucherCodes, FromTheConfiguredValue)
{
    // The value is split on ';'. Text that is not a number, or an empty value, falls back to 400
    // and 450.
    EXPECT_EQ(Tqr_listalog::voucherCodes(u"401;451;900"_s), (QList<qint64>{401, 451, 900}));
    EXPECT_EQ(Tqr_listalog::voucherCodes(u"abc"_s), (QList<qint64>{400, 450}));
    EXPECT_EQ(Tqr_listalog::voucherCodes(QString()), (QList<qint64>{400, 450}));
    // Blank fields do not just drop out here: four fields give 400, 451 and 7.
    EXPECT_EQ(Tqr_listalog::voucherCodes(u"   ;451;   ;7"_s), (QList<qint64>{400, 451, 7}));
    // A comma is accepted as the decimal mark, and text that is not a number gives a result that
    // tests false.
    EXPECT_EQ(Tqr_listalog::rateOf(u"3,5"_s), Money::parse(u"3.5"));
    EXPECT_FALSE(Tqr_listalog::rateOf(u"x"_s));
}

// Runs every TEST_P of the fixture once per database dialect.
ZARCOVIA_DIALECTS(VoucherReports);

} // namespace
