#include "garage_import/import_run.h"

#include "garage_import/file_collector.h"
#include "garage_import/garage_file.h"
#include "garage_import/messages.h"
#include "garage_import/movement_writer.h"
#include "platform/core/feedback.h"
#include "platform/db/bulk_write.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/session.h"
#include "session/text_helpers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTime>

using namespace Qt::StringLiterals;

namespace garage {

namespace {

const db::ClockTime kDefaultWindowStart = db::ClockTime::fromSeconds(4 * 3600);

// Error line, then the log with the statement and the driver's reason.
void reportStatement(core::Feedback& feedback, const QString& text, const QString& sql, const QString& reason)
{
    feedback.errorLine(text);
    feedback.log(text);
    if (!sql.isEmpty())
        feedback.log(sql);
    if (!reason.isEmpty())
        feedback.log(reason);
    feedback.log(QString());
}

const QString kFlagColumns[9] = {u"TX_IMP1"_s, u"TX_IMP2"_s, u"TX_IMP3"_s, u"TX_IMP4"_s, u"TX_IMP5"_s,
                                 u"TX_IMP6"_s, u"TX_IMP7"_s, u"TX_IMP8"_s, u"TX_IMP9"_s};

// Rows of each kind, in the order a file writes them; kinds 7 and 9 only
// mark the file in the registry.
using Writer = void (*)(db::Database&, const FileCollector&, const FileFacts&, core::Feedback&);
const Writer kWriters[9] = {writeCardUses, writeTripsAndRevenue, writeCrew,     writeCheckpoints, writeTimeOuts,
                            writeRejected, nullptr,              writePickups,  nullptr};

QString elapsedText(qint64 ms)
{
    return db::ClockTime::fromSeconds(int(ms / 1000)).text();
}

} // namespace

// ------------------------------------------------------------ parameters

KindSet kindsFromUdp(QStringView udp)
{
    KindSet kinds{};
    for (int k = 0; k < 9 && k < udp.size(); ++k)
        kinds[k] = udp.at(k) == u'S';
    return kinds;
}

ImportParameters ImportParameters::read(db::Database& database)
{
    ImportParameters p;
    auto q = database.prepare(
        u"SELECT P_UDP, P_GPS_EMP, P_LEITURA, P_MANTER, P_FRA_VT FROM PROPARAM WHERE P_EMP = :emp"_s);
    q.bind(u"emp"_s, u"001"_s).exec();
    if (!q.next())
        return p;
    p.kinds = kindsFromUdp(q.text(u"P_UDP"_s));
    p.tripsFromGps = q.integer(u"P_GPS_EMP"_s) != 0;
    if (p.tripsFromGps)
        p.kinds[1] = false;
    p.descending = q.text(u"P_LEITURA"_s).trimmed() == u"D";
    p.daysKept = int(q.integer(u"P_MANTER"_s));
    p.fraVt = q.text(u"P_FRA_VT"_s).trimmed() == u"S";
    return p;
}

std::optional<db::ClockTime> normalisedWindowStart(QStringView typed)
{
    const QList<QStringView> parts = typed.split(u':');
    if (parts.size() > 3)
        return std::nullopt;
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString part = ((i < parts.size() ? parts.at(i).trimmed().toString() : QString()) + u"00"_s).left(2);
        bool ok = false;
        values[i] = part.toInt(&ok);
        if (!ok || !part.at(0).isDigit() || !part.at(1).isDigit())
            return std::nullopt;
    }
    if (!QTime::isValid(values[0], values[1], values[2]))
        return std::nullopt;
    return db::ClockTime::fromHms(values[0], values[1], values[2]);
}

db::ClockTime windowEnd(db::ClockTime start)
{
    return db::ClockTime::fromSeconds((start.totalSeconds() + 86400 - 1) % 86400);
}

DayWindow dayWindowFromConfig(QStringView fechamento, QStringView startText)
{
    DayWindow w;
    if (fechamento.trimmed() != u"2")
        return w;
    w.operatingDay = true;
    if (!startText.trimmed().isEmpty())
        w.start = normalisedWindowStart(startText);
    return w;
}

RunOptions RunOptions::fromParameters(const QString& company, const session::Session& session,
                                      const ImportParameters& parameters, const DayWindow& window)
{
    RunOptions o;
    o.company = company;
    o.configuredCompany = session.configuredCompanyCode;
    o.companyMode = session.companyMode;
    o.displayDateFormat = session.displayDateFormat;
    o.operatingDayWindow = window.operatingDay;
    o.windowStart = window.start.value_or(kDefaultWindowStart);
    o.kinds = parameters.kinds;
    if (parameters.tripsFromGps)
        o.kinds[1] = false;
    o.descending = parameters.descending;
    o.daysKept = parameters.daysKept;
    o.fraVt = parameters.fraVt;
    return o;
}

// ------------------------------------------------------------ the run

// Passes everything on to the person's feedback, keeping the run's log and
// whether the error line shows something, so that clearing it before each
// record costs nothing while it is already blank.
class ImportRun::RunFeedback : public core::Feedback {
public:
    RunFeedback(core::Feedback& outer, QStringList& log) : m_outer(outer), m_log(log) {}

    void status(const QString& text) override { m_outer.status(text); }
    void errorLine(const QString& text) override
    {
        m_errorShown = !text.isEmpty();
        m_outer.errorLine(text);
    }
    void log(const QString& line) override
    {
        m_log.append(line);
        m_outer.log(line);
    }
    void progress(int value, int maximum) override { m_outer.progress(value, maximum); }
    void message(const QString& text) override { m_outer.message(text); }
    bool confirm(const QString& question) override { return m_outer.confirm(question); }
    bool stopRequested() override { return m_outer.stopRequested(); }

    void clearErrorLine()
    {
        if (m_errorShown)
            errorLine(QString());
    }

private:
    core::Feedback& m_outer;
    QStringList& m_log;
    bool m_errorShown = false;
};


// What the run knows of the file in hand; built anew for every file.
struct ImportRun::FileState {
    KindSet imported{};       // registry flags "S"
    bool hasRegistryRow = false;
};

// The file's registry row, written at the start of its transaction.
struct ImportRun::Claim {
    KindSet imported{};       // the flags "S" as the row says once it is held
    bool inserted = false;    // the row is new and already has its final flags
};

ImportRun::ImportRun(db::Database& database, RunOptions options) : m_db(database), m_options(std::move(options)) {}

void ImportRun::setFares(FareList fares)
{
    m_fares = std::move(fares);
}

void ImportRun::purge(core::Feedback& feedback)
{
    feedback.status(msg::initialising.toString());
    feedback.status(msg::cardUsesCaption.toString());
    feedback.status(msg::undoingDates.toString());
    if (!m_options.from.isValid()) {
        feedback.errorLine(msg::purgeStartDate.toString());
        return;
    }
    // Card uses of the days kept before the period stay; older ones within
    // the thirty days before it go, one date per transaction.
    const QDate first = m_options.from.addDays(-30);
    const QDate last = m_options.from.addDays(-m_options.daysKept - 1);
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const QString text = d.toString(u"dd/MM/yyyy"_s);
        feedback.status(msg::undoingDate.toString() + text);
        try {
            db::Transaction t(m_db);
            auto q = m_db.prepare(u"DELETE FROM PROUTILI WHERE PU_EMP = :emp AND PU_LOG = :log"_s);
            q.bind(u"emp"_s, m_options.company).bind(u"log"_s, d).exec();
            t.commit();
        } catch (const db::Error& e) {
            reportStatement(feedback, msg::purgeFailed.toString() + text, e.sql(), e.text());
            if (!e.isDataFault())
                throw;   // the database itself: the run ends
        }
    }
}

RunResult ImportRun::run(core::Feedback& outer)
{
    RunResult result;
    RunFeedback feedback(outer, result.log);
    const bool writing = m_options.action == RunAction::WriteMovement;

    feedback.errorLine(QString());
    if (!writing && m_options.file.isEmpty()) {
        feedback.message(msg::chooseFile.toString());
        return result;
    }
    result.started = true;

    // Whatever ends the run, the file in hand is rolled back and stays
    // importable; the failure is said in the log and on the final panel.
    const auto failed = [&](const db::Error& e) {
        result.failed = true;
        result.failure = e.text().simplified();
        feedback.log(msg::runInterrupted.toString());
    };

    if (m_options.daysKept > 0 && m_options.kinds[0]) {
        try {
            purge(feedback);
        } catch (const db::Error& e) {
            failed(e);
        }
    }

    std::optional<db::BulkWriteScope> bulkWrite;
    if (writing)
        bulkWrite.emplace(m_db);

    feedback.status(msg::processing.toString());
    QElapsedTimer clock;
    clock.start();
    result.log.clear();
    if (!m_fares)
        m_fares = FareList::load(m_db);

    QList<FoundFile> files;
    if (writing) {
        files = findGarageFiles(m_options.folder, m_options.from, m_options.to, m_options.descending);
    } else {
        const QFileInfo info(m_options.file);
        files.append(FoundFile{m_options.file, info.fileName(), folderDate(info.path()).value_or(QDate()),
                               GarageFileName::parse(info.fileName())});
    }
    if (m_options.descending)
        feedback.status(msg::sortingFiles.toString());
    for (const FoundFile& f : std::as_const(files))
        result.files.append(f.path);

    CollectorSettings settings;
    settings.configuredCompany = m_options.configuredCompany;
    settings.companyMode = m_options.companyMode;
    settings.fraVt = m_options.fraVt;
    settings.cardUsesChecked = m_options.kinds[0];
    settings.listing = m_options.action == RunAction::ReadStates         ? CollectorSettings::Listing::States
                       : m_options.action == RunAction::ReadApplications ? CollectorSettings::Listing::Applications
                                                                         : CollectorSettings::Listing::None;
    settings.displayDateFormat = m_options.displayDateFormat;
    settings.fares = &*m_fares;
    FileCollector collector(settings);

    feedback.status(msg::processingFile.toString());
    const int count = result.failed ? 0 : int(files.size());
    for (int i = 0; i < count; ++i) {
        collector.reset();
        feedback.progress(i + 1, count);
        feedback.status(files.at(i).path);
        try {
            importFile(files.at(i), collector, feedback, result);
        } catch (const db::Error& e) {
            reportStatement(feedback, msg::fileNotImported.toString() + files.at(i).fileName, e.sql(), e.text());
            failed(e);
            break;
        }
        feedback.progress(i + 1, count);
        if (i + 1 < count && feedback.stopRequested()) {
            result.stopped = true;
            break;
        }
    }

    if (!writing) {
        if (m_options.action == RunAction::ReadApplications) {
            const QStringList summary = applicationSummary(result.log);
            for (const QString& line : summary)
                feedback.log(line);
        }
        if (const QString trips = tripTotalLine(result.log); !trips.isEmpty())
            feedback.log(trips);
    }
    result.elapsedMs = clock.elapsed();
    result.panel = {(result.failed ? msg::runFailed : msg::runDone).toString(),
                    msg::filesRead.toString() + QString::number(result.filesRead),
                    msg::elapsed.toString() + elapsedText(result.elapsedMs)};
    for (const QString& line : std::as_const(result.panel))
        feedback.status(line);
    return result;
}

void ImportRun::importFile(const FoundFile& file, FileCollector& collector, RunFeedback& feedback, RunResult& result)
{
    const bool writing = m_options.action == RunAction::WriteMovement;
    if (!file.folderDate.isValid())
        return;
    if (writing && ((m_options.from.isValid() && file.folderDate < m_options.from)
                    || (m_options.to.isValid() && file.folderDate > m_options.to)))
        return;

    if (const std::optional<Refusal> refusal = writing ? importRefusal(file) : std::nullopt) {
        if (refusal->onErrorLine)
            feedback.errorLine(refusal->text);
        feedback.log(refusal->text);
        return;
    }

    FileState state;
    if (writing) {
        // A name the column cannot hold finds no row; its registry row is
        // refused later and the file is written nowhere.
        state.imported = registryFlags(file.fileName, &state.hasRegistryRow);
    } else {
        feedback.log(file.path);
        feedback.log(QString());
        for (const QString& h : listingHeaders(collector.settings().listing))
            feedback.log(h);
    }

    const FileReading reading = readGarageFile(file.path, m_options.company, file.name.vehicle, collector, feedback,
                                               [&] { feedback.clearErrorLine(); });
    if (reading.hasHeader)
        ++result.filesRead;
    if (reading.refused)
        return;
    if (!writing)
        return;

    try {
        writeFile(file, collector, state, feedback);
    } catch (const db::Error& e) {
        // The transaction is gone with everything of the file; a failure of
        // the database itself ends the run (the caller reports it).
        if (!e.isDataFault())
            throw;
        reportStatement(feedback, msg::fileNotImported.toString() + file.fileName, e.sql(), e.text());
    }
}

KindSet ImportRun::registryFlags(const QString& fileName, bool* found)
{
    KindSet imported{};
    auto q = m_db.prepare(u"SELECT TX_IMP1, TX_IMP2, TX_IMP3, TX_IMP4, TX_IMP5, TX_IMP6, TX_IMP7, TX_IMP8, TX_IMP9 "
                          u"FROM PROTXT WHERE TX_EMP = :emp AND TX_ARQ = :arq"_s);
    q.bind(u"emp"_s, m_options.company).bind(u"arq"_s, fileName);
    *found = q.tryExec() && q.next();
    if (*found) {
        for (int k = 0; k < 9; ++k)
            imported[k] = q.text(kFlagColumns[k]).trimmed() == u"S";
    }
    return imported;
}

std::optional<ImportRun::Claim> ImportRun::claim(const FoundFile& file, const FileState& state,
                                                 core::Feedback& feedback)
{
    const auto refused = [&](const db::Query& q, const db::TryResult& r) -> std::optional<Claim> {
        reportStatement(feedback, msg::registryWrite.toString() + file.fileName, q.sql(), r ? QString() : r.error);
        return std::nullopt;
    };
    Claim claim;
    if (state.hasRegistryRow) {
        // Holds the row until the commit (SQLite's transaction holds the
        // whole database already); the flags are read again once it is held.
        auto hold = m_db.prepare(u"UPDATE PROTXT SET TX_EMP = TX_EMP WHERE TX_EMP = :emp AND TX_ARQ = :arq"_s);
        hold.bind(u"emp"_s, m_options.company).bind(u"arq"_s, file.fileName);
        const db::TryResult held = hold.tryExec();
        if (!held)
            return refused(hold, held);
        if (hold.rowsAffected() > 0) {
            bool found = false;
            claim.imported = registryFlags(file.fileName, &found);
            return claim;
        }
        // The row went meanwhile (a movement deletion): a new one is written.
    }
    auto insert = m_db.prepare(
        u"INSERT INTO PROTXT (TX_EMP, TX_ARQ, TX_IMP1, TX_IMP2, TX_IMP3, TX_IMP4, TX_IMP5, TX_IMP6, TX_IMP7, "
        u"TX_IMP8, TX_IMP9) VALUES (:emp, :arq, :imp1, :imp2, :imp3, :imp4, :imp5, :imp6, :imp7, :imp8, :imp9)"_s);
    insert.bind(u"emp"_s, m_options.company).bind(u"arq"_s, file.fileName);
    for (int k = 0; k < 9; ++k)
        insert.bind(u"imp"_s + QString::number(k + 1), m_options.kinds[k] ? u"S"_s : u"N"_s);
    const db::TryResult inserted = insert.tryExec();
    if (inserted) {
        claim.inserted = true;
        return claim;
    }
    if (!inserted.duplicateKey)
        return refused(insert, inserted);
    // Another run wrote the row and has committed: its flags say what is left.
    bool found = false;
    claim.imported = registryFlags(file.fileName, &found);
    if (!found)
        return refused(insert, inserted);
    return claim;
}

void ImportRun::writeFile(const FoundFile& file, const FileCollector& collector, const FileState& state,
                          core::Feedback& feedback)
{
    FileFacts facts;
    facts.company = collector.company();
    facts.vehicle = collector.vehicle();
    facts.logDate = file.name.collectionDate;
    facts.operatingDayWindow = m_options.operatingDayWindow;
    facts.windowStart = m_options.windowStart;

    // The second turnstile of a vehicle files its rows under the vehicle's
    // own number. Vehicles without one have C_BIL2 0, so only a real
    // number is looked up.
    bool isNumber = false;
    const qint64 number = facts.vehicle.trimmed().toLongLong(&isNumber);
    if (isNumber && number > 0) {
        auto q = m_db.prepare(u"SELECT C_BIL, C_COD FROM MANCARRO WHERE C_BIL2 = :bil2 ORDER BY C_COD"_s);
        q.bind(u"bil2"_s, number).exec();
        if (q.next()) {
            facts.vehicle = session::text::zeroFill(QString::number(q.integer(u"C_BIL"_s)), 10);
            facts.secondTurnstile = true;
        }
    }

    db::Transaction transaction(m_db);
    // The registry row first: a second run of the same file waits here
    // until this transaction ends, and then finds the file imported.
    const std::optional<Claim> claimed = claim(file, state, feedback);
    if (!claimed) {
        transaction.rollback();
        return;
    }
    bool left = false;        // a checked kind still to import
    bool meanwhile = false;   // a checked kind another run imported while this one waited
    for (int k = 0; k < 9; ++k) {
        if (!m_options.kinds[k])
            continue;
        left = left || !claimed->imported[k];
        meanwhile = meanwhile || (claimed->imported[k] && !state.imported[k]);
    }
    if (meanwhile && !left) {
        transaction.rollback();
        feedback.log(msg::importedMeanwhile.toString() + file.fileName);
        return;
    }
    for (int k = 0; k < 9; ++k) {
        if (m_options.kinds[k] && !claimed->imported[k] && kWriters[k])
            kWriters[k](m_db, collector, facts, feedback);
    }

    if (!claimed->inserted) {
        QStringList sets;
        for (int k = 0; k < 9; ++k) {
            if (m_options.kinds[k])
                sets << kFlagColumns[k] + u" = :imp"_s + QString::number(k + 1);
        }
        if (!sets.isEmpty()) {
            auto registry = m_db.prepare(u"UPDATE PROTXT SET "_s + sets.join(u", "_s)
                                         + u" WHERE TX_EMP = :emp AND TX_ARQ = :arq"_s);
            registry.bind(u"emp"_s, m_options.company).bind(u"arq"_s, file.fileName);
            for (int k = 0; k < 9; ++k) {
                if (m_options.kinds[k])
                    registry.bind(u"imp"_s + QString::number(k + 1), u"S"_s);
            }
            const db::TryResult done = registry.tryExec();
            // Rows without their registry flags would be imported again by
            // the next run: the file goes back as it was.
            if (!done || registry.rowsAffected() < 1) {
                transaction.rollback();
                reportStatement(feedback, msg::registryWrite.toString() + file.fileName, registry.sql(),
                                done ? QString() : done.error);
                return;
            }
        }
    }
    transaction.commit();
}

} // namespace garage
