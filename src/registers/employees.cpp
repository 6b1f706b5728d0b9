/*
 * Reads and writes FOLFUNCI rows for one integration company: every statement here binds the
 * stored company to FP_EMP, so rows of other companies are not listed, found, changed or deleted
 * through this object. list feeds the register grid with the registration number as row key and
 * the zero-filled FP_DET as the picked value. find loads one Employee, and insert, update and
 * remove each run one statement inside detail::inTransaction. The object keeps a reference to the
 * database, which must outlive it.
 */
#include "registers/employees.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/text_helpers.h"

using namespace Qt::StringLiterals;

namespace registers {

Employees::Employees(db::Database& db, QString integrationCompany)
    : m_db(db), m_company(std::move(integrationCompany))
{
}

QList<ListColumn> Employees::columns() const
{
    // Four titles, one for each cell that list() appends, in the same order.
    return {{u"EMPRESA"_s, false}, {u"REGISTRO"_s, false}, {u"NOME"_s, false}, {u"CARTÃO"_s, false}};
}

QList<ListRow> Employees::list(int column)
{
    // One ORDER BY for each column of columns(). The first two both order by registration number
    // within the company, since every listed row has the same company.
    static const QStringList orders = {u"FP_EMP, FP_COD"_s, u"FP_EMP, FP_COD"_s, u"FP_EMP, FP_NOM"_s,
                                       u"FP_EMP, FP_CARTAO"_s};
    auto q = m_db.prepare(detail::ordered(
        u"SELECT FP_EMP, FP_COD, FP_NOM, FP_CARTAO, FP_DET FROM FOLFUNCI WHERE FP_EMP = :emp"_s, orders, column));
    q.bind(u":emp"_s, m_company).exec();
    QList<ListRow> rows;
    while (q.next()) {
        ListRow row;
        row.cells << q.text(u"FP_EMP"_s) << q.text(u"FP_COD"_s) << q.text(u"FP_NOM"_s) << q.text(u"FP_CARTAO"_s);
        // The key is the registration number (cell 1), the same value that find, update and remove
        // take as code.
        row.key = row.cells.at(1);
        row.pick = session::text::zeroFill(q.text(u"FP_DET"_s), 10);
        rows.append(row);
    }
    return rows;
}

std::optional<Employee> Employees::find(const QString& code)
{
    auto q = m_db.prepare(u"SELECT FP_COD, FP_NOM, FP_CARTAO, FP_PIS FROM FOLFUNCI WHERE FP_EMP = :emp AND FP_COD = :cod"_s);
    q.bind(u":emp"_s, m_company).bind(u":cod"_s, code).exec();
    // Only the first matching row is read; no row gives an empty optional.
    if (!q.next())
        return std::nullopt;
    return Employee{q.text(u"FP_COD"_s), q.text(u"FP_NOM"_s), q.text(u"FP_CARTAO"_s), q.text(u"FP_PIS"_s)};
}

void Employees::insert(const Employee& e)
{
    detail::inTransaction(m_db, [&] {
        auto q = m_db.prepare(u"INSERT INTO FOLFUNCI (FP_EMP, FP_COD, FP_NOM, FP_CON, FP_CCU, FP_CBO, FP_FUN, "
                              u"FP_DET, FP_CARTAO, FP_PIS) VALUES (:emp, :cod, :nom, :con, :ccu, :cbo, :fun, :det, :car, :pis)"_s);
        // Fixed payroll values (the file import writes real ones); the crew
        // code is the registration number.
        q.bind(u":emp"_s, m_company)
            .bind(u":cod"_s, e.code)
            .bind(u":nom"_s, e.name)
            .bind(u":con"_s, u"00"_s)
            .bind(u":ccu"_s, u"1000000"_s)
            .bind(u":cbo"_s, u"000000"_s)
            .bind(u":fun"_s, u"001"_s)
            .bind(u":det"_s, e.code)
            .bind(u":car"_s, e.card)
            .bind(u":pis"_s, e.pis.isEmpty() ? std::nullopt : std::optional<QString>(e.pis))
            .exec();
    });
}

void Employees::update(const Employee& e)
{
    detail::inTransaction(m_db, [&] {
        // Only the name and card change; the PIS and the fixed payroll values written by insert
        // keep their stored values. When no row matches, the statement changes nothing.
        auto q = m_db.prepare(u"UPDATE FOLFUNCI SET FP_NOM = :nom, FP_CARTAO = :car WHERE FP_EMP = :emp AND FP_COD = :cod"_s);
        q.bind(u":nom"_s, e.name).bind(u":car"_s, e.card).bind(u":emp"_s, m_company).bind(u":cod"_s, e.code).exec();
    });
}

void Employees::remove(const QString& code)
{
    detail::inTransaction(m_db, [&] {
        auto q = m_db.prepare(u"DELETE FROM FOLFUNCI WHERE FP_EMP = :emp AND FP_COD = :cod"_s);
        q.bind(u":emp"_s, m_company).bind(u":cod"_s, code).exec();
    });
}

} // namespace registers
