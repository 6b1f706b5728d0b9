#pragma once

#include "platform/db/money.h"
#include "reports/trip_record.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db { class Database; }

namespace guides {

// A ticketing guide: the trips of one vehicle filed under one competence
// date and hour, and the revenue filed under the same four values.
struct GuideKey {
    QString company;   // PV_EMP
    QString vehicle;   // PV_CAR
    QDate date;        // PV_DAT
    QString hour;      // PV_HOR, "hh:mm:ss"
    bool operator==(const GuideKey&) const = default;
};

// The console's two line lists, rebuilt from LINHAS on each activation.
class ConsoleLines {
public:
    static ConsoleLines read(db::Database& database);
    // "00012 LBL": the code zero-filled to 5, a blank, L_DESC2.
    const QStringList& entries() const { return m_entries; }
    // The line filter: "<todas as linhas>", then a line per LINHAS row with
    // its code in characters 78-82; codes() holds the same codes (empty first).
    const QStringList& filterEntries() const { return m_filterEntries; }
    const QStringList& filterCodes() const { return m_filterCodes; }
    // The label shown for a trip's PV_LIN; PV_LIN itself when no line has that code.
    QString labelOf(const QString& code) const;
    // The code of the line whose label equals `label` (trimmed).
    std::optional<QString> codeOf(const QString& label) const;

private:
    QStringList m_entries, m_filterEntries, m_filterCodes;
};

// The parameter row's settings the console reads when activated.
struct ConsoleParameters {
    int gpsService = 0;          // P_GPS_EMP: trips are recounted from card uses when not 0
    bool editsAllowed = false;   // P_ALT_GUIA = "S": passengers and values may change
    static ConsoleParameters read(db::Database& database);
};

struct GuideFilter {
    QString company;      // PV_EMP
    QDate from, to;
    QString car1, car2;   // as typed; empty means no bound
    QString line;         // L_CODM zero-filled to 5; empty means every line
};

struct GuideSummary {
    GuideKey key;
    int trips = 0;        // VIAG: the trips on the chosen line only, when one is chosen
};

using Trip = reports::TripRecord;

struct Revenue {
    int application = 0;
    QString description;
    qint64 quantity = 0;
    db::Money value;
};

struct TimeOut {
    QDate date;
    QString hour;
    int application = 0;
    QString description, card, swith;
};

struct GuideDetails {
    GuideKey key;
    std::vector<Trip> trips;
    std::vector<Revenue> revenue;
    std::vector<TimeOut> timeOuts;
    qint64 totalQuantity = 0;
    db::Money totalValue;
    QString communication() const;   // "Comunicação: " + the first trip's PV_LOG
};

// Card uses of a vehicle between two moments, both ends inclusive.
struct UseCount {
    QMap<int, qint64> byApplication;   // every use, by PU_APL
    qint64 registered = 0;             // uses of applications in APLICACOES
    qint64 free = 0;                   // of them, A_GRAT = "S"
};

// The value a revenue row is written with: unchanged rows keep their value,
// a changed quantity of a stored application is valued at that row's unit
// value (or the fare when it has none), a new one at the fare, free passes
// at nothing.
db::Money revenueValue(const Revenue* stored, qint64 quantity, db::Money fare, bool freePass);

// Reads and rewrites ticketing guides in the session's trip and revenue
// tables. Reads go through the connection given here; every change runs in
// one transaction on the writer connection passed to it, so it never joins
// a transaction another job holds open on the shared connection.
class TicketGuides {
public:
    TicketGuides(db::Database& database, QString tripTable, QString revenueTable);

    std::vector<GuideSummary> list(const GuideFilter& filter);
    // Nullopt when the key has no trip.
    std::optional<GuideDetails> details(const GuideKey& key);
    db::Money fareOf(const QString& lineCode);
    UseCount countUses(const QString& company, const QString& vehicle, const QDate& fromDate,
                       const QString& fromHour, const QDate& toDate, const QString& toHour);
    bool isGpsTable() const;
    const QString& tripTable() const { return m_trips; }
    const QString& revenueTable() const { return m_revenue; }
    db::Database& database() { return m_db; }

    // Splits the guide at grid position n (1-based): the trips from n on
    // become a guide filed under trip n-1's arrival, and each part's revenue
    // is counted again from card uses. False when there is nothing to do
    // (n <= 1, a single trip). Throws db::Error, with everything rolled back.
    bool divide(db::Database& writer, const GuideKey& key, int n);
    // Deletes the guide's revenue and trips. Throws db::Error, rolled back.
    void remove(db::Database& writer, const GuideKey& key);

private:
    db::Database& m_db;
    QString m_trips, m_revenue;
};

// The question before a division.
QString divideQuestion(int n, int last);

// The edit panel of a guide: its cells as typed, the rules each cell
// follows, the checks before confirming and the confirming transaction.
class GuidePanel {
public:
    struct TripRow {
        QString seq, line, driver, conductor, departure, arrival, duration, direction, passengers, free;
    };
    struct RevenueRow {
        QString code, description, quantity, value;
    };
    enum class TripColumn { Line, Driver, Conductor, Departure, Arrival, Direction, Passengers, Free };

    // `selectedTrip`: index of the trip whose line gives the fare.
    GuidePanel(TicketGuides& guides, const ConsoleLines& lines, const ConsoleParameters& parameters,
               const GuideDetails& details, int selectedTrip);

    QString date;       // lan_da1, "dd/mm/yyyy"
    QString hour;       // lan_da2, not editable
    QString vehicle;    // lan_car
    std::vector<TripRow> trips;
    std::vector<RevenueRow> revenue;

    qint64 pas1() const { return m_pas1; }
    qint64 pas2() const;
    qint64 gra1() const;
    qint64 pas3() const;
    db::Money fare() const { return m_fare; }
    bool editsAllowed() const { return m_parameters.editsAllowed; }
    const GuideDetails& original() const { return m_details; }

    // Cell rules. Each returns false when the value was refused (the cell is
    // emptied and keeps the focus); `message` gets what the screen shows.
    bool setTripCell(int row, TripColumn column, const QString& text, QString* message = nullptr);
    bool setRevenueCode(int row, const QString& text, QString* message = nullptr);
    bool setRevenueQuantity(int row, const QString& text);
    void setVehicle(const QString& text);   // all digits: zero-filled to 10

    void insertTrip(int row, bool above);
    void removeTrip(int row);
    void insertRevenue(int row, bool above);
    void removeRevenue(int row);

    // The confirm checks in order: the first failing one's message, or
    // nullopt. Empty conductors, passengers and free passes are filled first.
    std::optional<QString> check();
    // Checks, then the log row, revenue and trips in one transaction on the
    // writer. Nullopt on success; otherwise the message (a check's or the
    // database's) and nothing written.
    std::optional<QString> confirm(db::Database& writer, const QString& user, const QDateTime& now);
    // The guide's key after the change.
    GuideKey newKey() const;

private:
    void renumber();
    void recount(int row);
    QString shownValue(int row) const;

    TicketGuides& m_guides;
    const ConsoleLines& m_lines;
    ConsoleParameters m_parameters;
    GuideDetails m_details;
    db::Money m_fare;
    qint64 m_pas1 = 0;
    struct Application {
        QString description;
        bool free = false;
    };
    QHash<int, Application> m_applications;
};

// "hh:nn:ss" between two "hh:mm:ss" times, the arrival on the next day when
// it sorts before the departure.
QString tripDuration(const QString& departure, const QString& arrival);

} // namespace guides
