/*
 * Maps a role name such as "daily" onto a database of the chosen dialect and creates, copies,
 * fills and drops it. settings() is where a name becomes connection settings: a SQLite file in the
 * work folder, a lower-case zbench_ PostgreSQL database reached with the test login, or a zbench_
 * Firebird file in the server's folder. Every other method starts from those settings. create()
 * and clone() drop the target first, so a rerun replaces what an earlier one left. PostgreSQL's
 * exists, drop, create and clone run on a connection to the "postgres" database, never on the
 * database they act on.
 */
#include "bench_databases.h"

#include "demo_data/garage_generator.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/firebird_admin.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/init_db.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace bench {
namespace {

// Empty when the variable is unset, which unavailable() reads as the server not being configured.
QString env(const char* name) { return qEnvironmentVariable(name); }

// PostgreSQL folds unquoted identifiers to lower case, and the name goes unquoted into CREATE and
// DROP, so it is lowered here: "Daily" becomes zbench_daily.
QString pgName(const QString& name) { return u"zbench_"_s + name.toLower(); }

void removeSqliteFiles(const QString& path)
{
    // Removes the database and the WAL, shared-memory and rollback-journal files SQLite keeps
    // beside it, so a new database with that name starts without a stale journal.
    for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s})
        QFile::remove(path + suffix);
}

} // namespace

// Matching is case-sensitive. Any other text sets *ok to false and returns SQLite, so callers must
// check ok. ok must not be null.
db::Dialect dialectFromOption(const QString& text, bool* ok)
{
    *ok = true;
    if (text == u"sqlite")
        return db::Dialect::SQLite;
    if (text == u"postgresql" || text == u"pg")
        return db::Dialect::PostgreSQL;
    if (text == u"firebird" || text == u"fb")
        return db::Dialect::Firebird;
    *ok = false;
    return db::Dialect::SQLite;
}

BenchDatabases::BenchDatabases(db::Dialect dialect, QString workFolder)
    : m_dialect(dialect), m_workFolder(std::move(workFolder))
{
}

QString BenchDatabases::unavailable() const
{
    switch (m_dialect) {
    case db::Dialect::SQLite:
        return {};
    case db::Dialect::PostgreSQL:
        // Only the port is checked; host, user and password may be empty.
        return env("ZARCOVIA_TEST_PG_PORT").isEmpty() ? u"ZARCOVIA_TEST_PG_* are not set"_s : QString();
    case db::Dialect::Firebird:
        // Firebird also needs the folder that its database files go in.
        return env("ZARCOVIA_TEST_FB_PORT").isEmpty() || env("ZARCOVIA_TEST_FB_DIR").isEmpty()
                   ? u"ZARCOVIA_TEST_FB_* are not set"_s
                   : QString();
    default:
        return u"no benchmark for this dialect"_s;
    }
}

// Logs in to the "postgres" database, so other databases can be created and dropped with no
// connection open on them.
db::ConnectionSettings BenchDatabases::pgAdmin() const
{
    db::ConnectionSettings s;
    s.protocol = u"postgresql"_s;
    s.host = env("ZARCOVIA_TEST_PG_HOST");
    s.port = env("ZARCOVIA_TEST_PG_PORT").toInt();
    s.user = env("ZARCOVIA_TEST_PG_USER");
    s.password = env("ZARCOVIA_TEST_PG_PASSWORD");
    s.database = u"postgres"_s;
    return s;
}

db::ConnectionSettings BenchDatabases::settings(const QString& name) const
{
    db::ConnectionSettings s;
    switch (m_dialect) {
    case db::Dialect::PostgreSQL:
        s = pgAdmin();
        // Only the database changes: every PostgreSQL role uses the same server and login.
        s.database = pgName(name);
        break;
    case db::Dialect::Firebird:
        s.protocol = u"firebird-2.0"_s;
        s.host = env("ZARCOVIA_TEST_FB_HOST");
        s.port = env("ZARCOVIA_TEST_FB_PORT").toInt();
        s.user = env("ZARCOVIA_TEST_FB_USER");
        s.password = env("ZARCOVIA_TEST_FB_PASSWORD");
        // Unlike PostgreSQL, the file name keeps the name's case after the zbench_ prefix.
        s.database = QDir(env("ZARCOVIA_TEST_FB_DIR")).filePath(u"zbench_"_s + name + u".fdb"_s);
        break;
    default:
        // SQLite and any other dialect: "daily" with work folder /tmp/w becomes /tmp/w/daily.db.
        s.protocol = u"sqlite"_s;
        s.database = QDir(m_workFolder).filePath(name + u".db"_s);
        break;
    }
    return s;
}

QString BenchDatabases::location(const QString& name) const
{
    const db::ConnectionSettings s = settings(name);
    if (m_dialect == db::Dialect::SQLite)
        return s.database;
    // For example "localhost:5432/zbench_daily"; SQLite gives just the file path.
    return u"%1:%2/%3"_s.arg(s.host).arg(s.port).arg(s.database);
}

bool BenchDatabases::exists(const QString& name) const
{
    switch (m_dialect) {
    case db::Dialect::PostgreSQL: {
        db::Database admin(pgAdmin());
        // The name is bound as a value, and it is compared with the lowered, prefixed form that
        // CREATE DATABASE produced.
        auto q = admin.prepare(u"SELECT COUNT(*) AS N FROM pg_database WHERE datname = :name"_s);
        q.bind(u"name"_s, pgName(name)).exec();
        return q.next() && q.integer(u"N"_s) > 0;
    }
    default:
        // SQLite and Firebird: the database counts as present when its file exists at that path.
        return QFile::exists(settings(name).database);
    }
}

void BenchDatabases::drop(const QString& name)
{
    switch (m_dialect) {
    case db::Dialect::PostgreSQL: {
        db::Database admin(pgAdmin());
        // WITH (FORCE) ends other sessions on the database so that a leftover connection cannot
        // block the drop. IF EXISTS makes dropping a missing database a no-op.
        admin.exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(pgName(name)));
        break;
    }
    case db::Dialect::Firebird:
        // The drop goes through the server first; only if that throws db::Error is the file
        // deleted directly.
        if (QFile::exists(settings(name).database)) {
            try {
                db::dropFirebirdDatabase(settings(name));
            } catch (const db::Error&) {
                QFile::remove(settings(name).database);
            }
        }
        break;
    default:
        // Missing files are skipped by QFile::remove.
        removeSqliteFiles(settings(name).database);
        break;
    }
}

void BenchDatabases::create(const QString& name)
{
    // Dropping first means create() also serves as a reset.
    drop(name);
    switch (m_dialect) {
    case db::Dialect::PostgreSQL: {
        db::Database admin(pgAdmin());
        admin.exec(u"CREATE DATABASE %1"_s.arg(pgName(name)));
        break;
    }
    case db::Dialect::Firebird:
        db::createFirebirdDatabase(settings(name));
        break;
    default:
        // No file is made for SQLite here, only the folder the file goes in.
        QDir().mkpath(m_workFolder);
        break;
    }
}

void BenchDatabases::clone(const QString& from, const QString& to)
{
    // QFile::copy does not overwrite an existing file, so the target has to be gone before the
    // SQLite copy.
    drop(to);
    switch (m_dialect) {
    case db::Dialect::PostgreSQL: {
        db::Database admin(pgAdmin());
        // PostgreSQL copies the source as a template and refuses while another session is
        // connected to it.
        admin.exec(u"CREATE DATABASE %1 TEMPLATE %2"_s.arg(pgName(to), pgName(from)));
        break;
    }
    case db::Dialect::SQLite: {
        const QString source = settings(from).database;
        const QString target = settings(to).database;
        // The main file and its WAL are copied; a missing source file is skipped, while a failed
        // copy throws.
        for (const QString& suffix : {u""_s, u"-wal"_s}) {
            if (QFile::exists(source + suffix) && !QFile::copy(source + suffix, target + suffix))
                throw db::Error(u"cannot copy %1 to %2"_s.arg(source + suffix, target + suffix));
        }
        break;
    }
    default:
        // Callers can test canClone() before reaching this.
        throw db::Error(u"Firebird databases are not cloned by the benchmark"_s);
    }
}

void BenchDatabases::prepare(const QString& name, const demo::GeneratorOptions& registers,
                             std::optional<std::pair<QDate, QDate>> partitionMonths)
{
    // The steps run in order: schema, then the generator's registers, then the parameter change.
    db::Database database(settings(name), schema::builtInCatalog());
    database.open();
    core::SilentFeedback quiet;
    schema::InitDbOptions options;
    // Every benchmark database gets the same admin password.
    options.adminPassword = u"BENCH"_s;
    // Without months the tables are created unpartitioned.
    if (partitionMonths) {
        options.partitionByMonth = true;
        options.partitionFrom = partitionMonths->first;
        options.partitionTo = partitionMonths->second;
    }
    schema::initDb(database, quiet, options);
    demo::GarageGenerator().writeRegisters(database, registers);
    // If no PROPARAM row for company '001' exists, this UPDATE changes nothing and raises no
    // error.
    database.exec(u"UPDATE PROPARAM SET P_GPS_EMP = 0 WHERE P_EMP = '001'"_s);
    database.close();
}

QString BenchDatabases::engineVersion(const QString& name) const
{
    db::Database database(settings(name));
    database.open();
    QString sql;
    switch (m_dialect) {
    case db::Dialect::PostgreSQL:
        sql = u"SELECT version()"_s;
        break;
    case db::Dialect::Firebird:
        sql = u"SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') FROM rdb$database"_s;
        break;
    default:
        sql = u"SELECT 'SQLite ' || sqlite_version()"_s;
        break;
    }
    QString version;
    {
        // The query is scoped so that it is destroyed before close(); Qt expects no live queries
        // on a connection being closed.
        QSqlQuery q(database.qt());
        // A failed query or an empty result leaves the version empty; Firebird then reports just
        // "Firebird ".
        if (q.exec(sql) && q.next())
            version = q.value(0).toString().trimmed();
    }
    database.close();
    // The Firebird context variable gives only the version number, so the engine name is added
    // here.
    if (m_dialect == db::Dialect::Firebird)
        version = u"Firebird "_s + version;
    return version;
}

QStringList BenchDatabases::psqlArguments(const QString& name) const
{
    const db::ConnectionSettings s = settings(name);
    // -X skips the user's psqlrc, -q cuts informational output, and ON_ERROR_STOP=1 makes psql
    // stop with a non-zero exit at the first failing statement.
    return {u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-h"_s, s.host, u"-p"_s, QString::number(s.port),
            u"-U"_s, s.user, u"-d"_s, s.database};
}

QProcessEnvironment BenchDatabases::psqlEnvironment() const
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // PGPASSWORD lets psql log in without a prompt, using the same test login as every PostgreSQL
    // role.
    e.insert(u"PGPASSWORD"_s, pgAdmin().password);
    return e;
}

} // namespace bench
