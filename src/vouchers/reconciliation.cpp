/*
 * Compares voucher money from three tables for one company: collection (PROVT_ARRECADACAO), garage
 * (PROVT) and reimbursement (PROVT_RESSARCIMENTO, whose value is the sum of VTR_VL1..3). totalize
 * builds per-day sums for a period, and breakdown splits one day's reimbursement by its other
 * date. differences rebuilds the day's rows in PROVT_TEMP, pairing collected guides with
 * reimbursements and deleting whatever agrees. currentDifferences then reads back what remains,
 * split into two lists. consult lists the raw rows of the first and third tables for a period,
 * optionally for one vehicle.
 */
#include "vouchers/reconciliation.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QHash>
#include <QMap>

using namespace Qt::StringLiterals;

namespace vouchers {
namespace {

using Sums = QMap<QDate, db::Money>;

// Sums of `value` per `dateColumn` over the period; column names come from
// the fixed texts below, never from input.
Sums sumsByDay(db::Database& database, const QString& sql, const QString& company, const QDate& from,
               const QDate& to, const QStringList& valueColumns, const QString& dateColumn)
{
    // Each row's value is the sum of its `valueColumns`, added under the row's date. Days without
    // rows get no key, so callers' value(day) yields a default Money.
    Sums sums;
    auto q = database.prepare(sql);
    q.bind(u":emp"_s, company).bind(u":d1"_s, from).bind(u":d2"_s, to);
    q.exec();
    while (q.next()) {
        db::Money v;
        for (const QString& c : valueColumns)
            v += q.money(c);
        sums[q.date(dateColumn)] += v;
    }
    return sums;
}

const QStringList kReimbursementValues = {u"VTR_VL1"_s, u"VTR_VL2"_s, u"VTR_VL3"_s};

// The date column appears three times through %1 and is one of two fixed names chosen by totalize.
QString reimbursementSql(const QString& dateColumn)
{
    return u"SELECT %1, VTR_VL1, VTR_VL2, VTR_VL3 FROM PROVT_RESSARCIMENTO WHERE VTR_EMP = :emp "
           u"AND %1 >= :d1 AND %1 <= :d2"_s.arg(dateColumn);
}

// VTR_SEQ is part of the key. An UPDATE that changes the sequence must therefore find the row by
// its old sequence.
const QString kTempKey = u"VTA_EMP = :emp AND VTA_DAT = :dat AND VTA_TUR = :tur AND VTA_CAR = :car "
                         u"AND VTA_NUM = :num AND VTR_SEQ = :seq"_s;

// The sequence is passed apart from `r` so that step 3 can bind the row's current sequence while
// `r` carries the new one.
void bindTempKey(db::Query& q, const QString& company, const MatchRow& r, const QString& sequence)
{
    q.bind(u":emp"_s, company)
        .bind(u":dat"_s, r.day)
        .bind(u":tur"_s, r.shift)
        .bind(u":car"_s, r.vehicle)
        .bind(u":num"_s, r.guide)
        .bind(u":seq"_s, sequence);
}

void insertTemp(db::Database& database, const QString& company, const MatchRow& r)
{
    auto q = database.prepare(u"INSERT INTO PROVT_TEMP (VTA_EMP, VTA_DAT, VTA_TUR, VTA_CAR, VTA_NUM, VTR_SEQ, "
                              u"VTR_PAG, VTA_VLR, VTR_VLR) VALUES (:emp, :dat, :tur, :car, :num, :seq, :pag, :vta, :vtr)"_s);
    bindTempKey(q, company, r, r.sequence);
    q.bind(u":pag"_s, r.paid).bind(u":vta"_s, r.collected).bind(u":vtr"_s, r.reimbursed);
    q.exec();
}

void deleteTemp(db::Database& database, const QString& company, const MatchRow& r)
{
    auto q = database.prepare(u"DELETE FROM PROVT_TEMP WHERE "_s + kTempKey);
    bindTempKey(q, company, r, r.sequence);
    q.exec();
}

// Read in vehicle, shift, guide and sequence order, so the two lists built from it keep that
// order.
std::vector<MatchRow> tempRows(db::Database& database, const QString& company, const QDate& day)
{
    std::vector<MatchRow> rows;
    auto q = database.prepare(u"SELECT VTA_DAT, VTA_TUR, VTA_CAR, VTA_NUM, VTR_SEQ, VTR_PAG, VTA_VLR, VTR_VLR "
                              u"FROM PROVT_TEMP WHERE VTA_EMP = :emp AND VTA_DAT = :dat "
                              u"ORDER BY VTA_CAR, VTA_TUR, VTA_NUM, VTR_SEQ"_s);
    q.bind(u":emp"_s, company).bind(u":dat"_s, day);
    q.exec();
    while (q.next())
        rows.push_back({q.date(u"VTA_DAT"_s), int(q.integer(u"VTA_TUR"_s)), q.text(u"VTA_CAR"_s),
                        q.integer(u"VTA_NUM"_s), q.text(u"VTR_SEQ"_s), q.date(u"VTR_PAG"_s),
                        q.money(u"VTA_VLR"_s), q.money(u"VTR_VLR"_s)});
    return rows;
}

} // namespace

QString weekdayShort(const QDate& day)
{
    static const QString names[7] = {u"Seg"_s, u"Ter"_s, u"Qua"_s, u"Qui"_s, u"Sex"_s, u"Sab"_s, u"Dom"_s};
    // Qt numbers weekdays 1 (Monday) to 7 (Sunday). A Sunday therefore gives names[6], "Dom".
    return names[day.dayOfWeek() - 1];
}

QString positiveCell(db::Money value)
{
    // Zero and negative values both give an empty cell. differenceCell shows negatives and blanks
    // only zero.
    return value > db::Money() ? value.format(u"#,##0.00") : QString();
}

QString differenceCell(db::Money value)
{
    return value.isZero() ? QString() : value.format(u"#,##0.00");
}

Totals totalize(db::Database& database, const QString& company, const QDate& from, const QDate& to,
                Reference reference, Difference difference)
{
    Totals totals;
    Sums collection, garage, reimbursement;
    {
        // All three sums are read inside one read transaction, committed before the per-day loop.
        db::Transaction t(database, db::Database::Intent::Read);
        collection = sumsByDay(database,
                               u"SELECT VTA_DAT, VTA_VL1 FROM PROVT_ARRECADACAO WHERE VTA_EMP = :emp "
                               u"AND VTA_DAT >= :d1 AND VTA_DAT <= :d2"_s,
                               company, from, to, {u"VTA_VL1"_s}, u"VTA_DAT"_s);
        // Folder dates garage money by VT_PAS and reimbursement by VTR_PAG. Competence uses VT_DAT
        // and VTR_DAT. Collection is always dated by VTA_DAT.
        const QString garageDate = reference == Reference::Folder ? u"VT_PAS"_s : u"VT_DAT"_s;
        garage = sumsByDay(database,
                           u"SELECT %1, VT_VLR FROM PROVT WHERE VT_EMP = :emp AND %1 >= :d1 AND %1 <= :d2"_s.arg(
                               garageDate),
                           company, from, to, {u"VT_VLR"_s}, garageDate);
        const QString paidDate = reference == Reference::Folder ? u"VTR_PAG"_s : u"VTR_DAT"_s;
        reimbursement = sumsByDay(database, reimbursementSql(paidDate), company, from, to, kReimbursementValues,
                                  paidDate);
        t.commit();
    }
    // Yields one row for every day from `from` to `to` inclusive, including days with no money. An
    // invalid `from` yields no rows.
    for (QDate day = from; day.isValid() && day <= to; day = day.addDays(1)) {
        TotalsRow row{day, collection.value(day), garage.value(day), reimbursement.value(day), {}};
        // The chosen side minus collection. For example, with Difference::Garage, garage 120.00
        // and collection 100.00 give 20.00, and a day with only collection of 30.00 gives -30.00.
        row.difference = (difference == Difference::Reimbursement ? row.reimbursement : row.garage) - row.collection;
        totals.collection += row.collection;
        totals.garage += row.garage;
        totals.reimbursement += row.reimbursement;
        totals.difference += row.difference;
        totals.rows.push_back(row);
    }
    return totals;
}

std::vector<BreakdownRow> breakdown(db::Database& database, const QString& company, const QDate& day,
                                    Reference reference)
{
    // Paid that day per competence, or of that competence per payment.
    const QString chosen = reference == Reference::Folder ? u"VTR_PAG"_s : u"VTR_DAT"_s;
    // `chosen` picks the rows of `day`, and `listed` groups them. With Folder and day 10/03, the
    // reimbursement paid on 10/03 is summed per competence date.
    const QString listed = reference == Reference::Folder ? u"VTR_DAT"_s : u"VTR_PAG"_s;
    QMap<QDate, db::Money> sums;
    {
        db::Transaction t(database, db::Database::Intent::Read);
        auto q = database.prepare(u"SELECT %1, VTR_VL1, VTR_VL2, VTR_VL3 FROM PROVT_RESSARCIMENTO "
                                  u"WHERE VTR_EMP = :emp AND %2 = :day"_s.arg(listed, chosen));
        q.bind(u":emp"_s, company).bind(u":day"_s, day);
        q.exec();
        while (q.next())
            sums[q.date(listed)] += q.money(u"VTR_VL1"_s) + q.money(u"VTR_VL2"_s) + q.money(u"VTR_VL3"_s);
        t.commit();
    }
    std::vector<BreakdownRow> rows;
    // A QMap iterates its dates in ascending order, so the rows come out sorted by date.
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        rows.push_back({it.key(), it.value()});
    return rows;
}

QString breakdownTitle(const QDate& day, Reference reference)
{
    return (reference == Reference::Folder ? u" Ressarcimento  (Malote "_s : u" Ressarcimento  (Competencia "_s) +
           day.toString(u"dd/MM/yyyy"_s) + u") "_s;
}

DifferencesResult currentDifferences(db::Database& database, const QString& company, const QDate& day)
{
    DifferencesResult result;
    std::vector<MatchRow> rows;
    {
        db::Transaction t(database, db::Database::Intent::Read);
        rows = tempRows(database, company, day);
        t.commit();
    }
    for (const MatchRow& r : rows) {
        // A row with both values zero lands in both lists. A row with two unequal non-zero values
        // lands in neither.
        if (r.reimbursed.isZero())
            result.collectedOnly.push_back(r);
        if (r.collected.isZero())
            result.reimbursedOnly.push_back(r);
    }
    result.finished = true;
    return result;
}

DifferencesResult differences(db::Database& database, const QString& company, const QDate& day)
{
    try {
        // 1. A fresh start for the day.
        {
            // The day's old rows are deleted first, so a second run replaces the table's content
            // instead of adding to it.
            db::Transaction t(database);
            auto q = database.prepare(u"DELETE FROM PROVT_TEMP WHERE VTA_EMP = :emp AND VTA_DAT = :dat"_s);
            q.bind(u":emp"_s, company).bind(u":dat"_s, day);
            q.exec();
            t.commit();
        }
        // 2. The collected guides of the day.
        std::vector<MatchRow> rows;
        {
            db::Transaction t(database);
            {
                // `rows` mirrors PROVT_TEMP in memory from here on. Guides start with an empty
                // sequence, no payment date and zero reimbursed.
                auto q = database.prepare(u"SELECT VTA_DAT, VTA_TUR, VTA_CAR, VTA_NUM, VTA_VL1 FROM PROVT_ARRECADACAO "
                                          u"WHERE VTA_EMP = :emp AND VTA_DAT = :dat ORDER BY VTA_CAR, VTA_TUR, VTA_NUM"_s);
                q.bind(u":emp"_s, company).bind(u":dat"_s, day);
                q.exec();
                while (q.next())
                    rows.push_back({q.date(u"VTA_DAT"_s), int(q.integer(u"VTA_TUR"_s)), q.text(u"VTA_CAR"_s),
                                    q.integer(u"VTA_NUM"_s), QString(), QDate(), q.money(u"VTA_VL1"_s), {}});
            }
            for (const MatchRow& r : rows)
                insertTemp(database, company, r);
            t.commit();
        }
        // 3. Each reimbursement takes the first unmatched guide of its vehicle
        // (by shift, then guide number) with exactly its value.
        std::vector<MatchRow> reimbursements;
        {
            db::Transaction t(database, db::Database::Intent::Read);
            auto q = database.prepare(u"SELECT VTR_DAT, VTR_TUR, VTR_CAR, VTR_SEQ, VTR_PAG, VTR_VL1, VTR_VL2, VTR_VL3 "
                                      u"FROM PROVT_RESSARCIMENTO WHERE VTR_EMP = :emp AND VTR_DAT = :dat "
                                      u"ORDER BY VTR_CAR, VTR_TUR, VTR_PAG, VTR_SEQ"_s);
            q.bind(u":emp"_s, company).bind(u":dat"_s, day);
            q.exec();
            while (q.next())
                reimbursements.push_back({q.date(u"VTR_DAT"_s), int(q.integer(u"VTR_TUR"_s)), q.text(u"VTR_CAR"_s), 0,
                                          q.text(u"VTR_SEQ"_s), q.date(u"VTR_PAG"_s), {},
                                          q.money(u"VTR_VL1"_s) + q.money(u"VTR_VL2"_s) + q.money(u"VTR_VL3"_s)});
            t.commit();
        }
        for (const MatchRow& r : reimbursements) {
            // Each reimbursement commits on its own. Matches made before a failure stay in the
            // table.
            db::Transaction t(database);
            MatchRow* found = nullptr;
            for (MatchRow& c : rows) {
                // Only the vehicle, the free state and the exact value are compared, not the
                // shift. For example, guides of 50.00 (shift 1) and 30.00 (shift 2) and a shift-1
                // reimbursement of 30.00 pair it with the shift-2 guide.
                if (c.vehicle == r.vehicle && c.reimbursed.isZero() && c.collected == r.reimbursed) {
                    found = &c;
                    break;
                }
            }
            if (found) {
                // Only this row: the guide's other-shift row stays unmatched.
                auto q = database.prepare(u"UPDATE PROVT_TEMP SET VTR_SEQ = :newseq, VTR_PAG = :pag, VTR_VLR = :vtr "
                                          u"WHERE "_s + kTempKey);
                // The key is bound with the old sequence before the in-memory row is overwritten
                // below. Otherwise the UPDATE would look for the new sequence and change nothing.
                bindTempKey(q, company, *found, found->sequence);
                q.bind(u":newseq"_s, r.sequence).bind(u":pag"_s, r.paid).bind(u":vtr"_s, r.reimbursed);
                q.exec();
                found->sequence = r.sequence;
                found->paid = r.paid;
                found->reimbursed = r.reimbursed;
            } else {
                // An unpaired reimbursement gets its own row. A later reimbursement cannot claim
                // it, because its reimbursed value is not zero.
                insertTemp(database, company, r);
                rows.push_back(r);
            }
            t.commit();
        }
        // 4. Matched pairs (and rows with nothing on either side) go.
        {
            db::Transaction t(database);
            std::vector<MatchRow> kept;
            // A paired row has collected equal to reimbursed. So does a row with both zero, which
            // is why both kinds are deleted.
            for (const MatchRow& r : rows) {
                if (r.collected == r.reimbursed)
                    deleteTemp(database, company, r);
                else
                    kept.push_back(r);
            }
            t.commit();
            rows = std::move(kept);
        }
        // 5. A vehicle whose collected and reimbursed sums agree is settled.
        {
            // Sums per vehicle over the rows left after step 4. For example, guides of 40.00 and
            // 60.00 and an unpaired reimbursement of 100.00 give 100 against 100, so all three
            // rows are deleted.
            QHash<QString, db::Money> collected, reimbursed;
            for (const MatchRow& r : rows) {
                collected[r.vehicle] += r.collected;
                reimbursed[r.vehicle] += r.reimbursed;
            }
            db::Transaction t(database);
            // `rows` is not pruned here. The result comes from re-reading the table, not from this
            // vector.
            for (const MatchRow& r : rows)
                if (collected.value(r.vehicle) == reimbursed.value(r.vehicle))
                    deleteTemp(database, company, r);
            t.commit();
        }
        // 6.
        return currentDifferences(database, company, day);
    } catch (const db::Error& e) {
        // A failed run returns no lists and `finished` false. Steps already committed stay in
        // PROVT_TEMP.
        DifferencesResult failed;
        failed.failure = e.text();
        return failed;
    }
}

Consultation consult(db::Database& database, const QString& company, const QDate& from, const QDate& to,
                     const QString& vehicle)
{
    Consultation c;
    // A blank or all-space vehicle means every vehicle. Otherwise the trimmed text is bound as the
    // filter.
    const bool byVehicle = !vehicle.trimmed().isEmpty();
    // Both queries run in one read transaction. A db::Error is not caught here and leaves before
    // the commit.
    db::Transaction t(database, db::Database::Intent::Read);
    {
        auto q = database.prepare(u"SELECT VTA_DAT, VTA_TUR, VTA_NUM, VTA_CAR, VTA_VL1 FROM PROVT_ARRECADACAO "
                                  u"WHERE VTA_EMP = :emp AND VTA_DAT >= :d1 AND VTA_DAT <= :d2"_s +
                                  (byVehicle ? u" AND VTA_CAR = :car"_s : QString()) +
                                  u" ORDER BY VTA_DAT, VTA_CAR, VTA_TUR, VTA_NUM"_s);
        q.bind(u":emp"_s, company).bind(u":d1"_s, from).bind(u":d2"_s, to);
        if (byVehicle)
            q.bind(u":car"_s, vehicle.trimmed());
        q.exec();
        while (q.next())
            c.collection.push_back({q.date(u"VTA_DAT"_s), int(q.integer(u"VTA_TUR"_s)), q.integer(u"VTA_NUM"_s),
                                    q.text(u"VTA_CAR"_s), q.money(u"VTA_VL1"_s)});
    }
    {
        auto q = database.prepare(u"SELECT VTR_DAT, VTR_TUR, VTR_CAR, VTR_PAG, VTR_SEQ, VTR_VL1, VTR_VL2, VTR_VL3 "
                                  u"FROM PROVT_RESSARCIMENTO WHERE VTR_EMP = :emp AND VTR_DAT >= :d1 AND VTR_DAT <= :d2"_s +
                                  (byVehicle ? u" AND VTR_CAR = :car"_s : QString()) +
                                  u" ORDER BY VTR_DAT, VTR_CAR, VTR_TUR, VTR_PAG, VTR_SEQ"_s);
        q.bind(u":emp"_s, company).bind(u":d1"_s, from).bind(u":d2"_s, to);
        if (byVehicle)
            q.bind(u":car"_s, vehicle.trimmed());
        q.exec();
        while (q.next())
            c.reimbursement.push_back({q.date(u"VTR_DAT"_s), int(q.integer(u"VTR_TUR"_s)), q.text(u"VTR_CAR"_s),
                                       q.money(u"VTR_VL1"_s) + q.money(u"VTR_VL2"_s) + q.money(u"VTR_VL3"_s),
                                       q.date(u"VTR_PAG"_s)});
    }
    t.commit();
    return c;
}

} // namespace vouchers
