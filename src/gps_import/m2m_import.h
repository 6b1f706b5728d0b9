#pragma once

#include "gps_import/gps_settings.h"
#include "gps_import/trip_reconstruction.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace core { class Feedback; }

// The M2M import: stop passages of one operating day read from the tracking
// database, rebuilt vehicle by vehicle into PROVIAGE_GPS and PRORECEI_GPS.
namespace gps {

// What the import takes from the parameter row "001".
struct M2mParameters {
    GpsSettings gps;
    QString minimumUnlocated = QStringLiteral("00:00");   // P_VIA_MIN
    bool shiftHour = false;      // P_FUSO "S"
    bool useDh = false;          // P_CAMPO not 0: DDL_DH instead of DDL_DHS

    QString timestampColumn() const { return useDh ? QStringLiteral("DDL_DH") : QStringLiteral("DDL_DHS"); }
    // nullopt when the row is missing. Throws db::Error.
    static std::optional<M2mParameters> load(db::Database& database);
};

// Everything a run depends on, taken when it starts.
struct M2mOptions {
    QString company;               // "001"
    QString integrationCompany;    // ET_INT, the vehicles' company
    RunWindow window;
    qint64 vehicleFilter = 0;      // nn: a GPS id, 0 for all
    QString baseFolder;            // the configuration file's folder
};

// A timestamp as the tracking database hands it back: a date-time, or text
// in the P_GPS_FOR pattern (an SQLite file keeps text). Invalid for NULL,
// blank or zero. Wall-clock time in UTC, to the second.
QDateTime readGpsMoment(const QVariant& value, const QString& qtPattern);

// [Caixa] Fechamento over the window chosen: "1" the same day, "2" from
// Hora_Inicial_Fechamento_2 (normalised as the start field is; blank keeps
// the start chosen), any other value keeps the choice. False when the hour
// is not a time (the window is then left as chosen).
bool applyClosingConfig(RunWindow& window, QStringView fechamento, QStringView startText);

// The itinerary stop list of every company, kinds marked. Throws db::Error.
ItineraryList loadItineraries(db::Database& database);

// The tracking database's passages of the window, vehicle by vehicle, on a
// connection of its own, read-only and inside one reading transaction.
class PassageSource {
public:
    PassageSource(const M2mParameters& parameters, const M2mOptions& options);
    ~PassageSource();
    // Throws db::Error with the password masked.
    void open();
    qint64 count();
    // Starts the ordered read.
    void start();
    // The next passage: false at the end.
    bool next(qint64* gpsId, Passage* passage);
    void close();
    // The window bounds as bound: text in the P_GPS_FOR pattern.
    QString boundText(const QDateTime& moment) const;

private:
    QString where() const;
    void bindWhere(db::Query& q) const;
    M2mParameters m_parameters;
    M2mOptions m_options;
    db::Database m_database;
    std::optional<db::Query> m_rows;
    QString m_qtPattern;
};

struct M2mResult {
    bool connectionFailed = false;
    bool stopped = false;
    qint64 passagesRead = 0;
    int vehiclesProcessed = 0;
    QStringList notLocated;         // GPS ids, "Veículos não localizados"
    QStringList failedVehicles;     // GPS ids whose rows were rolled back
    QStringList consistencies;      // "Consistências"
    QStringList unlocatedTrips;     // "Viagens não localizadas"
    QStringList consolidated;       // "Viagens Consolidadas"
    qint64 elapsedMs = 0;
    qint64 lastGpsId = 0;
    std::vector<Passage> lastPassages;   // "Todas as detecções"
    ItineraryList itineraries;           // "Linhas"
};

class M2mImport {
public:
    M2mImport(db::ConnectionRecipe system, M2mParameters parameters, M2mOptions options);
    // Opens its own connections and closes them before returning.
    M2mResult run(core::Feedback& feedback);

private:
    struct Vehicle;
    void processVehicle(db::Database& system, qint64 gpsId, std::vector<Passage>& passages,
                        core::Feedback& feedback, M2mResult& result);
    void closingListing(db::Database& system, M2mResult& result);

    db::ConnectionRecipe m_system;
    M2mParameters m_parameters;
    M2mOptions m_options;
    QString m_lastCar;
};

// Writes one vehicle's rows in one transaction, skipping rows whose key is
// already there. Throws db::Error when anything else fails (rolled back).
void writeVehicleRows(db::Database& database, const QString& company, const VehicleRows& rows);

// Card uses of a vehicle over whole dates, in PU_DAT, PU_HOR order.
std::vector<CardUse> loadCardUses(db::Database& database, const QString& company, const QString& car,
                                  const QDate& from, const QDate& to);

// "&Eliminar Movimento": the day's GPS trips and revenue of the company, in
// one transaction; Conecta deletes the revenue first. Throws db::Error.
void deleteGpsDay(db::Database& database, const QString& company, const QDate& date, bool revenueFirst = false);

// The side panes: "Linhas" (the itinerary stop list under its header) and
// "Todas as detecções" (the last vehicle's passages).
QStringList itineraryPane(const ItineraryList& list);
QStringList passagePane(qint64 gpsId, const std::vector<Passage>& passages);

// One line of the closing listing (Consolidated marks a group's first trip
// with ">").
QString listingLine(const QString& marker, const QString& car, const QString& line, const QString& shortName,
                    const QString& driver, const QString& conductor, QChar direction, const QDateTime& start,
                    const QDateTime& end, const QString& duration, int passengers, int freePassengers);

} // namespace gps
