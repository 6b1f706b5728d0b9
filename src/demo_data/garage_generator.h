#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace db { class Database; }

// Realistic garage files for demonstrations, trials and load tests: a fleet
// of buses running their lines through operating days, written as the
// collection program leaves them on disk, and the registers the import needs
// to make sense of them. Everything follows from the seed; the clock is never
// read, so the same options always give the same bytes.
namespace demo {

struct GeneratorOptions {
    QString folder;
    QDate from, to;
    int vehicles = 0;
    quint64 seed = 0;
    QString companyCode = QStringLiteral("001");
    // Some voucher uses (0400, one second in seven) written as the short
    // 129-character records, whose flag stands at column 69. Off by default,
    // so the files of the same seed stay as they were.
    bool shortVoucherLines = false;
};

struct GeneratedFile {
    QString path;
    QDate operatingDate;     // the date folder it lies in
    QString vehicle;         // ticketing number, zero-filled to ten
    bool secondTurnstile = false;
    QString mainVehicle;     // whose rows the import files it under: itself, or the first turnstile's
    int transactions = 0;    // "002" records
};

struct GenerationSummary {
    QString error;           // why nothing (more) was written; empty on success
    int folders = 0;
    QList<GeneratedFile> files;
    QMap<QString, qint64> recordsByType;   // "100", "001", "002" …

    bool ok() const { return error.isEmpty(); }
    qint64 records() const;
};

struct RegisterCount {
    int inserted = 0;
    int existing = 0;
};

// Per table, in the order written.
struct RegisterSummary {
    QList<QPair<QString, RegisterCount>> tables;
};

// The lines the generated fleet runs: code, an off-peak trip in minutes and
// the weekday outbound passengers expected.
struct DemoLineInfo {
    int code;
    int minutes;
    int weekdayOut;
};
QList<DemoLineInfo> demoLines();

class GarageGenerator {
public:
    // Largest fleet: ticketing numbers of both turnstiles stay within the
    // five digits a file name holds.
    static constexpr int maxVehicles = 3999;
    static constexpr int maxDays = 366;

    // A message for the person running it when the options cannot be used;
    // empty when they can.
    static QString validate(const GeneratorOptions& options);

    // Writes one folder per day (yyyymmdd) under options.folder with one file
    // per vehicle, plus one for each second turnstile. Existing files of the
    // same names are replaced.
    GenerationSummary generate(const GeneratorOptions& options) const;

    // Companies, applications, the validator messages the rejected cards
    // carry, the lines the fleet runs (with their hourly bands), the
    // vehicles and the employees, through the registers, each row only when
    // its key is not there yet. One transaction; throws db::Error.
    RegisterSummary writeRegisters(db::Database& database, const GeneratorOptions& options) const;
};

// The plan behind the garage files, for generators of the same fleet's other
// data (the GPS passages): the same options give the same plan.
struct PlannedLine {
    int code = 0;            // L_CODM
    QString description;
    int minutes = 0;         // a trip off-peak
};

struct PlannedVehicleTrip {
    int start = 0;           // seconds of the operating day (past 86400 after midnight)
    int end = 0;
    int line = 0;            // L_CODM
    bool outbound = true;
};

struct PlannedVehicleDay {
    QDate date;              // operating date
    int vehicle = 0;         // index in the fleet
    QString fleetNumber;     // C_COD
    int ticketing = 0;       // C_BIL
    int powerOn = 0;
    int powerOff = 0;
    QList<PlannedVehicleTrip> trips;
};

// The lines the fleet runs, ascending.
QList<PlannedLine> plannedLines(const GeneratorOptions& options);
// Every vehicle's plan of one day, in fleet order.
QList<PlannedVehicleDay> plannedDay(const GeneratorOptions& options, const QDate& date);

} // namespace demo
