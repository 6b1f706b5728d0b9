#include "cli/options.h"

#include "session/date_pattern.h"

#include <QRegularExpression>

namespace cli {

std::optional<QDate> parseDate(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    return session::DatePattern(QStringLiteral("dd/mm/yyyy")).parseDate(text);
}

} // namespace cli
