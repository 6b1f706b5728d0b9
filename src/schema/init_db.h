#pragma once

#include "schema/verification.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace core { class Feedback; }
namespace db { class Database; }

namespace schema {

struct InitDbOptions {
    QString adminUser = QStringLiteral("ADMIN");
    std::optional<QString> adminPassword;   // generated when absent
    // PostgreSQL: the movement tables partitioned by month, one partition
    // a month from the first to the last month given.
    bool partitionByMonth = false;
    QDate partitionFrom, partitionTo;
};

struct InitDbResult {
    QStringList companionTablesCreated;
    VerificationResult verification;
    bool parameterRowCreated = false;
    int criteriaRowsCreated = 0;
    bool adminCreated = false;
    QString generatedPassword;   // only when one was generated; shown once
    QStringList partitionsCreated;
};

// The administrator's code and, when given, password each 1 to 10 capital
// letters or digits (the code is taken in capitals; the login's password
// field only takes capitals).
bool adminCredentialsValid(const InitDbOptions& options);

// Prepares a database for a standalone installation: the companion tables
// the sibling package would otherwise own (each only when missing), the
// verification script, the default parameter rows (without credentials)
// and, when there is no user at all, an administrator. Safe to run again.
// Throws db::Error on a failure it cannot go on from, and, before anything
// is created, std::invalid_argument for an unusable administrator code or
// password.
InitDbResult initDb(db::Database& database, core::Feedback& feedback, const InitDbOptions& options = {});

// Creates each companion table that does not exist yet; returns their names.
QStringList createCompanionTables(db::Database& database);

// The "001" parameter row and the fifteen investigative criteria, where missing.
void insertDefaultRows(db::Database& database, InitDbResult& result);

// Ten characters a user can type in the upper-case password field.
QString generatePassword();

} // namespace schema
