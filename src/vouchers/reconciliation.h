#pragma once

#include "platform/db/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace db { class Database; }

namespace vouchers {

// The voucher money of the three sources side by side, for one company
// (ET_COD). Every amount is added as Money in C++.

enum class Reference { Competence, Folder };       // "Por Competência", "Por Pasta/Malote"
enum class Difference { Reimbursement, Garage };   // "Arrecadação x Ressarcimento", "x UDPGarage"

struct TotalsRow {
    QDate day;
    db::Money collection, garage, reimbursement, difference;
};

struct Totals {
    std::vector<TotalsRow> rows;   // one per day of the period
    db::Money collection, garage, reimbursement, difference;
};

// "Dom".."Sab".
QString weekdayShort(const QDate& day);
// A money cell of the totals: empty when not positive.
QString positiveCell(db::Money value);
// The difference cell: empty only when 0.
QString differenceCell(db::Money value);

Totals totalize(db::Database& database, const QString& company, const QDate& from, const QDate& to,
                Reference reference, Difference difference);

// The reimbursement of a day broken down: paid that day per competence
// date (Folder), or of that competence per payment date (Competence).
struct BreakdownRow {
    QDate day;
    db::Money value;
};
std::vector<BreakdownRow> breakdown(db::Database& database, const QString& company, const QDate& day,
                                    Reference reference);
// The panel's title for that day.
QString breakdownTitle(const QDate& day, Reference reference);

// A row of the matching work table.
struct MatchRow {
    QDate day;
    int shift = 0;
    QString vehicle;
    qint64 guide = 0;
    QString sequence;
    QDate paid;
    db::Money collected, reimbursed;
};

struct DifferencesResult {
    bool finished = false;
    QString failure;                      // the database's text when a step failed
    std::vector<MatchRow> collectedOnly;  // DBGrid1: VTR_VLR = 0
    std::vector<MatchRow> reimbursedOnly; // DBGrid2: VTA_VLR = 0
};

// "Diferenças" for one day: rebuilds PROVT_TEMP in six steps, each committed
// on its own; a failure ends the run with its text and leaves the committed
// steps.
DifferencesResult differences(db::Database& database, const QString& company, const QDate& day);
// What PROVT_TEMP holds for the day, split as the two grids show it.
DifferencesResult currentDifferences(db::Database& database, const QString& company, const QDate& day);

// "Consultar".
struct CollectionRow {
    QDate day;
    int shift = 0;
    qint64 guide = 0;
    QString vehicle;
    db::Money value;
};
struct ReimbursementRow {
    QDate day;
    int shift = 0;
    QString vehicle;
    db::Money value;
    QDate paid;
};
struct Consultation {
    std::vector<CollectionRow> collection;
    std::vector<ReimbursementRow> reimbursement;
};
Consultation consult(db::Database& database, const QString& company, const QDate& from, const QDate& to,
                     const QString& vehicle);

} // namespace vouchers
