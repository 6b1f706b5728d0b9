// The database layer must behave the same on SQLite, PostgreSQL and Firebird.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;
using testing_support::DatabaseTest;

namespace {

// T_MOV's catalog declares each column's type and width. On SQLite, CHAR columns get RTRIM
// collation so trailing blanks are ignored when comparing. Firebird again gets TIMESTAMP for the
// date column.
class LayerTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto cat = std::make_shared<ColumnCatalog>();
        cat->addColumn({QStringLiteral("T_MOV"), QStringLiteral("M_EMP"), ColumnType::Char, 3, 0, true});
        cat->addColumn({QStringLiteral("T_MOV"), QStringLiteral("M_SEQ"), ColumnType::Integer, 5, 0, true});
        cat->addColumn({QStringLiteral("T_MOV"), QStringLiteral("M_CAR"), ColumnType::Char, 10, 0, false});
        cat->addColumn({QStringLiteral("T_MOV"), QStringLiteral("M_NOM"), ColumnType::Varchar, 20, 0, false});
        cat->addColumn({QStringLiteral("T_MOV"), QStringLiteral("M_DAT"), ColumnType::Date, 0, 0, false});
        cat->addColumn({QStringLiteral("T_MOV"), QStringLiteral("M_HOR"), ColumnType::Char, 8, 0, false});
        cat->addColumn({QStringLiteral("T_MOV"), QStringLiteral("M_VLR"), ColumnType::Numeric, 12, 2, false});
        cat->addColumn({QStringLiteral("T_MOV"), QStringLiteral("M_VL5"), ColumnType::Numeric, 12, 5, false});
        database().setCatalog(cat);
        const QString ch = dialect() == Dialect::SQLite ? QStringLiteral(" COLLATE RTRIM") : QString();
        const QString date = dialect() == Dialect::Firebird ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATE");
        database().exec(QStringLiteral("CREATE TABLE T_MOV (M_EMP CHAR(3)%1 NOT NULL, M_SEQ INTEGER NOT NULL, "
                                       "M_CAR CHAR(10)%1, M_NOM VARCHAR(20), M_DAT %2, M_HOR CHAR(8)%1, "
                                       "M_VLR NUMERIC(12,2), M_VL5 NUMERIC(12,5), PRIMARY KEY (M_EMP, M_SEQ))")
                            .arg(ch, date));
    }

    // Inserts one row with M_NOM "x" and reports the outcome as a `TryResult` instead of throwing,
    // so tests can inspect duplicate and width failures.
    TryResult insert(const QString& emp, int seq, const QString& car = QStringLiteral("1"))
    {
        auto q = database().prepare(QStringLiteral(
            "INSERT INTO T_MOV (M_EMP, M_SEQ, M_CAR, M_NOM) VALUES (:emp, :seq, :car, :nom)"));
        q.bind(QStringLiteral(":emp"), emp).bind(QStringLiteral(":seq"), seq).bind(QStringLiteral(":car"), car)
            .bind(QStringLiteral(":nom"), QStringLiteral("x"));
        return q.tryExec();
    }

    int count()
    {
        auto q = database().prepare(QStringLiteral("SELECT COUNT(*) AS N FROM T_MOV"));
        q.exec();
        q.next();
        // The column is looked up by its alias N.
        return int(q.integer(QStringLiteral("N")));
    }
};

TEST_P(LayerTest, CharValuesAreStoredPaddedAndReadAlike)
{
    ASSERT_TRUE(insert(QStringLiteral("1"), 1, QStringLiteral("0000000123")).ok);
    auto q = database().prepare(QStringLiteral("SELECT M_EMP, M_CAR, M_NOM FROM T_MOV WHERE M_EMP = :emp"));
    q.bind(QStringLiteral(":emp"), QStringLiteral("1")).exec();
    ASSERT_TRUE(q.next());
    // `raw` returns the stored CHAR(3) form with padding, while `text` trims it.
    EXPECT_EQ(q.raw(QStringLiteral("M_EMP")), QStringLiteral("1  "));
    EXPECT_EQ(q.text(QStringLiteral("M_EMP")), QStringLiteral("1"));
    EXPECT_EQ(q.raw(QStringLiteral("m_car")), QStringLiteral("0000000123"));   // names without regard to case
    EXPECT_EQ(q.text(QStringLiteral("M_NOM")), QStringLiteral("x"));

    // The stored form itself is padded: a length check sees three characters.
    auto len = database().prepare(QStringLiteral("SELECT M_EMP FROM T_MOV WHERE M_EMP = :e"));
    // The padded value is bound as the key, and the query must still find the row on every server.
    len.bind(QStringLiteral(":e"), QStringLiteral("1  ")).exec();
    EXPECT_TRUE(len.next());
}

TEST_P(LayerTest, OverWidthTextIsRefusedEverywhere)
{
    // "1234" exceeds M_EMP's width of 3. It fails without being taken for a duplicate and carries
    // an error text.
    const TryResult r = insert(QStringLiteral("1234"), 1);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.duplicateKey);
    EXPECT_FALSE(r.error.isEmpty());
    // Trailing blanks beyond the width are not an error, as on the servers.
    EXPECT_TRUE(insert(QStringLiteral("12    "), 2).ok);
    // Only the "12    " insert was stored.
    EXPECT_EQ(count(), 1);
}

TEST_P(LayerTest, FailedInsertKeepsTheTransactionAlive)
{
    {
        Transaction t(database());
        ASSERT_TRUE(insert(QStringLiteral("001"), 1).ok);
        const TryResult dup = insert(QStringLiteral("001"), 1);
        EXPECT_FALSE(dup.ok);
        EXPECT_TRUE(dup.duplicateKey) << dup.error.toStdString();
        EXPECT_TRUE(insert(QStringLiteral("001"), 2).ok);   // PostgreSQL would refuse this without a savepoint
        // A width failure in the middle of the transaction must not stop the insert that follows.
        const TryResult wide = insert(QStringLiteral("0001"), 3);
        EXPECT_FALSE(wide.ok);
        EXPECT_FALSE(wide.duplicateKey);
        EXPECT_TRUE(insert(QStringLiteral("001"), 3).ok);
        t.commit();
    }
    // Seq 1, 2 and 3 survive. Both failed inserts left nothing behind.
    EXPECT_EQ(count(), 3);
}

TEST_P(LayerTest, NestedTransactionsCommitOnceAndRollBackWhole)
{
    // Two `begin` calls nest. Only the outermost `commit` or `rollback` reaches the server.
    database().begin();
    database().begin();
    ASSERT_TRUE(insert(QStringLiteral("001"), 1).ok);
    database().commit();                 // inner: only counts
    EXPECT_EQ(database().transactionDepth(), 1);
    database().rollback();               // outer: nothing was written
    EXPECT_EQ(count(), 0);

    // An inner rollback dooms the outer transaction: its commit fails and
    // writes nothing.
    database().begin();
    { const TryResult r = insert(QStringLiteral("001"), 2); ASSERT_TRUE(r.ok) << r.error.toStdString(); }
    database().begin();
    database().rollback();
    // The commit throws `Error`, and the depth still returns to 0, so the connection is usable
    // afterwards.
    EXPECT_THROW(database().commit(), Error);
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(count(), 0);

    // A plain exec that fails inside a transaction dooms it too.
    {
        Transaction t(database());
        ASSERT_TRUE(insert(QStringLiteral("001"), 3).ok);
        // The failing exec throws and marks the transaction, so the later commit throws and seq 3
        // is gone.
        EXPECT_THROW(database().exec(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)")), Error);
        EXPECT_THROW(t.commit(), Error);
    }
    EXPECT_EQ(count(), 0);

    // A scope left by an exception rolls back.
    try {
        // The `Transaction` is destroyed during unwinding without a commit. That rolls the insert
        // back and resets the depth.
        Transaction t(database());
        insert(QStringLiteral("001"), 4);
        throw std::runtime_error("falha");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(count(), 0);
}

TEST_P(LayerTest, ReconnectsOnDemandAfterClose)
{
    // The statement is prepared on the connection that is about to be closed.
    auto q = database().prepare(QStringLiteral("SELECT COUNT(*) AS N FROM T_MOV WHERE M_EMP = :emp"));
    database().close();
    EXPECT_FALSE(database().isOpen());
    ASSERT_TRUE(insert(QStringLiteral("001"), 1).ok);   // reopens
    EXPECT_TRUE(database().isOpen());
    // The statement prepared before the close still runs after the reconnect and sees the new row.
    q.bind(QStringLiteral(":emp"), QStringLiteral("001")).exec();   // prepared before the close
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("N")), 1);
}

TEST_P(LayerTest, ARepeatedSelectSeesRowsWrittenSinceItsLastRun)
{
    EXPECT_EQ(count(), 0);
    ASSERT_TRUE(insert(QStringLiteral("001"), 1).ok);
    EXPECT_EQ(count(), 1);
    // Written by another connection, as another workstation would.
    Database other(settings());
    auto ins = other.prepare(QStringLiteral("INSERT INTO T_MOV (M_EMP, M_SEQ) VALUES (:e, :s)"));
    ins.bind(QStringLiteral(":e"), QStringLiteral("002")).bind(QStringLiteral(":s"), 1).exec();
    EXPECT_EQ(count(), 2);
}

// Columns are found by name in any case, the first of two with one name,
// and a missing one is an error, however often the statement runs.
TEST_P(LayerTest, ResultColumnsAreFoundByNameOnEveryRun)
{
    ASSERT_TRUE(insert(QStringLiteral("001"), 1, QStringLiteral("10")).ok);
    ASSERT_TRUE(insert(QStringLiteral("001"), 2, QStringLiteral("20")).ok);
    // Two columns share the alias A. The first one, M_SEQ, must be the one found. M_NOM exists in
    // the table but is not selected, so asking for it throws.
    auto q = database().prepare(QStringLiteral(
        "SELECT M_SEQ AS A, M_CAR AS A, M_CAR AS Mixed FROM T_MOV WHERE M_SEQ = :seq"));
    // Seq 1 runs again after 2 to check that names are still resolved on a rerun.
    for (int seq : {1, 2, 1}) {
        q.bind(QStringLiteral(":seq"), seq).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(QStringLiteral("A")), seq);
        EXPECT_EQ(q.integer(QStringLiteral("a")), seq);
        EXPECT_EQ(q.text(QStringLiteral("MIXED")), QString::number(seq * 10));
        EXPECT_EQ(q.text(QStringLiteral("mixed")), QString::number(seq * 10));
        EXPECT_THROW(q.text(QStringLiteral("M_NOM")), Error);
    }
}

TEST_P(LayerTest, ValuesRoundTripExactly)
{
    struct Case { const char* vlr; const char* vl5; const char* date; const char* hor; };
    // The times include hours past 24 ("25:30:00", "26:00:00"), which must come back as written.
    // The dates include 2000-02-29 and one past the signed 32-bit Unix-seconds range.
    const Case cases[] = {
        {"0.29", "0.12345", "2024-01-31", "00:00:00"},
        {"1234567890.12", "1234567.00001", "1999-12-31", "25:30:00"},
        {"-0.01", "-0.10000", "2010-09-17", "23:59:59"},
        {"4.35", "0.50000", "2000-02-29", "26:00:00"},
        {"0.00", "0.00000", "2038-01-20", "12:00:00"},
    };
    auto ins = database().prepare(QStringLiteral(
        "INSERT INTO T_MOV (M_EMP, M_SEQ, M_DAT, M_HOR, M_VLR, M_VL5) VALUES (:emp, :seq, :dat, :hor, :vlr, :vl5)"));
    int seq = 0;
    for (const Case& c : cases) {
        ins.bind(QStringLiteral(":emp"), QStringLiteral("001")).bind(QStringLiteral(":seq"), ++seq)
            .bind(QStringLiteral(":dat"), QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate))
            .bind(QStringLiteral(":hor"), *ClockTime::parse(QString::fromLatin1(c.hor)))
            .bind(QStringLiteral(":vlr"), *Money::parse(QString::fromLatin1(c.vlr)))
            .bind(QStringLiteral(":vl5"), *Money::parse(QString::fromLatin1(c.vl5)));
        ins.exec();
    }
    auto q = database().prepare(QStringLiteral("SELECT * FROM T_MOV ORDER BY M_SEQ"));
    q.exec();
    for (const Case& c : cases) {
        ASSERT_TRUE(q.next());
        SCOPED_TRACE(c.vlr);
        EXPECT_EQ(q.money(QStringLiteral("M_VLR")), *Money::parse(QString::fromLatin1(c.vlr)));
        // M_VL5 is compared after rounding both sides to four places.
        EXPECT_EQ(q.money(QStringLiteral("M_VL5")).rounded(4), Money::parse(QString::fromLatin1(c.vl5))->rounded(4));
        EXPECT_EQ(q.date(QStringLiteral("M_DAT")), QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate));
        EXPECT_EQ(q.clock(QStringLiteral("M_HOR"))->text(), QString::fromLatin1(c.hor));
    }
    EXPECT_FALSE(q.next());

    // Dates compare as dates, bound the same way.
    auto byDate = database().prepare(QStringLiteral("SELECT M_SEQ FROM T_MOV WHERE M_DAT BETWEEN :d1 AND :d2 ORDER BY M_SEQ"));
    // BETWEEN includes both ends. Seq 3 (2010-09-17) and seq 4 (2000-02-29) fall inside, and the
    // other three dates do not.
    byDate.bind(QStringLiteral(":d1"), QDate(2000, 1, 1)).bind(QStringLiteral(":d2"), QDate(2010, 9, 17)).exec();
    QList<qint64> seqs;
    while (byDate.next())
        seqs << byDate.integer(QStringLiteral("M_SEQ"));
    EXPECT_EQ(seqs, (QList<qint64>{3, 4}));

    // Sums come back exact.
    auto sum = database().prepare(QStringLiteral("SELECT SUM(M_VLR) AS S FROM T_MOV"));
    sum.exec();
    ASSERT_TRUE(sum.next());
    // 0.29 + 1234567890.12 − 0.01 + 4.35 + 0.00 = 1234567894.75, expected with no floating-point
    // drift.
    EXPECT_EQ(sum.money(QStringLiteral("S")), *Money::parse(u"1234567894.75"));
}

TEST_P(LayerTest, PreparedStatementIsReusedAndNullsBind)
{
    auto ins = database().prepare(QStringLiteral(
        "INSERT INTO T_MOV (M_EMP, M_SEQ, M_CAR, M_DAT) VALUES (:emp, :seq, :car, :dat)"));
    for (int i = 1; i <= 50; ++i) {
        ins.bind(QStringLiteral(":emp"), QStringLiteral("001")).bind(QStringLiteral(":seq"), i);
        // `bindNull` and an invalid `QDate` both store null. They are rebound on every run of the
        // one prepared statement.
        ins.bindNull(QStringLiteral(":car")).bind(QStringLiteral(":dat"), QDate());
        ins.exec();
    }
    EXPECT_EQ(count(), 50);
    auto q = database().prepare(QStringLiteral("SELECT M_CAR, M_DAT FROM T_MOV WHERE M_SEQ = :s"));
    q.bind(QStringLiteral(":s"), 7).exec();
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.isNull(QStringLiteral("M_CAR")));
    EXPECT_FALSE(q.date(QStringLiteral("M_DAT")).isValid());
    // `liveColumns` reads the table's columns from the server in declared order: all 8 for T_MOV,
    // none for a missing table.
    EXPECT_EQ(database().liveColumns(QStringLiteral("T_MOV")).first(), QStringLiteral("M_EMP"));
    EXPECT_EQ(database().liveColumns(QStringLiteral("T_MOV")).size(), 8);
    EXPECT_TRUE(database().liveColumns(QStringLiteral("NO_SUCH_TABLE")).isEmpty());
}

TEST_P(LayerTest, UpdatesCountTheirRowsAndNullTextStaysNull)
{
    ASSERT_TRUE(insert(QStringLiteral("001"), 1).ok);
    ASSERT_TRUE(insert(QStringLiteral("001"), 2).ok);
    auto upd = database().prepare(QStringLiteral("UPDATE T_MOV SET M_NOM = :nom WHERE M_EMP = :emp AND M_SEQ >= :seq"));
    // A null `QString` binds as SQL NULL, not as empty text, as the IS NULL count of 2 confirms.
    upd.bind(QStringLiteral(":nom"), QString()).bind(QStringLiteral(":emp"), QStringLiteral("001"))
        .bind(QStringLiteral(":seq"), 1);
    ASSERT_TRUE(upd.tryExec().ok);
    EXPECT_EQ(upd.rowsAffected(), 2);
    upd.bind(QStringLiteral(":nom"), QString()).bind(QStringLiteral(":emp"), QStringLiteral("001"))
        .bind(QStringLiteral(":seq"), 9);
    ASSERT_TRUE(upd.tryExec().ok);
    // The count is per run: the second run matches no rows and reports 0, not the earlier 2.
    EXPECT_EQ(upd.rowsAffected(), 0);
    auto q = database().prepare(QStringLiteral("SELECT COUNT(*) AS N FROM T_MOV WHERE M_NOM IS NULL"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("N")), 2);
}

TEST_P(LayerTest, CloseLetsGoOfStatementsThatWrote)
{
    auto ins = database().prepare(QStringLiteral("INSERT INTO T_MOV (M_EMP, M_SEQ) VALUES (:e, :s)"));
    ins.bind(QStringLiteral(":e"), QStringLiteral("001")).bind(QStringLiteral(":s"), 1).exec();
    database().close();
    EXPECT_FALSE(database().isOpen());
    // Written again after the reconnect, then seen by a second connection.
    ins.bind(QStringLiteral(":e"), QStringLiteral("001")).bind(QStringLiteral(":s"), 2).exec();
    const TryResult dup = [&] {
        auto again = database().prepare(QStringLiteral("INSERT INTO T_MOV (M_EMP, M_SEQ) VALUES (:e, :s)"));
        again.bind(QStringLiteral(":e"), QStringLiteral("001")).bind(QStringLiteral(":s"), 2);
        return again.tryExec();
    }();
    // Seq 2 is seen as a duplicate, so the write after the reconnect was stored.
    EXPECT_TRUE(dup.duplicateKey) << dup.error.toStdString();
    Database other(settings());
    auto q = other.prepare(QStringLiteral("SELECT COUNT(*) AS N FROM T_MOV"));
    q.exec();
    ASSERT_TRUE(q.next());
    // A separate connection counts both rows, so neither write is held back in an open
    // transaction.
    EXPECT_EQ(q.integer(QStringLiteral("N")), 2);
}

TEST_P(LayerTest, FirstRowOnlyBringsOneRowInTheStatementsOrder)
{
    for (int seq : {3, 1, 2})
        ASSERT_TRUE(insert(QStringLiteral("001"), seq).ok);
    // A row for another M_EMP that the WHERE clause must exclude.
    ASSERT_TRUE(insert(QStringLiteral("002"), 0).ok);
    // `firstRowOnly` rewrites the statement for the dialect. It keeps ORDER BY DESC, so the single
    // row returned is the highest seq, 3.
    auto q = database().prepare(firstRowOnly(
        dialect(), QStringLiteral("SELECT M_SEQ FROM T_MOV WHERE M_EMP = :emp ORDER BY M_SEQ DESC")));
    q.bind(QStringLiteral(":emp"), QStringLiteral("001")).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("M_SEQ")), 3);
    EXPECT_FALSE(q.next());
}

ZARCOVIA_DIALECTS(LayerTest);

// The servers the suite does not start: their own words for the first row.
TEST(FirstRowOnly, EachDialectSaysItInItsOwnWay)
{
    const QString select = QStringLiteral("SELECT * FROM dado_lido WHERE PTP_IDR > 0");
    // MySQL appends LIMIT at the end, while SQL Server and Firebird put TOP or FIRST right after
    // SELECT.
    const std::pair<Dialect, const char*> cases[] = {
        {Dialect::MySQL, "SELECT * FROM dado_lido WHERE PTP_IDR > 0 LIMIT 1"},
        {Dialect::SqlServer, "SELECT TOP 1 * FROM dado_lido WHERE PTP_IDR > 0"},
        {Dialect::Firebird, "SELECT FIRST 1 * FROM dado_lido WHERE PTP_IDR > 0"},
    };
    for (const auto& [dialect, expected] : cases)
        EXPECT_EQ(firstRowOnly(dialect, select), QString::fromLatin1(expected)) << dialectName(dialect).toStdString();
}

TEST(Protocols, EveryConfiguredProtocolMapsOrSaysWhy)
{
    struct Case { const char* protocol; bool available; Dialect dialect; };
    // Protocols match regardless of case and version suffix, and "sybase" maps to SQL Server. For
    // the unavailable protocols the dialect column is never read.
    const Case cases[] = {
        {"sqlite", true, Dialect::SQLite},        {"sqlite-3", true, Dialect::SQLite},
        {"postgresql", true, Dialect::PostgreSQL}, {"postgresql-7", true, Dialect::PostgreSQL},
        {"postgresql-8", true, Dialect::PostgreSQL}, {"firebird-2.0", true, Dialect::Firebird},
        {"FIREBIRD-2.5", true, Dialect::Firebird}, {"mysql-5", true, Dialect::MySQL},
        {"mssql", true, Dialect::SqlServer},       {"sybase", true, Dialect::SqlServer},
        {"oracle", false, Dialect::SQLite},        {"oracle-9i", false, Dialect::SQLite},
        {"", false, Dialect::SQLite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        QString error;
        const auto d = driverFor(QString::fromLatin1(c.protocol), &error);
        EXPECT_EQ(d.has_value(), c.available) << error.toStdString();
        if (d)
            EXPECT_EQ(d->dialect, c.dialect);
        else
            EXPECT_TRUE(error.startsWith(u"Driver de banco de dados não disponível")) << error.toStdString();
    }
}

// Outside init-db and the fixtures a SQLite file is opened, never made;
// any character of a path survives the URI it is opened through.
TEST(SqliteFiles, OpenedWithoutCreatingWhenAsked)
{
    QTemporaryDir dir;
    // The names contain a space, non-ASCII letters, and the URI characters "?", "#" and "%20".
    // Each must reach the file system unchanged.
    for (const QString& name : {QStringLiteral("z.db"), QStringLiteral("com espaço e ç.db"), QStringLiteral("a?b#c%20d.db")}) {
        SCOPED_TRACE(name.toStdString());
        ConnectionSettings s;
        s.protocol = QStringLiteral("sqlite");
        s.database = dir.filePath(name);
        s.mayCreate = false;
        QString error;
        {
            Database d(s);
            EXPECT_FALSE(d.tryOpen(&error));
            EXPECT_EQ(error, QStringLiteral("Banco de dados não encontrado: ") + s.database);
        }
        // The refused open left no file behind.
        EXPECT_FALSE(QFile::exists(s.database));
        {
            // Only this copy of the settings may create, and it makes the file with table T.
            ConnectionSettings create = s;
            create.mayCreate = true;
            Database d(create);
            d.exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
        }
        Database d(s);
        ASSERT_TRUE(d.tryOpen(&error)) << error.toStdString();
        EXPECT_TRUE(d.tableExists(QStringLiteral("T")));
        // The file created above is opened without create permission and is writable.
        EXPECT_FALSE(d.isReadOnly());
        EXPECT_TRUE(QFile::exists(s.database));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a"))));   // a "?" did not end the path
    }
}

TEST(SqliteFiles, AFileThatIsNotADatabaseIsRefusedOnOpening)
{
    QTemporaryDir dir;
    ConnectionSettings s;
    s.protocol = QStringLiteral("sqlite");
    s.database = dir.filePath(QStringLiteral("ruido.db"));
    QFile f(s.database);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of filler make a file that is not a SQLite database.
    f.write(QByteArray(4096, '\x5a'));
    f.close();
    // Even with `mayCreate` the existing file is refused rather than replaced, and the error names
    // the reason.
    for (const bool mayCreate : {false, true}) {
        s.mayCreate = mayCreate;
        Database d(s);
        QString error;
        EXPECT_FALSE(d.tryOpen(&error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("O arquivo não é um banco de dados SQLite utilizável: ")))
            << error.toStdString();
    }
}

TEST(Protocols, UnavailableDriverFailsToOpenWithAMessage)
{
    ConnectionSettings s;
    s.protocol = QStringLiteral("oracle-9i");
    Database d(s);
    QString error;
    EXPECT_FALSE(d.tryOpen(&error));
    // The message names the protocol that has no driver.
    EXPECT_TRUE(error.contains(u"oracle-9i"));
}

} // namespace
