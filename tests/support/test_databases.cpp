/*
 * Creates a new, uniquely named database for one dialect and removes it afterwards. freshDatabase
 * fills the connection settings, creates the database on a server when the dialect needs one, and
 * stores a drop closure. TestDatabase's destructor closes the connection before it runs that
 * closure. DatabaseTest ties one such database to each parameterised test: it builds and opens the
 * database in SetUp and destroys it in TearDown.
 */
#include "support/test_databases.h"

#include "platform/db/firebird_admin.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

namespace testing_support {
namespace {

QString env(const char* name) { return qEnvironmentVariable(name); }

QString uniqueName()
{
    // The "zt_" prefix plus the first 16 hex digits of a UUID makes a name that starts with a
    // letter, so it can be spliced unquoted into CREATE DATABASE and reused as a file name.
    return QStringLiteral("zt_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
}

} // namespace

TestDatabase::~TestDatabase()
{
    // The connection is closed and released before drop runs, so the database is not dropped while
    // this object still holds a session on it.
    if (db)
        db->close();
    db.reset();
    if (drop)
        drop();
}

std::vector<db::Dialect> testDialects()
{
    return {db::Dialect::SQLite, db::Dialect::PostgreSQL, db::Dialect::Firebird};
}

std::string dialectTestName(const ::testing::TestParamInfo<db::Dialect>& info)
{
    return db::dialectName(info.param).toStdString();
}

std::unique_ptr<TestDatabase> freshDatabase(db::Dialect dialect, QString* why)
{
    auto t = std::make_unique<TestDatabase>();
    switch (dialect) {
    case db::Dialect::SQLite: {
        // drop captures the shared pointer, so the temporary directory and its test.db live
        // exactly as long as the TestDatabase. The empty lambda body exists only to hold that
        // pointer.
        auto dir = std::make_shared<QTemporaryDir>();
        t->settings.protocol = QStringLiteral("sqlite");
        t->settings.database = dir->filePath(QStringLiteral("test.db"));
        t->drop = [dir] {};
        break;
    }
    case db::Dialect::PostgreSQL: {
        // With no port configured the function returns nullptr and a reason. SetUp turns that into
        // a skip or a failure.
        if (env("ZARCOVIA_TEST_PG_PORT").isEmpty()) {
            *why = QStringLiteral("servidor PostgreSQL de teste não configurado");
            return nullptr;
        }
        db::ConnectionSettings admin;
        admin.protocol = QStringLiteral("postgresql");
        admin.host = env("ZARCOVIA_TEST_PG_HOST");
        admin.port = env("ZARCOVIA_TEST_PG_PORT").toInt();
        admin.user = env("ZARCOVIA_TEST_PG_USER");
        admin.password = env("ZARCOVIA_TEST_PG_PASSWORD");
        admin.database = QStringLiteral("postgres");
        const QString name = uniqueName();
        {
            // The maintenance connection to "postgres" is scoped, so it closes before the test's
            // own connection is made.
            db::Database a(admin);
            a.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        }
        t->settings = admin;
        t->settings.database = name;
        t->drop = [admin, name] {
            db::Database a(admin);
            // WITH (FORCE) drops the database even if other sessions are still connected to it.
            a.tryExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        };
        break;
    }
    case db::Dialect::Firebird: {
        if (env("ZARCOVIA_TEST_FB_PORT").isEmpty()) {
            *why = QStringLiteral("servidor Firebird de teste não configurado");
            return nullptr;
        }
        t->settings.protocol = QStringLiteral("firebird-2.0");
        t->settings.host = env("ZARCOVIA_TEST_FB_HOST");
        t->settings.port = env("ZARCOVIA_TEST_FB_PORT").toInt();
        t->settings.user = env("ZARCOVIA_TEST_FB_USER");
        t->settings.password = env("ZARCOVIA_TEST_FB_PASSWORD");
        t->settings.database = QDir(env("ZARCOVIA_TEST_FB_DIR")).filePath(uniqueName() + QStringLiteral(".fdb"));
        db::createFirebirdDatabase(t->settings);
        const auto s = t->settings;
        // Errors are swallowed because drop runs inside a destructor, and a destructor that throws
        // terminates the test binary.
        t->drop = [s] {
            try { db::dropFirebirdDatabase(s); } catch (const db::Error&) {}
        };
        break;
    }
    default:
        *why = QStringLiteral("dialeto sem servidor de teste");
        return nullptr;
    }
    // The connection is built here but not opened. SetUp opens it only once it knows the test will
    // run.
    t->db = std::make_unique<db::Database>(t->settings);
    return t;
}

void DatabaseTest::SetUp()
{
    QString why;
    try {
        m_test = freshDatabase(GetParam(), &why);
    } catch (const db::Error& e) {
        // FAIL() returns from SetUp at once and leaves m_test null, which the reset in TearDown
        // accepts.
        FAIL() << "não foi possível criar o banco de teste: " << e.text().toStdString();
    }
    if (!m_test) {
        // When the require-servers variable is set, a missing server is a failure instead of a
        // skip. Both macros return, so open is never called on a null m_test.
        if (!qEnvironmentVariableIsEmpty("ZARCOVIA_REQUIRE_SERVERS"))
            FAIL() << why.toStdString();
        GTEST_SKIP() << why.toStdString();
    }
    m_test->db->open();
}

void DatabaseTest::TearDown()
{
    // The reset runs TestDatabase's destructor, so the database is dropped after every test rather
    // than when the fixture object goes away.
    m_test.reset();
}

} // namespace testing_support
