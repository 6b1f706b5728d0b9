#pragma once

#include <QString>

namespace cli {

// The manual pages in troff, made from the command table, so a command or
// an option cannot be missing from them.
QString cliManualPage();      // zarcovia-cli(1)
QString desktopManualPage();  // zarcovia(1)

} // namespace cli
