#pragma once

#include "gps_import/gps_settings.h"
#include "platform/db/money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace db { class Database; }
namespace session { class Session; }

namespace registers {

// One investigative criterion of PROPARAM2.
struct Criterion {
    int seq = 0;               // P_SEQ
    bool used = false;         // P_SIM "S"
    QString description;       // P_DES
    bool above = true;         // P_UTI "+" ("Acima de"), else "-" ("Abaixo de")
    int quantity = 0;          // P_QTD

    // The unit the grid shows: minutes for the spacing criterion.
    static QString unitFor(int gridRow);
    // The rows of the parameter row's company "001", by P_SEQ. Throws db::Error.
    static QList<Criterion> loadAll(db::Database& database);
    friend bool operator==(const Criterion&, const Criterion&) = default;
};

// The seven service-level bands; level F3 lies above the last one.
struct ServiceLevels {
    static constexpr int Count = 7;
    std::array<std::optional<db::Money>, Count> from{};   // P_NS_DE1 .. 7
    std::array<std::optional<db::Money>, Count> to{};     // P_NS_ATE1 .. 7

    // Each "ATÉ" but the last starts the next level: its value, unchanged,
    // becomes the next "DE". `level` counts from 0.
    void chain(int level);
    friend bool operator==(const ServiceLevels&, const ServiceLevels&) = default;
};

// The installation's parameter row "001" of PROPARAM and its criteria.
struct GeneralParameters {
    static constexpr int SwitchCount = 9;

    bool torvelo = false;          // P_TORVELO
    bool changeGuides = false;     // P_ALT_GUIA
    bool splitVouchers = false;    // P_FRA_VT
    QString clockInVehicle;        // P_FREQ
    ServiceLevels levels;
    ::gps::GpsSettings gps;        // read and written by the GPS settings themselves
    int tableInUse = 0;            // P_TAB_USO: 0 PROVIAGE, 1 PROVIAGE_GPS
    QString minimumTrip;           // P_VIA_MIN, "HH:MM" as typed
    bool timeZone = false;         // P_FUSO
    int timestampField = 0;        // P_CAMPO: 0 DDL_DHS, 1 DDL_DH
    std::array<bool, SwitchCount> importSwitches{};   // P_UDP positions 1..9
    bool descending = false;       // P_LEITURA: "C" ascending, anything else descending
    int daysKept = 0;              // P_MANTER: 0 keeps everything, 1..10 days
    QList<Criterion> criteria;     // PROPARAM2, by P_SEQ

    // Nine "S"/"N" for the switches, then "NNNNNNNNNNN".
    QString udp() const;
    // A shorter or odd value reads as off where it has no "S".
    static std::array<bool, SwitchCount> switchesFromUdp(const QString& udp);

    // nullopt when the row "001" is missing. Throws db::Error.
    static std::optional<GeneralParameters> load(db::Database& database);

    // The row "001" with every column above, and criterion n (1 .. count)
    // into the PROPARAM2 row whose P_SEQ is n, in one transaction: all or
    // nothing. Throws db::Error.
    void save(db::Database& database) const;

    // What the run takes from a saved row at once: the trip and revenue
    // tables and the days of card use kept.
    void applyTo(session::Session& session) const;

    friend bool operator==(const GeneralParameters&, const GeneralParameters&) = default;
};

} // namespace registers
