#pragma once

#include "demo_data/gps_generator.h"
#include "platform/db/clock_time.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }
namespace session { class Session; }

namespace cli {

struct Arguments;

// import-gps --company N --date DD/MM/YYYY [--day-start HH:MM:SS] [--vehicle GPSID]
// delete-gps --company N --date DD/MM/YYYY
// tecmic-trips --company N --date DD/MM/YYYY
struct GpsDayOptions {
    int company = 0;
    QDate date;
    QString dateTyped;                        // as given, for the deletion's message
    std::optional<db::ClockTime> dayStart;    // tipo2 with this hor3; absent: tipo1
    qint64 vehicle = 0;                       // nn; 0 for all
    bool vehicleGiven = false;
    bool verbose = false;
};

std::optional<GpsDayOptions> parseImportGps(const Arguments& args, QString* error);
std::optional<GpsDayOptions> parseGpsDay(const Arguments& args, QString* error);

// Runs the import P_GPS_EMP selects: the result tabs under their captions
// and the final panel on stdout. Returns the exit code.
int importGps(const GpsDayOptions& options, session::Session& session, db::Database& connection,
              const QStringList& companies);
// "&Eliminar Movimento" without its question.
int deleteGps(const GpsDayOptions& options, session::Session& session, db::Database& connection,
              const QStringList& companies);
// The Tecmic viewer's eight cells, one line per trip, without its wait.
int tecmicTrips(const GpsDayOptions& options, session::Session& session, db::Database& connection,
                const QStringList& companies);

} // namespace cli

namespace cli {

// generate-gps --out FILE --from DD/MM/YYYY --to DD/MM/YYYY --vehicles N [--seed S] [--registers] [--csv DIR]
struct GenerateGpsOptions {
    demo::GpsGeneratorOptions generator;
    bool registers = false;
};
std::optional<GenerateGpsOptions> parseGenerateGps(const Arguments& args, QString* error);
// Writes the tracking file (and the CSV); with a connection, also the
// garage registers and the GPS ones, the parameter row pointing at the file
// relative to the configuration's folder. Returns the exit code.
int generateGps(const GenerateGpsOptions& options, db::Database* registers, const QString& iniFolder);

} // namespace cli
