#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace cli {

// A date typed on the command line: exactly DD/MM/YYYY and a real date.
std::optional<QDate> parseDate(const QString& text);

} // namespace cli
