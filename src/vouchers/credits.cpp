/*
 * Reads and writes one company's rows of PRORESSARCIMENTO, keyed by company and date. Each call
 * opens its own transaction, and reads use the read intent. Insert and update both go through
 * write, so both bind the same four parameters and round the value to two places.
 */
#include "vouchers/credits.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vouchers {

std::vector<Credit> Credits::list(Order order)
{
    std::vector<Credit> credits;
    {
        // The transaction is scoped so it commits before the rows are sorted in memory.
        db::Transaction t(m_db, db::Database::Intent::Read);
        auto q = m_db.prepare(u"SELECT R_DAT, R_VLR, R_OBS FROM PRORESSARCIMENTO WHERE R_EMP = :emp ORDER BY R_DAT DESC"_s);
        q.bind(u":emp"_s, m_company);
        q.exec();
        while (q.next())
            credits.push_back({q.date(u"R_DAT"_s), q.money(u"R_VLR"_s), q.text(u"R_OBS"_s)});
        t.commit();
    }
    // Ordered here: values compare exactly as Money, remarks as the person reads them.
    if (order == Order::Value)
        std::stable_sort(credits.begin(), credits.end(), [](const Credit& a, const Credit& b) { return a.value < b.value; });
    else if (order == Order::Remarks)
        std::stable_sort(credits.begin(), credits.end(),
                         [](const Credit& a, const Credit& b) { return a.remarks < b.remarks; });
    return credits;
}

std::optional<Credit> Credits::find(const QDate& date)
{
    std::optional<Credit> found;
    db::Transaction t(m_db, db::Database::Intent::Read);
    {
        auto q = m_db.prepare(u"SELECT R_DAT, R_VLR, R_OBS FROM PRORESSARCIMENTO WHERE R_EMP = :emp AND R_DAT = :dat"_s);
        q.bind(u":emp"_s, m_company).bind(u":dat"_s, date);
        q.exec();
        // Only the first matching row is read.
        if (q.next())
            found = Credit{q.date(u"R_DAT"_s), q.money(u"R_VLR"_s), q.text(u"R_OBS"_s)};
    }
    t.commit();
    return found;
}

void Credits::insert(const Credit& credit)
{
    write(u"INSERT INTO PRORESSARCIMENTO (R_EMP, R_DAT, R_VLR, R_OBS) VALUES (:emp, :dat, :vlr, :obs)"_s, credit);
}

void Credits::update(const Credit& credit)
{
    // Company and date are only matched, never set, so update cannot move a credit to another
    // date. The affected row count is not checked here.
    write(u"UPDATE PRORESSARCIMENTO SET R_VLR = :vlr, R_OBS = :obs WHERE R_EMP = :emp AND R_DAT = :dat"_s, credit);
}

void Credits::write(const QString& sql, const Credit& credit)
{
    db::Transaction t(m_db);
    auto q = m_db.prepare(sql);
    // Both SQL texts use all four placeholders, so binding them all suits insert and update alike.
    q.bind(u":emp"_s, m_company).bind(u":dat"_s, credit.date).bind(u":vlr"_s, credit.value.rounded(2))
        .bind(u":obs"_s, credit.remarks);
    q.exec();
    t.commit();
}

void Credits::remove(const QDate& date)
{
    db::Transaction t(m_db);
    // The delete is limited to this company's row for that date.
    auto q = m_db.prepare(u"DELETE FROM PRORESSARCIMENTO WHERE R_EMP = :emp AND R_DAT = :dat"_s);
    q.bind(u":emp"_s, m_company).bind(u":dat"_s, date);
    q.exec();
    t.commit();
}

} // namespace vouchers
