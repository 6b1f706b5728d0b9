/*
 * Maintains the M2MPONTO stop rows and the stop-type choices from M2MTIPO. typeItems reads the
 * types once and fills both the item list and a code-to-item hash. list calls it first so the hash
 * can turn each P_TIP into a type description. Inserts go by column position after the live
 * table's layout is checked, while update and delete name their columns.
 */
#include "registers/stops.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "registers/messages.h"
#include "session/text_helpers.h"

using namespace Qt::StringLiterals;

namespace registers {

Stops::Stops(db::Database& db) : m_db(db) {}

const QStringList& Stops::typeItems()
{
    // Cached after the first call, so types added to M2MTIPO later are not seen by this object. An
    // empty table still caches an empty list, because m_types becomes engaged either way.
    if (!m_types) {
        auto q = m_db.prepare(u"SELECT T_COD, T_DES FROM M2MTIPO ORDER BY T_COD"_s);
        q.exec();
        QStringList items;
        while (q.next()) {
            // The code is padded to three characters, which is what typeOfItem reads back from the
            // item's first three characters.
            const QString item = session::text::padBlank(QString::number(q.integer(u"T_COD"_s)), 3) + q.text(u"T_DES"_s);
            items << item;
            m_typeByCode.insert(q.integer(u"T_COD"_s), item);
        }
        m_types = items;
    }
    return *m_types;
}

qint64 Stops::typeOfItem(const QString& item)
{
    // Trims the padding before converting; text that is not a number gives 0.
    return item.left(3).trimmed().toLongLong();
}

QString Stops::descriptionOfItem(const QString& item)
{
    return item.mid(4);
}

QList<ListColumn> Stops::columns() const
{
    return {{u"CÓDIGO"_s, true}, {u"DESCRIÇÃO"_s, false}, {u"TIPO"_s, false}};
}

QList<ListRow> Stops::list(int column)
{
    // Called only so that m_typeByCode is filled before rows are mapped.
    typeItems();
    static const QStringList orders = {u"P_COD"_s, u"P_DES"_s, u"P_TIP"_s};
    auto q = m_db.prepare(detail::ordered(u"SELECT P_COD, P_DES, P_TIP FROM M2MPONTO"_s, orders, column));
    q.exec();
    QList<ListRow> rows;
    while (q.next()) {
        ListRow row;
        // A NULL P_TIP, or a code with no M2MTIPO row, gives an empty item and so an empty type
        // cell.
        const QString type = q.isNull(u"P_TIP"_s) ? QString() : m_typeByCode.value(q.integer(u"P_TIP"_s));
        row.cells << detail::numberCell(q, u"P_COD"_s) << q.text(u"P_DES"_s) << descriptionOfItem(type);
        // The stop code serves as both the key and the picked value.
        row.key = row.pick = row.cells.at(0);
        rows.append(row);
    }
    return rows;
}

std::optional<Stop> Stops::find(qint64 code)
{
    auto q = m_db.prepare(u"SELECT P_COD, P_DES, P_TIP FROM M2MPONTO WHERE P_COD = :cod"_s);
    q.bind(u":cod"_s, code).exec();
    if (!q.next())
        return std::nullopt;
    Stop s{q.integer(u"P_COD"_s), q.text(u"P_DES"_s), std::nullopt};
    if (!q.isNull(u"P_TIP"_s))
        s.type = q.integer(u"P_TIP"_s);
    return s;
}

std::optional<Refusal> Stops::checkSave(const Stop& s) const
{
    // Only a missing type is refused; code and description are not checked here.
    if (!s.type)
        return Refusal{msg::stopType.toString(), u"tip"_s};
    return std::nullopt;
}

void Stops::insert(const Stop& s)
{
    detail::inTransaction(m_db, [&] {
        // The second column is not this system's; it only gets the type too.
        const QStringList columns = detail::positionalColumns(m_db, u"M2MPONTO"_s, 4,
                                                               {{1, u"P_COD"}, {3, u"P_DES"}, {4, u"P_TIP"}});
        auto q = m_db.prepare(detail::positionalInsert(u"M2MPONTO"_s, columns));
        // Positions 1, 3 and 4 are checked above; the type is written to position 2 as well. An
        // unset type is written as 0.
        q.bind(u":v1"_s, s.code)
            .bind(u":v2"_s, s.type.value_or(0))
            .bind(u":v3"_s, s.description)
            .bind(u":v4"_s, s.type.value_or(0))
            .exec();
    });
}

void Stops::update(const Stop& s)
{
    detail::inTransaction(m_db, [&] {
        auto q = m_db.prepare(u"UPDATE M2MPONTO SET P_DES = :des, P_TIP = :tip WHERE P_COD = :cod"_s);
        // Names its columns, so no layout check is needed; only P_DES and P_TIP change.
        q.bind(u":des"_s, s.description).bind(u":tip"_s, s.type.value_or(0)).bind(u":cod"_s, s.code).exec();
    });
}

void Stops::remove(qint64 code)
{
    detail::inTransaction(m_db, [&] {
        auto q = m_db.prepare(u"DELETE FROM M2MPONTO WHERE P_COD = :cod"_s);
        q.bind(u":cod"_s, code).exec();
    });
}

} // namespace registers
