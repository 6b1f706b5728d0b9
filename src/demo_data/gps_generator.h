#pragma once

#include "demo_data/garage_generator.h"

#include <QString>

namespace db { class Database; }

// Stop passages of an M2M tracking server for the fleet, lines and day plans
// of the garage generator with the same options, so the card uses of the
// garage files fall inside the trips rebuilt from them. Deterministic.
namespace demo {

struct GpsGeneratorOptions {
    GeneratorOptions fleet;   // folder unused
    QString out;              // the SQLite tracking file (dado_lido)
    QString csvFolder;        // also dado_lido.csv there, for MariaDB; empty: none
};

struct GpsGenerationSummary {
    QString error;
    qint64 passages = 0;      // rows of dado_lido
    int vehicleDays = 0;
    bool ok() const { return error.isEmpty(); }
};

// The GPS id of the fleet's vehicle `index`, of the support vehicle, and of
// an id no register knows.
int gpsIdOf(int vehicleIndex);
constexpr int kSupportGpsId = 9001;
constexpr int kUnknownGpsId = 9999;

class GpsGenerator {
public:
    // Replaces the file. Times "YYYY-MM-DD HH:MM:SS" (P_GPS_FOR 2).
    GpsGenerationSummary generate(const GpsGeneratorOptions& options) const;

    // Stop types, stops, itineraries (I and V of 12 to 30 stops), C_GPS of the
    // fleet and a support vehicle, the lines' model flags and minimum times,
    // and the parameter row "001" pointing at `trackingFile` (protocol 9).
    // The garage generator's registers must be there. One transaction;
    // throws db::Error.
    void writeRegisters(db::Database& database, const GpsGeneratorOptions& options,
                        const QString& trackingFile) const;
};

} // namespace demo
