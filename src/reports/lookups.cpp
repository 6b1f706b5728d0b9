/*
 * Provides the lookups the listings use. People caches an employee row per crew code, so each code
 * is queried at most once per People object. lineLabel maps a numeric line code through the line
 * cache. hoursMinutes formats a duration.
 */
#include "reports/lookups.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/line_cache.h"

using namespace Qt::StringLiterals;

namespace reports {

People::People(db::Database& db, QString integrationCompany) : m_db(db), m_company(std::move(integrationCompany)) {}

QString registrationOf(const QString& crewCode)
{
    // This skips the first four characters and takes the next six. A shorter code yields fewer
    // characters or none.
    return crewCode.mid(4, 6);
}

Person People::find(const QString& crewCode)
{
    if (crewCode.trimmed().isEmpty() || crewCode == u"0000000000"_s)
        return {};
    const auto known = m_known.constFind(crewCode);
    if (known != m_known.constEnd())
        return *known;
    auto q = m_db.prepare(u"SELECT FP_COD, FP_NOM FROM FOLFUNCI WHERE FP_EMP = :emp AND FP_COD = :cod"_s);
    q.bind(u":emp"_s, m_company).bind(u":cod"_s, registrationOf(crewCode)).exec();
    Person p;
    if (q.next())
        p = {q.text(u"FP_COD"_s), q.text(u"FP_NOM"_s)};
    // A code with no employee row is cached as a blank Person too, so it is not queried again.
    m_known.insert(crewCode, p);
    return p;
}

QString lineLabel(const session::LineCache& cache, const QString& lineCode)
{
    bool ok = false;
    const int number = lineCode.trimmed().toInt(&ok);
    if (ok && cache.lineOf(number))
        return cache.label(number);
    return lineCode;
}

QString hoursMinutes(qint64 minutes)
{
    // For example, 1485 minutes is 24 hours and 45 minutes, giving "24:45".
    return u"%1:%2"_s.arg(minutes / 60).arg(minutes % 60, 2, 10, QChar(u'0'));
}

} // namespace reports
