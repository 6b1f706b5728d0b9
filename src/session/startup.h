#pragma once

#include "platform/db/column_catalog.h"
#include "platform/db/database.h"
#include "session/company_list.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace session {

class Session;

// The configuration file beside the executable: its path with the
// extension replaced by ".INI".
QString defaultIniPath(const QString& executablePath);

struct StartupResult {
    enum class Outcome { Ready, NoConfiguration, ConnectionFailed };
    Outcome outcome = Outcome::Ready;
    QString message;          // what to show before ending ("Parâmetros de Configuração não encontrado." ...)
    QString reason;           // the driver's reason for a failed connection
    std::unique_ptr<db::Database> connection;
    QStringList parameterPanel;   // "Parâmetros do Sistema" lines; never the password
    QStringList companies;        // company list, by ET_COD
    int selectedCompany = 0;      // index into companies (0 when none matched)
    QString title;
};

// Brings the environment up: reads the configuration file into the session,
// opens the shared connection, runs the session statements, reads the table
// choice and loads the company list. The desktop program and the CLI both
// start here. A configuration without the database's name is no
// configuration; a SQLite file that does not exist is a failed connection
// unless `mayCreate` (init-db) says it is to be made.
StartupResult startUp(Session& session, const QString& iniPath, const QString& executableDir,
                      std::shared_ptr<const db::ColumnCatalog> catalog, bool mayCreate = false);

// Only the configuration part (steps that need no connection).
db::ConnectionSettings readConnectionSettings(const QString& iniPath);

} // namespace session
