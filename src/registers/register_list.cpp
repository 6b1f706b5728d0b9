/*
 * Helpers shared by the register classes: list queries with a fixed ORDER BY, number cells,
 * inserts into sibling tables by column position after a layout check, and work wrapped in its own
 * transaction.
 */
#include "registers/register_list.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "registers/messages.h"

namespace registers::detail {

QString ordered(const QString& select, const QStringList& orders, int column)
{
    // A column outside the list falls back to the first order: with three orders, column 5 or -1
    // sorts by orders[0].
    if (column < 0 || column >= orders.size())
        column = 0;
    return select + QStringLiteral(" ORDER BY ") + orders.at(column);
}

QString numberCell(const db::Query& q, const QString& column)
{
    if (q.isNull(column))
        return {};
    return QString::number(q.integer(column));
}

QStringList positionalColumns(db::Database& db, const QString& table, int count,
                              std::initializer_list<NamedPosition> named)
{
    const QStringList columns = db.liveColumns(table);
    // The count must match exactly, and each named column must stand at its 1-based position.
    // value() gives an empty string past the end, so a position beyond the live columns fails the
    // check.
    bool ok = columns.size() == count;
    for (const NamedPosition& n : named)
        ok = ok && columns.value(n.position - 1) == QString::fromUtf16(n.column);
    if (!ok)
        throw db::Error(msg::unexpectedColumns.toString().arg(table).arg(columns.size()).arg(columns.join(u", ")));
    return columns;
}

QString positionalInsert(const QString& table, const QStringList& columns)
{
    QStringList values;
    // Placeholders are numbered from 1 to match column positions; four columns give ":v1, :v2,
    // :v3, :v4".
    for (int i = 1; i <= columns.size(); ++i)
        values << QStringLiteral(":v%1").arg(i);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u", "), values.join(u", "));
}

void inTransaction(db::Database& db, const std::function<void()>& work)
{
    db::Transaction t(db);
    // commit is reached only when work returns; a throw skips it and goes on to the caller.
    work();
    t.commit();
}

} // namespace registers::detail
