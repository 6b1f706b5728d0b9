#pragma once

#include <QList>
#include <QString>

namespace db { class Database; }

namespace planning {

// A line and the schedule files it names per day type.
struct LineSchedules {
    qint64 code = 0;         // L_CODM, "CÓDIGO"
    QString official;        // L_DESC2, "OFICIAL"
    QString description;     // L_DESC1, "DESCRIÇÃO"
    QString planningCode;    // L_WPLEX, "PROGRAMACAO"
    QString weekdays, saturdays, sundays, holidays;   // LP_DUT, LP_SAB, LP_DOM, LP_FER
};

// The lines with L_CODM above 0, ordered by L_CODM. Throws db::Error.
QList<LineSchedules> lineSchedules(db::Database& database);

// Stores the four paths of the line in one transaction. Throws db::Error.
void saveLineSchedules(db::Database& database, const LineSchedules& line);

} // namespace planning
