#pragma once

#include "gps_import/gps_settings.h"
#include "gps_import/trip_reconstruction.h"
#include "platform/db/database.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace core { class Feedback; }

// The Conecta import: trips already cut by the tracking service, checked
// against the registers, counted from the card uses and written as GPS trips.
namespace gps {

// One LINHAS row for the line search: L_DESC2 and L_CODM zero-filled to five.
struct ConectaLine {
    QString officialNumber;
    QString code;
};
// In L_CODM order. Throws db::Error.
std::vector<ConectaLine> loadConectaLines(db::Database& database);
// The code of the first line whose L_DESC2, read as a number, is `number`;
// empty for 0 or none.
QString conectaLineCode(const std::vector<ConectaLine>& lines, qint64 number);

// A view row as read.
struct ConectaRow {
    QString vehicleCode;      // veicucodigo, first eight characters
    qint64 lineNumber = 0;    // linhacodigo
    QChar direction = u'I';   // sentido 1 "I", else "V"
    QDateTime departure;
    QDateTime arrival;        // invalid: empty or zero
};

// The fault of the last failing check, empty for a consistent trip.
QString conectaFault(bool lineFound, bool vehicleFound, bool hasArrival);

// Written only with a passenger or lasting 00:10:00 to 04:00:00.
bool conectaWritesTrip(int passengers, const QDateTime& departure, const QDateTime& arrival);

struct ConectaOptions {
    QString company;
    RunWindow window;
    QString baseFolder;
};

struct ConectaResult {
    bool connectionFailed = false;
    bool stopped = false;
    bool failed = false;
    qint64 rowsRead = 0;
    QStringList consistencies;
    QStringList inconsistencies;
    qint64 elapsedMs = 0;
};

class ConectaImport {
public:
    ConectaImport(db::ConnectionRecipe system, GpsSettings settings, std::vector<ConectaLine> lines,
                  ConectaOptions options);
    // Opens its own connections; the whole run is one transaction.
    ConectaResult run(core::Feedback& feedback);

private:
    db::ConnectionRecipe m_system;
    GpsSettings m_settings;
    std::vector<ConectaLine> m_lines;
    ConectaOptions m_options;
};

} // namespace gps
