/*
 * Implements import-schedule, schedule-targets and generate-schedule. Each parser checks its
 * options, and each runner calls the planning or demo code, printing results with out and failures
 * with err. import-schedule selects the company first, refuses when
 * planning::scheduleKeptBySibling says so, and then runs planning::ScheduleImport with a
 * ScheduleFeedback that answers its confirmation from --replace. Database errors become a message
 * and exit code Failed.
 */
#include "cli/planning_commands.h"

#include "cli/cli_feedback.h"
#include "cli/command_table.h"
#include "cli/options.h"
#include "demo_data/schedule_generator.h"
#include "planning/messages.h"
#include "planning/passenger_targets.h"
#include "planning/schedule_import.h"
#include "platform/db/database.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// The question is answered by --replace; without it the run stops before
// anything changes. Status lines stay quiet; messages are kept for the end.
class ScheduleFeedback : public CliFeedback {
public:
    explicit ScheduleFeedback(bool replace) : m_replace(replace) {}
    void status(const QString&) override {}
    void message(const QString& text) override { messages << text; }
    // Without --replace the question is printed on stderr and false is returned; with it, true is
    // returned and nothing is printed.
    bool confirm(const QString& question) override
    {
        if (!m_replace)
            err(question);
        return m_replace;
    }
    QStringList messages;

private:
    bool m_replace;
};

} // namespace

std::optional<ImportScheduleOptions> parseImportSchedule(const Arguments& args, QString* error)
{
    ImportScheduleOptions o;
    const std::optional<int> company = parseCompanyCode(args.value(u"--company"_s), error);
    if (!company)
        return std::nullopt;
    o.company = *company;
    // --date goes through parseDate, so "7/10/2024" and "07/10/24" are accepted too.
    const auto date = parseDate(args.value(u"--date"_s));
    if (!date) {
        *error = u"Data inválida: %1"_s.arg(shown(args.value(u"--date"_s)));
        return std::nullopt;
    }
    o.date = *date;
    o.holiday = args.flag(u"--holiday"_s);
    o.replace = args.flag(u"--replace"_s);
    return o;
}

int importSchedule(const ImportScheduleOptions& options, session::Session& session, db::Database& connection,
                   const QStringList& companies)
{
    QString why;
    if (!selectCompanyByCode(session, connection, companies, options.company, &why)) {
        err(why);
        return Failed;
    }
    try {
        if (planning::scheduleKeptBySibling(connection)) {
            err(planning::msg::keptBySibling.toString());
            return Failed;
        }
        // The lines are chosen by the day type of the date and holiday flag. The row callback
        // indexes this same list by row and captures it by reference, so it stays valid while run
        // executes.
        const QList<planning::ScheduleLine> lines =
            planning::scheduleLines(connection, planning::dayType(options.date, options.holiday));
        planning::ScheduleImport::Options run{session.integrationCompanyCode, session.companyName, options.date,
                                              options.holiday};
        ScheduleFeedback feedback(options.replace);
        const auto result = planning::ScheduleImport(connection, run)
                                .run(lines, feedback, [&lines](int row, const QString& status) {
                                    const auto& l = lines.at(row);
                                    // Each row reported prints one tab-separated line: planning
                                    // code, official code, file and status.
                                    out(u"%1\t%2\t%3\t%4"_s.arg(l.planningCode, l.official, l.file, status));
                                });
        switch (result.outcome) {
        case planning::ScheduleImport::Outcome::Imported:
            for (const QString& m : feedback.messages)
                out(m);
            return Ok;
        case planning::ScheduleImport::Outcome::Cancelled:
            // A refused confirmation gives Cancelled: exit code Failed with no further message,
            // because the question was already printed on stderr.
            return Failed;
        case planning::ScheduleImport::Outcome::Failed:
            err(result.error);
            return Failed;
        }
    } catch (const db::Error& e) {
        err(e.text());
    }
    // Reached after a db::Error, or when the outcome matches none of the three cases.
    return Failed;
}

std::optional<ScheduleTargetsOptions> parseScheduleTargets(const Arguments& args, QString* error)
{
    bool ok = false;
    // toLongLong fails on empty text, so an absent --line is reported here; zero and negative
    // values are refused as well.
    const qint64 line = args.value(u"--line"_s).toLongLong(&ok);
    if (!ok || line <= 0) {
        *error = u"Linha inválida: %1 (informe o L_CODM da linha)"_s.arg(shown(args.value(u"--line"_s)));
        return std::nullopt;
    }
    return ScheduleTargetsOptions{line};
}

int scheduleTargets(const ScheduleTargetsOptions& options, session::Session& session, db::Database& connection)
{
    class Messages : public CliFeedback {
    public:
        // Messages from the target computation go straight to stderr.
        void message(const QString& text) override { err(text); }
    } feedback;
    try {
        const planning::LineTargets t = planning::computeLineTargets(
            connection, options.line, planning::scheduleFolderFiles(session.scheduleFolder), feedback);
        // A line with both the official code and the description blank is taken as not registered.
        if (t.official.isEmpty() && t.description.isEmpty()) {
            err(u"Linha %1 não cadastrada."_s.arg(options.line));
            return Failed;
        }
        out(u"LINHA:  "_s + t.official + u"  "_s + t.description);
        const QStringList captions{u"Dias úteis"_s, u"Sábados"_s, u"Domingos"_s};
        auto row = [](const QString& a, const QString& b, const planning::TripCounts& c) {
            // The caption is padded to 15 and the band to 7; then come trips (width 6) and
            // passengers (width 8) for the outbound and the return direction, lining up with the
            // headers.
            return a.leftJustified(15) + b.leftJustified(7) + QString::number(c.trips1).rightJustified(6)
                   + QString::number(c.passengers1).rightJustified(8) + QString::number(c.trips2).rightJustified(6)
                   + QString::number(c.passengers2).rightJustified(8);
        };
        for (size_t d = 0; d < planning::kTargetDays.size(); ++d) {
            const planning::DayTargets& day = t.days[d];
            out(QString());
            // The caption is chosen by the same index d, in the order working days, Saturdays,
            // Sundays.
            out(captions.at(int(d)));
            out(u"FAIXA HORÁRIA         IDA         VOLTA"_s);
            out(u"                       VIA  PASSAG   VIA  PASSAG"_s);
            for (int h = 0; h < 24; ++h)
                out(row(u"%1:00"_s.arg(h, 2, 10, QChar(u'0')), {}, day.hours[h]));
            out(u"SERV           FAIXA     VIA  PASSAG   VIA  PASSAG"_s);
            for (const planning::ServiceRow& s : day.services)
                out(row(s.service, s.band, s.counts));
        }
        return Ok;
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
}

std::optional<GenerateScheduleOptions> parseGenerateSchedule(const Arguments& args, QString* error)
{
    GenerateScheduleOptions o;
    o.folder = args.value(u"--folder"_s);
    if (o.folder.trimmed().isEmpty()) {
        *error = u"Informe a pasta (--folder)."_s;
        return std::nullopt;
    }
    if (args.has(u"--seed"_s)) {
        bool ok = false;
        // toUInt accepts any value from 0 to 4294967295; without --seed, the struct's default seed
        // is kept.
        o.seed = args.value(u"--seed"_s).toUInt(&ok);
        if (!ok) {
            *error = u"Semente inválida: %1 (um número de 0 a 4294967295)"_s.arg(shown(args.value(u"--seed"_s)));
            return std::nullopt;
        }
    }
    o.registers = args.flag(u"--registers"_s);
    return o;
}

// A null connection only writes the files; a non-null one also updates the lines through
// writeRegisters.
int generateSchedule(const GenerateScheduleOptions& options, db::Database* connection)
{
    const demo::ScheduleGenerator generator;
    const demo::ScheduleGenerator::Options o{options.folder, options.seed};
    try {
        const QStringList files = generator.generate(o);
        out(u"Arquivos de programação gravados: %1 em %2"_s.arg(files.size()).arg(options.folder));
        if (connection)
            out(u"Linhas atualizadas: %1"_s.arg(generator.writeRegisters(*connection, o)));
    } catch (const std::runtime_error& e) {
        // A std::runtime_error from the generator, or a db::Error from writeRegisters, ends the
        // command with exit code Failed.
        err(QString::fromStdString(e.what()));
        return Failed;
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    return Ok;
}

} // namespace cli
