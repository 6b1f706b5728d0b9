/*
 * Builds a WHERE clause in call order and binds its values. Each condition method appends SQL text
 * that uses a generated placeholder, and records the value under that name. bind then hands every
 * recorded value to a prepared query. rangeBound turns a typed bound into its stored form before
 * range compares it.
 */
#include "reports/query_filter.h"

#include "platform/db/query.h"
#include "reports/request.h"
#include "session/text_helpers.h"

using namespace Qt::StringLiterals;

namespace reports {

namespace {

bool allDigits(const QString& s)
{
    // An empty text is not all digits, so an empty vehicle bound stays empty and adds no clause.
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

QString rangeBound(RangeKind kind, const QString& typed)
{
    const QString t = typed.trimmed();
    switch (kind) {
    case RangeKind::Text:
        return t;
    case RangeKind::Vehicle:
        // The vehicle picker hands back the ticketing number unpadded, the
        // movement tables hold it zero-filled: compare like with like.
        return allDigits(t) ? session::text::zeroFill(t, 10) : t;
    case RangeKind::Crew:
        return t.isEmpty() ? t : session::text::zeroFill(t, 10);
    case RangeKind::Card:
        // A card field holding only its mask means no bound.
        return onlyMask(t) ? QString() : t;
    case RangeKind::Number: {
        if (t.isEmpty())
            return t;
        bool ok = false;
        // Parsing normalises the bound, so " 0042" becomes "42". A non-number throws before any
        // clause is added.
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            throw RequestError(u"\"%1\" não é um número válido."_s.arg(t));
        return QString::number(n);
    }
    }
    return t;
}

QString QueryFilter::placeholder(Value value)
{
    // The name comes from how many values exist so far (:f0, then :f1), so names are unique within
    // one filter.
    QString name = u":f%1"_s.arg(m_values.size());
    m_values.emplace_back(name, std::move(value));
    return name;
}

QueryFilter& QueryFilter::equals(const QString& column, const QString& value)
{
    m_clauses << column + u" = "_s + placeholder(value);
    return *this;
}

QueryFilter& QueryFilter::equals(const QString& column, const QDate& day)
{
    m_clauses << column + u" = "_s + placeholder(day);
    return *this;
}

QueryFilter& QueryFilter::period(const QString& column, const QDate& from, const QDate& to)
{
    m_clauses << column + u" >= "_s + placeholder(from);
    m_clauses << column + u" <= "_s + placeholder(to);
    return *this;
}

QueryFilter& QueryFilter::lines(const QString& column, const QStringList& lineIds)
{
    // An empty id list adds no clause, which leaves every line in.
    if (lineIds.isEmpty())
        return *this;
    QStringList terms;
    for (const QString& id : lineIds)
        terms << column + u" = "_s + placeholder(id);
    m_clauses << u"("_s + terms.join(u" OR "_s) + u")"_s;
    return *this;
}

QueryFilter& QueryFilter::range(const QString& column, RangeKind kind, const QString& first, const QString& last)
{
    const auto side = [&](const QString& typed, const QString& op) {
        const QString bound = rangeBound(kind, typed);
        if (bound.isEmpty())
            return;
        // Number bounds are bound as integers so the column compares numerically. The other kinds
        // are bound as text.
        const QString name = kind == RangeKind::Number ? placeholder(bound.toLongLong()) : placeholder(bound);
        m_clauses << column + op + name;
    };
    side(first, u" >= "_s);
    side(last, u" <= "_s);
    return *this;
}

QString QueryFilter::where() const
{
    return empty() ? QString() : u" WHERE "_s + sql();
}

void QueryFilter::bind(db::Query& query) const
{
    // std::visit calls the query.bind overload for whichever type the value holds: QString, QDate
    // or qint64.
    for (const auto& [name, value] : m_values)
        std::visit([&](const auto& v) { query.bind(name, v); }, value);
}

} // namespace reports
