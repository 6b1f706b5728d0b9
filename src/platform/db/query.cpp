/*
 * Implements Query, the handle callers use to bind parameters, run one prepared statement and read
 * its columns. A Query borrows a shared PreparedStatement and marks it in use while it lives.
 * Bound values collect by name and are applied only at exec. Exec goes through a QSqlQuery
 * prepared on first use, or, for SQLite writes, through a native statement that is prepared once
 * and reset after each step. Inside a transaction any failure dooms the database, unless tryExec
 * guarded it with a savepoint; the typed readers convert whatever variant the driver returns.
 */
#include "platform/db/query.h"

#include "platform/db/database.h"
#include "platform/db/prepared_statement.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <utility>

namespace db {
namespace {

// Only trailing U+0020 spaces are removed, the padding of CHAR columns; tabs and other blanks are
// kept.
QString rightTrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

// As QtSql's SQLite driver binds each type, so that both paths store the same.
int bindSqlite(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    // Null strings and invalid dates bind as NULL, as QtSql does. Bool binds as 0 or 1, and UInt
    // goes through int64 because it may exceed int. SQLITE_TRANSIENT makes SQLite copy the bytes,
    // so the temporary string in the default case may be destroyed; text16 lengths are in bytes.
    if (isNullValue(v))
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, index, v.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray* b = static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(stmt, index, b->constData(), int(b->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QString: {
        const QString* s = static_cast<const QString*>(v.constData());
        return sqlite3_bind_text16(stmt, index, s->utf16(), int(s->size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    default: {
        const QString s = v.toString();
        return sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

// Also catches variants that are not null themselves but whose content is: a null QString or
// QByteArray, or an invalid date, time or date-time.
bool isNullValue(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    default:
        return false;
    }
}

void PreparedStatement::finalizeNative()
{
    if (native)
        sqlite3_finalize(native);
    native = nullptr;
    nativeIndex.clear();
}

// Clearing values and bindError stops bindings from an earlier Query on the same statement from
// carrying over.
Query::Query(Database* db, std::shared_ptr<PreparedStatement> st) : m_db(db), m_st(std::move(st))
{
    m_st->inUse = true;
    m_st->values.clear();
    m_st->bindError.clear();
}

// The moved-from Query is left with no statement, so its destructor's release does nothing.
Query::Query(Query&& o) noexcept : m_db(o.m_db), m_st(std::move(o.m_st)) {}

Query& Query::operator=(Query&& o) noexcept
{
    if (this != &o) {
        release();
        m_db = o.m_db;
        m_st = std::move(o.m_st);
    }
    return *this;
}

Query::~Query()
{
    release();
}

void Query::release()
{
    // A moved-from Query holds no statement and has nothing to release.
    if (!m_st)
        return;
    if (m_st->query) {
        // Outside a transaction Firebird keeps a statement's own transaction
        // (and its snapshot) open until the statement is freed: free it, or
        // the next run would not see rows written since.
        if (m_db->dialect() == Dialect::Firebird && !m_db->inTransaction())
            m_st->query.reset();
        else
            m_st->query->finish();
    }
    // Clearing inUse hands the statement back for the next Query; finish() above frees the result
    // set but keeps the preparation.
    m_st->inUse = false;
    m_st.reset();
}

const QString& Query::sql() const
{
    return m_st->sql;
}

void Query::bindValue(const QString& name, const QVariant& value)
{
    // ":x" and "x" name the same value; exec puts the colon back when binding through QtSql.
    const QString key = name.startsWith(u':') ? name.mid(1) : name;
    m_st->values.insert(key, value);
}

// Only CHAR columns known for this placeholder are fitted; anything else binds as given.
Query& Query::bind(const QString& name, const QString& value)
{
    const QString key = name.startsWith(u':') ? name.mid(1) : name;
    const auto it = m_st->columnOf.constFind(key);
    if (it == m_st->columnOf.constEnd() || it->type != ColumnType::Char) {
        bindValue(key, value);
        return *this;
    }
    // Trailing blanks beyond the width are dropped as the servers drop them;
    // anything else too wide is refused on every server alike.
    const QString trimmed = rightTrimmed(value);
    const int width = it->width;
    // Example width 5: "ab   " trims to "ab" and binds as "ab" padded to five; "abcdef" in a
    // written column sets bindError, so the next exec throws, while in a comparison it binds
    // unchanged.
    if (trimmed.size() > width) {
        if (m_st->writes.value(key)) {
            // Only the first refused value of a row is kept.
            if (m_st->bindError.isEmpty())
                m_st->bindError = QStringLiteral("O valor informado para a coluna %1 excede o tamanho de %2 caracteres.")
                                      .arg(it->name)
                                      .arg(width);
            bindValue(key, value);
        } else {
            bindValue(key, value);   // a comparison simply finds nothing
        }
        return *this;
    }
    bindValue(key, trimmed.leftJustified(width, u' '));
    return *this;
}

Query& Query::bind(const QString& name, int value) { bindValue(name, QVariant(value)); return *this; }
Query& Query::bind(const QString& name, qint64 value) { bindValue(name, QVariant(value)); return *this; }
Query& Query::bind(const QString& name, double value) { bindValue(name, QVariant(value)); return *this; }

Query& Query::bind(const QString& name, const QDateTime& value)
{
    if (!value.isValid())
        return bindNull(name);
    // SQLite gets a fixed text form; dateTime() tries this same form first when reading.
    if (m_db->dialect() == Dialect::SQLite)
        bindValue(name, value.toString(u"yyyy-MM-dd HH:mm:ss"));
    else
        bindValue(name, value);
    return *this;
}

Query& Query::bind(const QString& name, const QDate& value)
{
    if (!value.isValid())
        return bindNull(name);
    switch (m_db->dialect()) {
    case Dialect::SQLite:
        bindValue(name, value.toString(Qt::ISODate));
        break;
    case Dialect::Firebird:
        // DATE columns are TIMESTAMP there; midnight keeps comparisons exact.
        bindValue(name, QDateTime(value, QTime(0, 0)));
        break;
    default:
        bindValue(name, value);
        break;
    }
    return *this;
}

Query& Query::bind(const QString& name, ClockTime value)
{
    return bind(name, value.text());
}

Query& Query::bind(const QString& name, Money value)
{
    // The decimals come from the column's scale, at most 4; unknown columns get all four. A
    // NUMERIC with scale 2 binds 12345 units as "1.23" (half-even). The value goes as text, never
    // as a double.
    const QString key = name.startsWith(u':') ? name.mid(1) : name;
    const auto it = m_st->columnOf.constFind(key);
    const int decimals = (it != m_st->columnOf.constEnd() && it->type == ColumnType::Numeric)
                             ? std::min(it->scale, 4)
                             : 4;
    bindValue(key, value.toDecimalString(decimals));
    return *this;
}

Query& Query::bindNull(const QString& name)
{
    bindValue(name, QVariant());
    return *this;
}

void Query::exec()
{
    // The refusal from bind is raised before the connection is touched, as a data fault, so
    // tryExec can report it and carry on.
    if (!m_st->bindError.isEmpty()) {
        if (m_db->inTransaction())
            m_db->m_doomed = true;
        // The refusal is this row's: the next row binds afresh.
        const QString refused = std::exchange(m_st->bindError, QString());
        throw Error(refused, m_st->sql, {}, Fault::Data);
    }
    m_db->ensureOpen();
    m_st->fieldIndex.clear();
    // The native path needs both a write statement and an SQLite handle; reads always go through
    // QtSql.
    if (m_st->nativeWrite && m_db->m_sqlite) {
        execNative();
        return;
    }
    QSqlDatabase conn = m_db->qt();
    // Only Firebird SELECTs outside a transaction are prepared again.
    if (m_st->query && m_db->dialect() == Dialect::Firebird && !m_db->inTransaction() && m_st->query->isSelect())
        m_st->query.reset();   // a fresh snapshot for each run, as above
    if (!m_st->query) {
        m_st->query.emplace(conn);
        // HighPrecision hands NUMERIC values back as strings, which money() then parses exactly.
        m_st->query->setNumericalPrecisionPolicy(QSql::HighPrecision);
        m_st->query->setForwardOnly(true);
        if (!m_st->query->prepare(m_st->sql)) {
            const QSqlError e = m_st->query->lastError();
            // The failed query is dropped so the next exec tries to prepare again.
            m_st->query.reset();
            if (m_db->inTransaction())
                m_db->m_doomed = true;
            throw Error(e.text(), m_st->sql, e.nativeErrorCode(),
                        faultOf(m_db->dialect(), e.nativeErrorCode(), e.text()));
        }
    }
    QSqlQuery& q = *m_st->query;
    // Every collected value is bound on each run; a value stays until it is bound again under the
    // same name.
    for (auto it = m_st->values.constBegin(); it != m_st->values.constEnd(); ++it)
        q.bindValue(u':' + it.key(), it.value());
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        if (m_db->inTransaction())
            m_db->m_doomed = true;
        throw Error(e.text(), m_st->sql, e.nativeErrorCode(), faultOf(m_db->dialect(), e.nativeErrorCode(), e.text()));
    }
}

void Query::execNative()
{
    sqlite3* handle = m_db->m_sqlite;
    // Never returns. It resets the native statement so the next run can use it, dooms an open
    // transaction and throws. The extended code is used only when its low byte matches the failing
    // code, i.e. it refines the same error; otherwise the code passed in is used.
    const auto fail = [&](int code, const QString& driverText) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(handle));
        // The handle's extended code says which constraint or which I/O step.
        const int extendedCode = sqlite3_extended_errcode(handle);
        const QString extended = QString::number((extendedCode & 0xff) == (code & 0xff) ? extendedCode : code);
        if (m_st->native)
            sqlite3_reset(m_st->native);
        if (m_db->inTransaction())
            m_db->m_doomed = true;
        // Worded as QtSql words it, so the run's log reads the same.
        throw Error(text + u' ' + driverText, m_st->sql, extended, faultOf(Dialect::SQLite, extended, text));
    };
    if (!m_st->native) {
        const QByteArray sql = m_st->sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        // PERSISTENT asks SQLite to expect many runs of this statement.
        const int rc = sqlite3_prepare_v3(handle, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                          &stmt, nullptr);
        if (rc != SQLITE_OK || !stmt) {
            sqlite3_finalize(stmt);
            fail(rc, QStringLiteral("Unable to execute statement"));
        }
        m_st->native = stmt;
        // Parameter names carry their prefix character, which name + 1 drops, so ":x" maps to key
        // "x"; unnamed "?" parameters have no name and get no entry.
        for (int i = 1, n = sqlite3_bind_parameter_count(stmt); i <= n; ++i)
            if (const char* name = sqlite3_bind_parameter_name(stmt, i))
                m_st->nativeIndex.insert(QString::fromUtf8(name + 1), i);
        // Handed to the database, as the statement must be finalized before the connection closes.
        m_db->track(m_st);
    }
    sqlite3_stmt* stmt = m_st->native;
    for (auto it = m_st->values.constBegin(); it != m_st->values.constEnd(); ++it) {
        // A value whose name the statement lacks gets index 0 and is skipped.
        const int index = m_st->nativeIndex.value(it.key());
        if (index > 0 && bindSqlite(stmt, index, it.value()) != SQLITE_OK)
            fail(sqlite3_errcode(handle), QStringLiteral("Parameter count mismatch"));
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(rc, QStringLiteral("Unable to fetch row"));
    // Read before the reset, which starts the statement over for the next run.
    m_st->nativeChanges = sqlite3_changes(handle);
    sqlite3_reset(stmt);
}

TryResult Query::tryExec()
{
    // A savepoint is only set inside a transaction and where the database needs one; outside a
    // transaction a failed row has nothing to roll back.
    const bool guard = m_db->inTransaction() && m_db->needsSavepoints();
    const bool wasDoomed = m_db->m_doomed;
    if (guard)
        m_db->savepoint();
    try {
        exec();
    } catch (const Error& e) {
        // Only the row's own fault is reported and gone on from; a lock, an
        // I/O error or a lost connection ends the caller's work (and dooms
        // its transaction), or rows would be lost without a word.
        if (!e.isDataFault())
            throw;
        if (guard)
            m_db->rollbackToSavepoint();
        // A data fault dooms the transaction inside exec; the earlier state comes back because the
        // savepoint undid the row.
        m_db->m_doomed = wasDoomed;   // the failure was guarded: the transaction lives on
        return TryResult{false, e.isDuplicateKey(), e.text()};
    }
    if (guard)
        m_db->releaseSavepoint();
    return TryResult{};
}

bool Query::next()
{
    // False when no Qt query exists, as after a native SQLite write.
    return m_st->query && m_st->query->next();
}

int Query::rowsAffected() const
{
    // A native statement, once prepared, answers with its count from the last step.
    if (m_st->native)
        return m_st->nativeChanges;
    return m_st->query ? m_st->query->numRowsAffected() : 0;
}

// Misses are cached as -1 too; the cache is cleared at each exec.
int Query::fieldIndex(const QString& column) const
{
    if (!m_st->query)
        return -1;
    const auto it = m_st->fieldIndex.constFind(column);
    if (it != m_st->fieldIndex.constEnd())
        return it.value();
    const int i = m_st->query->record().indexOf(column);
    m_st->fieldIndex.insert(column, i);
    return i;
}

QVariant Query::value(const QString& column) const
{
    const int i = fieldIndex(column);
    if (i < 0)
        throw Error(QStringLiteral("Coluna %1 não encontrada no resultado.").arg(column), m_st->sql);
    return m_st->query->value(i);
}

bool Query::isNull(const QString& column) const
{
    return value(column).isNull();
}

QString Query::text(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    return rightTrimmed(v.toString());
}

QString Query::raw(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    QString s = v.toString();
    // The column is looked up in the statement's tables in order first, then in any table of the
    // catalog.
    if (const ColumnCatalog* cat = m_db->catalog()) {
        const ColumnInfo* info = nullptr;
        for (const QString& t : m_st->analysis.tables)
            if ((info = cat->column(t, column)))
                break;
        if (!info)
            info = cat->columnAnywhere(column);
        // Firebird hands CHAR(n) back padded to four bytes a character.
        if (info && info->type == ColumnType::Char)
            s = rightTrimmed(s).leftJustified(info->width, u' ');
    }
    return s;
}

qint64 Query::integer(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    // Decimal text like "12.75" does not convert to an integer directly. It parses as Money, and
    // the integer division drops the fraction toward zero: 127500 ÷ 10000 = 12, and "-12.75" gives
    // -12.
    if (v.typeId() == QMetaType::QString) {
        if (const auto m = Money::parse(v.toString()))
            return m->units() / Money::Scale;
    }
    return qint64(v.toDouble());
}

Money Query::money(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    // Doubles go through their shortest decimal, integers count as whole amounts, and text
    // (HighPrecision NUMERIC) parses exactly; text that does not parse falls back to a double.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromDouble(v.toDouble(), 4);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money::fromInteger(v.toLongLong());
    default:
        if (const auto m = Money::parse(v.toString()))
            return *m;
        return Money::fromDouble(v.toDouble(), 4);
    }
}

QDate Query::date(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    default: {
        const QString s = v.toString().trimmed();
        // The first ten characters are read as an ISO date, so date-time text yields its date
        // part.
        return QDate::fromString(s.left(10), Qt::ISODate);
    }
    }
}

QDateTime Query::dateTime(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    default: {
        const QString s = v.toString().trimmed();
        // Tries the form bind uses for SQLite, then ISO date-time, then the date alone at
        // midnight; the result is invalid when none matches.
        QDateTime t = QDateTime::fromString(s.left(19), u"yyyy-MM-dd HH:mm:ss");
        if (!t.isValid())
            t = QDateTime::fromString(s, Qt::ISODate);
        if (!t.isValid())
            t = QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime(0, 0));
        return t;
    }
    }
}

std::optional<ClockTime> Query::clock(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return std::nullopt;
    // An empty optional for NULL; other text is left to ClockTime::parse.
    return ClockTime::parse(v.toString());
}

} // namespace db
