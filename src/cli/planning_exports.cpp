/*
 * Implements the planning export commands. Each parse function checks the command-line options and
 * fills an options struct. Each run function then selects the company by that code, builds a
 * planning request from the session and options, and runs it. Feedback from the planning layer is
 * collected during the run. The exports print it after the file paths on success and on stderr on
 * failure, while the passenger list always sends it to stderr. The passenger list and ftp-send
 * share send, which reads the server from the ini file and uploads through a listener that prints
 * the byte count when the transfer ends.
 */
#include "cli/planning_exports.h"

#include "cli/cli_feedback.h"
#include "cli/command_table.h"
#include "cli/options.h"
#include "cli/output.h"
#include "planning/exports/detailed_trips.h"
#include "planning/exports/messages.h"
#include "planning/exports/passenger_list.h"
#include "platform/db/database.h"
#include "platform/ftp/upload.h"
#include "session/session.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// Messages wait until the run is over: the files are listed before the
// closing message, and a failure goes to stderr.
class CollectingFeedback : public CliFeedback {
public:
    // Only stores the text; the caller decides afterwards whether it goes to stdout or stderr.
    void message(const QString& text) override { messages << text; }
    QStringList messages;
};

// Switches the session to the company with the given code and prints the refusal reason here, so
// callers only turn false into Failed.
bool selectCompany(Runtime& rt, int company)
{
    QString why;
    if (!selectCompanyByCode(rt.session(), rt.connection(), rt.companies(), company, &why)) {
        err(why);
        return false;
    }
    return true;
}

// Shared by the three parse functions that take --company; a bad code leaves the reason in error
// and gives nullopt.
std::optional<int> company(const Arguments& args, QString* error)
{
    return parseCompanyCode(args.value(u"--company"_s), error);
}

// The option's value is stored in folder even when the check fails; it must name a directory that
// already exists, and nothing is created.
bool folderGiven(const Arguments& args, const QString& option, QString* folder, QString* error)
{
    *folder = args.value(option);
    if (!QFileInfo(*folder).isDir()) {
        *error = u"Pasta não encontrada: %1"_s.arg(shown(*folder));
        return false;
    }
    return true;
}

// Keeps only the last byte count reported and prints it with the finished message when the
// transfer ends; status lines go to stderr and the start is ignored.
class PrintingListener : public ftp::Listener {
public:
    void begin(qint64) override {}
    void transferred(qint64 bytes) override { m_bytes = bytes; }
    void ended() override
    {
        out(ftp::transferredText(m_bytes));
        out(ftp::msg::finished);
    }
    void status(const QString& line) override { err(line); }

private:
    qint64 m_bytes = 0;
};

// True only when the server confirmed the whole file.
bool send(const QString& iniPath, const QString& path)
{
    // An empty host means no upload server is configured, so nothing is attempted and false is
    // returned.
    const ftp::Settings server = planning::providerServer(iniPath);
    if (server.host.isEmpty()) {
        err(ftp::msg::notConfigured);
        return false;
    }
    PrintingListener listener;
    // The flag stays false for the whole upload; nothing on this side can set it once the transfer
    // starts.
    const std::atomic_bool never{false};
    const ftp::Result result = ftp::upload(server, path, listener, never);
    // The result's message explains the failure, and the same sent() value becomes the return.
    if (!result.sent())
        err(result.message);
    return result.sent();
}

} // namespace

// Checks layout, company, dates, folder, internal code, lines, paying and modal fare in that order
// and stops at the first error. The final probe runs the planning layer's own refusal check before
// any database work.
std::optional<ExportTripsOptions> parseExportTrips(const Arguments& args, QString* error)
{
    ExportTripsOptions o;
    // The input is lowered before lookup, so "WPLEX" and "wplex" both give Layout::Wplex.
    const QString layout = args.value(u"--layout"_s).toLower();
    static const QHash<QString, planning::Layout> layouts{{u"wplex"_s, planning::Layout::Wplex},
                                                          {u"mas"_s, planning::Layout::Mas},
                                                          {u"tecmic"_s, planning::Layout::Tecmic},
                                                          {u"oferbus"_s, planning::Layout::OferBus},
                                                          {u"solenta"_s, planning::Layout::Solenta}};
    if (!layouts.contains(layout)) {
        *error = u"Layout inválido: %1 (wplex, mas, tecmic, oferbus ou solenta)."_s.arg(shown(args.value(u"--layout"_s)));
        return std::nullopt;
    }
    o.layout = layouts.value(layout);
    const auto code = company(args, error);
    if (!code)
        return std::nullopt;
    o.company = *code;
    const auto from = parseDate(args.value(u"--from"_s));
    if (!from) {
        *error = u"Data inválida: \"%1\" (use DD/MM/AAAA)."_s.arg(shown(args.value(u"--from"_s)));
        return std::nullopt;
    }
    o.from = *from;
    // Without --to, the period is the single day given by --from.
    o.to = *from;
    if (args.has(u"--to"_s)) {
        const auto to = parseDate(args.value(u"--to"_s));
        if (!to) {
            *error = u"Data inválida: \"%1\" (use DD/MM/AAAA)."_s.arg(shown(args.value(u"--to"_s)));
            return std::nullopt;
        }
        o.to = *to;
    }
    if (o.from > o.to) {
        *error = u"A data inicial é posterior à data final."_s;
        return std::nullopt;
    }
    // Solenta writes one day's spreadsheet, so a range is refused even when it is otherwise valid:
    // --from 01/03/2024 --to 02/03/2024 stops here.
    if (o.layout == planning::Layout::Solenta && o.to != o.from) {
        *error = u"O layout Solenta (Excel) gera a planilha de um dia: a data final é a inicial."_s;
        return std::nullopt;
    }
    if (!folderGiven(args, u"--folder"_s, &o.folder, error))
        return std::nullopt;
    if (args.has(u"--internal-code"_s))
        o.internalCode = args.value(u"--internal-code"_s);
    if (args.has(u"--lines"_s)) {
        // Empty pieces are skipped, so "12,,31" gives two ids. Each id must be an integer from 0
        // to 99999 after trimming and is stored renumbered, so " 007" becomes "7".
        for (const QString& id : args.value(u"--lines"_s).split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int n = id.trimmed().toInt(&ok);
            if (!ok || n < 0 || n > 99999) {
                *error = u"Linha inválida: %1."_s.arg(shown(id));
                return std::nullopt;
            }
            o.lines << QString::number(n);
        }
    }
    o.paying = args.flag(u"--paying"_s);
    // Whether the paying-only option applies depends on the layout, as payingAllowed decides.
    if (o.paying && !planning::payingAllowed(o.layout)) {
        *error = u"--paying não vale para o layout MAS (Somente Pagantes desabilitado)."_s;
        return std::nullopt;
    }
    if (args.has(u"--modal-fare"_s)) {
        o.modalFare = db::Money::parse(args.value(u"--modal-fare"_s).trimmed());
        // Values that do not parse, and values below a default-constructed Money, are refused.
        if (!o.modalFare || *o.modalFare < db::Money()) {
            *error = u"Tarifa modal inválida: %1."_s.arg(shown(args.value(u"--modal-fare"_s)));
            return std::nullopt;
        }
    }
    // Only the fields refusal reads are filled; an empty answer means the request is acceptable.
    planning::TripExportRequest probe;
    probe.layout = o.layout;
    probe.internalCode = o.internalCode;
    probe.lines = o.lines;
    if (const QString why = planning::refusal(probe); !why.isEmpty()) {
        *error = why;
        return std::nullopt;
    }
    return o;
}

// The company is selected first because the modal-fare check and the request both need the
// session's company name, code and trip table.
int exportTrips(const ExportTripsOptions& o, Runtime& rt)
{
    if (!selectCompany(rt, o.company))
        return Failed;
    const session::Session& s = rt.session();
    // This depends on the selected company, so it cannot be checked in parseExportTrips; it exits
    // with Usage, not Failed.
    if (o.modalFare && !planning::modalFareShown(s.companyName)) {
        err(u"--modal-fare só vale para empresas cujo nome contém NORVA (Tarifa Modal oculta)."_s);
        return Usage;
    }
    planning::TripExportRequest r;
    r.layout = o.layout;
    r.companyCode = s.companyCode;
    r.companyName = s.companyName;
    r.tripTable = s.tripTable();
    r.internalCode = o.internalCode;
    r.from = o.from;
    r.to = o.to;
    r.folder = o.folder;
    r.lines = o.lines;
    r.paying = o.paying;
    if (o.modalFare)
        r.modalFare = *o.modalFare;
    CollectingFeedback feedback;
    const auto result = planning::runTripExport(rt.connection(), r, feedback);
    // On failure the collected messages explain why and go to stderr, and no file list is printed.
    if (!result) {
        for (const QString& m : feedback.messages)
            err(m);
        return Failed;
    }
    // The paths come first, in native separators, and then the closing messages.
    for (const QString& f : result->files)
        out(QDir::toNativeSeparators(f));
    for (const QString& m : feedback.messages)
        out(m);
    return Ok;
}

std::optional<DetailedTripsOptions> parseDetailedTrips(const Arguments& args, QString* error)
{
    DetailedTripsOptions o;
    const auto code = company(args, error);
    if (!code)
        return std::nullopt;
    o.company = *code;
    const auto period = parsePeriod(args, true, error);
    if (!period)
        return std::nullopt;
    o.from = period->from;
    o.to = period->to;
    if (!folderGiven(args, u"--folder"_s, &o.folder, error))
        return std::nullopt;
    return o;
}

// Same flow as exportTrips with a single output path; the request also carries the integration
// company code and the database date format from the session.
int exportDetailedTrips(const DetailedTripsOptions& o, Runtime& rt)
{
    if (!selectCompany(rt, o.company))
        return Failed;
    const session::Session& s = rt.session();
    planning::DetailedTripsRequest r;
    r.companyCode = s.companyCode;
    r.integrationCode = s.integrationCompanyCode;
    r.tripTable = s.tripTable();
    r.databaseDateFormat = s.databaseDateFormat;
    r.from = o.from;
    r.to = o.to;
    r.folder = o.folder;
    CollectingFeedback feedback;
    const auto path = planning::runDetailedTrips(rt.connection(), r, feedback);
    if (!path) {
        for (const QString& m : feedback.messages)
            err(m);
        return Failed;
    }
    out(QDir::toNativeSeparators(*path));
    for (const QString& m : feedback.messages)
        out(m);
    return Ok;
}

// Here --folder is the garage folder to read; --out is optional but, when given, must also be an
// existing directory.
std::optional<PassengerListOptions> parsePassengerList(const Arguments& args, QString* error)
{
    PassengerListOptions o;
    const auto code = company(args, error);
    if (!code)
        return std::nullopt;
    o.company = *code;
    if (!folderGiven(args, u"--folder"_s, &o.garage, error))
        return std::nullopt;
    const auto period = parsePeriod(args, true, error);
    if (!period)
        return std::nullopt;
    o.from = period->from;
    o.to = period->to;
    // has is checked first so that an absent --out stays empty, and passengerList then substitutes
    // the configured folder.
    if (args.has(u"--out"_s) && !folderGiven(args, u"--out"_s, &o.out, error))
        return std::nullopt;
    o.noSend = args.flag(u"--no-send"_s);
    return o;
}

int passengerList(const PassengerListOptions& o, Runtime& rt)
{
    if (!selectCompany(rt, o.company))
        return Failed;
    planning::PassengerListRequest r;
    r.companyCode = rt.session().companyCode;
    r.garageFolder = o.garage;
    r.from = o.from;
    r.to = o.to;
    // An empty out means the passenger list folder read from the ini file.
    r.outFolder = o.out.isEmpty() ? planning::passengerListFolder(rt.iniPath()) : o.out;
    CollectingFeedback feedback;
    const auto list = planning::writePassengerList(rt.connection(), r, feedback);
    // Messages go to stderr whether or not the list was written, which keeps stdout for the path
    // and the counts.
    for (const QString& m : feedback.messages)
        err(m);
    if (!list)
        return Failed;
    out(QDir::toNativeSeparators(list->path));
    out(planning::msg::passengersSoFar + QString::number(list->lines));
    out(planning::msg::filesRead + QString::number(list->filesRead));
    // --no-send stops once the file is written and reported, skipping the upload.
    if (o.noSend)
        return Ok;
    const bool sent = send(rt.iniPath(), list->path);
    // The outcome text is built for both cases; it goes to stdout when sent and to stderr
    // otherwise, and the exit code follows the same flag.
    const QString outcome = planning::passengerListOutcome(sent, list->path);
    if (sent)
        out(outcome);
    else
        err(outcome);
    return sent ? Ok : Failed;
}

// A file that does not exist is a usage error, while a failed upload is Failed.
int ftpSend(const QString& file, Runtime& rt)
{
    if (!QFileInfo(file).isFile()) {
        err(u"Arquivo não encontrado: %1"_s.arg(shown(file)));
        return Usage;
    }
    return send(rt.iniPath(), file) ? Ok : Failed;
}

} // namespace cli
