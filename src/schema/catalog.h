#pragma once

#include "platform/db/column_catalog.h"
#include "schema/schema_script.h"

#include <QStringList>
#include <memory>

namespace schema {

struct TableDefinition {
    QString name;
    QList<db::ColumnInfo> columns;   // physical order
    QStringList primaryKey;
};

struct IndexDefinition {
    QString name;
    QString table;
    QStringList columns;
};

// Reads table and index definitions out of a script's statements.
std::optional<TableDefinition> parseCreateTable(const ScriptStatement& st);
std::optional<IndexDefinition> parseCreateIndex(const ScriptStatement& st);
// "ALTER TABLE T ADD COL TYPE" -> the added column.
std::optional<db::ColumnInfo> parseAddColumn(const ScriptStatement& st);

QList<TableDefinition> tablesOf(const QString& script);
QList<IndexDefinition> indexesOf(const QString& script);

// Every column of the built-in scripts, as the database layer needs them.
std::shared_ptr<const db::ColumnCatalog> builtInCatalog();

} // namespace schema
