#pragma once

#include "platform/core/job_thread.h"
#include "platform/db/connection_settings.h"

#include <QDate>
#include <QString>
#include <array>

namespace core { class Feedback; }
namespace db { class Database; }

namespace schema {

// Removes the imported movement of one company for a range of log dates,
// kind by kind, and resets the garage-file registry (PROTXT) so the removed
// kinds can be imported again. One transaction per day.
//
// What the person sees:
//   Feedback::status()    the message line ("Apagando ... em dd/mm/yyyy ...",
//                         "Fim do processamento." at the end of a good run);
//   Feedback::errorLine() the failure, with its date;
//   Feedback::log()       the statement that failed.
// The progress panel's final caption and the last message line are in the
// Result, which the screen and the CLI show when the run is over.
class MovementDeletion {
public:
    static constexpr int KindCount = 9;

    // A snapshot taken when the run starts: nothing the screen does later
    // changes the run in progress.
    struct Request {
        QString companyCode;                    // "001"
        QDate from, to;                         // log dates, both included
        std::array<bool, KindCount> boxes{};    // arq1 .. arq9
        QString tripTable;                      // the session's trip table
        QString revenueTable;                   // and revenue table
        QString displayDateFormat = QStringLiteral("dd/mm/yyyy");
    };

    struct Result {
        enum class Outcome { Done, Failed, Stopped };
        Outcome outcome = Outcome::Done;
        int daysDone = 0;          // days deleted and committed
        QDate failedDay;           // the day rolled back, when Failed
        QString error;             // the server's reason, when Failed
        QString caption;           // the progress panel at the end
        QString messageLine;       // the message line at the end
        bool ok() const { return outcome == Outcome::Done; }
    };

    explicit MovementDeletion(Request request);

    // Empty when the request can run; otherwise why not, in Portuguese.
    static QString problem(const Request& request);

    // Throws std::invalid_argument for an unusable request and
    // std::logic_error when the connection is already inside a transaction
    // (each day must really commit). A failing statement rolls its day back
    // and ends the run: the Result says so, nothing reports success.
    Result run(db::Database& database, core::Feedback& feedback) const;

    // The registry's file-name pattern for a company and a day:
    // "%001_20100917%" ("_" matches any single character).
    static QString registryPattern(const QString& companyCode, const QDate& day);

private:
    void resetRegistry(db::Database& database, const QDate& day) const;
    bool plainTables() const;

    Request m_request;
};

// Runs a deletion on a thread of its own with a connection of its own
// (a Qt connection belongs to the thread that opened it), opened from a copy
// of the shared connection's settings and closed at the end. Reports reach
// the screen through the job's queued signals; requestStop() stops the run
// between days.
class MovementDeletionWorker : public core::JobThread {
    Q_OBJECT
public:
    MovementDeletionWorker(db::ConnectionSettings settings, MovementDeletion::Request request,
                           QObject* parent = nullptr);
    // Stops and waits before the result it writes goes.
    ~MovementDeletionWorker() override;

    // Valid once finished() has been delivered.
    const MovementDeletion::Result& result() const { return m_result; }

private:
    MovementDeletion::Result m_result;
};

} // namespace schema
