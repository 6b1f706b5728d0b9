/*
 * Implements the import-garage and read-garage commands. Each parse function turns the command
 * line into an options struct. The matching run function reads the import parameters from the
 * database, builds garage::RunOptions and hands them, with an ImportFeedback, to
 * garage::ImportRun. import-garage first selects the company by code, checks the requested kinds
 * against the GPS parameter, and takes the operating-day window from --day-start or from the
 * [Caixa] configuration. read-garage uses the session's current company and purges nothing. In
 * both, a db::Error becomes a printed message and the Failed exit code.
 */
#include "cli/import_garage.h"

#include "cli/cli_feedback.h"
#include "cli/command_table.h"
#include "cli/options.h"
#include "cli/stop_on_interrupt.h"
#include "garage_import/garage_file.h"
#include "platform/db/database.h"
#include "session/session.h"
#include "session/text_helpers.h"

#include <QFileInfo>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// Error lines, messages and the log on stderr; a blank error line (the run
// clearing it) prints nothing, nor a message that repeats the error line.
class ImportFeedback : public CliFeedback {
public:
    // logToStdout picks where log lines go: read-garage passes true so its listing lands on
    // stdout, while import-garage keeps the default, the base class's log.
    explicit ImportFeedback(bool verbose, bool logToStdout = false)
        : CliFeedback(verbose), m_logToStdout(logToStdout)
    {
    }
    void errorLine(const QString& text) override
    {
        // The text is stored even when empty, so the next message is compared against the current
        // error line; an empty line only clears it and prints nothing.
        m_errorLine = text;
        if (!text.isEmpty())
            CliFeedback::errorLine(text);
    }
    void message(const QString& text) override
    {
        // A message equal to the last error line is dropped, so the same text is not printed
        // twice; other messages are printed through the base's errorLine.
        if (text != m_errorLine)
            CliFeedback::errorLine(text);
    }
    void log(const QString& line) override
    {
        if (m_logToStdout)
            out(line);
        else
            CliFeedback::log(line);
    }
    // Answers from StopOnInterrupt::requested(), so a Ctrl+C caught while importGarage holds its
    // StopOnInterrupt guard reaches the run as a stop request.
    bool stopRequested() override { return StopOnInterrupt::requested(); }


private:
    bool m_logToStdout;
    QString m_errorLine;
};

} // namespace

std::optional<ImportGarageOptions> parseImportGarage(const Arguments& args, QString* error)
{
    ImportGarageOptions o;
    o.verbose = args.flag(u"--verbose"_s);
    // --company is required here: an absent or blank value fails parseCompanyCode, which accepts
    // one to three digits only.
    const std::optional<int> company = parseCompanyCode(args.value(u"--company"_s), error);
    if (!company)
        return std::nullopt;
    o.company = *company;

    o.folder = args.value(u"--folder"_s);
    // isDir is false for a missing path, a plain file or an empty string, so an absent --folder
    // also ends here with this message.
    if (!QFileInfo(o.folder).isDir()) {
        *error = u"Pasta não encontrada: %1"_s.arg(o.folder);
        return std::nullopt;
    }

    // The period comes from --from/--to, --yesterday or --today, with only one of the three forms
    // allowed.
    const std::optional<Period> period = parseRunDay(args, error);
    if (!period)
        return std::nullopt;
    o.from = period->from;
    o.to = period->to;

    // Without --kinds, o.kinds stays empty and importGarage leaves run.kinds as fromParameters set
    // it.
    if (args.has(u"--kinds"_s)) {
        o.kinds = parseKinds(args.value(u"--kinds"_s), u"registro"_s, error);
        if (!o.kinds)
            return std::nullopt;
    }

    if (args.has(u"--day-start"_s)) {
        const QString text = args.value(u"--day-start"_s);
        o.dayStart = parseDayStart(text);
        // parseDayStart returns nullopt for blank text as well as for text that does not normalise
        // to a time; the value is trimmed and shortened before it is quoted.
        if (!o.dayStart) {
            *error = u"Hora inicial do dia de operação inválida: \"%1\" (use HH:MM:SS, por exemplo 04:30:00; "
                     u"como na tela, uma parte de um só dígito é completada à direita com 0: 4 é 40)."_s.arg(
                         shown(text.trimmed()));
            return std::nullopt;
        }
    }
    return o;
}

int importGarage(const ImportGarageOptions& options, session::Session& session, db::Database& connection,
                 const QStringList& companies)
{
    QString why;
    // Selecting the company changes the session before anything below reads it; a code missing
    // from the list or an unreadable row ends the run with Failed.
    if (!selectCompanyByCode(session, connection, companies, options.company, &why)) {
        err(why);
        return Failed;
    }

    garage::ImportParameters parameters;
    try {
        parameters = garage::ImportParameters::read(connection);
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    // Index 1 is kind 2, because parseKinds stores kind n at n-1. When the parameters say trips
    // come from GPS, asking for that kind is refused with exit code Usage.
    if (options.kinds && (*options.kinds)[1] && parameters.tripsFromGps) {
        err(u"O tipo 2 (Viagens Realizadas) não pode ser importado: as viagens desta instalação vêm do GPS "
            u"(P_GPS_EMP diferente de 0 nos Parâmetros Gerais)."_s);
        return Usage;
    }

    garage::DayWindow window;
    // An explicit --day-start always means an operating-day window starting then. Otherwise
    // dayWindowFromConfig reads [Caixa]; a window without a start means Hora_Inicial_Fechamento_2
    // did not parse, which is reported as NoConfiguration.
    if (options.dayStart) {
        window.operatingDay = true;
        window.start = options.dayStart;
    } else {
        window = garage::dayWindowFromConfig(session.configValue(u"Caixa"_s, u"Fechamento"_s),
                                             session.configValue(u"Caixa"_s, u"Hora_Inicial_Fechamento_2"_s));
        if (!window.start) {
            err(u"Hora_Inicial_Fechamento_2 da seção [Caixa] não é uma hora válida: \"%1\"."_s.arg(
                session.configValue(u"Caixa"_s, u"Hora_Inicial_Fechamento_2"_s)));
            return NoConfiguration;
        }
    }

    // The company code is zero-filled to three digits (company 7 becomes "007") before
    // fromParameters builds the defaults; the fields set after it override those defaults for this
    // command.
    garage::RunOptions run = garage::RunOptions::fromParameters(
        session::text::zeroFill(QString::number(options.company), 3), session, parameters, window);
    run.action = garage::RunAction::WriteMovement;
    run.folder = options.folder;
    run.from = options.from;
    run.to = options.to;
    if (options.kinds)
        run.kinds = *options.kinds;

    ImportFeedback feedback(options.verbose);
    garage::RunResult result;
    try {
        // The guard lives only for the run call, so Ctrl+C before or after it keeps the behaviour
        // installed by main.
        StopOnInterrupt stop;
        result = garage::ImportRun(connection, run).run(feedback);
    } catch (const db::Error& e) {
        // The progress bar is cleared on both paths before anything else is printed, so an error
        // or the panel does not share its line.
        CliFeedback::clearProgressBar();
        err(e.text());
        return Failed;
    }
    CliFeedback::clearProgressBar();
    for (const QString& line : std::as_const(result.panel))
        out(line);
    // A failure of the database itself rolled the file in hand back.
    if (result.failed)
        return Failed;
    // As a shell reports a run ended by Ctrl+C.
    return result.stopped ? Interrupted : Ok;
}

std::optional<ReadGarageOptions> parseReadGarage(const Arguments& args, QString* error)
{
    ReadGarageOptions o;
    o.verbose = args.flag(u"--verbose"_s);
    o.file = args.value(u"--file"_s);
    if (!QFileInfo(o.file).isFile()) {
        *error = u"Arquivo não encontrado: %1"_s.arg(o.file);
        return std::nullopt;
    }
    const QString action = args.value(u"--action"_s).trimmed();
    if (action == u"states") {
        o.action = garage::RunAction::ReadStates;
    } else if (action == u"applications") {
        o.action = garage::RunAction::ReadApplications;
    } else {
        *error = u"Ação inválida: \"%1\" (use states ou applications)."_s.arg(shown(action));
        return std::nullopt;
    }
    return o;
}

int readGarage(const ReadGarageOptions& options, session::Session& session, db::Database& connection)
{
    // The file is opened only to check that it can be read; it closes at the end of the if
    // statement, and the run gets only its path.
    if (QFile file(options.file); !file.open(QIODevice::ReadOnly)) {
        err(u"Não foi possível ler o arquivo: %1 (%2)"_s.arg(options.file, file.errorString()));
        return Failed;
    }
    garage::ImportParameters parameters;
    try {
        parameters = garage::ImportParameters::read(connection);
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    garage::RunOptions run =
        garage::RunOptions::fromParameters(session.companyCode, session, parameters, garage::DayWindow{});
    run.action = options.action;
    run.file = options.file;
    // Without a period there is nothing before it to purge.
    run.daysKept = 0;

    const QFileInfo info(options.file);
    // This check only prints the message. The run below still starts, and the exit code does not
    // change.
    if (!garage::folderDate(info.path()))
        err(u"O arquivo não está numa pasta de data (nome terminado em AAAAMMDD) e não é lido: %1"_s.arg(
            options.file));

    ImportFeedback feedback(options.verbose, true);
    garage::RunResult result;
    try {
        result = garage::ImportRun(connection, run).run(feedback);
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    // The panel goes to stderr, so stdout carries only the log. The result's failed and stopped
    // flags are not consulted, and the exit code is Ok once the run returns.
    for (const QString& line : std::as_const(result.panel))
        err(line);
    return Ok;
}

} // namespace cli
