#include "platform/db/batch_insert.h"

#include "platform/db/database.h"
#include "platform/db/prepared_statement.h"

#include <QAtomicInteger>
#include <QRegularExpression>

#include <libpq-fe.h>

#include <algorithm>
#include <optional>
#include <memory>

namespace db {
namespace {

// Rows held before they go to the server: bounds the memory of a batch.
constexpr qsizetype kMaxPending = 20000;
// Bytes handed to COPY at a time.
constexpr qsizetype kCopyChunk = 256 * 1024;

// Row numbers of staged rows never repeat on a connection, so a staging
// table used twice in one transaction is read from where this batch starts.
QAtomicInteger<qint64> g_stageRow;

// Every value is a placeholder: the statement stores only what is bound.
bool valuesArePlaceholders(const QString& sql)
{
    static const QRegularExpression valuesRe(QStringLiteral(R"(\bVALUES\s*\((.*)\)\s*;?\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression listRe(QStringLiteral(R"(^:[A-Za-z_]\w*(?:,:[A-Za-z_]\w*)*$)"));
    const auto m = valuesRe.match(sql);
    if (!m.hasMatch())
        return false;
    QString list = m.captured(1);
    list.remove(QRegularExpression(QStringLiteral(R"(\s+)")));
    return listRe.match(list).hasMatch();
}

// A value in COPY's text format, as the server reads it from a bound
// parameter: NULL as \N, texts with their control characters escaped.
void appendCopyValue(QByteArray& out, const QVariant& v)
{
    if (isNullValue(v)) {
        out += "\\N";
        return;
    }
    QByteArray text;
    switch (v.typeId()) {
    case QMetaType::QDate:
        text = v.toDate().toString(Qt::ISODate).toUtf8();
        break;
    case QMetaType::QDateTime:
        text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        break;
    case QMetaType::Bool:
        text = v.toBool() ? "t" : "f";
        break;
    case QMetaType::Double:
        text = QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    default:
        text = v.toString().toUtf8();
        break;
    }
    for (const char c : std::as_const(text)) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
}

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

Error errorOf(PGconn* conn, const PGresult* result, const QString& sql)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = QString::fromLatin1(state ? state : "");
    QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return Error(text, sql, code, faultOf(Dialect::PostgreSQL, code, text));
}

// Runs statements without parameters; throws on any failure.
Result run(PGconn* conn, const QString& sql, ExecStatusType expected = PGRES_COMMAND_OK)
{
    Result r(PQexec(conn, sql.toUtf8().constData()));
    if (!r || PQresultStatus(r.get()) != expected)
        throw errorOf(conn, r.get(), sql);
    return r;
}

QString lower(const QString& s)
{
    return s.toLower();
}

} // namespace

bool BatchInsert::isBulk(const Database& database)
{
    return database.dialect() == Dialect::PostgreSQL && database.batchWrites();
}

BatchInsert::BatchInsert(Database& database, const QString& insertSql, FailureHandler onFailure,
                         QStringList addColumns)
    : m_db(database), m_query(database.prepare(insertSql)), m_onFailure(std::move(onFailure)),
      m_add(std::move(addColumns))
{
    const StatementAnalysis& a = m_query.m_st->analysis;
    m_bulk = isBulk(database) && !a.tables.isEmpty() && !a.uses.isEmpty() &&
             (m_add.isEmpty() || !database.primaryKey(a.tables.first()).isEmpty()) &&
             std::all_of(a.uses.begin(), a.uses.end(), [](const PlaceholderUse& u) { return u.write; }) &&
             valuesArePlaceholders(insertSql);
}

BatchInsert::~BatchInsert() = default;

void BatchInsert::add()
{
    const qsizetype row = m_added++;
    if (!m_bulk) {
        runOne(row);
        return;
    }
    m_pending.append({row, m_query.m_st->values, m_query.m_st->bindError});
    m_query.m_st->values.clear();
    m_query.m_st->bindError.clear();
    if (m_pending.size() >= kMaxPending)
        flush();
}

void BatchInsert::finish()
{
    if (!m_pending.isEmpty())
        flush();
}

void BatchInsert::flush()
{
    // Staged rows live until the commit: a batch outside a transaction
    // gets one of its own.
    Transaction transaction(m_db);
    if (!flushBulk())
        flushRowByRow();
    m_pending.clear();
    transaction.commit();
}

void BatchInsert::flushRowByRow()
{
    for (const Pending& p : std::as_const(m_pending)) {
        m_query.m_st->values = p.values;
        m_query.m_st->bindError = p.bindError;
        runOne(p.row);
    }
}

void BatchInsert::runOne(qsizetype row)
{
    const QHash<QString, QVariant> values = m_query.m_st->values;
    TryResult r = m_query.tryExec();
    if (!r && r.duplicateKey && !m_add.isEmpty() && !m_db.primaryKey(m_query.m_st->analysis.tables.first()).isEmpty()) {
        // Add to the stored row: the added columns and the key by their
        // own placeholders.
        if (!m_addTo) {
            QStringList sets, where;
            const QString table = m_query.m_st->analysis.tables.first();
            const QStringList key = m_db.primaryKey(table);
            for (const PlaceholderUse& u : m_query.m_st->analysis.uses) {
                if (m_add.contains(u.column))
                    sets << QStringLiteral("%1 = %1 + :%2").arg(u.column, u.placeholder);
                else if (key.contains(u.column))
                    where << QStringLiteral("%1 = :%2").arg(u.column, u.placeholder);
            }
            m_addTo.emplace(m_db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                             .arg(table, sets.join(u", "), where.join(u" AND "))));
        }
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            m_addTo->bindValue(it.key(), it.value());
        r = m_addTo->tryExec();
        if (r && m_addTo->rowsAffected() < 1)
            r = TryResult{false, false, QStringLiteral("nenhuma linha alterada")};
    }
    if (!r)
        m_onFailure(row, r);
}

bool BatchInsert::flushBulk()
{
    const QString& sql = m_query.sql();
    const StatementAnalysis& a = m_query.m_st->analysis;
    const QString table = a.tables.first();
    QStringList columns;
    for (const PlaceholderUse& u : a.uses)
        columns << u.column;
    const QStringList key = m_db.primaryKey(table);
    PGconn* conn = m_db.postgresConnection();
    if (!conn)
        throw Error(QStringLiteral("A conexão PostgreSQL não está disponível para gravação em lote."), sql);

    const QString stage = QStringLiteral("zarcovia_stage_%1_%2").arg(lower(table)).arg(qHash(sql, 0), 0, 16);
    const qint64 first = g_stageRow.fetchAndAddRelaxed(m_pending.size()) + 1;
    const QString cols = columns.join(u", ");

    // A row the layer refused never reaches the server; the rest are staged
    // with their row number.
    QByteArray data;
    data.reserve(m_pending.size() * 160);
    QList<qsizetype> refused;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        const Pending& p = m_pending.at(i);
        if (!p.bindError.isEmpty()) {
            refused.append(i);
            continue;
        }
        data += QByteArray::number(first + i);
        for (const PlaceholderUse& u : a.uses) {
            data += '\t';
            appendCopyValue(data, p.values.value(u.placeholder));
        }
        data += '\n';
    }

    m_db.ensureOpen();
    // The staging table is made once per connection; the notice that it is
    // there already would go to the program's stderr.
    run(conn, QStringLiteral("SAVEPOINT ZARCOVIA_BULK; SET LOCAL client_min_messages = warning; CREATE TEMP TABLE IF NOT EXISTS %1 ON COMMIT DELETE ROWS AS "
                             "SELECT 0::bigint AS zs_n, %2 FROM %3 WITH NO DATA")
                  .arg(stage, cols, table));
    // Undoes the batch on a row's own fault and reports it row by row.
    // Any other fault leaves through flush()'s transaction, which dooms the file's.
    const auto undo = [&](const Error& e) {
        if (!e.isDataFault())
            throw e;
        run(conn, QStringLiteral("ROLLBACK TO SAVEPOINT ZARCOVIA_BULK; RELEASE SAVEPOINT ZARCOVIA_BULK"));
        return false;
    };

    const QString copy = QStringLiteral("COPY %1 (zs_n, %2) FROM STDIN").arg(stage, cols);
    try {
        run(conn, copy, PGRES_COPY_IN);
        for (qsizetype at = 0; at < data.size(); at += kCopyChunk) {
            const int n = int(std::min(kCopyChunk, data.size() - at));
            if (PQputCopyData(conn, data.constData() + at, n) != 1)
                throw errorOf(conn, nullptr, copy);
        }
        if (PQputCopyEnd(conn, nullptr) != 1)
            throw errorOf(conn, nullptr, copy);
        std::optional<Error> failed;
        while (PGresult* raw = PQgetResult(conn)) {
            Result r(raw);
            if (PQresultStatus(raw) != PGRES_COMMAND_OK && !failed)
                failed = errorOf(conn, raw, copy);
        }
        if (failed)
            throw *failed;
    } catch (const Error& e) {
        return undo(e);
    }

    // The rows not written: every later row of the batch with the key of
    // an earlier one (numbered past 1 in its key), and those whose key the
    // insert did not return. Both are hashed, not searched row by row.
    const QString range = QStringLiteral("zs_n >= %1").arg(first);
    QString written;
    if (key.isEmpty()) {
        written = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4 ORDER BY zs_n")
                      .arg(table, cols, stage, range);
    } else if (!m_add.isEmpty()) {
        // Rows of one key add up in the batch (the first row's other
        // columns stand), then add to a stored row of that key.
        QStringList select, sets;
        for (const QString& c : columns) {
            select << (m_add.contains(c) ? QStringLiteral("SUM(%1) OVER k AS %1").arg(c) : c);
        }
        for (const QString& c : m_add)
            sets << QStringLiteral("%1 = %2.%1 + EXCLUDED.%1").arg(c, table);
        const QString keys = key.join(u", ");
        written = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM (SELECT zs_n, %6, row_number() OVER k AS zs_k "
                                 "FROM %3 WHERE %4 WINDOW k AS (PARTITION BY %5 ORDER BY zs_n ROWS BETWEEN "
                                 "UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)) s WHERE zs_k = 1 ORDER BY zs_n "
                                 "ON CONFLICT (%5) DO UPDATE SET %7")
                      .arg(table, cols, stage, range, keys, select.join(u", "), sets.join(u", "));
    } else {
        QStringList sameKey;
        for (const QString& k : key)
            sameKey << QStringLiteral("i.%1 = s.%1").arg(k);
        const QString keys = key.join(u", ");
        written = QStringLiteral("WITH s AS (SELECT zs_n, %2, row_number() OVER (PARTITION BY %5 ORDER BY zs_n) AS zs_k "
                                 "FROM %3 WHERE %4), "
                                 "ins AS (INSERT INTO %1 (%2) SELECT %2 FROM s WHERE zs_k = 1 ORDER BY zs_n "
                                 "ON CONFLICT DO NOTHING RETURNING %5) "
                                 "SELECT s.zs_n FROM s WHERE zs_k > 1 OR NOT EXISTS (SELECT 1 FROM ins i WHERE %6) "
                                 "ORDER BY s.zs_n")
                      .arg(table, cols, stage, range, keys, sameKey.join(u" AND "));
    }
    QList<qsizetype> duplicates;
    try {
        const bool reports = !key.isEmpty() && m_add.isEmpty();
        const Result r = run(conn, written, reports ? PGRES_TUPLES_OK : PGRES_COMMAND_OK);
        for (int i = 0, n = reports ? PQntuples(r.get()) : 0; i < n; ++i)
            duplicates.append(qsizetype(QByteArray(PQgetvalue(r.get(), i, 0)).toLongLong() - first));
        run(conn, QStringLiteral("RELEASE SAVEPOINT ZARCOVIA_BULK"));
    } catch (const Error& e) {
        return undo(e);
    }

    // In row order, as the rows would have failed one by one.
    qsizetype d = 0;
    for (qsizetype i = 0, r = 0; i < m_pending.size(); ++i) {
        if (r < refused.size() && refused.at(r) == i) {
            ++r;
            m_onFailure(m_pending.at(i).row, TryResult{false, false, m_pending.at(i).bindError});
        } else if (d < duplicates.size() && duplicates.at(d) == i) {
            ++d;
            m_onFailure(m_pending.at(i).row,
                        TryResult{false, true, QStringLiteral("duplicate key value violates unique constraint")});
        }
    }
    return true;
}

} // namespace db
