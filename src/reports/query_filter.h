#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace db { class Query; }

namespace reports {

// How a range bound compares with the stored column.
enum class RangeKind {
    Text,          // as typed
    Vehicle,       // all digits: zero-filled to 10 as the movement tables store it
    Crew,          // zero-filled to 10
    Card,          // "99.99.99999999-9" as typed; only the mask means no bound
    Number,        // a numeric column (applications, error codes): compared as a number
};

// The stored form of a range bound; empty when the side has no bound.
// Throws RequestError for a Number bound that is not a whole number.
QString rangeBound(RangeKind kind, const QString& typed);

// The common composition of a report's WHERE clause, in the order the
// request adds the clauses (company, dates, lines, ranges), joined with AND.
// Column names come from the layouts' own code; every value is bound.
class QueryFilter {
public:
    QueryFilter& equals(const QString& column, const QString& value);
    QueryFilter& equals(const QString& column, const QDate& day);
    // Both days included.
    QueryFilter& period(const QString& column, const QDate& from, const QDate& to);
    // One parenthesised OR group of equalities; no clause for no ids.
    QueryFilter& lines(const QString& column, const QStringList& lineIds);
    // Column >= first and/or <= last for each side that has a bound.
    QueryFilter& range(const QString& column, RangeKind kind, const QString& first, const QString& last);

    bool empty() const { return m_clauses.isEmpty(); }
    // "A AND B AND …" (no WHERE keyword); empty when there is no clause.
    QString sql() const { return m_clauses.join(u" AND "); }
    // " WHERE A AND B …" or nothing.
    QString where() const;
    void bind(db::Query& query) const;

private:
    using Value = std::variant<QString, QDate, qint64>;
    QString placeholder(Value value);

    QStringList m_clauses;
    std::vector<std::pair<QString, Value>> m_values;
};

} // namespace reports
