#pragma once

#include "planning/exports/trip_export.h"

#include <QDate>
#include <QString>
#include <optional>

namespace cli {

struct Arguments;
class Runtime;

// export-trips --layout L --company N --from D [--to D] --folder DIR
//   [--internal-code C] [--lines ID,...] [--paying] [--modal-fare V]
struct ExportTripsOptions {
    planning::Layout layout = planning::Layout::Wplex;
    int company = 0;
    QDate from, to;
    QString folder;
    QString internalCode = QStringLiteral("001");
    QStringList lines;
    bool paying = false;
    std::optional<db::Money> modalFare;
};
std::optional<ExportTripsOptions> parseExportTrips(const Arguments& args, QString* error);
int exportTrips(const ExportTripsOptions& options, Runtime& rt);

// export-detailed-trips --company N --from D --to D --folder DIR
struct DetailedTripsOptions {
    int company = 0;
    QDate from, to;
    QString folder;
};
std::optional<DetailedTripsOptions> parseDetailedTrips(const Arguments& args, QString* error);
int exportDetailedTrips(const DetailedTripsOptions& options, Runtime& rt);

// passenger-list --company N --folder GARAGE --from D --to D [--out DIR] [--no-send]
struct PassengerListOptions {
    int company = 0;
    QString garage;
    QDate from, to;
    QString out;
    bool noSend = false;
};
std::optional<PassengerListOptions> parsePassengerList(const Arguments& args, QString* error);
int passengerList(const PassengerListOptions& options, Runtime& rt);

// ftp-send --file F
int ftpSend(const QString& file, Runtime& rt);

} // namespace cli
