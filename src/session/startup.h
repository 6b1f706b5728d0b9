#pragma once

#include "platform/db/column_catalog.h"
#include "platform/db/database.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace session {

class Session;

// The configuration file beside the executable: its path with the
// extension replaced by ".INI".
QString defaultIniPath(const QString& executablePath);

// A company-list entry: the code in decimal padded with blanks (or cut) to
// three characters, a blank, the name.
QString companyEntry(qint64 code, const QString& name);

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
// start here.
StartupResult startUp(Session& session, const QString& iniPath, const QString& executableDir,
                      std::shared_ptr<const db::ColumnCatalog> catalog);

// Only the configuration part (steps that need no connection).
db::ConnectionSettings readConnectionSettings(const QString& iniPath);

} // namespace session
