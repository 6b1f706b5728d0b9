#pragma once

#include "platform/db/column_catalog.h"
#include "platform/db/statement_analysis.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>

struct sqlite3_stmt;

namespace db {

// A value QtSql would bind as NULL: its null strings and dates included.
bool isNullValue(const QVariant& v);

// Internal to the database layer: one statement text and its Qt query,
// prepared lazily against the current connection.
struct PreparedStatement {
    PreparedStatement() = default;
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;
    ~PreparedStatement() { finalizeNative(); }

    QString sql;
    StatementAnalysis analysis;
    QHash<QString, ColumnInfo> columnOf;   // placeholder -> column it stands for
    QHash<QString, bool> writes;           // placeholder -> value is stored
    std::optional<QSqlQuery> query;        // reset when the connection closes
    bool inUse = false;
    QHash<QString, QVariant> values;
    QString bindError;                     // a value the layer refused, reported at exec
    // Result column name -> index, filled on first read after each exec:
    // QSqlQuery::record() builds every field each time it is asked.
    mutable QHash<QString, int> fieldIndex;

    // SQLite writes go through the C interface: QtSql's per-row work costs
    // several times what the engine needs for a row. Reset after each run,
    // finalized before the connection closes.
    bool nativeWrite = false;              // INSERT, UPDATE or DELETE on SQLite
    sqlite3_stmt* native = nullptr;
    QHash<QString, int> nativeIndex;       // placeholder -> parameter number
    int nativeChanges = 0;
    void finalizeNative();
};

} // namespace db
