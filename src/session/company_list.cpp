/*
 * Builds company-list entries and reads them back by fixed positions: the code in the first three
 * characters and the name from the fifth.
 */
#include "session/company_list.h"

namespace session {

QString companyEntry(qint64 code, const QString& name)
{
    // Truncation keeps the width fixed: 1 gives "1  ", while 1234 gives "123", which codeOf reads
    // back as 123.
    return QString::number(code).leftJustified(3, u' ', true) + u' ' + name;
}

std::optional<qint64> CompanyList::codeOf(const QString& entry)
{
    bool ok = false;
    const qint64 code = entry.left(3).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return code;
}

QString CompanyList::nameOf(const QString& entry)
{
    return entry.mid(4, 50).trimmed();
}

int CompanyList::indexOf(qint64 code) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (codeOf(m_entries[i]) == code)
            return i;
    return -1;
}

std::optional<QString> CompanyList::find(qint64 code) const
{
    const int i = indexOf(code);
    if (i < 0)
        return std::nullopt;
    return m_entries[i];
}

} // namespace session
