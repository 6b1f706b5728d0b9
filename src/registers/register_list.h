#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Database; class Query; }

namespace registers {

struct ListColumn {
    QString title;
    bool numeric = false;   // shown right-aligned
};

// One row of a register's list: the texts shown, the key a double-click
// puts into the key field, and the value handed back to a picker's caller.
struct ListRow {
    QStringList cells;
    QString key;
    QString pick;
};

// What every register screen lists: its columns, and its rows in the order
// a click on one of the column titles asks for.
class RegisterList {
public:
    virtual ~RegisterList() = default;
    virtual QList<ListColumn> columns() const = 0;
    // `column` counts from 0; one outside the columns takes the first order.
    // Throws db::Error.
    virtual QList<ListRow> list(int column) = 0;
};

// A change refused by a check: the message to show and the name of the
// control the person has to correct.
struct Refusal {
    QString message;
    QString field;
};

namespace detail {

// `select` followed by the ORDER BY of column `column` from a fixed list:
// never text from the person.
QString ordered(const QString& select, const QStringList& orders, int column);

// A number column as the grid shows it: empty for NULL.
QString numberCell(const db::Query& q, const QString& column);

// The columns of a sibling table filled by position, after checking that
// the live table has exactly `count` columns and that the ones this system
// names stand where it expects them (1-based). Throws db::Error otherwise.
struct NamedPosition {
    int position;
    const char16_t* column;
};
QStringList positionalColumns(db::Database& db, const QString& table, int count,
                              std::initializer_list<NamedPosition> named);

// "INSERT INTO t (c1, …) VALUES (:v1, …)" over the live column list.
QString positionalInsert(const QString& table, const QStringList& columns);

// Runs `work` in a transaction of its own: committed when it returns,
// rolled back when it throws (the error goes on to the caller).
void inTransaction(db::Database& db, const std::function<void()>& work);

} // namespace detail
} // namespace registers
