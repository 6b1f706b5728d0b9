#pragma once

#include <optional>

namespace db { class Database; }

namespace session {

// The GPS service of the parameter row "001" (P_GPS_EMP; empty reads 0),
// nullopt when the row is missing. Read afresh on each call: the
// parameters screen may have changed it.
std::optional<int> gpsService(db::Database& database);

// Which GPS import the menu opens: the service number, or 3 (Tecmic) when
// the parameter row is missing.
int gpsImportChoice(db::Database& database);

} // namespace session
