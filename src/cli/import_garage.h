#pragma once

#include "garage_import/import_run.h"
#include "platform/db/clock_time.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }
namespace session { class Session; }

namespace cli {

struct Arguments;

// import-garage --company N --folder DIR --from DD/MM/YYYY --to DD/MM/YYYY
//               [--kinds 1,2,...,9] [--day-start HH:MM:SS]
struct ImportGarageOptions {
    int company = 0;                            // ET_COD
    QString folder;
    QDate from, to;
    std::optional<garage::KindSet> kinds;       // default: those P_UDP checks
    std::optional<db::ClockTime> dayStart;      // default: [Caixa] as the screen reads it
    bool verbose = false;                       // panel captions and paths on stderr
};

// Reads the command's options; nullopt and the reason on bad usage.
std::optional<ImportGarageOptions> parseImportGarage(const Arguments& args, QString* error);

// Selects the company and runs "Gravar Movimento": error lines, messages
// and the log on stderr, a progress bar on a terminal, the final panel on
// stdout. A first Ctrl+C stops after the file in hand (exit Interrupted).
// Returns the exit code.
int importGarage(const ImportGarageOptions& options, session::Session& session, db::Database& connection,
                 const QStringList& companies);

// read-garage --file F --action states|applications
struct ReadGarageOptions {
    QString file;
    garage::RunAction action = garage::RunAction::ReadStates;
    bool verbose = false;
};

std::optional<ReadGarageOptions> parseReadGarage(const Arguments& args, QString* error);

// Lists the file as "Ler Mudanças de Estado" or "Ler Aplicações" do: the
// log (path, headers, lines, summary) on stdout, error lines and the final
// panel on stderr. Writes nothing. A file that cannot be read is a failure.
// Returns the exit code.
int readGarage(const ReadGarageOptions& options, session::Session& session, db::Database& connection);

} // namespace cli
