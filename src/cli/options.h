#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }
namespace session { class Session; }

namespace cli {

// A date typed on the command line: exactly DD/MM/YYYY and a real date.
std::optional<QDate> parseDate(const QString& text);

// --company as typed: the company's ET_COD in one to three digits ("1" or
// "001"); nullopt and the reason otherwise.
std::optional<int> parseCompanyCode(const QString& text, QString* error);

// Company selection by ET_COD from the start-up company list, as picking the
// entry on a screen does. False and the reason when there is no such company
// or its row cannot be read.
bool selectCompanyByCode(session::Session& session, db::Database& connection, const QStringList& companies,
                         int code, QString* error);

} // namespace cli
