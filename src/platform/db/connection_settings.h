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

} // namespace db
