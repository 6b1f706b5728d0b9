/*
 * Picks the Qt SQL driver and dialect for a configured protocol and builds dialect-dependent SQL
 * text. driverFor only matches the protocol's lower-cased prefix, then checks that the Qt plugin
 * is actually installed, so it can fail in two ways, each with its own message. dialectName and
 * firstRowOnly are pure functions of the Dialect value.
 */
#include "platform/db/connection_settings.h"

#include <QSqlDatabase>

namespace db {

std::optional<DriverChoice> driverFor(const QString& protocol, QString* error)
{
    // Matching is on the trimmed, lower-cased text, so " Firebird-2.0 " becomes "firebird-2.0" and
    // picks QIBASE. mssql and sybase must match exactly, while the others only need the prefix.
    const QString p = protocol.trimmed().toLower();
    std::optional<DriverChoice> choice;
    if (p.startsWith(u"sqlite"))
        choice = DriverChoice{Dialect::SQLite, QStringLiteral("QSQLITE")};
    else if (p.startsWith(u"postgresql"))
        choice = DriverChoice{Dialect::PostgreSQL, QStringLiteral("QPSQL")};
    else if (p.startsWith(u"firebird") || p.startsWith(u"interbase"))
        choice = DriverChoice{Dialect::Firebird, QStringLiteral("QIBASE")};
    else if (p.startsWith(u"mysql"))
        choice = DriverChoice{Dialect::MySQL, QStringLiteral("QMYSQL")};
    else if (p == u"mssql" || p == u"sybase")
        choice = DriverChoice{Dialect::SqlServer, QStringLiteral("QODBC")};

    if (!choice) {
        if (error)
            *error = QStringLiteral("Driver de banco de dados não disponível para o protocolo \"%1\".")
                         .arg(protocol.trimmed());
        return std::nullopt;
    }
    // A known protocol can still fail here when its plugin is absent, which gives the second
    // message naming the missing Qt driver.
    if (!QSqlDatabase::isDriverAvailable(choice->qtDriver)) {
        if (error)
            *error = QStringLiteral("Driver de banco de dados não disponível para o protocolo \"%1\" (%2 não instalado).")
                         .arg(protocol.trimmed(), choice->qtDriver);
        return std::nullopt;
    }
    return choice;
}

QString dialectName(Dialect dialect)
{
    switch (dialect) {
    case Dialect::SQLite: return QStringLiteral("SQLite");
    case Dialect::PostgreSQL: return QStringLiteral("PostgreSQL");
    case Dialect::Firebird: return QStringLiteral("Firebird");
    case Dialect::MySQL: return QStringLiteral("MySQL");
    case Dialect::SqlServer: return QStringLiteral("SQL Server");
    }
    // Only reached for a value outside the enum; it gives an empty name.
    return {};
}

QString firstRowOnly(Dialect dialect, const QString& select)
{
    static const QLatin1StringView keyword("SELECT ");
    // The "SELECT " keyword is 7 characters and is cut off by position, so the text must start
    // with exactly that keyword and one space.
    Q_ASSERT(select.startsWith(keyword, Qt::CaseInsensitive));
    // "SELECT a FROM t" gives rest "a FROM t": Firebird yields "SELECT FIRST 1 a FROM t", SQL
    // Server "SELECT TOP 1 a FROM t", and the others "SELECT a FROM t LIMIT 1".
    const QString rest = select.sliced(keyword.size());
    switch (dialect) {
    case Dialect::Firebird:
        return QStringLiteral("SELECT FIRST 1 ") + rest;
    case Dialect::SqlServer:
        return QStringLiteral("SELECT TOP 1 ") + rest;
    case Dialect::SQLite:
    case Dialect::PostgreSQL:
    case Dialect::MySQL:
        break;
    }
    return select + QStringLiteral(" LIMIT 1");
}

} // namespace db
