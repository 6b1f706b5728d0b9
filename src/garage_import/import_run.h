#pragma once

#include "garage_import/fare_list.h"
#include "garage_import/garage_finder.h"
#include "platform/db/clock_time.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace core { class Feedback; }
namespace db { class Database; }
namespace session { class Session; }

namespace garage {

class FileCollector;

// Record kinds 1 to 9 of the import screen, kind n at [n - 1].
using KindSet = std::array<bool, 9>;

// What a run does: "Gravar Movimento", "Ler Mudanças de Estado", "Ler Aplicações".
enum class RunAction { WriteMovement, ReadStates, ReadApplications };

// The parameter row "001" as the import screen reads it when it opens.
struct ImportParameters {
    KindSet kinds{};              // P_UDP; kind 2 off while tripsFromGps
    bool tripsFromGps = false;    // P_GPS_EMP not 0: kind 2 cannot be chosen
    bool descending = false;      // P_LEITURA "D"
    int daysKept = 0;             // P_MANTER
    bool fraVt = false;           // P_FRA_VT "S"

    // Read afresh; a missing row reads as nothing checked. Throws db::Error.
    static ImportParameters read(db::Database& database);
};

// The first nine letters of P_UDP, "S" checking the kind; a shorter text
// leaves the missing kinds unchecked.
KindSet kindsFromUdp(QStringView udp);

// The start of the operating day as hor3 keeps it when left: each of the
// three parts trimmed, followed by "00" and cut to two characters ("1", "3",
// "" is 10:30:00). Nullopt when that is not a time of day (the screen then
// empties the field).
std::optional<db::ClockTime> normalisedWindowStart(QStringView typed);
// hor4: one second before the start on the 24-hour clock.
db::ClockTime windowEnd(db::ClockTime start);

struct DayWindow {
    bool operatingDay = false;    // tipo2; otherwise the calendar day (tipo1)
    // Nullopt when the configured start is not a time: the screen shows hor3
    // empty and a run must not start from it.
    std::optional<db::ClockTime> start = db::ClockTime::fromSeconds(4 * 3600);
};

// [Caixa] Fechamento and Hora_Inicial_Fechamento_2 as the screen reads them.
DayWindow dayWindowFromConfig(QStringView fechamento, QStringView startText);

// Everything a run depends on, taken when it starts: nothing the screen or
// the session changes afterwards reaches the run in progress.
struct RunOptions {
    QString company;              // the company imported for, "001"
    QString configuredCompany = QStringLiteral("000");
    QChar companyMode = u'A';     // 'L': a trip takes its line's company
    QDate from, to;               // the period; folder dates outside it are passed over
    bool operatingDayWindow = false;
    db::ClockTime windowStart = db::ClockTime::fromSeconds(4 * 3600);
    KindSet kinds{};
    RunAction action = RunAction::WriteMovement;
    QString folder;               // WriteMovement: the tree to import
    QString file;                 // reading actions: the chosen file
    bool descending = false;
    int daysKept = 0;             // card uses kept before the period; 0 keeps all
    bool fraVt = false;
    QString displayDateFormat = QStringLiteral("dd/mm/yyyy");

    // The company chosen for the run, the session's formats and company
    // mode, with the screen's defaults from the parameter row and the
    // configuration. Action, period, folder and file are left for the
    // caller; a window without a start keeps 04:00:00.
    static RunOptions fromParameters(const QString& company, const session::Session& session,
                                     const ImportParameters& parameters, const DayWindow& window);
};

struct RunResult {
    bool started = false;         // false: a reading action without a chosen file
    bool stopped = false;         // "Parar" ended it after the file in hand
    // A failure of the database itself (not of a row's data) rolled the
    // file in hand back and ended the run; the reason, as the server gave it.
    bool failed = false;
    QString failure;
    int filesRead = 0;            // files with a header
    qint64 elapsedMs = 0;
    QStringList files;            // the run's file list, in the order read
    QStringList log;              // the run's log, as the log area shows it
    QStringList panel;            // the final panel's three lines
};

// One run of the garage import screen, without the screen: the retention
// purge, then file by file reading, collecting and, for "Gravar Movimento",
// writing each file's rows and its registry row in one transaction.
//
// Reports through Feedback: panel captions, the path of the file in hand
// and the final panel lines through status(); progress(ordinal, count)
// before and after each file; stopRequested() between files. The screen
// runs it on a worker thread with a connection of its own and keeps
// "Parar" hidden until "Processando...".
//
// A file's registry row is written first in its transaction: a second run
// of the same files waits there and then finds the file imported (one line
// in its log). A file whose registry row cannot be written leaves no row
// behind and stays importable; a file whose first line is another record
// than a header is not read, gets no registry row and is named in the log.
//
// A row that fails for its data is reported and the run goes on; any other
// database failure (db::Error::isDataFault false) rolls the file in hand
// back, leaves it importable and ends the run (RunResult::failed, the final
// panel says so).
class ImportRun {
public:
    ImportRun(db::Database& database, RunOptions options);

    // The line fare list the screen built when it opened; without one the
    // run reads LINHAS when it starts.
    void setFares(FareList fares);

    // Throws db::Error only when the line register cannot be read.
    RunResult run(core::Feedback& feedback);

private:
    struct FileState;
    struct Claim;
    class RunFeedback;
    void purge(core::Feedback& feedback);
    void importFile(const FoundFile& file, FileCollector& collector, RunFeedback& feedback, RunResult& result);
    void writeFile(const FoundFile& file, const FileCollector& collector, const FileState& state,
                   core::Feedback& feedback);
    std::optional<Claim> claim(const FoundFile& file, const FileState& state, core::Feedback& feedback);
    KindSet registryFlags(const QString& fileName, bool* found);

    db::Database& m_db;
    RunOptions m_options;
    std::optional<FareList> m_fares;
};

} // namespace garage
