// The general parameters against real databases: every column saved and
// read back, the stored forms other programs read (P_UDP, P_LEITURA), the
// missing row, a failed save, the session switched at once; and the GPS
// connection test against a real server and an unreachable one, with the
// password in no message.
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "registers/messages.h"
#include "registers/parameters.h"
#include "session/session.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace registers;
using db::Money;
using testing_support::InitializedDatabaseTest;

namespace {

class Recorder : public core::Feedback {
public:
    void status(const QString& t) override { all << t; }
    void errorLine(const QString& t) override { all << t; }
    void log(const QString& t) override { all << t; }
    void progress(int, int) override {}
    void message(const QString& t) override { messages << t; all << t; }
    bool confirm(const QString& t) override { all << t; return true; }
    bool stopRequested() override { return false; }
    QStringList messages;
    QStringList all;
};

std::optional<Money> number(const char* text)
{
    return Money::parse(QString::fromLatin1(text));
}

class Parameters : public InitializedDatabaseTest {
protected:
    QString raw(const QString& column)
    {
        auto q = database().prepare(u"SELECT "_s + column + u" FROM PROPARAM WHERE P_EMP = :emp"_s);
        q.bind(u":emp"_s, u"001"_s).exec();
        return q.next() ? q.raw(column) : u"<no row>"_s;
    }

    void setRaw(const QString& column, const QString& value)
    {
        auto q = database().prepare(u"UPDATE PROPARAM SET "_s + column + u" = :v WHERE P_EMP = :emp"_s);
        q.bind(u":v"_s, value).bind(u":emp"_s, u"001"_s).exec();
    }

    // Every value different from what init-db writes.
    static GeneralParameters changed(GeneralParameters p)
    {
        p.torvelo = true;
        p.changeGuides = true;
        p.splitVouchers = true;
        p.clockInVehicle = u"9999"_s;
        const char* bands[] = {"0.0", "12.5", "25.5", "30.0", "41.3", "50.0", "62.7", "80.1"};
        for (int i = 0; i < ServiceLevels::Count; ++i) {
            p.levels.from[i] = number(bands[i]);
            p.levels.to[i] = number(bands[i + 1]);
        }
        p.levels.to[6].reset();   // an empty "ATÉ" stays empty
        p.gps.service = 2;
        p.gps.protocol = 5;
        p.gps.server = u"gps.example.net"_s;
        p.gps.port = 5433;
        p.gps.database = u"m2m_dados"_s;
        p.gps.user = u"leitor"_s;
        p.gps.password = u"S3nh@ Gps"_s;
        p.gps.dateFormat = 3;
        p.tableInUse = 1;
        p.minimumTrip = u"00:25"_s;
        p.timeZone = true;
        p.timestampField = 1;
        p.importSwitches = {true, false, true, true, false, true, false, false, true};
        p.descending = true;
        p.daysKept = 10;
        for (Criterion& k : p.criteria) {
            k.used = k.seq % 2 == 0;
            k.description = k.description + u" *"_s;
            k.above = !k.above;
            k.quantity = k.seq * 7;
        }
        return p;
    }
};

TEST_P(Parameters, EveryColumnSavedAndReadBack)
{
    const auto initial = GeneralParameters::load(database());
    ASSERT_TRUE(initial);
    ASSERT_EQ(initial->criteria.size(), 15);
    const GeneralParameters wanted = changed(*initial);
    wanted.save(database());

    const auto back = GeneralParameters::load(database());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->levels, wanted.levels);
    EXPECT_EQ(back->gps, wanted.gps);
    EXPECT_EQ(back->criteria, wanted.criteria);
    EXPECT_EQ(*back, wanted);

    // The stored forms the garage import and the reports read.
    EXPECT_EQ(raw(u"P_UDP"_s), u"SNSSNSNNSNNNNNNNNNNN"_s);
    EXPECT_EQ(raw(u"P_LEITURA"_s), u"D"_s);
    EXPECT_EQ(raw(u"P_TORVELO"_s), u"S"_s);
    EXPECT_EQ(raw(u"P_FUSO"_s), u"S"_s);
    EXPECT_EQ(raw(u"P_VIA_MIN"_s), u"00:25"_s);
    auto c = database().prepare(u"SELECT P_SIM, P_UTI, P_QTD FROM PROPARAM2 WHERE P_EMP = :emp AND P_SEQ = :seq"_s);
    c.bind(u":emp"_s, u"001"_s).bind(u":seq"_s, 2).exec();
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.text(u"P_SIM"_s), u"S"_s);
    EXPECT_EQ(c.text(u"P_UTI"_s), u"+"_s);   // row 2 starts "-"
    EXPECT_EQ(c.integer(u"P_QTD"_s), 14);
}

TEST_P(Parameters, SwitchesAndReadingOrderStoredAsTheImportReadsThem)
{
    struct Case {
        std::array<bool, 9> switches;
        bool descending;
        const char16_t* udp;
        const char16_t* leitura;
    };
    const Case cases[] = {
        {{true, true, true, true, true, true, true, true, true}, false, u"SSSSSSSSSNNNNNNNNNNN", u"C"},
        {{}, true, u"NNNNNNNNNNNNNNNNNNNN", u"D"},
        {{false, false, false, false, false, false, false, false, true}, false, u"NNNNNNNNSNNNNNNNNNNN", u"C"},
    };
    auto p = *GeneralParameters::load(database());
    for (const Case& c : cases) {
        p.importSwitches = c.switches;
        p.descending = c.descending;
        p.save(database());
        EXPECT_EQ(raw(u"P_UDP"_s), QString::fromUtf16(c.udp));
        EXPECT_EQ(raw(u"P_LEITURA"_s), QString::fromUtf16(c.leitura));
        EXPECT_EQ(GeneralParameters::load(database())->importSwitches, c.switches);
    }
}

TEST_P(Parameters, StoredValuesOfOlderRowsRead)
{
    struct Case {
        const char16_t* column;
        const char16_t* value;
        std::function<bool(const GeneralParameters&)> holds;
    };
    const Case cases[] = {
        {u"P_LEITURA", u"C", [](const GeneralParameters& p) { return !p.descending; }},
        {u"P_LEITURA", u"X", [](const GeneralParameters& p) { return p.descending; }},
        {u"P_LEITURA", u"", [](const GeneralParameters& p) { return p.descending; }},
        // Positions a short value lacks are off.
        {u"P_UDP", u"SN", [](const GeneralParameters& p) {
             return p.importSwitches == std::array<bool, 9>{true, false, false, false, false, false, false, false, false};
         }},
        {u"P_UDP", u"sSSSSSSSS", [](const GeneralParameters& p) { return !p.importSwitches[0] && p.importSwitches[8]; }},
        {u"P_TORVELO", u"s", [](const GeneralParameters& p) { return !p.torvelo; }},
    };
    for (const Case& c : cases) {
        setRaw(QString::fromUtf16(c.column), QString::fromUtf16(c.value));
        const auto p = GeneralParameters::load(database());
        ASSERT_TRUE(p);
        EXPECT_TRUE(c.holds(*p)) << QString::fromUtf16(c.column).toStdString() << " = \""
                                 << QString::fromUtf16(c.value).toStdString() << '"';
    }
}

TEST_P(Parameters, MissingRowFoundByNobody)
{
    database().exec(u"DELETE FROM PROPARAM"_s);
    EXPECT_FALSE(GeneralParameters::load(database()));
}

TEST_P(Parameters, FailedSaveChangesNothingAndLeavesNoTransactionOpen)
{
    const auto before = *GeneralParameters::load(database());
    GeneralParameters p = changed(before);
    p.clockInVehicle = u"12345678901"_s;   // wider than P_FREQ
    EXPECT_THROW(p.save(database()), db::Error);
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(*GeneralParameters::load(database()), before);
}

TEST_P(Parameters, CriterionFailingAfterTheRowUndoesTheRow)
{
    // SQLite keeps a VARCHAR wider than declared; the servers refuse it.
    if (dialect() == db::Dialect::SQLite)
        GTEST_SKIP() << "SQLite aceita texto maior que o VARCHAR";
    const auto before = *GeneralParameters::load(database());
    GeneralParameters p = changed(before);
    p.criteria[14].description = QString(51, u'x');
    EXPECT_THROW(p.save(database()), db::Error);
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(*GeneralParameters::load(database()), before);
}

TEST_P(Parameters, SavedChoiceSwitchesTheSessionAtOnce)
{
    session::Session s;
    s.daysKept = 0;
    auto p = *GeneralParameters::load(database());
    p.tableInUse = 1;
    p.daysKept = 4;
    p.save(database());
    GeneralParameters::load(database())->applyTo(s);
    EXPECT_EQ(s.tripTable(), u"PROVIAGE_GPS"_s);
    EXPECT_EQ(s.revenueTable(), u"PRORECEI_GPS"_s);
    EXPECT_EQ(s.daysKept, 4);

    p.tableInUse = 0;
    p.save(database());
    GeneralParameters::load(database())->applyTo(s);
    EXPECT_EQ(s.tripTable(), u"PROVIAGE"_s);
    EXPECT_EQ(s.revenueTable(), u"PRORECEI"_s);
}

ZARCOVIA_DIALECTS(Parameters);

TEST(GpsPassword, RetypedBeforeTheStoredOneGoesToAnotherServer)
{
    GpsSettings stored;
    stored.server = u"gps.empresa.com.br  "_s;
    stored.password = u"SEGREDO"_s;
    struct Case {
        const char16_t* server;
        bool typed;
        bool refused;
    };
    const Case cases[] = {
        {u"gps.empresa.com.br", false, false},
        {u"  GPS.Empresa.com.br", false, false},
        {u"10.0.0.9", false, true},
        {u"", false, true},
        {u"10.0.0.9", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gpsTestRefusal(stored, QString::fromUtf16(c.server), c.typed).has_value(), c.refused)
            << QString::fromUtf16(c.server).toStdString() << (c.typed ? " (typed)" : "");

    stored.password.clear();   // nothing stored to protect
    EXPECT_FALSE(gpsTestRefusal(stored, u"10.0.0.9"_s, false));
}

// The connection test against the test PostgreSQL server.
class GpsConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        m_server = testing_support::freshDatabase(db::Dialect::PostgreSQL, &why);
        if (!m_server)
            GTEST_SKIP() << why.toStdString();
    }

    GpsSettings settings(int service) const
    {
        const db::ConnectionSettings& s = m_server->settings;
        GpsSettings g;
        g.service = service;
        g.protocol = int(gpsProtocols().indexOf(u"postgresql"_s));
        g.server = s.host + u"   "_s;
        g.port = s.port;
        g.database = s.database + u"  "_s;
        g.user = s.user;
        g.password = s.password;
        g.dateFormat = 2;
        return g;
    }

    void createPassageTable()
    {
        m_server->db->exec(u"CREATE TABLE dado_lido (VEI_ID INTEGER, DDL_DHS TIMESTAMP, DDL_DH TIMESTAMP, "
                           u"PTP_IDR INTEGER)"_s);
        m_server->db->exec(u"INSERT INTO dado_lido VALUES (7, '2010-08-01 10:00:00', '2010-08-01 10:00:05', 3)"_s);
    }

    std::unique_ptr<testing_support::TestDatabase> m_server;
};

TEST_F(GpsConnection, PhasesReached)
{
    const QString phase1 = msg::gpsPhase1.toString(), phase2 = msg::gpsPhase2.toString(),
                  phase3 = msg::gpsPhase3.toString(), phase4 = msg::gpsPhase4.toString(),
                  closed = msg::gpsClosed.toString();
    struct Case {
        const char* name;
        int service;
        bool passageTable;
        QStringList messages;
        bool fails;
    };
    const Case cases[] = {
        {"M2M", GpsSettings::M2M, true, {phase1, phase2, phase3, phase4, closed}, false},
        {"Conecta only connects", 1, false, {phase1, closed}, false},
        {"no GPS only connects", 0, false, {phase1, closed}, false},
        {"M2M without its table stops after connecting", GpsSettings::M2M, false, {phase1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.passageTable && !m_server->db->tableExists(u"dado_lido"_s))
            createPassageTable();
        if (!c.passageTable && m_server->db->tableExists(u"dado_lido"_s))
            m_server->db->exec(u"DROP TABLE dado_lido"_s);
        Recorder r;
        bool failed = false;
        try {
            testGpsConnection(settings(c.service), r);
        } catch (const db::Error& e) {
            failed = true;
            EXPECT_FALSE(e.text().isEmpty());
        }
        EXPECT_EQ(failed, c.fails);
        EXPECT_EQ(r.messages, c.messages);
    }
}

TEST_F(GpsConnection, PasswordInNoMessage)
{
    struct Case {
        const char* name;
        std::function<void(GpsSettings&)> change;
    };
    const Case cases[] = {
        // The driver names the user in its refusal: here the user is the password.
        {"refused login", [](GpsSettings& g) { g.user = g.password = u"zt_Gps_Segredo_91"_s; }},
        {"unknown database", [](GpsSettings& g) { g.database = u"zt_gps_segredo_92"_s; g.password = u"zt_gps_segredo_92"_s; }},
        {"unreachable server", [](GpsSettings& g) { g.server = u"127.0.0.1"_s; g.port = 1; g.password = u"Segredo-93"_s; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GpsSettings g = settings(GpsSettings::M2M);
        c.change(g);
        Recorder r;
        QString error, statement;
        try {
            testGpsConnection(g, r);
        } catch (const db::Error& e) {
            error = e.text();
            statement = e.sql();
        }
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u" | "_s).toStdString();
        for (const QString& text : QStringList{error, statement} + r.all)
            EXPECT_FALSE(text.contains(g.password, Qt::CaseInsensitive)) << text.toStdString();
    }
}

} // namespace
