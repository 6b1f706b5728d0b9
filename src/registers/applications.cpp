/*
 * Reads and writes the APLICACOES table for the register screens. list feeds the generic list with
 * one row per record, and find loads one record by code. insert, update and remove each run their
 * statement inside detail::inTransaction. The two flags are stored as the texts "S" and "N" and
 * turned back into booleans when read.
 */
#include "registers/applications.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/text_helpers.h"

using namespace Qt::StringLiterals;

namespace registers {
namespace {

// Writes a flag as "S" or "N". find reads any other stored text, a blank one included, as false.
QString flag(bool on)
{
    return on ? u"S"_s : u"N"_s;
}

} // namespace

Applications::Applications(db::Database& db) : m_db(db) {}

QList<ListColumn> Applications::columns() const
{
    return {{u"CÓDIGO"_s, true}, {u"DESCRIÇÃO"_s, false}, {u"GRATUIDADE"_s, false}, {u"VT"_s, false}};
}

QList<ListRow> Applications::list(int column)
{
    // There is one entry per column of columns(), in the same sequence, and detail::ordered
    // receives the chosen column's index into this list.
    static const QStringList orders = {u"A_COD"_s, u"A_DESC"_s, u"A_GRAT"_s, u"A_VT"_s};
    auto q = m_db.prepare(detail::ordered(u"SELECT A_COD, A_DESC, A_GRAT, A_VT FROM APLICACOES"_s, orders, column));
    q.exec();
    QList<ListRow> rows;
    while (q.next()) {
        ListRow row;
        row.cells << detail::numberCell(q, u"A_COD"_s) << q.text(u"A_DESC"_s) << q.text(u"A_GRAT"_s)
                  << q.text(u"A_VT"_s);
        // The code cell is the row's key, and zero-filled to width 3 it becomes the value returned
        // when the row is picked.
        row.key = row.cells.at(0);
        row.pick = session::text::zeroFill(row.key, 3);
        rows.append(row);
    }
    return rows;
}

std::optional<Application> Applications::find(qint64 code)
{
    auto q = m_db.prepare(u"SELECT A_COD, A_DESC, A_GRAT, A_VT FROM APLICACOES WHERE A_COD = :cod"_s);
    q.bind(u":cod"_s, code).exec();
    if (!q.next())
        return std::nullopt;
    // A flag is true only when the stored text is exactly "S".
    return Application{q.integer(u"A_COD"_s), q.text(u"A_DESC"_s), q.text(u"A_GRAT"_s) == u"S",
                       q.text(u"A_VT"_s) == u"S"};
}

void Applications::insert(const Application& a)
{
    detail::inTransaction(m_db, [&] {
        auto q = m_db.prepare(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT, A_VT) VALUES (:cod, :des, :gra, :vt)"_s);
        q.bind(u":cod"_s, a.code)
            .bind(u":des"_s, a.description)
            .bind(u":gra"_s, flag(a.gratuity))
            .bind(u":vt"_s, flag(a.voucher))
            .exec();
    });
}

void Applications::update(const Application& a)
{
    detail::inTransaction(m_db, [&] {
        // The code appears only in the WHERE clause, so update can never change a record's code.
        auto q = m_db.prepare(u"UPDATE APLICACOES SET A_DESC = :des, A_GRAT = :gra, A_VT = :vt WHERE A_COD = :cod"_s);
        q.bind(u":des"_s, a.description)
            .bind(u":gra"_s, flag(a.gratuity))
            .bind(u":vt"_s, flag(a.voucher))
            .bind(u":cod"_s, a.code)
            .exec();
    });
}

void Applications::remove(qint64 code)
{
    detail::inTransaction(m_db, [&] {
        auto q = m_db.prepare(u"DELETE FROM APLICACOES WHERE A_COD = :cod"_s);
        q.bind(u":cod"_s, code).exec();
    });
}

} // namespace registers
