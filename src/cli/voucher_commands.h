#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }
namespace session { class Session; }

namespace cli {

struct Arguments;

// The voucher reconciliation commands: the three loads, the totals, the
// differences of a day, the consultation and the ListaLog import.
struct VoucherOptions {
    enum class Action { GarageLoad, ReimbursementLoad, CollectionLoad, Totals, Differences, Query, ListaLog };
    Action action = Action::GarageLoad;
    int company = 0;
    QString folder, file, vehicle;
    QDate from, to;
    bool byFolder = false;          // --by folder
    bool garageDifference = false;  // --difference garage
    bool write = false;             // --write
};

std::optional<VoucherOptions> parseVoucherCommand(VoucherOptions::Action action, const Arguments& args, QString* error);

// Errors on stderr; lines, grids (title, then one row a line, cells
// tab-separated) and the closing message on stdout. 0 when the run ended
// with its closing message or its grid, 1 otherwise.
int runVoucherCommand(const VoucherOptions& options, session::Session& session, db::Database& connection,
                      const QStringList& companies);

// Whether the command writes to the database.
bool voucherCommandWrites(const VoucherOptions& options);

} // namespace cli
