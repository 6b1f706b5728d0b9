#pragma once

#include "platform/db/connection_settings.h"

#include <QString>

namespace schema {

// How the script's types (NUMBER, NUMERIC, CHAR, VARCHAR, DATE, TIMESTAMP)
// are written for a server.
enum class TypeDialect {
    AsWritten,    // oracle and the rest: the script's own types
    Firebird,     // DATE -> TIMESTAMP, NUMBER -> SMALLINT/INTEGER/NUMERIC
    SqlServer,    // DATE/TIMESTAMP -> DATETIME, NUMBER(p,2) -> MONEY
    PostgreSQL,   // NUMBER -> SMALLINT/INTEGER/NUMERIC, DATE stays
    SQLite,       // as PostgreSQL, and CHAR columns compare without trailing blanks
};

TypeDialect typeDialectFor(const QString& protocol);

// Translates the types of one script line, as the verification does for
// table creations and column additions: only a word preceded by a blank,
// only its first occurrence in the line.
QString translateLine(const QString& line, TypeDialect dialect);

// The whole statement, line by line.
QString translateStatement(const QString& statement, TypeDialect dialect);

} // namespace schema
