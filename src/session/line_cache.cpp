#include "session/line_cache.h"

#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/query.h"

namespace session {
namespace {

QString field(const QString& text, int width)
{
    return text.leftJustified(width, u' ', true);
}

// "4.5", "4", "0.25": the cache's tariff column carries no trailing
// zeros.
QString tariffText(db::Money tariff)
{
    QString t = tariff.toDecimalString(4);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t;
}

QString lineFrom(const db::Query& q)
{
    const QString group = q.text(QStringLiteral("L_GRUPO"));
    QString line;
    line.reserve(LineCache::LineWidth);
    line += field(QString::number(q.integer(QStringLiteral("L_CODM"))), 5);
    line += group.isEmpty() ? QChar(u' ') : group.at(0);
    line += field(q.text(QStringLiteral("L_DESC2")), 10);
    line += u' ';
    line += field(q.text(QStringLiteral("L_DESC1")), 40);
    line += u' ';
    line += field(tariffText(q.money(QStringLiteral("L_TARIFA"))), 10);
    return line;
}

} // namespace

LineCache LineCache::load(db::Database& database)
{
    QStringList lines;
    // Its own transaction, so that a line changed since the last login is
    // seen on Firebird too (a statement outside one keeps its first snapshot).
    db::Transaction t(database);
    {
        auto q = database.prepare(QStringLiteral("Select * from LINHAS"));
        q.exec();
        while (q.next())
            lines << lineFrom(q);
    }
    t.commit();
    return LineCache(std::move(lines));
}

std::optional<QString> LineCache::lineOf(int lineNumber) const
{
    for (const QString& line : m_lines) {
        bool ok = false;
        const int n = line.left(5).trimmed().toInt(&ok);
        if (ok && n == lineNumber)
            return line;
    }
    return std::nullopt;
}

QString LineCache::label(int lineNumber) const
{
    const auto line = lineOf(lineNumber);
    return line ? line->mid(6, 5) : QString();
}

} // namespace session
