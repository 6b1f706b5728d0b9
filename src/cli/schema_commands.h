#pragma once

#include "schema/init_db.h"

#include <QString>
#include <optional>

namespace db { class Database; }

namespace cli {

struct Arguments;

// init-db [--admin-user CODE] [--admin-password-file FILE] [--verbose]
struct InitDbCommand {
    schema::InitDbOptions options;
    bool verbose = false;
};

// Reads the administrator's code and password and checks their form before
// anything is created; nullopt and the reason otherwise.
std::optional<InitDbCommand> parseInitDb(const Arguments& args, QString* error);

// Prepares the connected database and prints what it did. A statement that
// failed for another reason than its object being there already is listed
// on stderr and fails the command. Returns the exit code.
int initDb(const InitDbCommand& command, db::Database& connection);

// check-tables [--verbose]: the verification as the screen runs it; the
// same rule for failures. Returns the exit code.
int checkTables(bool verbose, db::Database& connection);

} // namespace cli
