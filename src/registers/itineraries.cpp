/*
 * Reads and edits the ordered stop lists of lines in M2M_LINHA_PONTOS, one list per line and
 * direction, and lists the lines and stops a screen chooses from. itinerary shows one direction
 * through inner joins with LINHAS, M2MPONTO and M2MTIPO, while nextPosition reads the bare table.
 * append finds the next position and inserts within one inTransaction call, and remove deletes a
 * single row matched on all four of its fields.
 */
#include "registers/itineraries.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "registers/register_list.h"

using namespace Qt::StringLiterals;

namespace registers {

Itineraries::Itineraries(db::Database& db) : m_db(db) {}

QStringList Itineraries::lineTitles()
{
    return {u"ID"_s, u"CÓDIGO"_s, u"DESCRIÇÃO"_s};
}

QStringList Itineraries::stopTitles()
{
    return {u"CÓDIGO"_s, u"DESCRIÇÃO"_s, u"TIPO"_s};
}

QStringList Itineraries::itineraryTitles()
{
    return {u"SEQ"_s, u"PONTO"_s, u"DESCRIÇÃO"_s, u"TIPO"_s};
}

QList<ItineraryLine> Itineraries::lines(int column)
{
    // One ORDER BY for each title of lineTitles(), in the same order.
    static const QStringList orders = {u"L_CODM"_s, u"L_DESC2"_s, u"L_DESC1"_s};
    auto q = m_db.prepare(
        detail::ordered(u"SELECT L_CODM, L_DESC2, L_DESC1 FROM LINHAS WHERE L_CODM > 0"_s, orders, column));
    q.exec();
    QList<ItineraryLine> out;
    while (q.next())
        out.append({q.integer(u"L_CODM"_s), q.text(u"L_DESC2"_s), q.text(u"L_DESC1"_s)});
    return out;
}

QList<ItineraryStop> Itineraries::stops(int column)
{
    // The third order is the type code P_TIP, not the type text T_DES that is shown, so stops sort
    // by the code of their type.
    static const QStringList orders = {u"P_COD"_s, u"P_DES"_s, u"P_TIP"_s};
    auto q = m_db.prepare(detail::ordered(
        u"SELECT P_COD, P_DES, T_DES FROM M2MPONTO JOIN M2MTIPO ON T_COD = P_TIP"_s, orders, column));
    q.exec();
    QList<ItineraryStop> out;
    while (q.next())
        out.append({q.integer(u"P_COD"_s), q.text(u"P_DES"_s), q.text(u"T_DES"_s)});
    return out;
}

QList<ItineraryRow> Itineraries::itinerary(qint64 line, QChar direction)
{
    // LP_LIN is fixed by the WHERE, so ordering by LP_LIN, LP_SEQ amounts to ordering by position
    // alone.
    auto q = m_db.prepare(u"SELECT LP_LIN, LP_SEN, LP_SEQ, LP_PON, P_DES, T_DES FROM M2M_LINHA_PONTOS "
                          u"JOIN LINHAS ON L_CODM = LP_LIN JOIN M2MPONTO ON P_COD = LP_PON "
                          u"JOIN M2MTIPO ON T_COD = P_TIP "
                          u"WHERE LP_LIN = :lin AND LP_SEN = :sen ORDER BY LP_LIN, LP_SEQ"_s);
    q.bind(u":lin"_s, line).bind(u":sen"_s, QString(direction)).exec();
    QList<ItineraryRow> out;
    while (q.next()) {
        ItineraryRow r;
        r.line = q.integer(u"LP_LIN"_s);
        // The direction comes from the argument, which the WHERE makes equal to LP_SEN.
        r.direction = direction;
        r.position = q.integer(u"LP_SEQ"_s);
        r.stop = q.integer(u"LP_PON"_s);
        r.description = q.text(u"P_DES"_s);
        r.type = q.text(u"T_DES"_s);
        out.append(r);
    }
    return out;
}

qint64 Itineraries::nextPosition(qint64 line, QChar direction)
{
    // Over the table itself: rows the joins hide still hold their positions.
    auto q = m_db.prepare(u"SELECT MAX(LP_SEQ) AS HIGHEST FROM M2M_LINHA_PONTOS WHERE LP_LIN = :lin AND LP_SEN = :sen"_s);
    q.bind(u":lin"_s, line).bind(u":sen"_s, QString(direction)).exec();
    // Stored positions 1, 2 and 5 give 6: gaps left by remove are not filled.
    return (q.next() ? q.integer(u"HIGHEST"_s) : 0) + 1;
}

qint64 Itineraries::append(qint64 line, QChar direction, qint64 stop)
{
    qint64 position = 0;
    // Reading the highest position and inserting happen inside the same inTransaction call.
    // position is declared outside the lambda so that the value found there can be returned.
    detail::inTransaction(m_db, [&] {
        position = nextPosition(line, direction);
        auto q = m_db.prepare(u"INSERT INTO M2M_LINHA_PONTOS (LP_LIN, LP_SEN, LP_SEQ, LP_PON) "
                              u"VALUES (:lin, :sen, :seq, :pon)"_s);
        q.bind(u":lin"_s, line)
            .bind(u":sen"_s, QString(direction))
            .bind(u":seq"_s, position)
            .bind(u":pon"_s, stop)
            .exec();
    });
    return position;
}

void Itineraries::remove(const ItineraryRow& row)
{
    detail::inTransaction(m_db, [&] {
        // Position and stop both take part in the match, since one stop may appear at several
        // positions of a direction. The other rows keep their positions, which leaves a gap.
        auto q = m_db.prepare(u"DELETE FROM M2M_LINHA_PONTOS WHERE LP_LIN = :lin AND LP_SEN = :sen "
                              u"AND LP_SEQ = :seq AND LP_PON = :pon"_s);
        q.bind(u":lin"_s, row.line)
            .bind(u":sen"_s, QString(row.direction))
            .bind(u":seq"_s, row.position)
            .bind(u":pon"_s, row.stop)
            .exec();
    });
}

} // namespace registers
