#pragma once

#include "garage_import/fare_list.h"
#include "garage_import/import_run.h"

#include <QHash>
#include <QString>

namespace bench {

// What the import does to a file before it writes anything, done over the
// same files without a database: listing the folder tree, reading each file,
// decoding every line (garage::decodeLine), collecting it (FileCollector),
// and planning the file's trips and revenue (planTrips, planRevenue).
struct ReadingFigures {
    int files = 0;
    qint64 lines = 0;
    qint64 bytes = 0;
    qint64 cardUses = 0, trips = 0, revenueRows = 0, timeOuts = 0, rejected = 0, crew = 0, checkpoints = 0,
           pickups = 0;
    double totalMs = 0;   // the whole pass, no timers inside
    // From a second pass with a timer around each step.
    double listMs = 0, readMs = 0, decodeMs = 0, collectMs = 0, planMs = 0;
};

// `secondTurnstile` and `mainVehicle` by file name, as the import finds them
// in the vehicle register.
struct FileIdentity {
    bool secondTurnstile = false;
    QString mainVehicle;
};

ReadingFigures readingPass(const garage::RunOptions& options, const garage::FareList& fares,
                           const QHash<QString, FileIdentity>& identities);

} // namespace bench
