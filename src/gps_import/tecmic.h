#pragma once

#include <QDate>
#include <QString>
#include <vector>

namespace db { class Database; }

// The Tecmic trips of a day, as the viewer steps through them. Read only.
namespace gps {

struct TecmicTrip {
    QString departure;   // HH:MM:SS
    QString arrival;
    QString duration;    // HH:MM
    QString direction, line, service, vehicle, driver;
};

// Arrival minus departure from their hours and minutes, a day added when
// the arrival is earlier; nothing positive, or a blank time, is "00:00".
QString tecmicDuration(const QString& departure, const QString& arrival);

// The statement the viewer runs, with its values written in (shown in Edit1).
QString tecmicStatementText(const QString& integrationCompany, const QDate& date);

// TRATECMIC rows of the company departing on `date`, by vehicle and
// departure. Throws db::Error.
std::vector<TecmicTrip> readTecmicTrips(db::Database& database, const QString& integrationCompany,
                                        const QDate& date);

} // namespace gps
