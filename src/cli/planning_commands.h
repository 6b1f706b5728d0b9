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

// schedule-targets --line ID
struct ScheduleTargetsOptions {
    qint64 line = 0;
};

std::optional<ScheduleTargetsOptions> parseScheduleTargets(const Arguments& args, QString* error);

// The targets consult of a line over the schedule folder: the hourly and
// the service tables of the three day types on stdout; files that cannot be
// read on stderr.
int scheduleTargets(const ScheduleTargetsOptions& options, session::Session& session, db::Database& connection);

// generate-schedule --folder DIR [--seed S] [--registers]
struct GenerateScheduleOptions {
    QString folder;
    quint32 seed = 1;
    bool registers = false;
};

std::optional<GenerateScheduleOptions> parseGenerateSchedule(const Arguments& args, QString* error);

// Writes the demo lines' schedule files; with a connection, also their
// planning codes, file paths and band targets.
int generateSchedule(const GenerateScheduleOptions& options, db::Database* connection);

} // namespace cli
