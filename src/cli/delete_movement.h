#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace db { class Database; }
namespace session { class Session; }

namespace cli {

struct Arguments;

// delete-movement --company N --from DD/MM/YYYY --to DD/MM/YYYY --kinds 1,...,9
struct DeleteMovementOptions {
    int company = 0;                 // ET_COD
    QDate from, to;
    std::array<bool, 9> boxes{};     // kinds 1..9 = the screen's arq1..arq9
};

// Reads the command's options; nullopt and the reason on bad usage.
std::optional<DeleteMovementOptions> parseDeleteMovement(const Arguments& args, QString* error);

// Selects the company and runs the deletion on the connection: the message
// lines on stderr, the final line on stdout (stderr when the run did not
// finish). Returns the exit code.
int deleteMovement(const DeleteMovementOptions& options, session::Session& session, db::Database& connection,
                   const QStringList& companies);

} // namespace cli
