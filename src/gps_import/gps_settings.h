#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace core { class Feedback; }
namespace db { class Database; struct ConnectionSettings; }

namespace gps {

// The GPS server's connection values as the parameter row "001" of PROPARAM
// keeps them.
struct GpsSettings {
    int service = 0;        // P_GPS_EMP: 0 none, 1 Conecta, 2 M2M, 3 Tecmic
    int protocol = 0;       // P_GPS_PRO, index into protocols()
    QString server;         // P_GPS_SER
    int port = 0;           // P_GPS_POR
    QString database;       // P_GPS_BAN
    QString user;           // P_GPS_USU
    QString password;       // P_GPS_SEN: a credential, never logged or shown
    int dateFormat = 0;     // P_GPS_FOR, index into dateFormats()

    static constexpr int Conecta = 1;
    static constexpr int M2M = 2;
    static constexpr int SQLiteFile = 9;   // P_GPS_PRO of a tracking database in an SQLite file

    // The connection the test opens: server and database trimmed, the
    // protocol by its index ("firebird-2.0" for one outside the list). An
    // SQLite file is opened read-only, never created, its path relative to
    // `baseFolder` (the configuration file's folder).
    db::ConnectionSettings connection(const QString& baseFolder = {}) const;

    // nullopt when the row "001" is missing. Throws db::Error.
    static std::optional<GpsSettings> load(db::Database& database);
    // Into the row "001", in the caller's transaction when there is one.
    // Throws db::Error.
    void save(db::Database& parameters) const;

    friend bool operator==(const GpsSettings&, const GpsSettings&) = default;
};

// Names behind the list positions kept in the row.
const QStringList& protocols();     // "firebird-2.0" .. "sybase", "sqlite"
const QStringList& dateFormats();   // Pascal patterns, "dd/mm/yyyy hh:nn:ss" ..

// The stored password goes only to the server it was stored for: once the
// address on screen differs from the stored one, a stored password has to
// be typed again before a test connects. The refusal to show, or nullopt.
std::optional<QString> testRefusal(const GpsSettings& stored, const QString& serverOnScreen, bool passwordTyped);

// "Testar Conexão": a connection of its own to the GPS server, reporting each
// phase reached as a message; with the M2M service also opens its passage
// table, then filtered by each of the two timestamp columns on a fixed day.
// A failure ends the test with a db::Error whose text never holds the
// password.
void testConnection(const GpsSettings& settings, core::Feedback& feedback);

// The driver's text with every occurrence of the password masked.
QString withoutPassword(QString text, const QString& password);

} // namespace gps
