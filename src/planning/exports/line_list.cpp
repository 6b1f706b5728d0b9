/*
 * Keeps the lines register in a hash keyed by L_CODM, read once, and lets the exports look an
 * entry up by a trip's line text.
 */
#include "planning/exports/line_list.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

using namespace Qt::StringLiterals;

namespace planning {

LineList LineList::read(db::Database& database)
{
    LineList list;
    auto q = database.prepare(u"SELECT L_CODM, L_DESC1, L_DESC2 FROM LINHAS"_s);
    q.exec();
    while (q.next())
        list.add(int(q.integer(u"L_CODM"_s)), {q.text(u"L_DESC1"_s), q.text(u"L_DESC2"_s)});
    return list;
}

const LineList::Entry* LineList::find(const QString& tripLine) const
{
    bool ok = false;
    // The trip line is trimmed and read as a number, so " 12" finds code 12. Text that is not a
    // number, such as "A1", gives nullptr.
    const int code = tripLine.trimmed().toInt(&ok);
    if (!ok)
        return nullptr;
    const auto it = m_entries.constFind(code);
    return it == m_entries.constEnd() ? nullptr : &it.value();
}

QString LineList::officialNumber(const QString& tripLine) const
{
    const Entry* e = find(tripLine);
    // Falls back to the trip line unchanged when no entry matches.
    return e ? e->desc2.left(5) : tripLine;
}

} // namespace planning
