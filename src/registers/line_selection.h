#pragma once

#include "platform/db/money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db { class Database; }

namespace registers {

// A line as the line consult lists it.
struct ConsultLine {
    qint64 code = 0;          // L_CODM
    QString officialNumber;   // L_DESC2
    QString description;      // L_DESC1
    QString type;             // L_TIPO
    QString group;            // L_GRUPO, empty or "A" … "F"
    QString planningCode;     // L_WPLEX
    db::Money fare;           // L_TARIFA
};

// An item of the line selection list, the form in which the chosen lines
// reach report requests: the official number padded or cut to 5, a blank,
// the description blank-padded to 51, the line id zero-filled to 5 — 62
// characters, the id at positions 58 to 62.
QString lineSelectionItem(const QString& officialNumber, const QString& description, qint64 code);
QString lineSelectionItem(const ConsultLine& line);

// The line ids (positions 58–62, five digits as the movement tables hold
// line codes) of a line selection list, in its order. An empty list means
// no line restriction.
QStringList lineIdsOf(const QStringList& items);

// The group choices: empty, then "A" … "F".
const QStringList& lineGroups();
// The rows of the lines of `group`; the empty group is no group and picks none.
QList<int> rowsOfGroup(const QList<ConsultLine>& lines, const QString& group);

// The line consult's list: every LINHAS row.
class LineConsult {
public:
    explicit LineConsult(db::Database& db);

    // "ID", "Nº OFICIAL", "DESCRIÇÃO", "TIPO", "GRUPO", "PROGR", "TARIFA".
    static QStringList titles();
    static constexpr int FareColumn = 6;
    static constexpr int InitialColumn = 1;   // by official number
    // Whether a click on the title of `column` orders the list; the fare's does not.
    static bool orders(int column);
    // The texts of a row, the fare "#,##0.00".
    static QStringList cells(const ConsultLine& line);

    // Ordered by the column's order; one that does not order takes the initial one.
    QList<ConsultLine> list(int column);

private:
    db::Database& m_db;
};

} // namespace registers
