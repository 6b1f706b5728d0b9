// The register listings on every dialect: lines with their masks, stops by
// code, and each line's outbound and return stops side by side.
#include "reports/register_listings.h"

#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/text_output.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "support/initialized_database.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;
using testing_support::InitializedDatabaseTest;

namespace {

// Fixed printing time, so the header text is the same on every run.
const QDateTime PrintedAt(QDate(2024, 3, 5), QTime(14, 30));

// One LINHAS row. Texts are UTF-8, and the kilometres and the fare are decimal text that addLine
// parses into db::Money.
struct LineRow {
    qint64 code;
    const char* official;
    const char* description;
    const char* type;
    const char* kmOut;
    const char* kmBack;
    qint64 offer;
    const char* tripTime;
    const char* fare;
};

// Each test starts with company 1, code "001", on the session, and with stop type 1 in M2MTIPO.
class RegisterListingsTest : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // "001" is also the L_EMP every line is written with.
        m_session.setCompany(1, u"VIACAO TESTE LTDA"_s, u"001"_s, 123, u"TESTE"_s);
        auto q = database().prepare(u"INSERT INTO M2MTIPO (T_COD, T_DES) VALUES (1, :des)"_s);
        q.bind(u":des"_s, u"ABRIGO"_s).exec();
    }

    void addLine(const LineRow& l)
    {
        // L_CODM and L_CODD both get code. The description goes to L_DESC1 and the official number
        // to L_DESC2.
        auto q = database().prepare(
            u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_TIPO, L_KMI, L_KMV, L_OFE, L_VIA_MIN, "
            u"L_TARIFA, L_EMP) VALUES (:cod, :cod2, :desc1, :desc2, :tipo, :kmi, :kmv, :ofe, :via, :tar, :emp)"_s);
        q.bind(u":cod"_s, l.code)
            .bind(u":cod2"_s, l.code)
            .bind(u":desc1"_s, QString::fromUtf8(l.description))
            .bind(u":desc2"_s, QString::fromUtf8(l.official))
            .bind(u":tipo"_s, QString::fromUtf8(l.type))
            .bind(u":kmi"_s, *db::Money::parse(QString::fromUtf8(l.kmOut)))
            .bind(u":kmv"_s, *db::Money::parse(QString::fromUtf8(l.kmBack)))
            .bind(u":ofe"_s, l.offer)
            .bind(u":via"_s, QString::fromUtf8(l.tripTime))
            .bind(u":tar"_s, *db::Money::parse(QString::fromUtf8(l.fare)))
            .bind(u":emp"_s, u"001"_s)
            .exec();
    }

    void addLine(qint64 code, const char* official, const char* description)
    {
        // Short form with type "M", zero kilometres, offer and fare, and trip time "00:00".
        addLine({code, official, description, "M", "0", "0", 0, "00:00", "0"});
    }

    void addStop(qint64 code, const char* description)
    {
        auto q = database().prepare(
            u"INSERT INTO M2MPONTO (P_COD, P_CAT, P_DES, P_TIP) VALUES (:cod, 1, :des, 1)"_s);
        q.bind(u":cod"_s, code).bind(u":des"_s, QString::fromUtf8(description)).exec();
    }

    void addItinerary(qint64 line, const char* direction, qint64 position, qint64 stop)
    {
        auto q = database().prepare(
            u"INSERT INTO M2M_LINHA_PONTOS (LP_LIN, LP_SEN, LP_SEQ, LP_PON) VALUES (:lin, :sen, :seq, :pon)"_s);
        q.bind(u":lin"_s, line)
            .bind(u":sen"_s, QString::fromUtf8(direction))
            .bind(u":seq"_s, position)
            .bind(u":pon"_s, stop)
            .exec();
    }

    // The printed text under the column titles, down to the summary's rule.
    QString body(const char* option)
    {
        reports::RequestValues values;
        // Only the named option is set. The others are left unset rather than "0".
        values.set(QString::fromUtf8(option), u"1"_s);
        const reports::ReportContext context{database(), m_session, m_cache};
        report::Report r = reports::trecLinhas(context, values);
        // Detail bands are counted before r is moved into the Document, which leaves r unusable.
        m_details = 0;
        for (const report::Band& band : r.bands)
            m_details += band.kind == report::BandKind::Detail ? 1 : 0;
        const QString text = report::documentText(report::Document(std::move(r), PrintedAt));
        QStringList lines = text.split(u'\n');
        m_titles.clear();
        m_all = text;
        // Header: company … title rule, column titles, their rule.
        qsizetype start = 0;
        // The column titles are the first line with "DESCRIÇÃO". The body starts two lines below,
        // past the titles' rule. If no such line exists, start stays 0 and m_titles stays empty.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(u"DESCRIÇÃO"_s)) {
                m_titles = lines[i];
                start = i + 2;
                break;
            }
        }
        qsizetype end = lines.indexOf(QRegularExpression(u".*Fim do relatório.*"_s));
        EXPECT_GT(end, 0) << text.toStdString();
        // The summary's rule stands right above its text.
        return QStringList(lines.mid(start, end - 1 - start)).join(u'\n');
    }

    session::Session m_session;
    session::LineCache m_cache;
    // Column titles, whole printed text and detail count of the last body() call, which the tests
    // read after it.
    QString m_titles;
    QString m_all;
    int m_details = 0;   // detail bands of the last report: blank ones print no text
};

// Rows come by L_CODM whatever order they were written in; kilometres with
// one decimal, the fare with two, both with thousands separators.
TEST_P(RegisterListingsTest, LinesListingShowsEveryLineWithItsMasks)
{
    // Worked masks: 12.35 prints as 12.4 and 1234.5 as 1,234.5, while fare 1234.5 prints 1,234.50.
    // Type "I" prints Intermunicipal, and both "M" and a blank print Municipal.
    addLine({12, "012A", "CENTRO - BAIRRO", "I", "12.35", "1234.5", 45, "01:30", "1234.5"});
    addLine({3, "3", "CIRCULAR", "M", "0", "7", 0, "00:50", "4.25"});
    addLine({250, "250", "RODOVIARIA", " ", "1.04", "0.96", 120, "02:05", "0.5"});

    const QString b = body("lin");
    EXPECT_TRUE(m_all.contains(u"Cadastro de Linhas\n"_s)) << m_all.toStdString();
    EXPECT_EQ(m_titles, u"    ID  Nº OFICIAL   DESCRIÇÃO                                 TIPO                KM IDA   KM VOLTA   OFERTA   TEMPO MÍN.        TARIFA"_s);
    EXPECT_EQ(b, u""
                 "     3  3            CIRCULAR                                  Municipal              0.0        7.0        0        00:50          4.25\n"
                 "    12  012A         CENTRO - BAIRRO                           Intermunicipal        12.4    1,234.5       45        01:30      1,234.50\n"
                 "   250  250          RODOVIARIA                                Municipal              1.0        1.0      120        02:05          0.50"_s);
}

TEST_P(RegisterListingsTest, StopsListingIsOrderedByCode)
{
    // Written 20, 100, 5 but expected 5, 20, 100. This is numeric order, since text order would
    // put "100" before "20".
    addStop(20, "PRACA CENTRAL");
    addStop(100, "TERMINAL NORTE");
    addStop(5, "HOSPITAL");

    const QString b = body("pon");
    EXPECT_TRUE(m_all.contains(u"Cadastro de Pontos\n"_s)) << m_all.toStdString();
    EXPECT_EQ(m_titles, u" CÓDIGO   DESCRIÇÃO"_s);
    EXPECT_EQ(b, u""
                 "      5   HOSPITAL\n"
                 "     20   PRACA CENTRAL\n"
                 "    100   TERMINAL NORTE"_s);
}

// One scenario of itinerary rows with its expected body and detail-band count.
struct ItineraryCase {
    const char* name;
    std::vector<std::tuple<qint64, const char*, qint64, qint64>> rows;   // line, direction, position, stop
    int details;            // rows past both lists are left out, not printed blank
    const char* expected;   // the body under the column titles
};

// One detail row per itinerary row: the longer direction fills the first
// rows, the shorter one leaves its side blank, and the line's own columns
// (with a rule above) print on its first row only.
TEST_P(RegisterListingsTest, LinesAndStopsPutBothDirectionsSideBySide)
{
    addLine(12, "012A", "CENTRO - BAIRRO");
    addLine(7, "7", "CIRCULAR");
    addStop(20, "PRACA");
    addStop(5, "TERMINAL");
    addStop(31, "HOSPITAL");
    addStop(102, "ESCOLA");

    const ItineraryCase cases[] = {
        {"three outbound, one return",
         {{12, "I", 1, 20}, {12, "I", 2, 5}, {12, "I", 3, 31}, {12, "V", 1, 102}},
         3,
         "-------------------------------------------------------------------------------------------------------------------------------------------\n"
         "    12  012A         CENTRO - BAIRRO                               20 PRACA                             102 ESCOLA\n"
         "                                                                    5 TERMINAL\n"
         "                                                                   31 HOSPITAL"},
        {"more return than outbound; positions with gaps keep their order",
         {{12, "V", 9, 20}, {12, "V", 2, 5}, {12, "I", 1, 31}, {12, "V", 4, 31}},
         3,
         "-------------------------------------------------------------------------------------------------------------------------------------------\n"
         "    12  012A         CENTRO - BAIRRO                               31 HOSPITAL                            5 TERMINAL\n"
         "                                                                                                         31 HOSPITAL\n"
         "                                                                                                         20 PRACA"},
        {"two lines, by line; the same stop twice on a route",
         {{12, "I", 1, 20}, {12, "V", 1, 5}, {7, "I", 1, 102}, {7, "I", 2, 31}, {7, "I", 3, 102}, {7, "V", 1, 20}},
         4,
         "-------------------------------------------------------------------------------------------------------------------------------------------\n"
         "     7  7            CIRCULAR                                     102 ESCOLA                             20 PRACA\n"
         "                                                                   31 HOSPITAL\n"
         "                                                                  102 ESCOLA\n"
         "-------------------------------------------------------------------------------------------------------------------------------------------\n"
         "    12  012A         CENTRO - BAIRRO                               20 PRACA                               5 TERMINAL"},
        {"rows of a deleted line or stop are left out",
         {{99, "I", 1, 20}, {7, "I", 1, 20}, {7, "I", 2, 404}, {7, "V", 1, 5}},
         1,
         "-------------------------------------------------------------------------------------------------------------------------------------------\n"
         "     7  7            CIRCULAR                                      20 PRACA                               5 TERMINAL"},
    };
    for (const ItineraryCase& c : cases) {
        // Only the itinerary is cleared between cases, so rows do not pile up. Lines and stops
        // stay.
        database().prepare(u"DELETE FROM M2M_LINHA_PONTOS"_s).exec();
        for (const auto& [line, direction, position, stop] : c.rows)
            addItinerary(line, direction, position, stop);
        EXPECT_EQ(body("linpon"), QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(m_details, c.details) << c.name;
    }
    // m_all and m_titles come from the last case's run.
    EXPECT_TRUE(m_all.contains(u"Cadastro de Linhas e Pontos\n"_s)) << m_all.toStdString();
    EXPECT_EQ(m_titles, u"    ID  Nº OFICIAL   DESCRIÇÃO                                  PONTO SENTIDO IDA                     PONTO SENTIDO VOLTA"_s);
}

// Nothing to list: the page header with its column titles and the summary.
TEST_P(RegisterListingsTest, EmptyTablesPrintHeadersAndSummaryOnly)
{
    // With one line and no stops or itinerary, neither listing has anything to print.
    addLine(12, "012A", "CENTRO - BAIRRO");   // a line without itinerary
    for (const char* option : {"pon", "linpon"}) {
        EXPECT_EQ(body(option), u""_s) << option;
        EXPECT_EQ(m_details, 0) << option;
        EXPECT_TRUE(m_all.contains(u"DESCRIÇÃO"_s)) << option;
        // Even with no rows the report still ends in its summary.
        EXPECT_TRUE(m_all.endsWith(u"Fim do relatório\n"_s)) << option << m_all.toStdString();
    }
}

// The ticked option picks the layout; none ticked is the lines listing.
TEST(RegisterListingCriteria, OptionPicksTheListing)
{
    using Listing = reports::RegisterListingCriteria::Listing;
    const struct {
        std::vector<const char*> ticked;
        Listing expected;
    } cases[] = {
        {{}, Listing::Lines},
        {{"lin"}, Listing::Lines},
        {{"pon"}, Listing::Stops},
        {{"linpon"}, Listing::LinesAndStops},
    };
    // A default session is enough for choosing the criteria.
    session::Session s;
    for (const auto& c : cases) {
        reports::RequestValues v;
        // All three options are first set to "0", then the ticked ones to "1", so cases differ
        // only in what is ticked. The empty list therefore means all three are "0".
        for (const char* name : {"lin", "pon", "linpon"})
            v.set(QString::fromUtf8(name), u"0"_s);
        for (const char* name : c.ticked)
            v.set(QString::fromUtf8(name), u"1"_s);
        EXPECT_EQ(reports::RegisterListingCriteria::criteria(v, s).listing, c.expected)
            << (c.ticked.empty() ? "none" : c.ticked.front());
    }
}

} // namespace

// Instantiates RegisterListingsTest's TEST_P cases through the ZARCOVIA_DIALECTS macro.
ZARCOVIA_DIALECTS(RegisterListingsTest);
