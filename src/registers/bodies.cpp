/*
 * Reads and writes MANCARCE, the vehicle bodies, for the register screens. list and find read
 * rows, and checkSave refuses a body before it is written. insert, update and remove each run
 * inside detail::inTransaction. The area is kept to one decimal throughout: find rounds it when
 * reading, and insert and update round it when binding.
 */
#include "registers/bodies.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "registers/messages.h"

using namespace Qt::StringLiterals;

namespace registers {

Bodies::Bodies(db::Database& db) : m_db(db) {}

QList<ListColumn> Bodies::columns() const
{
    return {{u"CÓDIGO"_s, false}, {u"MARCA"_s, false}, {u"MODELO"_s, false}, {u"LOT"_s, true}, {u"ÁREA"_s, true}};
}

QList<ListRow> Bodies::list(int column)
{
    static const QStringList orders = {u"A_CO"_s, u"A_MA"_s, u"A_MO"_s, u"A_LOT"_s, u"A_ARE"_s};
    auto q = m_db.prepare(detail::ordered(u"SELECT A_CO, A_MA, A_MO, A_LOT, A_ARE FROM MANCARCE"_s, orders, column));
    q.exec();
    QList<ListRow> rows;
    while (q.next()) {
        ListRow row;
        row.cells << q.text(u"A_CO"_s) << q.text(u"A_MA"_s) << q.text(u"A_MO"_s) << detail::numberCell(q, u"A_LOT"_s)
                  << (q.isNull(u"A_ARE"_s) ? QString() : q.money(u"A_ARE"_s).format(u"#,##0.0"));
        // The code is both the key and the picked value, left as stored with no padding.
        row.key = row.pick = row.cells.at(0);
        rows.append(row);
    }
    return rows;
}

std::optional<Body> Bodies::find(const QString& code)
{
    auto q = m_db.prepare(u"SELECT A_CO, A_MA, A_MO, A_LOT, A_ARE FROM MANCARCE WHERE A_CO = :co"_s);
    q.bind(u":co"_s, code).exec();
    if (!q.next())
        return std::nullopt;
    return Body{q.text(u"A_CO"_s), q.text(u"A_MA"_s), q.text(u"A_MO"_s), q.integer(u"A_LOT"_s),
                q.money(u"A_ARE"_s).rounded(1)};
}

std::optional<Refusal> Bodies::checkSave(const Body& b) const
{
    // Seats are checked first, so a body that lacks both seats and area is refused for the seats
    // alone. Each refusal carries its own tag, "lot" or "are".
    if (b.seats <= 0)
        return Refusal{msg::bodySeats.toString(), u"lot"_s};
    // The area must be above a default-constructed db::Money.
    if (b.area <= db::Money())
        return Refusal{msg::bodyArea.toString(), u"are"_s};
    return std::nullopt;
}

void Bodies::insert(const Body& b)
{
    detail::inTransaction(m_db, [&] {
        // The leading column is named differently from site to site.
        const QStringList columns = detail::positionalColumns(
            m_db, u"MANCARCE"_s, 6, {{2, u"A_CO"}, {3, u"A_MA"}, {4, u"A_MO"}, {5, u"A_LOT"}, {6, u"A_ARE"}});
        auto q = m_db.prepare(detail::positionalInsert(u"MANCARCE"_s, columns));
        // The placeholders :v1 to :v6 follow the six positions requested. Position 1, the one
        // given no name, gets "001", and the rest get the body's fields in column order.
        q.bind(u":v1"_s, u"001"_s)
            .bind(u":v2"_s, b.code)
            .bind(u":v3"_s, b.make)
            .bind(u":v4"_s, b.model)
            .bind(u":v5"_s, b.seats)
            .bind(u":v6"_s, b.area.rounded(1))
            .exec();
    });
}

void Bodies::update(const Body& b)
{
    detail::inTransaction(m_db, [&] {
        auto q = m_db.prepare(u"UPDATE MANCARCE SET A_MA = :ma, A_MO = :mo, A_LOT = :lot, A_ARE = :are "
                              u"WHERE A_CO = :co"_s);
        // The code is only the WHERE key, so an update keeps the body's code.
        q.bind(u":ma"_s, b.make)
            .bind(u":mo"_s, b.model)
            .bind(u":lot"_s, b.seats)
            .bind(u":are"_s, b.area.rounded(1))
            .bind(u":co"_s, b.code)
            .exec();
    });
}

void Bodies::remove(const QString& code)
{
    detail::inTransaction(m_db, [&] {
        auto q = m_db.prepare(u"DELETE FROM MANCARCE WHERE A_CO = :co"_s);
        q.bind(u":co"_s, code).exec();
    });
}

} // namespace registers
