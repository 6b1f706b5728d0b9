/*
 * Wraps one named Qt SQL connection, which is opened lazily with settings that depend on the
 * dialect. Transactions nest through a depth counter and a doomed flag, so only the outermost
 * commit or rollback reaches the server. prepare hands out PreparedStatement objects from
 * statementFor, which adds column catalog data; a bounded cache keeps them for reuse, and m_live
 * keeps weak references to each one handed out. endOfTransaction and retireStatements reach those
 * statements through m_live and m_cache before a transaction ends or the connection closes.
 * Failures are thrown as Error with a Fault from faultOf.
 */
#include "platform/db/database.h"

#include "platform/db/prepared_statement.h"
#include "platform/db/query.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>

namespace db {
namespace {

// Qt connection names are shared by the whole process and Databases are built on several threads,
// so an atomic counter gives each one a distinct name such as "zarcovia-1".
QAtomicInteger<quint64> g_connectionCounter;
// Once the cache holds this many statements, adding another first drops the oldest one that is not
// in use.
constexpr int kCacheSize = 256;

QString odbcQuote(const QString& v)
{
    // Values in an ODBC connection string go in braces so a ";" in them
    // cannot start another attribute.
    QString s = v;
    // Closing braces are doubled inside the braced value: "a}b" becomes "{a}}b}".
    s.replace(u'}', QStringLiteral("}}"));
    return u'{' + s + u'}';
}

} // namespace

QString readOnlyDatabaseText(const QString& database)
{
    return QStringLiteral("O banco de dados não pode ser gravado (arquivo ou pasta somente leitura): ") + database;
}

// m_what is declared after m_text, so m_text already holds the moved text when toUtf8 runs. what()
// points into m_what, which lives as long as the Error.
Error::Error(QString text, QString sql, QString nativeCode, Fault fault)
    : m_text(std::move(text)), m_sql(std::move(sql)), m_nativeCode(std::move(nativeCode)), m_fault(fault),
      m_what(m_text.toUtf8())
{
}

Fault faultOf(Dialect dialect, const QString& nativeCode, const QString& text)
{
    // A code that does not parse leaves numeric false and number 0. No dialect's numeric checks
    // match 0, and among() rejects every non-numeric code.
    const QString code = nativeCode.trimmed();
    bool numeric = false;
    const qint64 number = code.toLongLong(&numeric);
    const auto among = [&](std::initializer_list<qint64> codes) {
        return numeric && std::find(codes.begin(), codes.end(), number) != codes.end();
    };
    switch (dialect) {
    case Dialect::SQLite: {
        if (!numeric)
            return Fault::Other;
        constexpr int kPrimaryKey = 1555, kUnique = 2067;   // SQLITE_CONSTRAINT_PRIMARYKEY, _UNIQUE
        if (number == kPrimaryKey || number == kUnique || text.contains(u"UNIQUE constraint failed"))
            return Fault::DuplicateKey;
        // SQLITE_TOOBIG, SQLITE_CONSTRAINT, SQLITE_MISMATCH
        const qint64 primary = number & 0xff;
        return primary == 18 || primary == 19 || primary == 20 ? Fault::Data : Fault::Other;
    }
    case Dialect::PostgreSQL:
        // SQLSTATE is compared as text: "23503" starts with "23" and gives Data, while "40001"
        // gives Other.
        if (code == u"23505")
            return Fault::DuplicateKey;
        // Class 22 data exception, class 23 integrity constraint violation.
        return code.startsWith(u"22") || code.startsWith(u"23") ? Fault::Data : Fault::Other;
    case Dialect::Firebird:
        if (number == -803 || text.contains(u"violation of PRIMARY or UNIQUE KEY", Qt::CaseInsensitive))
            return Fault::DuplicateKey;
        // Foreign key, not null, check, conversion, arithmetic overflow or
        // string truncation.
        return among({-530, -625, -297, -413, -802, -303}) ? Fault::Data : Fault::Other;
    case Dialect::MySQL:
        if (number == 1062)
            return Fault::DuplicateKey;
        return among({1048, 1216, 1217, 1264, 1265, 1292, 1366, 1406, 1451, 1452, 3819}) ? Fault::Data
                                                                                          : Fault::Other;
    case Dialect::SqlServer:
        if (number == 2627 || number == 2601)
            return Fault::DuplicateKey;
        return among({220, 232, 241, 242, 245, 515, 547, 2628, 8114, 8115, 8152}) ? Fault::Data : Fault::Other;
    }
    return Fault::Other;
}

Database::Database(ConnectionSettings settings, std::shared_ptr<const ColumnCatalog> catalog)
    : m_settings(std::move(settings)), m_catalog(std::move(catalog))
{
    QString error;
    // A failed lookup is ignored here and m_dialect keeps its SQLite default; open() looks the
    // driver up again and throws its message.
    if (const auto choice = driverFor(m_settings.protocol, &error)) {
        m_dialect = choice->dialect;
        m_qtDriver = choice->qtDriver;
    }
    m_connectionName = QStringLiteral("zarcovia-%1").arg(++g_connectionCounter);
}

Database::~Database()
{
    // close() runs first so that no query or statement of this connection is left when its name is
    // removed.
    close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::qt() const
{
    // Passing false makes this only look the connection up, never open it.
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::isOpen() const
{
    // The name is checked first so that qt() is only asked for a registered connection.
    return QSqlDatabase::contains(m_connectionName) && qt().isOpen();
}

bool Database::tryOpen(QString* error)
{
    try {
        open();
        return true;
    } catch (const Error& e) {
        // Only Error is turned into a result; any other exception still propagates.
        if (error) *error = e.text();
        return false;
    }
}

void Database::open()
{
    // The connection stays registered under its name after close(), so reopening reuses it instead
    // of adding it again.
    if (isOpen())
        return;
    QString error;
    const auto choice = driverFor(m_settings.protocol, &error);
    if (!choice)
        throw Error(error);
    m_dialect = choice->dialect;
    m_qtDriver = choice->qtDriver;

    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? qt()
                          : QSqlDatabase::addDatabase(m_qtDriver, m_connectionName);
    const ConnectionSettings& s = m_settings;
    switch (m_dialect) {
    case Dialect::SQLite: {
        // A negative timeout is clamped, so -5 gives "QSQLITE_BUSY_TIMEOUT=0".
        const QString busy = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max(s.busyTimeoutMs, 0));
        if (s.mayCreate || s.database == u":memory:") {
            db.setDatabaseName(s.database);
            db.setConnectOptions(busy);
        } else {
            // This check makes a mistyped path fail with a plain message before any file could be
            // created.
            if (!QFileInfo(s.database).isFile())
                throw Error(QStringLiteral("Banco de dados não encontrado: ") + s.database);
            // mode=rw never creates, even if the file goes away meanwhile.
            db.setDatabaseName(QStringLiteral("file:") +
                               QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(s.database).absoluteFilePath(), "/")) +
                               (s.readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
            // The path is percent-encoded with "/" kept: "/data/my db.sqlite" becomes
            // "file:/data/my%20db.sqlite?mode=rw", which only parses because QSQLITE_OPEN_URI is
            // set.
            db.setConnectOptions(busy + QStringLiteral(";QSQLITE_OPEN_URI"));
        }
        break;
    }
    case Dialect::SqlServer:
        db.setDatabaseName(QStringLiteral("DRIVER={FreeTDS};SERVER=%1;PORT=%2;DATABASE=%3;")
                               .arg(odbcQuote(s.host), QString::number(s.port), odbcQuote(s.database)));
        db.setUserName(s.user);
        db.setPassword(s.password);
        break;
    default:
        // The port is set only when positive, so 0 leaves the driver's default.
        db.setHostName(s.host);
        if (s.port > 0)
            db.setPort(s.port);
        db.setDatabaseName(s.database);
        db.setUserName(s.user);
        db.setPassword(s.password);
        break;
    }
    if (!db.open()) {
        const QString reason = db.lastError().text();
        throw Error(reason.isEmpty() ? QStringLiteral("Conexão recusada.") : reason);
    }
    // A fresh connection has no transaction, so the depth and the doomed flag are reset.
    m_depth = 0;
    m_doomed = false;
    if (m_dialect == Dialect::SQLite) {
        QSqlQuery q(db);
        // The driver opens any file; the first read tells whether it is a database.
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
            const QSqlError reason = q.lastError();
            // The query is emptied before db.close() because no query may outlive its connection's
            // close.
            q = QSqlQuery();
            db.close();
            // A WAL database cannot even be read where its index file cannot be made.
            if (reason.nativeErrorCode() == u"8" || reason.text().contains(u"readonly database"))
                throw Error(readOnlyDatabaseText(s.database));
            throw Error(QStringLiteral("O arquivo não é um banco de dados SQLite utilizável: %1 (%2)")
                            .arg(s.database, reason.text()));
        }
        // WAL lets a worker's own connection write while the screens read.
        if (s.database != u":memory:" && !s.database.isEmpty())
            q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        const QVariant handle = db.driver()->handle();
        // The handle's type name is checked before the raw pointer is read out of the QVariant.
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_sqlite = *static_cast<sqlite3* const*>(handle.constData());
    }
}

void Database::ensureOpen()
{
    if (!isOpen())
        open();
}

void Database::close()
{
    // Statements are retired even when the name is not registered, so cached statements never
    // survive a close.
    retireStatements();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase db = qt();
    if (db.isOpen()) {
        // An open transaction is rolled back explicitly before the close, whatever its depth.
        if (m_depth > 0)
            db.rollback();
        db.close();
    }
    m_depth = 0;
    m_doomed = false;
    m_sqlite = nullptr;
    // Primary keys are asked again after a reconnect.
    m_primaryKeys.clear();
}

void Database::retireStatements()
{
    // Every Qt query and SQLite statement must be gone before its
    // connection closes.
    for (auto& w : m_live) {
        if (auto st = w.lock()) {
            st->query.reset();
            st->finalizeNative();
        }
    }
    m_live.clear();
    // Cached statements are retired as well as live ones, because a cached statement no longer
    // referenced elsewhere is absent from m_live.
    for (auto& st : m_cache) {
        st->query.reset();
        st->finalizeNative();
    }
    m_cache.clear();
}

void Database::track(const std::shared_ptr<PreparedStatement>& st)
{
    // Linear scan by identity, so the same statement is never listed twice.
    for (const auto& w : m_live)
        if (w.lock() == st)
            return;
    m_live.push_back(st);
}

void Database::begin(Intent intent)
{
    ensureOpen();
    if (m_depth == 0) {
        // Only the outermost begin talks to the server. A nested one just counts.
        if (m_dialect == Dialect::SQLite && intent == Intent::Write) {
            QSqlQuery q(qt());
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                const QSqlError e = q.lastError();
                // A failed BEGIN IMMEDIATE carries its fault, so a busy lock is reported as Other
                // rather than a data fault.
                throw Error(e.text(), QStringLiteral("BEGIN IMMEDIATE"), e.nativeErrorCode(),
                            faultOf(m_dialect, e.nativeErrorCode(), e.text()));
            }
        } else if (!qt().transaction()) {
            const QSqlError e = qt().lastError();
            throw Error(e.text(), {}, e.nativeErrorCode());
        }
        m_doomed = false;
    }
    // The depth rises only after the server accepted the begin, so a failed begin leaves it
    // unchanged.
    ++m_depth;
}

void Database::commit()
{
    if (m_depth == 0)
        throw Error(QStringLiteral("Não há transação aberta para confirmar."));
    // An inner commit only lowers the depth. Example: begin, begin, commit leaves depth 1 and
    // nothing written yet.
    if (--m_depth > 0)
        return;
    QSqlDatabase db = qt();
    // Live statements are finished before the server ends the transaction, whether it is committed
    // or rolled back below.
    endOfTransaction();
    if (m_doomed) {
        db.rollback();
        m_doomed = false;
        throw Error(QStringLiteral("A transação foi desfeita por um erro anterior."));
    }
    if (!db.commit()) {
        // The reason is read before the rollback, which could replace lastError.
        const QString reason = db.lastError().text();
        db.rollback();
        throw Error(reason);
    }
}

void Database::rollback()
{
    if (m_depth == 0)
        return;
    // An inner rollback only marks the transaction; the outermost commit then rolls back and
    // throws. Example: begin, begin, rollback, commit leaves depth 0 and throws.
    if (--m_depth > 0) {
        m_doomed = true;
        return;
    }
    m_doomed = false;
    endOfTransaction();
    qt().rollback();
}

void Database::endOfTransaction()
{
    for (auto& w : m_live) {
        auto st = w.lock();
        // Skips statements already released and those whose query was reset.
        if (!st || !st->query)
            continue;
        // Firebird binds a statement prepared inside a transaction to that
        // transaction for good: prepare it again in the next one.
        if (m_dialect == Dialect::Firebird)
            st->query.reset();
        else
            st->query->finish();
    }
}

QStringList Database::primaryKey(const QString& table)
{
    if (m_dialect != Dialect::PostgreSQL)
        return {};
    const QString name = table.toUpper();
    // An empty result is cached too, so a table without a key is queried only once per connection.
    if (const auto it = m_primaryKeys.constFind(name); it != m_primaryKeys.constEnd())
        return *it;
    QStringList columns;
    {
        Query q = prepare(QStringLiteral(
            "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
            "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(:tab) AND i.indisprimary "
            "ORDER BY array_position(CAST(i.indkey AS int2[]), a.attnum)"));
        // The name is lower-cased for to_regclass, as PostgreSQL folds unquoted names to lower
        // case.
        q.bind(QStringLiteral("tab"), name.toLower()).exec();
        while (q.next())
            columns << q.text(QStringLiteral("attname")).toUpper();
    }
    m_primaryKeys.insert(name, columns);
    return columns;
}

pg_conn* Database::postgresConnection()
{
    ensureOpen();
    if (m_dialect != Dialect::PostgreSQL)
        return nullptr;
    // libpq runs one command at a time.
    for (auto& w : m_live) {
        // Any active Qt result is finished first, so the caller gets the connection with no
        // command running.
        if (auto st = w.lock(); st && st->query && st->query->isActive())
            st->query->finish();
    }
    const QVariant handle = qt().driver()->handle();
    // Named after the typedef or the struct, depending on how Qt registered it.
    if (handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        return *static_cast<pg_conn* const*>(handle.constData());
    return nullptr;
}

bool Database::needsSavepoints() const
{
    return m_dialect == Dialect::PostgreSQL;
}

void Database::savepoint()
{
    // Always the same name, so only one savepoint level is used at a time.
    exec(QStringLiteral("SAVEPOINT ZARCOVIA_SP"));
}

void Database::releaseSavepoint()
{
    exec(QStringLiteral("RELEASE SAVEPOINT ZARCOVIA_SP"));
}

void Database::rollbackToSavepoint()
{
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT ZARCOVIA_SP"));
}

std::shared_ptr<PreparedStatement> Database::statementFor(const QString& sql)
{
    // A cached statement is reused only when no one is using it; otherwise a new statement of the
    // same text is built.
    for (auto& st : m_cache)
        if (!st->inUse && st->sql == sql)
            return st;

    auto st = std::make_shared<PreparedStatement>();
    st->sql = sql;
    st->analysis = StatementAnalysis::of(sql);
    if (m_dialect == Dialect::SQLite) {
        const QString text = sql.trimmed();
        qsizetype n = 0;
        // The leading word gives the verb: "  insert into X" gives n = 6 and "INSERT", so
        // nativeWrite is true. A statement beginning "WITH" is not marked.
        while (n < text.size() && text.at(n).isLetter())
            ++n;
        const QString verb = text.left(n).toUpper();
        st->nativeWrite = verb == u"INSERT" || verb == u"UPDATE" || verb == u"DELETE";
    }
    if (m_catalog) {
        // Each placeholder takes its column from the first table in the statement that has it,
        // else from any table that agrees on it. Without a catalog, columnOf and writes stay
        // empty.
        for (const PlaceholderUse& use : st->analysis.uses) {
            const ColumnInfo* info = nullptr;
            for (const QString& t : st->analysis.tables)
                if ((info = m_catalog->column(t, use.column)))
                    break;
            if (!info)
                info = m_catalog->columnAnywhere(use.column);
            if (info)
                st->columnOf.insert(use.placeholder, *info);
            st->writes.insert(use.placeholder, use.write);
        }
    }
    bool cached = false;
    for (auto& c : m_cache)
        if (c->sql == sql) { cached = true; break; }
    // The new statement replaces nothing in the cache: when an equal text is already there but in
    // use, the new one is only tracked in m_live.
    if (!cached) {
        if (int(m_cache.size()) >= kCacheSize) {
            for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
                if (!(*it)->inUse) { m_cache.erase(it); break; }
        }
        m_cache.push_back(st);
    }
    // Expired weak references are pruned here, so m_live only grows with statements still held
    // somewhere.
    m_live.erase(std::remove_if(m_live.begin(), m_live.end(), [](const auto& w) { return w.expired(); }),
                 m_live.end());
    m_live.push_back(st);
    return st;
}

Query Database::prepare(const QString& sql)
{
    // Opening first settles m_dialect, which statementFor reads to set nativeWrite.
    ensureOpen();
    auto st = statementFor(sql);
    return Query(this, std::move(st));
}

void Database::exec(const QString& sql)
{
    ensureOpen();
    QSqlQuery q(qt());
    if (!q.exec(sql)) {
        // Inside a transaction a failed statement dooms it, so the outermost commit will roll
        // back.
        if (m_depth > 0)
            m_doomed = true;
        const QSqlError e = q.lastError();
        throw Error(e.text(), sql, e.nativeErrorCode(), faultOf(m_dialect, e.nativeErrorCode(), e.text()));
    }
}

std::optional<QVariant> Database::scalar(const QString& sql)
{
    ensureOpen();
    QSqlQuery q(qt());
    // A failure here returns nullopt and leaves the doomed flag untouched.
    if (!q.exec(sql) || !q.next())
        return std::nullopt;
    return q.value(0);
}

bool Database::tryExec(const QString& sql, QString* error)
{
    // The wording of the message is all this overload passes on.
    Error failure{QString()};
    const bool ok = tryExec(sql, &failure);
    if (!ok && error)
        *error = failure.text();
    return ok;
}

bool Database::tryExec(const QString& sql, Error* failure)
{
    ensureOpen();
    // Only PostgreSQL inside a transaction gets a savepoint; elsewhere a failure simply leaves the
    // transaction as it was.
    const bool guard = m_depth > 0 && needsSavepoints();
    if (guard)
        savepoint();
    QSqlQuery q(qt());
    const bool ok = q.exec(sql);
    const QSqlError reason = ok ? QSqlError() : q.lastError();
    // The query is dropped before the savepoint statement runs on the same connection.
    q = QSqlQuery();
    if (guard) {
        if (ok) releaseSavepoint();
        else rollbackToSavepoint();
    }
    if (!ok && failure)
        *failure = Error(reason.text(), sql, reason.nativeErrorCode());
    return ok;
}

bool Database::isAlreadyThere(const Error& failure) const
{
    switch (m_dialect) {
    case Dialect::PostgreSQL:
        // duplicate_table (tables and indexes), duplicate_column, duplicate_object
        return failure.nativeCode() == u"42P07" || failure.nativeCode() == u"42701" ||
               failure.nativeCode() == u"42710";
    case Dialect::Firebird:
        // "Table X already exists", "Index X already exists"; a column added
        // twice breaks the unique key of the column catalogue instead.
        return failure.text().contains(u"already exists", Qt::CaseInsensitive) ||
               (failure.text().contains(u"violation of PRIMARY or UNIQUE KEY", Qt::CaseInsensitive) &&
                failure.text().contains(u"RDB$RELATION_FIELDS"));
    // SQLite, MySQL and SQL Server all fall here and are judged only by the message text.
    default:
        // SQLite: "table X already exists", "duplicate column name: X".
        return failure.text().contains(u"already exists", Qt::CaseInsensitive) ||
               failure.text().contains(u"duplicate column name", Qt::CaseInsensitive);
    }
}

bool Database::isReadOnly() const
{
    if (m_dialect != Dialect::SQLite || !m_sqlite)
        return false;
    // Only a result of 1 counts as read-only here.
    if (sqlite3_db_readonly(m_sqlite, "main") == 1)
        return true;
    // Writing needs a journal beside the file.
    const QString file = QString::fromUtf8(sqlite3_db_filename(m_sqlite, "main"));
    // An empty file name (an in-memory database) is never read-only. For "/data/app.db" the folder
    // "/data" must be writable.
    return !file.isEmpty() && !QFileInfo(QFileInfo(file).absolutePath()).isWritable();
}

QStringList Database::liveColumns(const QString& table)
{
    ensureOpen();
    QSqlDatabase db = qt();
    QSqlRecord rec = db.record(table);
    // Servers fold unquoted names differently, so "Cliente" is tried as given, then as "cliente",
    // then as "CLIENTE".
    if (rec.isEmpty())
        rec = db.record(table.toLower());
    if (rec.isEmpty())
        rec = db.record(table.toUpper());
    QStringList cols;
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i).toUpper();
    return cols;
}

bool Database::tableExists(const QString& table)
{
    // A table is missing exactly when no spelling gave any column.
    return !liveColumns(table).isEmpty();
}

} // namespace db
