#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }
namespace session { class Session; }

namespace cli {

struct Arguments;

// import-schedule --company N --date DD/MM/AAAA [--holiday] [--replace]
struct ImportScheduleOptions {
    int company = 0;
    QDate date;
    bool holiday = false;   // "Feriado"
    bool replace = false;   // the answer to "Já existem Guias geradas nesta data."
};

std::optional<ImportScheduleOptions> parseImportSchedule(const Arguments& args, QString* error);

// The schedule import of one date: each grid row (PROGR, OFICIAL, file,
// STATUS) and the closing message on stdout; the refusal, the question
// left unanswered and database errors on stderr with exit 1.
int importSchedule(const ImportScheduleOptions& options, session::Session& session, db::Database& connection,
                   const QStringList& companies);

} // namespace cli
