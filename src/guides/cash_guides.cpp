/*
 * Reads guide data for display and writes nothing. CashGuides lists a company's closed guides
 * (status "F") in a date range and, for one guide number, its crew exchanges from RECTROCA and its
 * revenue by fare section from RECRECEI joined to RECSECAO. ChangeLog offers the user codes for a
 * filter and lists PROALTERA entries filtered by user and dates. Each method prepares, binds and
 * reads one statement on the shared database reference.
 */
#include "guides/cash_guides.h"

#include "guides/messages.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

using namespace Qt::StringLiterals;

namespace guides {

CashGuides::CashGuides(db::Database& database, QString company) : m_db(database), m_company(std::move(company)) {}

// A blank company or an invalid bound date returns an empty list without querying; the dates bound
// inclusively on both ends.
std::vector<CashGuides::Guide> CashGuides::list(const QDate& from, const QDate& to, Order order)
{
    std::vector<Guide> rows;
    if (m_company.trimmed().isEmpty() || !from.isValid() || !to.isValid())
        return rows;
    // Indexed by the Order enum's position, so the enum and this array must keep the same order
    // and count.
    static const QString orders[] = {u"G_EMP, G_SIT, G_DAT, G_TUR, G_NUM"_s, u"G_EMP, G_SIT, G_DAT, G_NUM"_s,
                                     u"G_EMP, G_SIT, G_DAT, G_LIN"_s, u"G_EMP, G_SIT, G_DAT, G_CAR"_s};
    auto q = m_db.prepare(u"SELECT G_EMP, G_SIT, G_DAT, G_TUR, G_NUM, G_LIN, G_CAR FROM RECGUIAS WHERE G_EMP = :emp "
                          u"AND G_SIT = :sit AND G_DAT >= :d1 AND G_DAT <= :d2 ORDER BY "_s
                          + orders[int(order)]);
    q.bind(u":emp"_s, m_company).bind(u":sit"_s, u"F"_s).bind(u":d1"_s, from).bind(u":d2"_s, to).exec();
    while (q.next())
        rows.push_back({q.integer(u"G_TUR"_s), q.integer(u"G_NUM"_s), q.text(u"G_LIN"_s), q.text(u"G_CAR"_s)});
    return rows;
}

// Rows are picked by company and guide number only, ordered by date, vehicle and start time.
std::vector<CashGuides::Exchange> CashGuides::exchanges(qint64 guide)
{
    std::vector<Exchange> rows;
    auto q = m_db.prepare(u"SELECT T_EMP, T_DAT, T_LIN, T_CAR, T_HIN, T_HFI, T_CHO, T_PAS, T_VIA, T_MOT, T_COB "
                          u"FROM RECTROCA WHERE T_EMP = :emp AND T_NUM = :num ORDER BY T_EMP, T_DAT, T_CAR, T_HIN"_s);
    q.bind(u":emp"_s, m_company).bind(u":num"_s, guide).exec();
    while (q.next())
        rows.push_back({q.text(u"T_LIN"_s), q.text(u"T_CAR"_s), q.text(u"T_HIN"_s), q.text(u"T_HFI"_s),
                        q.text(u"T_CHO"_s), q.text(u"T_MOT"_s), q.text(u"T_COB"_s), q.integer(u"T_PAS"_s),
                        q.integer(u"T_VIA"_s)});
    return rows;
}

// Sections without a matching RECSECAO row are left out by the inner join. The totals are summed
// from the sections as they are read.
CashGuides::Revenue CashGuides::revenue(qint64 guide)
{
    Revenue r;
    auto q = m_db.prepare(u"SELECT R_EMP, R_DAF, R_SEC, S_DES, R_QTD, R_VLR FROM RECRECEI JOIN RECSECAO ON S_COD = R_SEC "
                          u"WHERE R_EMP = :emp AND R_NUM = :num ORDER BY R_EMP, R_DAF, R_SEC"_s);
    q.bind(u":emp"_s, m_company).bind(u":num"_s, guide).exec();
    while (q.next()) {
        Section s{q.integer(u"R_SEC"_s), q.integer(u"R_QTD"_s), q.text(u"S_DES"_s), q.money(u"R_VLR"_s)};
        r.totalQuantity += s.quantity;
        r.totalValue += s.value;
        r.sections.push_back(s);
    }
    return r;
}

// The "all users" label comes first, so index 0 means no user filter.
QStringList ChangeLog::users()
{
    QStringList out{msg::allUsers.toString()};
    auto q = m_db.prepare(u"SELECT U_COD FROM USUARIOS ORDER BY U_COD"_s);
    q.exec();
    while (q.next())
        out << q.text(u"U_COD"_s);
    return out;
}

// Each filter is added only when given: a trimmed non-empty user, a valid change date, a valid
// guide date. The binds below repeat the same tests, so every placeholder in the statement gets a
// value.
std::vector<ChangeLog::Entry> ChangeLog::list(const QString& user, const QDate& changedOn, const QDate& guideDate,
                                              Order order)
{
    // Six orderings, one per ChangeLog::Order value in enum order.
    static const QString orders[] = {u"A_USU, A_HJ1"_s, u"A_HJ1, A_HJ2"_s, u"A_HJ2, A_USU"_s,
                                     u"A_CAR, A_DAT"_s, u"A_DAT, A_HOR"_s, u"A_HOR, A_USU"_s};
    QStringList where;
    if (!user.trimmed().isEmpty())
        where << u"A_USU = :usu"_s;
    if (changedOn.isValid())
        where << u"A_HJ1 = :hj1"_s;
    if (guideDate.isValid())
        where << u"A_DAT = :dat"_s;
    auto q = m_db.prepare(u"SELECT A_USU, A_HJ1, A_HJ2, A_EMP, A_CAR, A_DAT, A_HOR, A_PAS1, A_PAS2 FROM PROALTERA"_s
                          + (where.isEmpty() ? QString() : u" WHERE "_s + where.join(u" AND "_s)) + u" ORDER BY "_s
                          + orders[int(order)]);
    if (!user.trimmed().isEmpty())
        q.bind(u":usu"_s, user.trimmed());
    if (changedOn.isValid())
        q.bind(u":hj1"_s, changedOn);
    if (guideDate.isValid())
        q.bind(u":dat"_s, guideDate);
    q.exec();
    std::vector<Entry> rows;
    while (q.next())
        rows.push_back({q.text(u"A_USU"_s), q.text(u"A_HJ2"_s), q.text(u"A_EMP"_s), q.text(u"A_CAR"_s),
                        q.text(u"A_HOR"_s), q.date(u"A_HJ1"_s), q.date(u"A_DAT"_s), q.integer(u"A_PAS1"_s),
                        q.integer(u"A_PAS2"_s)});
    return rows;
}

} // namespace guides
