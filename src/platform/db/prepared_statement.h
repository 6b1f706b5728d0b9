#pragma once

#include "platform/db/column_catalog.h"
#include "platform/db/statement_analysis.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {

// Internal to the database layer: one statement text and its Qt query,
// prepared lazily against the current connection.
struct PreparedStatement {
    QString sql;
    StatementAnalysis analysis;
    QHash<QString, ColumnInfo> columnOf;   // placeholder -> column it stands for
    QHash<QString, bool> writes;           // placeholder -> value is stored
    std::optional<QSqlQuery> query;        // reset when the connection closes
    bool inUse = false;
    QHash<QString, QVariant> values;
    QString bindError;                     // a value the layer refused, reported at exec
};

} // namespace db
