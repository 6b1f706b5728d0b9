#pragma once

#include "platform/db/query.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace db {

class Database;

// Many rows of one INSERT statement (named placeholders, one per column),
// each reported on its own when it fails, as Query::tryExec() would.
//
// On PostgreSQL the rows travel in bulk: COPY into a temporary table on the
// connection the Qt driver opened, then one INSERT … SELECT … ON CONFLICT DO
// NOTHING that tells which rows were not written (a duplicate of a stored
// row, or of an earlier row of the batch: the first one wins, as row by row).
// Should the batch meet any other fault of a row's own (a value its column
// cannot take), it is undone and the same rows go again one by one, so every
// failure is reported as the per-row path reports it. Elsewhere each row is
// run as it is added.
//
// Faults that are not the row's own throw Error, as Query::exec() does.
class BatchInsert {
public:
    // The failed row's position among the rows added, and why it failed.
    using FailureHandler = std::function<void(qsizetype row, const TryResult&)>;

    // With `addColumns`, a row whose key is there already adds those
    // columns to the stored row instead of failing (insert, else add);
    // where the layer knows no primary key (only PostgreSQL's is read) the
    // duplicate fails as without them.
    BatchInsert(Database& database, const QString& insertSql, FailureHandler onFailure,
                QStringList addColumns = {});
    ~BatchInsert();
    BatchInsert(const BatchInsert&) = delete;
    BatchInsert& operator=(const BatchInsert&) = delete;

    // The statement to bind the next row on; values bind as on any Query.
    Query& row() { return m_query; }
    // Takes the bound row (and runs it at once where there is no bulk path).
    void add();
    // Writes every pending row; failures reach the handler in row order.
    void finish();

    // Whether this connection writes batches in bulk.
    static bool isBulk(const Database& database);
    bool isBulk() const { return m_bulk; }

private:
    struct Pending {
        qsizetype row;
        QHash<QString, QVariant> values;
        QString bindError;
    };
    void flush();
    bool flushBulk();       // false: a row's fault, go row by row
    void flushRowByRow();
    void runOne(qsizetype row);   // the bound row on its own

    Database& m_db;
    Query m_query;
    FailureHandler m_onFailure;
    QStringList m_add;
    std::optional<Query> m_addTo;   // the per-row update of an additive batch
    bool m_bulk = false;
    qsizetype m_added = 0;
    QList<Pending> m_pending;
};

} // namespace db
