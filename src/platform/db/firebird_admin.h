#pragma once

#include "platform/db/connection_settings.h"

#include <QString>

namespace db {

// Creates a Firebird database file (the Qt driver cannot): host and port
// from the settings, the file path as the database, UTF8 as the default
// character set. Throws Error on failure.
void createFirebirdDatabase(const ConnectionSettings& settings);

// Drops a Firebird database the same way (tests clean up after themselves).
void dropFirebirdDatabase(const ConnectionSettings& settings);

} // namespace db
