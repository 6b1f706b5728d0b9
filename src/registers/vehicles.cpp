/*
 * Maintains MANCARRO vehicle rows for the vehicle register. It lists the rows joined with their
 * MANCARCE body and filtered to the integration company, looks vehicles up by fleet number, checks
 * them before saving, and inserts, updates and deletes them, each through detail::inTransaction.
 * Fixed name tables map the stored C_TFO and C_TFO2 numbers and C_CON letters to the texts the
 * screen shows. Each item from bodyItems carries the stored body code in its first three
 * characters, which insert and update cut back off into C_AMA. checkSave is separate: insert and
 * update write whatever they are given.
 */
#include "registers/vehicles.h"

#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "registers/messages.h"
#include "session/text_helpers.h"

using namespace Qt::StringLiterals;

namespace registers {
namespace {

// Written on insert into the sibling package's columns this system has no use for.
const QString k001 = u"001"_s;
// Written into both C_CFO and C_AFO on insert only; update leaves those columns as they are.
const QString kNoForm = u" -    "_s;

// A null QChar becomes an empty string rather than a '\0' character, so a vehicle with no
// condition stores an empty C_CON.
QString letter(QChar c)
{
    return c.isNull() ? QString() : QString(c);
}

// An index outside the list, including -1 for NULL, gives a single blank instead of failing: a
// C_TFO of 5 shows " ".
QString nameAt(const QStringList& names, qint64 i)
{
    return i >= 0 && i < names.size() ? names.at(int(i)) : u" "_s;
}

} // namespace

Vehicles::Vehicles(db::Database& db, QString integrationCompany)
    : m_db(db), m_company(std::move(integrationCompany))
{
}

const QStringList& Vehicles::typeNames()
{
    static const QStringList names = {u"Intermunicipal"_s, u"Municipal"_s, u"Apoio"_s};
    return names;
}

const QStringList& Vehicles::modelNames()
{
    static const QStringList names = {u"Convencional"_s, u"Convencional com ar"_s, u"Micro Onibus"_s,
                                      u"Micro Onibus com ar"_s, u"Rodoviário"_s};
    return names;
}

const QStringList& Vehicles::conditionNames()
{
    static const QStringList names = {u"Ativo"_s, u"Vendido"_s, u"Sucata"_s};
    return names;
}

// Matches the first letter of each name, so 'A' gives 0, 'V' gives 1 and 'S' gives 2. The match is
// case-sensitive, so 'a' or a null QChar gives -1.
int Vehicles::conditionIndex(QChar letter)
{
    for (int i = 0; i < conditionNames().size(); ++i)
        if (conditionNames().at(i).at(0) == letter)
            return i;
    return -1;
}

QList<ListColumn> Vehicles::columns() const
{
    return {{u"Nº ORDEM"_s, false}, {u"PLACA"_s, false}, {u"CHASSI"_s, false}, {u"BILHET"_s, true},
            {u"2ª ROLETA"_s, true}, {u"GPS"_s, true},    {u"TIPO"_s, false},   {u"MODELO"_s, false},
            {u"LOT"_s, true},       {u"ÁREA"_s, true}};
}

QList<ListRow> Vehicles::list(int column)
{
    // One entry per column, in columns() order, each led by C_EMP. The type and model orders add
    // C_COD so vehicles that share a type or model come out by fleet number.
    static const QStringList orders = {
        u"C_EMP, C_COD"_s, u"C_EMP, C_PLA"_s, u"C_EMP, C_CNU"_s, u"C_EMP, C_BIL"_s, u"C_EMP, C_BIL2"_s,
        u"C_EMP, C_GPS"_s, u"C_EMP, C_TFO, C_COD"_s, u"C_EMP, C_TFO2, C_COD"_s, u"C_EMP, A_LOT"_s,
        u"C_EMP, A_ARE"_s,
    };
    // The inner join drops vehicles whose C_AMA matches no MANCARCE row, and the WHERE keeps only
    // m_company's rows.
    auto q = m_db.prepare(detail::ordered(
        u"SELECT C_COD, C_PLA, C_CNU, C_BIL, C_BIL2, C_GPS, C_TFO, C_TFO2, A_LOT, A_ARE "
        u"FROM MANCARRO JOIN MANCARCE ON A_CO = C_AMA WHERE C_EMP = :emp"_s,
        orders, column));
    q.bind(u":emp"_s, m_company).exec();
    QList<ListRow> rows;
    while (q.next()) {
        ListRow row;
        // NULL numbers become empty cells; a NULL type or model is passed to nameAt as -1 and
        // shows as a blank.
        row.cells << q.text(u"C_COD"_s) << q.text(u"C_PLA"_s) << q.text(u"C_CNU"_s)
                  << detail::numberCell(q, u"C_BIL"_s) << detail::numberCell(q, u"C_BIL2"_s)
                  << detail::numberCell(q, u"C_GPS"_s)
                  << nameAt(typeNames(), q.isNull(u"C_TFO"_s) ? -1 : q.integer(u"C_TFO"_s))
                  << nameAt(modelNames(), q.isNull(u"C_TFO2"_s) ? -1 : q.integer(u"C_TFO2"_s))
                  << detail::numberCell(q, u"A_LOT"_s)
                  << (q.isNull(u"A_ARE"_s) ? QString() : q.money(u"A_ARE"_s).format(u"#,##0.0"));
        row.key = row.cells.at(0);
        // The picked value is the displayed ticketing cell, so it is empty when C_BIL is NULL.
        row.pick = row.cells.at(3);
        rows.append(row);
    }
    return rows;
}

QStringList Vehicles::bodyItems()
{
    // Read afresh on every call, with no cache of the kind Stops::typeItems keeps.
    auto q = m_db.prepare(u"SELECT A_CO, A_MA, A_MO FROM MANCARCE ORDER BY A_CO"_s);
    q.exec();
    QStringList items;
    using session::text::padBlank;
    // The code as stored (three characters), so an item's first three
    // characters are the C_AMA value.
    while (q.next())
        items << q.raw(u"A_CO"_s) + u' ' + padBlank(q.text(u"A_MA"_s), 20) + u' ' + padBlank(q.text(u"A_MO"_s), 20);
    return items;
}

std::optional<Vehicle> Vehicles::find(const QString& code)
{
    auto q = m_db.prepare(u"SELECT C_COD, C_PLA, C_CON, C_CNU, C_AMA, C_BIL, C_BIL2, C_GPS, C_TFO, C_TFO2, C_COR "
                          u"FROM MANCARRO WHERE C_COD = :cod"_s);
    q.bind(u":cod"_s, code).exec();
    if (!q.next())
        return std::nullopt;
    Vehicle v;
    v.code = q.text(u"C_COD"_s);
    v.plate = q.text(u"C_PLA"_s);
    const QString condition = q.text(u"C_CON"_s);
    // Only the first character of C_CON is kept. An empty value gives a null QChar, which letter()
    // writes back as empty.
    v.condition = condition.isEmpty() ? QChar() : condition.at(0);
    v.chassis = q.text(u"C_CNU"_s);
    // Read raw, like A_CO in bodyItems, so it lines up with an item's first three characters.
    v.body = q.raw(u"C_AMA"_s);
    v.ticketing = q.integer(u"C_BIL"_s);
    v.secondTurnstile = q.integer(u"C_BIL2"_s);
    v.gps = q.integer(u"C_GPS"_s);
    // NULL type and model become -1, the same value list() passes to nameAt for NULL.
    v.type = q.isNull(u"C_TFO"_s) ? -1 : int(q.integer(u"C_TFO"_s));
    v.model = q.isNull(u"C_TFO2"_s) ? -1 : int(q.integer(u"C_TFO2"_s));
    v.colour = q.text(u"C_COR"_s);
    return v;
}

QString Vehicles::mainNumberHolder(qint64 number)
{
    // Zero or a negative number means no main number, so no query runs and the result is empty.
    if (number <= 0)
        return {};
    // Searches all companies; if several vehicles share the number, the lowest C_COD is returned.
    auto q = m_db.prepare(u"SELECT C_COD FROM MANCARRO WHERE C_BIL = :bil ORDER BY C_COD"_s);
    q.bind(u":bil"_s, number).exec();
    return q.next() ? q.text(u"C_COD"_s) : QString();
}

std::optional<Refusal> Vehicles::checkSave(const Vehicle& v, bool update)
{
    if (v.body.trimmed().isEmpty())
        return Refusal{msg::vehicleBody.toString(), u"carr"_s};
    // A GPS id of 0 means none and is never checked, so any number of vehicles may hold 0.
    if (v.gps != 0) {
        // Every company's vehicles: the GPS service knows no companies.
        auto q = m_db.prepare(update ? u"SELECT C_COD FROM MANCARRO WHERE C_GPS = :gps AND C_COD <> :cod ORDER BY C_COD"_s
                                     : u"SELECT C_COD FROM MANCARRO WHERE C_GPS = :gps ORDER BY C_COD"_s);
        q.bind(u":gps"_s, v.gps);
        if (update)
            q.bind(u":cod"_s, v.code);
        q.exec();
        if (q.next())
            return Refusal{msg::gpsTaken.toString() + q.text(u"C_COD"_s), u"gps"_s};
    }
    return std::nullopt;
}

void Vehicles::insert(const Vehicle& v)
{
    detail::inTransaction(m_db, [&] {
        // Besides the vehicle's own values, C_EMP gets the integration company, C_LOT gets 0, and
        // the sibling package's columns get k001 or kNoForm.
        auto q = m_db.prepare(
            u"INSERT INTO MANCARRO (C_EMP, C_COD, C_PLA, C_CON, C_LOT, C_CMA, C_CNU, C_CFO, C_AMA, C_AFO, C_MFE, "
            u"C_MTR, C_BIL, C_BIL2, C_GPS, C_TFO, C_TFO2, C_COR) VALUES (:emp, :cod, :pla, :con, :lot, :cma, :cnu, "
            u":cfo, :ama, :afo, :mfe, :mtr, :bil, :bil2, :gps, :tfo, :tfo2, :cor)"_s);
        q.bind(u":emp"_s, m_company)
            .bind(u":cod"_s, v.code)
            .bind(u":pla"_s, v.plate)
            .bind(u":con"_s, letter(v.condition))
            .bind(u":lot"_s, 0)
            .bind(u":cma"_s, k001)
            .bind(u":cnu"_s, v.chassis)
            .bind(u":cfo"_s, kNoForm)
            .bind(u":ama"_s, v.body.left(3))
            .bind(u":afo"_s, kNoForm)
            .bind(u":mfe"_s, k001)
            .bind(u":mtr"_s, k001)
            .bind(u":bil"_s, v.ticketing)
            .bind(u":bil2"_s, v.secondTurnstile)
            .bind(u":gps"_s, v.gps)
            .bind(u":tfo"_s, v.type)
            .bind(u":tfo2"_s, v.model)
            .bind(u":cor"_s, v.colour)
            .exec();
    });
}

void Vehicles::update(const Vehicle& v)
{
    detail::inTransaction(m_db, [&] {
        // Matches on C_COD alone, so same-coded rows of other companies change too; C_EMP, C_LOT
        // and the sibling columns are not touched.
        auto q = m_db.prepare(u"UPDATE MANCARRO SET C_CON = :con, C_PLA = :pla, C_CNU = :cnu, C_AMA = :ama, "
                              u"C_BIL = :bil, C_BIL2 = :bil2, C_GPS = :gps, C_TFO = :tfo, C_TFO2 = :tfo2, "
                              u"C_COR = :cor WHERE C_COD = :cod"_s);
        q.bind(u":con"_s, letter(v.condition))
            .bind(u":pla"_s, v.plate)
            .bind(u":cnu"_s, v.chassis)
            .bind(u":ama"_s, v.body.left(3))
            .bind(u":bil"_s, v.ticketing)
            .bind(u":bil2"_s, v.secondTurnstile)
            .bind(u":gps"_s, v.gps)
            .bind(u":tfo"_s, v.type)
            .bind(u":tfo2"_s, v.model)
            .bind(u":cor"_s, v.colour)
            .bind(u":cod"_s, v.code)
            .exec();
    });
}

void Vehicles::remove(const QString& code)
{
    detail::inTransaction(m_db, [&] {
        // Deletes every row with this C_COD, whatever its company.
        auto q = m_db.prepare(u"DELETE FROM MANCARRO WHERE C_COD = :cod"_s);
        q.bind(u":cod"_s, code).exec();
    });
}

} // namespace registers
