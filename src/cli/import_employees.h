#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }
namespace session { class Session; }

namespace cli {

struct Arguments;

// import-employees --file F [--check-only] [--by-pis] [--company N]
struct ImportEmployeesOptions {
    QString file;
    bool checkOnly = false;            // "Somente Leitura/Conferência"
    bool byPis = false;                // "Por Registro e PIS"
    std::optional<int> company;        // ET_COD; default the configured company
};

// Reads the command's options; nullopt and the reason on bad usage.
std::optional<ImportEmployeesOptions> parseImportEmployees(const Arguments& args, QString* error);

// Runs the road workers' file import under the company's integration code:
// the counters and "Fim do Processamento" on stdout, the refusal and the
// messages that end a run early on stderr. Returns the exit code.
int importEmployees(const ImportEmployeesOptions& options, session::Session& session, db::Database& connection,
                    const QStringList& companies);

} // namespace cli
