/*
 * Records column descriptions under upper-cased table names, keeping the order in which tables
 * first appear. A second index maps each column name to the tables that hold it. Every lookup
 * upper-cases its arguments, so names match regardless of case.
 */
#include "platform/db/column_catalog.h"

namespace db {

void ColumnCatalog::addColumn(ColumnInfo column)
{
    column.table = column.table.toUpper();
    column.name = column.name.toUpper();
    auto& list = m_tables[column.table];
    // A table joins the order list only with its first column, so each table appears once, in
    // first-seen order.
    if (list.isEmpty() && !m_tableOrder.contains(column.table))
        m_tableOrder.append(column.table);
    // A column already listed for the table is ignored. The first description stands, and the
    // reverse index never lists the table twice for that name.
    for (const auto& c : list)
        if (c.name == column.name)
            return;
    m_tablesByColumn[column.name].append(column.table);
    list.append(std::move(column));
}

const ColumnInfo* ColumnCatalog::column(QStringView table, QStringView column) const
{
    const auto it = m_tables.constFind(table.toString().toUpper());
    if (it == m_tables.constEnd())
        return nullptr;
    const QString name = column.toString().toUpper();
    for (const auto& c : *it)
        if (c.name == name)
            return &c;
    return nullptr;
}

const ColumnInfo* ColumnCatalog::columnAnywhere(QStringView column) const
{
    const QString name = column.toString().toUpper();
    const auto it = m_tablesByColumn.constFind(name);
    if (it == m_tablesByColumn.constEnd() || it->isEmpty())
        return nullptr;
    // A bare name gets an answer only when every table agrees on type, width and scale. If the
    // column is CHAR(8) in one table and CHAR(10) in another, the result is nullptr.
    const ColumnInfo* first = this->column(it->first(), name);
    for (const auto& t : *it) {
        const ColumnInfo* c = this->column(t, name);
        if (!c || c->type != first->type || c->width != first->width || c->scale != first->scale)
            return nullptr;
    }
    return first;
}

bool ColumnCatalog::hasTable(QStringView table) const
{
    return m_tables.contains(table.toString().toUpper());
}

QList<ColumnInfo> ColumnCatalog::columns(QStringView table) const
{
    // An unknown table gives an empty list.
    return m_tables.value(table.toString().toUpper());
}

} // namespace db
