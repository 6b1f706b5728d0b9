#pragma once

#include "platform/db/clock_time.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace db { class Database; }
namespace session { class Session; }

namespace cli {

struct Arguments;

// A date typed on the command line, read as the screens read their date
// fields in the pattern DD/MM/AAAA ("7/10/2024" and "07/10/24" too).
std::optional<QDate> parseDate(const QString& text);

// --from and --to of a command: both dates, and the first not after the
// second when `ordered`. Nullopt and the reason otherwise.
struct Period {
    QDate from, to;
};
std::optional<Period> parsePeriod(const Arguments& args, bool ordered, QString* error);
// --from/--to, or --yesterday / --today for a scheduled run that needs no
// date arithmetic; the two ways exclude each other.
std::optional<Period> parseRunDay(const Arguments& args, QString* error);

// The start of an operating day, normalised as the import screen
// normalises its start field when it is left ("10:3" is 10:30:00).
std::optional<db::ClockTime> parseDayStart(const QString& text);

// --kinds: a comma-separated list of 1..9, at least one. `noun` names the
// kinds in messages ("movimento", "registro").
std::optional<std::array<bool, 9>> parseKinds(const QString& text, const QString& noun, QString* error);

// --company as typed: the company's ET_COD in one to three digits ("1" or
// "001"); nullopt and the reason otherwise.
std::optional<int> parseCompanyCode(const QString& text, QString* error);

// Company selection by ET_COD from the start-up company list, as picking the
// entry on a screen does. False and the reason when there is no such company
// or its row cannot be read.
bool selectCompanyByCode(session::Session& session, db::Database& connection, const QStringList& companies,
                         int code, QString* error);

} // namespace cli
