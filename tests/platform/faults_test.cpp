// What the database layer says about a failure decides whether an import
// reports a row and goes on or stops and keeps the file importable; a
// worker's job reports to its owner's thread and stops when asked.
#include "platform/core/job_thread.h"
#include "platform/db/bulk_write.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/test_databases.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using db::Dialect;
using db::Fault;

namespace {

// Each row pins a server's driver code and message to the Fault that db::faultOf must give:
// constraint codes become DuplicateKey or Data, while locks, deadlocks, lost connections and
// missing tables all land in Other.
TEST(Faults, DriverCodesAreReadPerServer)
{
    // Codes are kept as text because PostgreSQL states mix letters and digits and Firebird's are
    // negative; an empty code must still classify, as the SQLite and PostgreSQL rows with only a
    // message show.
    const struct {
        Dialect dialect;
        const char* code;
        const char* text;
        Fault fault;
    } cases[] = {
        {Dialect::SQLite, "1555", "", Fault::DuplicateKey},    // SQLITE_CONSTRAINT_PRIMARYKEY
        {Dialect::SQLite, "19", "UNIQUE constraint failed: T.K", Fault::DuplicateKey},
        {Dialect::SQLite, "1299", "", Fault::Data},            // NOT NULL
        {Dialect::SQLite, "1811", "", Fault::Data},            // a trigger's RAISE(ABORT)
        {Dialect::SQLite, "20", "", Fault::Data},              // datatype mismatch
        {Dialect::SQLite, "5", "database is locked", Fault::Other},
        {Dialect::SQLite, "517", "", Fault::Other},            // SQLITE_BUSY_SNAPSHOT
        {Dialect::SQLite, "10", "disk I/O error", Fault::Other},
        {Dialect::SQLite, "1", "no such table: X", Fault::Other},
        {Dialect::SQLite, "", "", Fault::Other},
        {Dialect::PostgreSQL, "23505", "", Fault::DuplicateKey},
        {Dialect::PostgreSQL, "23502", "", Fault::Data},
        {Dialect::PostgreSQL, "22P02", "", Fault::Data},
        {Dialect::PostgreSQL, "40P01", "deadlock", Fault::Other},
        {Dialect::PostgreSQL, "57P01", "terminating connection", Fault::Other},
        {Dialect::PostgreSQL, "", "server closed the connection unexpectedly", Fault::Other},
        {Dialect::Firebird, "-803", "", Fault::DuplicateKey},
        {Dialect::Firebird, "-625", "", Fault::Data},
        {Dialect::Firebird, "-913", "deadlock", Fault::Other},
        {Dialect::Firebird, "-901", "lock conflict", Fault::Other},
        {Dialect::MySQL, "1062", "", Fault::DuplicateKey},
        {Dialect::MySQL, "1406", "", Fault::Data},
        {Dialect::MySQL, "1205", "lock wait timeout", Fault::Other},
        {Dialect::SqlServer, "2627", "", Fault::DuplicateKey},
        {Dialect::SqlServer, "8152", "", Fault::Data},
        {Dialect::SqlServer, "1205", "deadlock victim", Fault::Other},
    };
    for (const auto& c : cases) {
        // The failure message names the dialect and code so the one wrong row among many can be
        // found.
        EXPECT_EQ(db::faultOf(c.dialect, QString::fromLatin1(c.code), QString::fromLatin1(c.text)), c.fault)
            << db::dialectName(c.dialect).toStdString() << " " << c.code;
    }
}

// Two connections to one SQLite file, the second impatient.
class SqliteLock : public ::testing::Test {
protected:
    // The holder creates the table on its own connection, and the waiter copies the same settings
    // with a 100 ms busy timeout, so waiting on the holder's lock fails quickly instead of
    // stalling the test.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_settings.protocol = u"sqlite"_s;
        m_settings.database = m_dir.filePath(u"t.db"_s);
        m_holder = std::make_unique<db::Database>(m_settings);
        m_holder->exec(u"CREATE TABLE T (K INTEGER PRIMARY KEY, V TEXT NOT NULL)"_s);
        db::ConnectionSettings impatient = m_settings;
        impatient.busyTimeoutMs = 100;
        m_waiter = std::make_unique<db::Database>(impatient);
        m_waiter->open();
    }

    // Prepares an insert on the waiter's connection without running it; an invalid QVariant binds
    // SQL NULL, which breaks the NOT NULL on V.
    db::Query insert(int k, const QVariant& v)
    {
        auto q = m_waiter->prepare(u"INSERT INTO T (K, V) VALUES (:k, :v)"_s);
        q.bind(u"k"_s, k);
        if (v.isNull())
            q.bindNull(u"v"_s);
        else
            q.bind(u"v"_s, v.toString());
        return q;
    }

    QTemporaryDir m_dir;
    db::ConnectionSettings m_settings;
    // m_holder only takes and releases the write lock, and m_waiter runs the statements under
    // test; both open the same file in a temporary directory that QTemporaryDir removes with the
    // fixture.
    std::unique_ptr<db::Database> m_holder, m_waiter;
};

TEST_F(SqliteLock, ARowsOwnFaultIsReportedALockIsThrown)
{
    // The first insert must succeed so that the second, with the same K, hits the primary key.
    ASSERT_TRUE(insert(1, u"a"_s).tryExec().ok);
    // A duplicate key comes back as a failed result with duplicateKey set instead of as an
    // exception.
    const db::TryResult dup = insert(1, u"b"_s).tryExec();
    EXPECT_TRUE(dup.duplicateKey);
    // A NOT NULL failure is also returned rather than thrown, and is kept apart from a duplicate.
    const db::TryResult null = insert(2, QVariant()).tryExec();
    EXPECT_FALSE(null.ok);
    EXPECT_FALSE(null.duplicateKey);

    // While the holder's transaction keeps the write lock, the waiter's insert waits its 100 ms
    // and must then throw a db::Error that is not a data fault, so a lock is never mistaken for a
    // bad row.
    m_holder->begin();   // the write lock, held
    auto q = insert(3, u"c"_s);
    try {
        q.tryExec();
        ADD_FAILURE() << "a lock held past the wait must not pass for a row's fault";
    } catch (const db::Error& e) {
        EXPECT_FALSE(e.isDataFault()) << e.text().toStdString();
    }
    // A transaction that writes waits for the lock at its start.
    EXPECT_THROW(m_waiter->begin(), db::Error);
    // A begin that failed must leave the depth at zero, so no rollback is owed for it.
    EXPECT_EQ(m_waiter->transactionDepth(), 0);
    // One that only reads does not.
    m_waiter->begin(db::Database::Intent::Read);
    // The read transaction has opened despite the held lock; both sides then roll back, and the
    // same row 3 goes in, which shows the earlier failure came from the lock alone.
    m_waiter->rollback();
    m_holder->rollback();
    EXPECT_TRUE(insert(3, u"c"_s).tryExec().ok);
}

// Reads each setting before, inside and after a BulkWriteScope; the scope must set its own values
// and put the originals back when it is destroyed.
TEST_F(SqliteLock, TheBulkWriteScopePutsTheSettingsBack)
{
    const auto setting = [&](const char* name) {
        return m_waiter->scalar(u"PRAGMA "_s + QString::fromLatin1(name)).value_or(QVariant()).toLongLong();
    };
    const qint64 cache = setting("cache_size");
    const qint64 checkpoint = setting("wal_autocheckpoint");
    {
        db::BulkWriteScope scope(*m_waiter);
        EXPECT_EQ(setting("cache_size"), -65536);
        EXPECT_EQ(setting("wal_autocheckpoint"), 20000);
    }
    EXPECT_EQ(setting("cache_size"), cache);
    EXPECT_EQ(setting("wal_autocheckpoint"), checkpoint);
}

// ------------------------------------------------------------ worker jobs

void waitFor(const std::function<bool()>& done)
{
    // Runs the event loop in slices of at most 20 ms so queued signals from the worker are
    // delivered on this thread, and gives up after 10 seconds so a hung job fails the expectations
    // that follow instead of hanging the run.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The job body runs on the worker, and each Feedback call reaches the owner as a signal on the
// main thread; confirm holds the worker until answer is called from the owner's slot.
TEST(JobThread, ReportsReachTheOwnersThreadAndAQuestionWaitsForItsAnswer)
{
    QStringList seen;
    std::atomic<bool> answer{false};
    core::JobThread job([&](core::Feedback& f) {
        f.status(u"um"_s);
        f.message(u"aviso"_s);   // does not wait
        answer = f.confirm(u"continuar?"_s);
        f.log(u"fim"_s);
    });
    // Each slot checks that it runs on the application's thread and records the text, so the order
    // of arrival can be compared.
    const auto onOwner = [&](const QString& what) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        seen << what;
    };
    // Using this object as the context of every connection makes the slots run on the test thread.
    QObject owner;   // on this thread, as a screen would be
    QObject::connect(&job, &core::JobThread::statusChanged, &owner, onOwner);
    QObject::connect(&job, &core::JobThread::messageRequested, &owner, onOwner);
    QObject::connect(&job, &core::JobThread::logged, &owner, onOwner);
    QObject::connect(&job, &core::JobThread::questionAsked, &owner, [&](const QString& q) {
        onOwner(q);
        // Answering inside the slot releases the worker's confirm with true.
        job.answer(true);
    });
    job.start();
    // Waits for both the thread's end and all four texts, because queued signals can still be
    // pending after the thread has finished.
    waitFor([&] { return job.isFinished() && seen.size() == 4; });
    EXPECT_EQ(seen, QStringList({u"um"_s, u"aviso"_s, u"continuar?"_s, u"fim"_s}));
    EXPECT_TRUE(answer);
    EXPECT_TRUE(job.failure().isEmpty());
}

TEST(JobThread, AStopEndsAQuestionNobodyAnswersAndTheJobsErrorIsKept)
{
    std::atomic<bool> asked{false}, answer{true}, stopSeen{false};
    // The job is held by pointer so that it can be destroyed while its question is still open.
    auto job = std::make_unique<core::JobThread>([&](core::Feedback& f) {
        asked = true;
        answer = f.confirm(u"ninguém responde"_s);
        stopSeen = f.stopRequested();
    });
    job->start();
    // Destruction only starts once the worker is inside the job, so the stop meets a pending
    // confirm.
    waitFor([&] { return asked.load(); });
    // No slot answers, so only the stop can release confirm, which must then return false, and
    // stopRequested must read true afterwards.
    job.reset();   // asks to stop and waits
    EXPECT_FALSE(answer);
    EXPECT_TRUE(stopSeen);

    // An exception thrown out of the job body does not escape the thread; its text is kept in
    // failure for the owner to read after wait.
    core::JobThread failing([](core::Feedback&) { throw db::Error(u"conexão perdida"_s); });
    failing.start();
    failing.wait();
    EXPECT_EQ(failing.failure(), u"conexão perdida"_s);
}

} // namespace
