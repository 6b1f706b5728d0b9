/*
 * Builds the SQL text of a card-use investigation, each function returning one statement whose
 * named parameters (:emp, :d1, :d2, :n, :i1, :i2, :seq) the caller binds. Finding builders wrap a
 * source query carrying an RN column in store(), which writes its RN = 1 rows into PROTEMP_INVEST
 * under a criterion number and leaves rows already there untouched. Group criteria come in pairs:
 * a count query and a findings query built on the same grouping subquery with the same :n
 * threshold. cardsFound, countsByCriterion and deleteFindings read or clear the findings of one
 * company and period.
 */
#include "investigation/criteria_sql.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace investigation::sql {
namespace {

// The select in store() lists its columns in this exact order, and the MERGE branch splits this
// string on ", " to build VALUES, so that separator must stay exactly as written.
const QString Columns = u"I_EMPR, I_DAT1, I_DAT2, I_SEQU, I_CART, I_TSN, I_DAT, I_HOR, I_VEI, I_LIN, I_MOT, "
                        u"I_COB, I_SEN, I_APL"_s;
// The MERGE branch matches on these six columns, so a finding whose key is already stored is not
// inserted again.
const QString Key[] = {u"I_EMPR"_s, u"I_DAT1"_s, u"I_DAT2"_s, u"I_SEQU"_s, u"I_CART"_s, u"I_TSN"_s};

// A date parameter where the server must be told its type (a select list).
QString dateParam(db::Dialect d, const QString& name)
{
    // PostgreSQL and Firebird get an explicit cast; every other dialect gets the bare parameter.
    switch (d) {
    case db::Dialect::PostgreSQL: return u"CAST(:"_s + name + u" AS DATE)"_s;
    case db::Dialect::Firebird: return u"CAST(:"_s + name + u" AS TIMESTAMP)"_s;
    default: return u":"_s + name;
    }
}

// SQLite gets SUBSTR; every other dialect gets the standard SUBSTRING … FROM … FOR form.
QString firstCharacter(db::Dialect d, const QString& column)
{
    if (d == db::Dialect::SQLite)
        return u"SUBSTR("_s + column + u", 1, 1)"_s;
    return u"SUBSTRING("_s + column + u" FROM 1 FOR 1)"_s;
}

// Seconds from a fixed day to a use's date and time; only differences
// matter, so the origin is arbitrary.
QString secondsOf(db::Dialect d, const QString& date, const QString& time)
{
    // part(from) reads two characters at 1-based position `from` of an "hh:mm:ss" time, so 1, 4
    // and 7 give hours, minutes and seconds; "07:30:15" on the origin day yields 7*3600 + 30*60 +
    // 15 = 27015.
    const auto part = [&](int from) {
        const QString f = QString::number(from);
        return d == db::Dialect::SQLite ? u"CAST(SUBSTR("_s + time + u", "_s + f + u", 2) AS INTEGER)"_s
                                        : u"CAST(SUBSTRING("_s + time + u" FROM "_s + f + u" FOR 2) AS INTEGER)"_s;
    };
    QString days;
    // Each branch counts whole days from its dialect's origin, and the result multiplies that
    // count by 86400.
    switch (d) {
    case db::Dialect::PostgreSQL: days = u"("_s + date + u" - DATE '2000-01-01')"_s; break;
    case db::Dialect::Firebird: days = u"(CAST("_s + date + u" AS DATE) - DATE '2000-01-01')"_s; break;
    default: days = u"CAST(JULIANDAY("_s + date + u") - 2451544.5 AS INTEGER)"_s; break;
    }
    return days + u" * 86400 + "_s + part(1) + u" * 3600 + "_s + part(4) + u" * 60 + "_s + part(7);
}

// Stores the rows of `source` (columns I_EMPR, I_CART … I_APL and RN) whose
// RN is 1 under `seq`; a row already there stays as it is.
QString store(db::Dialect d, const QString& source, int seq)
{
    // I_DAT1 and I_DAT2 come from :i1 and :i2, and I_SEQU is the literal `seq`, so all rows from
    // one call share those three key values.
    const QString select = u"SELECT s.I_EMPR, "_s + dateParam(d, u"i1"_s) + u" AS I_DAT1, "_s
                           + dateParam(d, u"i2"_s) + u" AS I_DAT2, "_s + QString::number(seq)
                           + u" AS I_SEQU, s.I_CART, s.I_TSN, s.I_DAT, s.I_HOR, s.I_VEI, s.I_LIN, s.I_MOT, "
                             u"s.I_COB, s.I_SEN, s.I_APL FROM ("_s
                           + source + u") s WHERE s.RN = 1"_s;
    // SQLite and PostgreSQL ignore conflicting rows; the default branch (Firebird and others) uses
    // MERGE, inserting only when no row matches on Key.
    switch (d) {
    case db::Dialect::SQLite:
        return u"INSERT OR IGNORE INTO PROTEMP_INVEST ("_s + Columns + u") "_s + select;
    case db::Dialect::PostgreSQL:
        return u"INSERT INTO PROTEMP_INVEST ("_s + Columns + u") "_s + select + u" ON CONFLICT DO NOTHING"_s;
    default: {
        QStringList on, values;
        for (const QString& k : Key)
            on << u"t."_s + k + u" = n."_s + k;
        for (const QString& c : Columns.split(u", "_s))
            values << u"n."_s + c;
        return u"MERGE INTO PROTEMP_INVEST t USING ("_s + select + u") n ON ("_s + on.join(u" AND "_s)
               + u") WHEN NOT MATCHED THEN INSERT ("_s + Columns + u") VALUES ("_s + values.join(u", "_s)
               + u")"_s;
    }
    }
}

// The card uses of the period as findings; of two uses of a card with one
// transaction number the first in date and time is kept (RN 1).
QString usesAsFindings(const QString& from, const QString& where)
{
    // COALESCE folds a missing transaction number into 0, so a card's uses without one form a
    // single partition and only its earliest is kept. `where` is appended as is, so a non-empty
    // value must begin with " AND".
    return u"SELECT u.PU_EMP AS I_EMPR, u.PU_CAR AS I_CART, COALESCE(u.PU_TSN, 0) AS I_TSN, u.PU_DAT AS I_DAT, "
           u"u.PU_HOR AS I_HOR, u.PU_VEI AS I_VEI, u.PU_LIN AS I_LIN, u.PU_MOT AS I_MOT, u.PU_COB AS I_COB, "
           u"u.PU_SEN AS I_SEN, u.PU_APL AS I_APL, "
           u"ROW_NUMBER() OVER (PARTITION BY u.PU_CAR, COALESCE(u.PU_TSN, 0) ORDER BY u.PU_DAT, u.PU_HOR) AS RN "
           u"FROM "_s
           + from + u" WHERE u.PU_EMP = :emp AND u.PU_DAT BETWEEN :d1 AND :d2"_s + where;
}

// A use of the period that can be counted: a card number, and an
// application other than 100.
QString countedUses(const QString& alias)
{
    const QString a = alias + u'.';
    // The IS NULL test keeps uses without an application, which the <> comparison alone would
    // drop.
    return a + u"PU_EMP = :emp AND "_s + a + u"PU_DAT BETWEEN :d1 AND :d2 AND "_s + a + u"PU_CAR <> '' AND ("_s + a
           + u"PU_APL IS NULL OR "_s + a + u"PU_APL <> "_s + QString::number(ExcludedApplication) + u')';
}

// One row per date, card and application with more than :n counted uses; `applications` is inlined
// as an IN list. A date and card repeat once per application, which is why dayGroupFindings takes
// DISTINCT.
QString dayGroups(const QString& applications)
{
    QString where = countedUses(u"g"_s);
    if (!applications.isEmpty())
        where += u" AND g.PU_APL IN ("_s + applications + u')';
    return u"SELECT g.PU_DAT AS FD, g.PU_CAR AS FC FROM PROUTILI g WHERE "_s + where
           + u" GROUP BY g.PU_DAT, g.PU_CAR, g.PU_APL HAVING COUNT(*) > :n"_s;
}

QString crewColumn(Crew crew)
{
    return crew == Crew::Driver ? u"PU_MOT"_s : u"PU_COB"_s;
}

QString crewGroups(Crew crew)
{
    const QString c = u"g."_s + crewColumn(crew);
    // One row per crew member, card and application with more than :n counted uses.
    return u"SELECT "_s + c + u" AS FX, g.PU_CAR AS FC FROM PROUTILI g WHERE "_s + countedUses(u"g"_s) + u" AND "_s
           + c + u" <> '' AND "_s + c + u" <> '0000000000' GROUP BY "_s + c
           + u", g.PU_CAR, g.PU_APL HAVING COUNT(*) > :n"_s;
}

// Movement rows of cards above :n, numbered per card in date, time and
// vehicle order; `extra` restricts the rows (rejection codes).
QString numberedFindings(db::Dialect d, const QString& table, const QString& p, const QString& card,
                         const QString& switchColumn, const QString& extra, int seq)
{
    // Without a switch column, I_SEN is filled with a one-character blank so every source has the
    // same columns.
    const QString sen = switchColumn.isEmpty() ? u"CAST(' ' AS CHAR(1))"_s : firstCharacter(d, u"r."_s + switchColumn);
    const QString rowFilter = [&](const QString& a) {
        return a + p + u"EMP = :emp AND "_s + a + p + u"DAT BETWEEN :d1 AND :d2 AND "_s + a + card + u" <> ''"_s
               + (extra.isEmpty() ? QString() : u" AND "_s + a + extra);
    }(u"r."_s);
    // The grouping subquery repeats the row filter under alias c, so the card count over :n is
    // taken over the same rows that are stored.
    const QString groupFilter = QString(rowFilter).replace(u"r."_s, u"c."_s);
    // I_TSN is numbered per card, which makes each row's key distinct; RN is constant 1, so every
    // selected row reaches store().
    const QString source =
        u"SELECT r."_s + p + u"EMP AS I_EMPR, r."_s + card + u" AS I_CART, ROW_NUMBER() OVER (PARTITION BY r."_s + card
        + u" ORDER BY r."_s + p + u"DAT, r."_s + p + u"HOR, r."_s + p + u"CAR, r."_s + p + u"APL, r."_s + p
        + u"LIN, r."_s + p + u"MOT, r."_s + p + u"COB) AS I_TSN, r."_s + p + u"DAT AS I_DAT, r."_s + p
        + u"HOR AS I_HOR, r."_s + p + u"CAR AS I_VEI, r."_s + p + u"LIN AS I_LIN, r."_s + p + u"MOT AS I_MOT, r."_s
        + p + u"COB AS I_COB, "_s + sen + u" AS I_SEN, r."_s + p + u"APL AS I_APL, 1 AS RN FROM "_s + table
        + u" r WHERE "_s + rowFilter + u" AND r."_s + card + u" IN (SELECT c."_s + card + u" FROM "_s + table
        + u" c WHERE "_s + groupFilter + u" GROUP BY c."_s + card + u" HAVING COUNT(*) > :n)"_s;
    return store(d, source, seq);
}

} // namespace

QString dayGroupCount(db::Dialect, const QString& applications)
{
    return u"SELECT COUNT(*) AS N FROM ("_s + dayGroups(applications) + u") x"_s;
}

QString dayGroupFindings(db::Dialect d, const QString& applications, int seq)
{
    return store(d,
                 usesAsFindings(u"PROUTILI u JOIN (SELECT DISTINCT x.FD, x.FC FROM ("_s + dayGroups(applications)
                                    + u") x) f ON u.PU_DAT = f.FD AND u.PU_CAR = f.FC"_s,
                                {}),
                 seq);
}

QString spacingFindings(db::Dialect d)
{
    // T is each counted use's time in seconds, making gaps between uses plain subtractions.
    const QString timed = u"SELECT s.*, "_s + secondsOf(d, u"s.PU_DAT"_s, u"s.PU_HOR"_s)
                          + u" AS T FROM PROUTILI s WHERE "_s + countedUses(u"s"_s);
    // PT and NT are the card's previous and next use times; both are NULL at the ends of a card's
    // sequence, so that side of the test in `close` is not true.
    const QString paired = u"SELECT w.*, LAG(w.T) OVER (PARTITION BY w.PU_CAR ORDER BY w.T) AS PT, "
                           u"LEAD(w.T) OVER (PARTITION BY w.PU_CAR ORDER BY w.T) AS NT FROM ("_s
                           + timed + u") w"_s;
    // A use qualifies when it is less than :n seconds from the card's previous or next use.
    const QString close = u"(SELECT p.* FROM ("_s + paired + u") p WHERE p.T - p.PT < :n OR p.NT - p.T < :n) u"_s;
    // These findings are always stored under criterion 2.
    return store(d, usesAsFindings(close, {}), 2);
}

QString crewGroupCount(db::Dialect, Crew crew)
{
    return u"SELECT COUNT(*) AS N FROM ("_s + crewGroups(crew) + u") x"_s;
}

QString crewGroupFindings(db::Dialect d, Crew crew, int seq)
{
    return store(d,
                 usesAsFindings(u"PROUTILI u JOIN (SELECT DISTINCT x.FX, x.FC FROM ("_s + crewGroups(crew)
                                    + u") x) f ON u."_s + crewColumn(crew) + u" = f.FX AND u.PU_CAR = f.FC"_s,
                                {}),
                 seq);
}

QString timeOutFindings(db::Dialect d, int seq)
{
    return numberedFindings(d, u"PROTIMEO"_s, u"T_"_s, u"T_CARTAO"_s, u"T_SWI"_s, {}, seq);
}

QString rejectionFindings(db::Dialect d, const QString& codes, int seq)
{
    return numberedFindings(d, u"PROREJEI"_s, u"R_"_s, u"R_CARTAO"_s, {}, u"R_ERRO IN ("_s + codes + u')', seq);
}

QString cardsFound()
{
    return u"SELECT COUNT(DISTINCT I_CART) AS N FROM PROTEMP_INVEST WHERE I_EMPR = :emp AND I_DAT1 = :d1 "
           u"AND I_DAT2 = :d2 AND I_SEQU = :seq"_s;
}

QString countsByCriterion()
{
    // DISTINCT counts each card once per criterion, however many of its rows were stored.
    return u"SELECT x.I_SEQU, COUNT(*) AS N FROM (SELECT DISTINCT I_SEQU, I_CART FROM PROTEMP_INVEST "
           u"WHERE I_EMPR = :emp AND I_DAT1 = :d1 AND I_DAT2 = :d2) x GROUP BY x.I_SEQU"_s;
}

QString deleteFindings()
{
    // Removes the findings of every criterion for the company and period, whatever their I_SEQU.
    return u"DELETE FROM PROTEMP_INVEST WHERE I_EMPR = :emp AND I_DAT1 = :d1 AND I_DAT2 = :d2"_s;
}

} // namespace investigation::sql
