// The GPS settings: kept in the parameter row, the stored password never
// sent to another server, and the connection test against a real server and
// an unreachable one, with the password in no message.
#include "gps_import/gps_settings.h"
#include "gps_import/messages.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace gps;
using testing_support::InitializedDatabaseTest;

namespace {

// Keeps every text sent through the feedback in all. Texts sent to message() also go to messages,
// so tests can check the user-facing messages apart from everything else. confirm always answers
// yes and a stop is never requested.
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

// Instantiated for each dialect by ZARCOVIA_DIALECTS. The base class provides the initialized
// database with a PROPARAM row for company 001.
class StoredGpsSettings : public InitializedDatabaseTest {};

// Only the GPS columns are the settings' own: the rest of the row stays.
TEST_P(StoredGpsSettings, SavedAndReadBackInTheParameterRow)
{
    // Two non-GPS columns are read before saving so the test can prove that save leaves them
    // unchanged.
    auto other = database().prepare(u"SELECT P_UDP, P_TAB_USO FROM PROPARAM WHERE P_EMP = '001'"_s);
    other.exec();
    ASSERT_TRUE(other.next());
    const QString udp = other.raw(u"P_UDP"_s);
    const qint64 table = other.integer(u"P_TAB_USO"_s);

    GpsSettings g;
    g.service = GpsSettings::M2M;
    g.protocol = 7;
    g.server = u"gps.example.net"_s;
    g.port = 3306;
    g.database = u"m2m"_s;
    g.user = u"leitor"_s;
    g.password = u"S3nh@"_s;
    g.dateFormat = 2;
    g.save(database());
    // GpsSettings is compared as a whole, so every field set above must survive the round trip.
    EXPECT_EQ(GpsSettings::load(database()), g);

    other.exec();
    ASSERT_TRUE(other.next());
    EXPECT_EQ(other.raw(u"P_UDP"_s), udp);
    EXPECT_EQ(other.integer(u"P_TAB_USO"_s), table);

    database().exec(u"DELETE FROM PROPARAM"_s);
    // With no parameter row, load returns an empty optional rather than default settings.
    EXPECT_FALSE(GpsSettings::load(database()).has_value());
}

ZARCOVIA_DIALECTS(StoredGpsSettings);

TEST(GpsPassword, RetypedBeforeTheStoredOneGoesToAnotherServer)
{
    GpsSettings stored;
    // The stored server carries trailing spaces. The cases show that servers are compared ignoring
    // surrounding spaces and letter case.
    stored.server = u"gps.empresa.com.br  "_s;
    stored.password = u"SEGREDO"_s;
    struct Case {
        const char16_t* server;
        bool typed;
        bool refused;
    };
    // The stored password may only go to the stored server. A different or empty server is refused
    // unless the user typed the password again.
    const Case cases[] = {
        {u"gps.empresa.com.br", false, false},
        {u"  GPS.Empresa.com.br", false, false},
        {u"10.0.0.9", false, true},
        {u"", false, true},
        {u"10.0.0.9", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testRefusal(stored, QString::fromUtf16(c.server), c.typed).has_value(), c.refused)
            << QString::fromUtf16(c.server).toStdString() << (c.typed ? " (typed)" : "");

    // With no stored password there is nothing to leak, so even a new server is accepted.
    stored.password.clear();   // nothing stored to protect
    EXPECT_FALSE(testRefusal(stored, u"10.0.0.9"_s, false));
}

// The connection test against the test PostgreSQL server.
class GpsConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests in this class run only against a fresh PostgreSQL test server. When none can be
        // provided, the reason in why is reported and the test is skipped.
        QString why;
        m_server = testing_support::freshDatabase(db::Dialect::PostgreSQL, &why);
        if (!m_server)
            GTEST_SKIP() << why.toStdString();
    }

    // The settings come from the test server's own connection. Spaces are added after the server
    // and database names so the connection test must cope with padded fields. The protocol is the
    // index of "postgresql" in protocols().
    GpsSettings settings(int service) const
    {
        const db::ConnectionSettings& s = m_server->settings;
        GpsSettings g;
        g.service = service;
        g.protocol = int(protocols().indexOf(u"postgresql"_s));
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
        // Creates the passage table with the four columns the M2M service reads, plus one row.
        m_server->db->exec(u"CREATE TABLE dado_lido (VEI_ID INTEGER, DDL_DHS TIMESTAMP, DDL_DH TIMESTAMP, "
                           u"PTP_IDR INTEGER)"_s);
        m_server->db->exec(u"INSERT INTO dado_lido VALUES (7, '2010-08-01 10:00:00', '2010-08-01 10:00:05', 3)"_s);
    }

    std::unique_ptr<testing_support::TestDatabase> m_server;
};

TEST_F(GpsConnection, PhasesReached)
{
    const QString phase1 = msg::phase1.toString(), phase2 = msg::phase2.toString(),
                  phase3 = msg::phase3.toString(), phase4 = msg::phase4.toString(),
                  closed = msg::closed.toString();
    struct Case {
        const char* name;
        int service;
        bool passageTable;
        QStringList messages;
        bool fails;
    };
    // Only the M2M service opens the passage table and reaches the fourth phase. The other
    // services stop after connecting and then report closing. Without dado_lido, M2M throws a
    // db::Error after the first phase and sends no closing message.
    const Case cases[] = {
        {"M2M", GpsSettings::M2M, true, {phase1, phase2, phase3, phase4, closed}, false},
        {"Conecta only connects", 1, false, {phase1, closed}, false},
        {"no GPS only connects", 0, false, {phase1, closed}, false},
        {"M2M without its table stops after connecting", GpsSettings::M2M, false, {phase1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one server, so each case creates or drops dado_lido to get the state it
        // needs.
        if (c.passageTable && !m_server->db->tableExists(u"dado_lido"_s))
            createPassageTable();
        if (!c.passageTable && m_server->db->tableExists(u"dado_lido"_s))
            m_server->db->exec(u"DROP TABLE dado_lido"_s);
        Recorder r;
        bool failed = false;
        try {
            testConnection(settings(c.service), r);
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
    // Each case puts the password where a failing driver is likely to echo text: the user name,
    // the database name, or a connection to a closed port.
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
            testConnection(g, r);
        } catch (const db::Error& e) {
            error = e.text();
            statement = e.sql();
        }
        EXPECT_FALSE(error.isEmpty());
        // A failure is reported only through the exception, never as a message.
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u" | "_s).toStdString();
        // Searches without regard to case in the error text, the failing statement and every
        // recorded feedback text.
        for (const QString& text : QStringList{error, statement} + r.all)
            EXPECT_FALSE(text.contains(g.password, Qt::CaseInsensitive)) << text.toStdString();
    }
}

} // namespace
