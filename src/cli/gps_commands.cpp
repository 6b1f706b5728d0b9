/*
 * Implements the GPS commands for one company and one day, plus the demo GPS generator. Each day
 * command parses a GpsDayOptions, selects the company in the session through selectCompany, then
 * works on the connection. importGps picks the M2M or Conecta import from the stored parameters,
 * reconciles the requested operating day with the [Caixa] settings and prints the result tabs
 * through finish. deleteGps and tecmicTrips delete or list one day's data. runImport and
 * GpsFeedback share the handling of database errors, unreachable sources and Ctrl+C, while
 * generateGps writes passages and, with a connection, the garage and GPS registers.
 */
#include "cli/gps_commands.h"

#include "cli/cli_feedback.h"
#include "cli/command_table.h"
#include "cli/generate_garage.h"
#include "cli/options.h"
#include "cli/stop_on_interrupt.h"
#include "gps_import/conecta_import.h"
#include "gps_import/m2m_import.h"
#include "gps_import/messages.h"
#include "gps_import/tecmic.h"
#include "platform/db/database.h"
#include "session/session.h"
#include "session/text_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// Messages are kept rather than printed, so runImport can report the first one when the source
// could not be reached; stopRequested lets the import see Ctrl+C.
class GpsFeedback : public CliFeedback {
public:
    using CliFeedback::CliFeedback;
    // The connection failure is reported by the exit code's message.
    void message(const QString& text) override { messages << text; }
    bool stopRequested() override { return StopOnInterrupt::requested(); }
    QStringList messages;
};

// Declared ahead because finish, defined before it, uses it.
QString elapsedText(qint64 ms);

// The final panel: the run's outcome and its counter.
int finish(bool stopped, QStringView counter, qint64 read, qint64 elapsedMs, bool failed)
{
    // An interrupted run returns 130 at once and prints no success panel or counter.
    if (stopped)
        return Interrupted;
    out(gps::msg::success.toString());
    // The counter caption is followed directly by the number; no separator is added here.
    out(counter.toString() + QString::number(read));
    out(gps::msg::elapsed.toString() + elapsedText(elapsedMs));
    return failed ? Failed : Ok;
}

void printTab(QStringView caption, const QStringList& lines)
{
    out(caption.toString());
    for (const QString& l : lines)
        out(l);
}

QString elapsedText(qint64 ms)
{
    // Adds the milliseconds to midnight: 3723000 ms gives "01:02:03". The clock wraps past a day,
    // so a 25-hour run would print "01:00:00".
    return QTime(0, 0).addMSecs(int(ms)).toString(u"HH:mm:ss"_s);
}

bool selectCompany(const GpsDayOptions& o, session::Session& session, db::Database& connection,
                   const QStringList& companies)
{
    QString why;
    if (!selectCompanyByCode(session, connection, companies, o.company, &why)) {
        err(why);
        return false;
    }
    return true;
}

// Runs one import: a database failure is exit 1, a source that could not be
// reached exit 3 (its message as the job reported it); nullopt when it ran.
template <class Result, class Body>
std::optional<int> runImport(const GpsFeedback& feedback, Result& result, Body body)
{
    // The progress bar is cleared on both paths, so the next line printed starts on a clean line.
    try {
        result = body();
    } catch (const db::Error& e) {
        CliFeedback::clearProgressBar();
        err(e.text());
        return Failed;
    }
    CliFeedback::clearProgressBar();
    if (result.connectionFailed) {
        // The first collected message is the job's own report of the failure; if none was
        // collected, an empty line is printed.
        err(feedback.messages.value(0));
        return ConnectionFailed;
    }
    return std::nullopt;
}

} // namespace

std::optional<GpsDayOptions> parseGpsDay(const Arguments& args, QString* error)
{
    GpsDayOptions o;
    const std::optional<int> company = parseCompanyCode(args.value(u"--company"_s), error);
    if (!company)
        return std::nullopt;
    o.company = *company;
    // The date is kept as typed, trimmed, so deleteGps can echo it exactly.
    o.dateTyped = args.value(u"--date"_s).trimmed();
    const std::optional<QDate> date = parseDate(o.dateTyped);
    if (!date) {
        *error = u"Data inválida: \"%1\" (use DD/MM/AAAA)."_s.arg(shown(o.dateTyped));
        return std::nullopt;
    }
    o.date = *date;
    return o;
}

std::optional<GpsDayOptions> parseImportGps(const Arguments& args, QString* error)
{
    std::optional<GpsDayOptions> o = parseGpsDay(args, error);
    if (!o)
        return std::nullopt;
    o->verbose = args.flag(u"--verbose"_s);
    if (args.has(u"--day-start"_s)) {
        const QString text = args.value(u"--day-start"_s);
        o->dayStart = parseDayStart(text);
        // The day start must fall before 24:00:00. "24:00:00" is 86400 seconds and is refused, as
        // is any text parseDayStart cannot read.
        if (!o->dayStart || o->dayStart->totalSeconds() >= 86400) {
            *error = u"Hora inicial do dia de operação inválida: \"%1\" (use HH:MM:SS, por exemplo 04:30:00)."_s.arg(
                shown(text.trimmed()));
            return std::nullopt;
        }
    }
    if (args.has(u"--vehicle"_s)) {
        bool ok = false;
        o->vehicle = args.value(u"--vehicle"_s).trimmed().toLongLong(&ok);
        if (!ok || o->vehicle < 0) {
            *error = u"ID do veículo inválido: \"%1\" (um número inteiro)."_s.arg(shown(args.value(u"--vehicle"_s)));
            return std::nullopt;
        }
        // Records that --vehicle appeared; importGps uses this to refuse the option for Conecta.
        o->vehicleGiven = true;
    }
    return o;
}

int importGps(const GpsDayOptions& options, session::Session& session, db::Database& connection,
              const QStringList& companies)
{
    if (!selectCompany(options, session, connection, companies))
        return Failed;
    std::optional<gps::M2mParameters> parameters;
    try {
        // A database error while loading the parameters gives exit 1. An absent result gives the
        // noParameters message and exit 1.
        parameters = gps::M2mParameters::load(connection);
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    if (!parameters) {
        err(gps::msg::noParameters.toString());
        return Failed;
    }
    // Only the M2M and Conecta service codes lead to an import; any other P_GPS_EMP value stops
    // here with exit 1.
    const int service = parameters->gps.service;
    if (service != gps::GpsSettings::M2M && service != gps::GpsSettings::Conecta) {
        err(u"A importação de viagens do GPS não está configurada: P_GPS_EMP (Parâmetros Gerais) é %1; "
            u"use 2 para M2M ou 1 para Conecta."_s.arg(service));
        return Failed;
    }
    if (service == gps::GpsSettings::Conecta && options.vehicleGiven) {
        err(u"A importação Conecta não tem filtro por veículo: retire --vehicle."_s);
        return Usage;
    }

    // The window starts as the date asked for; --day-start switches it to an operating day that
    // begins at that time. asked keeps this request for the comparison below.
    gps::RunWindow window{options.date};
    if (options.dayStart) {
        window.sameDay = false;
        window.startSeconds = options.dayStart->totalSeconds();
    }
    const gps::RunWindow asked = window;
    const QString fechamento = session.configValue(u"Caixa"_s, u"Fechamento"_s);
    const QString hour = session.configValue(u"Caixa"_s, u"Hora_Inicial_Fechamento_2"_s);
    // applyClosingConfig may replace the window using [Caixa] Fechamento and
    // Hora_Inicial_Fechamento_2. An unreadable hour in the configuration ends the run with exit 2.
    if (!gps::applyClosingConfig(window, fechamento, hour)) {
        err(u"Hora_Inicial_Fechamento_2 da seção [Caixa] não é uma hora válida: \"%1\"."_s.arg(hour));
        return NoConfiguration;
    }
    // When the configuration changed the window, a note on stderr says which rule applied.
    // Example: --day-start 04:30:00 asks for a day starting at 16200 seconds; with Fechamento=1
    // the window becomes the calendar day and the first message is printed.
    if (window.sameDay != asked.sameDay || (!window.sameDay && window.startSeconds != asked.startSeconds)) {
        err(window.sameDay
                ? u"[Caixa] Fechamento=1 da configuração: o dia de operação é o próprio dia (00:00:00 às 23:59:59)."_s
                : u"[Caixa] Fechamento=2 da configuração: o dia de operação inicia às %1."_s.arg(
                      db::ClockTime::fromSeconds(window.startSeconds).text()));
    }

    // The configuration file's folder is passed to either import as its base folder.
    const QString baseFolder = QFileInfo(session.iniPath).absolutePath();
    GpsFeedback feedback(options.verbose);
    // Lives until the function returns, covering whichever import runs; GpsFeedback::stopRequested
    // reads StopOnInterrupt::requested().
    StopOnInterrupt stop;
    if (service == gps::GpsSettings::Conecta) {
        gps::ConectaOptions o;
        o.company = session.companyCode;
        o.window = window;
        o.baseFolder = baseFolder;
        gps::ConectaResult r;
        if (const auto code = runImport(feedback, r, [&] {
                // The Conecta import is built from the connection's recipe, the GPS settings and
                // the Conecta lines, which are read from the database before it starts.
                return gps::ConectaImport(connection.recipe(), parameters->gps, gps::loadConectaLines(connection), o)
                    .run(feedback);
            }))
            return *code;
        printTab(gps::msg::tabConsistencies, r.consistencies);
        printTab(gps::msg::tabInconsistencies, r.inconsistencies);
        return finish(r.stopped, gps::msg::recordsRead, r.rowsRead, r.elapsedMs, r.failed);
    }

    gps::M2mOptions o;
    o.company = session.companyCode;
    o.integrationCompany = session.integrationCompanyCode;
    o.window = window;
    o.vehicleFilter = options.vehicle;
    o.baseFolder = baseFolder;
    gps::M2mResult r;
    if (const auto code =
            runImport(feedback, r, [&] { return gps::M2mImport(connection.recipe(), *parameters, o).run(feedback); }))
        return *code;
    printTab(gps::msg::tabConsistencies, r.consistencies);
    printTab(gps::msg::tabUnlocatedTrips, r.unlocatedTrips);
    printTab(gps::msg::tabNotLocated, r.notLocated);
    printTab(gps::msg::tabConsolidated, r.consolidated);
    // M2M counts the passages read and reports failure when any vehicle failed; Conecta counts the
    // rows read and uses its own failed flag.
    return finish(r.stopped, gps::msg::filesRead, r.passagesRead, r.elapsedMs, !r.failedVehicles.isEmpty());
}

int deleteGps(const GpsDayOptions& options, session::Session& session, db::Database& connection,
              const QStringList& companies)
{
    if (!selectCompany(options, session, connection, companies))
        return Failed;
    try {
        const std::optional<gps::GpsSettings> settings = gps::GpsSettings::load(connection);
        // With no GPS settings stored, the day is deleted as a non-Conecta one.
        const bool conecta = settings && settings->service == gps::GpsSettings::Conecta;
        gps::deleteGpsDay(connection, session.companyCode, options.date, conecta);
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    out(gps::msg::deletedPrefix.toString() + options.dateTyped + gps::msg::deletedSuffix.toString());
    return Ok;
}

int tecmicTrips(const GpsDayOptions& options, session::Session& session, db::Database& connection,
                const QStringList& companies)
{
    if (!selectCompany(options, session, connection, companies))
        return Failed;
    std::vector<gps::TecmicTrip> trips;
    try {
        trips = gps::readTecmicTrips(connection, session.integrationCompanyCode, options.date);
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    for (const gps::TecmicTrip& t : trips)
        out(QStringList{t.departure, t.arrival, t.duration, t.direction, t.line, t.service, t.vehicle, t.driver}.join(
            u'\t'));
    out(gps::msg::success.toString());
    return Ok;
}

} // namespace cli

namespace cli {

std::optional<GenerateGpsOptions> parseGenerateGps(const Arguments& args, QString* error)
{
    GenerateGpsOptions o;
    const std::optional<demo::GeneratorOptions> fleet = parseFleetOptions(args, error);
    if (!fleet)
        return std::nullopt;
    o.generator.fleet = *fleet;
    demo::GeneratorOptions& g = o.generator.fleet;
    // The fleet's folder is fixed at the current directory before the shared validation; the GPS
    // output paths come from --out and --csv instead.
    g.folder = u"."_s;
    const QString problem = demo::GarageGenerator::validate(g);
    if (!problem.isEmpty()) {
        *error = problem;
        return std::nullopt;
    }
    o.generator.out = args.value(u"--out"_s);
    o.generator.csvFolder = args.value(u"--csv"_s);
    o.registers = args.flag(u"--registers"_s);
    return o;
}

int generateGps(const GenerateGpsOptions& options, db::Database* registers, const QString& iniFolder)
{
    const demo::GpsGenerationSummary summary = demo::GpsGenerator().generate(options.generator);
    if (!summary.ok()) {
        err(summary.error);
        return Failed;
    }
    out(u"Passagens gravadas: %1 (%2 veículos-dia) em %3"_s.arg(summary.passages).arg(summary.vehicleDays).arg(
        options.generator.out));
    if (!registers)
        return Ok;
    // P_GPS_BAN holds 50 characters: the file relative to the configuration.
    QString stored = QDir(iniFolder).relativeFilePath(QFileInfo(options.generator.out).absoluteFilePath());
    if (stored.size() > 50)
        stored = QFileInfo(options.generator.out).absoluteFilePath();
    if (stored.size() > 50) {
        err(u"O caminho do arquivo não cabe em P_GPS_BAN (50 caracteres): %1"_s.arg(stored));
        return Failed;
    }
    try {
        // The garage registers are written before the GPS ones. A db::Error in either gives exit 1
        // after the passages file has already been written.
        demo::GarageGenerator().writeRegisters(*registers, options.generator.fleet);
        demo::GpsGenerator().writeRegisters(*registers, options.generator, stored);
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    out(u"Cadastros do GPS gravados; P_GPS_BAN = %1"_s.arg(stored));
    return Ok;
}

} // namespace cli
