// The private MariaDB server of the test run answers through Qt's MySQL
// driver: the loader writes and reads back bound values, the reader may only
// read.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Both fields name environment variables, not credentials; connectAs reads each through
// qEnvironmentVariable, so the loader and the reader differ only in which pair of variables they
// name.
struct Account {
    const char* user;
    const char* password;
};

// Registers a QMYSQL connection under name, with host, port and database taken from the
// ZARCOVIA_TEST_MY_* variables. The result of open() is dropped, so callers must check isOpen()
// and lastError(). An empty or non-numeric port variable becomes 0 through toInt().
QSqlDatabase connectAs(const QString& name, Account account)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QMYSQL"_s, name);
    db.setHostName(qEnvironmentVariable("ZARCOVIA_TEST_MY_HOST"));
    db.setPort(qEnvironmentVariable("ZARCOVIA_TEST_MY_PORT").toInt());
    db.setDatabaseName(qEnvironmentVariable("ZARCOVIA_TEST_MY_DATABASE"));
    db.setUserName(qEnvironmentVariable(account.user));
    db.setPassword(qEnvironmentVariable(account.password));
    db.open();
    return db;
}

class MariaDbServer : public testing::Test {
protected:
    void SetUp() override
    {
        // The port variable alone decides whether a server is present. With
        // ZARCOVIA_REQUIRE_SERVERS set, a missing server is a failure; FAIL() returns from SetUp,
        // so the skip below is not reached.
        if (qEnvironmentVariableIsEmpty("ZARCOVIA_TEST_MY_PORT")) {
            if (!qEnvironmentVariableIsEmpty("ZARCOVIA_REQUIRE_SERVERS"))
                FAIL() << "ZARCOVIA_TEST_MY_* ausentes: rode scripts/test-servers.sh start";
            GTEST_SKIP() << "sem servidor MariaDB de teste";
        }
    }
    void TearDown() override
    {
        // Runs even when an ASSERT stopped the test early. database(name, false) fetches the
        // handle without opening it, and each connection is closed before removeDatabase drops its
        // registration.
        for (const QString& name : {u"loader"_s, u"reader"_s}) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
};

} // namespace

TEST_F(MariaDbServer, LoaderWritesAndReaderOnlyReads)
{
    // The process id in the table name keeps runs that share the server from clashing over one
    // table.
    const QString table = u"servers_test_%1"_s.arg(QCoreApplication::applicationPid());
    {
        // The surrounding block destroys this handle and its query before the reader connects. The
        // connection stays registered as "loader" for the DROP at the end.
        QSqlDatabase loader = connectAs(u"loader"_s, {"ZARCOVIA_TEST_MY_USER", "ZARCOVIA_TEST_MY_PASSWORD"});
        ASSERT_TRUE(loader.isOpen()) << loader.lastError().text().toStdString();
        QSqlQuery q(loader);
        ASSERT_TRUE(q.exec(u"CREATE TABLE %1 (id INTEGER PRIMARY KEY, name VARCHAR(40))"_s.arg(table)))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.prepare(u"INSERT INTO %1 (id, name) VALUES (?, ?)"_s.arg(table)));
        q.addBindValue(1);
        // Quotes, a semicolon, a comment marker and a non-ASCII letter go in as a bound value. The
        // read-back below must return them unchanged, which shows the text was stored as data and
        // not run as SQL.
        q.addBindValue(u"D'ÁVILA'); DROP TABLE x; --"_s);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    {
        QSqlDatabase reader = connectAs(u"reader"_s, {"ZARCOVIA_TEST_MY_READER_USER", "ZARCOVIA_TEST_MY_READER_PASSWORD"});
        ASSERT_TRUE(reader.isOpen()) << reader.lastError().text().toStdString();
        QSqlQuery q(reader);
        ASSERT_TRUE(q.exec(u"SELECT name FROM %1 WHERE id = 1"_s.arg(table)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), u"D'ÁVILA'); DROP TABLE x; --"_s);
        // The reader account must be refused writes, so this exec has to return false.
        EXPECT_FALSE(q.exec(u"INSERT INTO %1 (id, name) VALUES (2, 'X')"_s.arg(table)));
    }
    // Reuses the still-registered loader connection. If an ASSERT above ended the test, this line
    // is not reached and the table is left behind.
    QSqlQuery drop(QSqlDatabase::database(u"loader"_s));
    EXPECT_TRUE(drop.exec(u"DROP TABLE "_s + table));
}
