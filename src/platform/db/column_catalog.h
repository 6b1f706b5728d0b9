#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace db {

enum class ColumnType { Char, Varchar, Integer, Numeric, Date, Timestamp, Other };

struct ColumnInfo {
    QString table;      // upper case
    QString name;       // upper case
    ColumnType type = ColumnType::Other;
    int width = 0;      // characters for CHAR/VARCHAR, precision for numbers
    int scale = 0;
    bool notNull = false;
};

// The columns of the tables the system knows, as its schema script declares
// them. The database layer uses it to give CHAR(n) values the same stored
// form on every server (padded to n) and to read them back alike.
class ColumnCatalog {
public:
    void addColumn(ColumnInfo column);   // appended in physical order; a repeat is ignored

    const ColumnInfo* column(QStringView table, QStringView column) const;
    // The column of that name when every table that has one agrees on its
    // type and width (so the table need not be known); otherwise null.
    const ColumnInfo* columnAnywhere(QStringView column) const;

    bool hasTable(QStringView table) const;
    QStringList tables() const { return m_tableOrder; }
    QList<ColumnInfo> columns(QStringView table) const;

private:
    QHash<QString, QList<ColumnInfo>> m_tables;
    QStringList m_tableOrder;
    QHash<QString, QList<QString>> m_tablesByColumn;
};

} // namespace db
