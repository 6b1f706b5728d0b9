#pragma once

#include <QString>
#include <optional>

namespace db {

enum class Dialect { SQLite, PostgreSQL, Firebird, MySQL, SqlServer };

// What the configuration file says about the database connection. The
// password is a credential: it is never logged or shown.
struct ConnectionSettings {
    QString protocol;   // "firebird-2.0", "postgresql-8", "sqlite", "mssql" ...
    QString host;
    int port = 0;
    QString database;   // database name, or file path for SQLite and Firebird
    QString user;
    QString password;
    // SQLite: whether opening may create a missing file. Only init-db and
    // test fixtures create databases; everything else opening a mistyped
    // path must fail instead of leaving an empty file behind.
    bool mayCreate = true;
    // SQLite: opened for reading only (an outside file never written here).
    bool readOnly = false;
    // SQLite: how long a statement waits for another connection's lock
    // before it fails. Not read from the configuration.
    int busyTimeoutMs = 15000;
};

struct DriverChoice {
    Dialect dialect;
    QString qtDriver;   // "QSQLITE", "QPSQL", "QIBASE", "QMYSQL", "QODBC"
};

// Maps a configured protocol to the driver that serves it: sqlite*,
// postgresql*, firebird*, mysql*, and mssql/sybase through ODBC. Any other
// protocol (oracle*), or a driver whose plugin is not installed, gives
// nullopt and a message in `error`.
std::optional<DriverChoice> driverFor(const QString& protocol, QString* error = nullptr);

// "SQLite", "PostgreSQL", "Firebird" ... for messages and test names.
QString dialectName(Dialect dialect);

// `select` ("SELECT …", no row limit of its own) as the dialect asks for its
// first row only, so a large table is never brought over whole:
// "SELECT FIRST 1 …" on Firebird, "SELECT TOP 1 …" on SQL Server, a
// trailing "LIMIT 1" on the others.
QString firstRowOnly(Dialect dialect, const QString& select);

} // namespace db
