/*
 * Implements the report command. parseReport checks the name against the catalog and requires
 * exactly one of --pdf or --text. It also checks each --set against the report's control names,
 * with DD/MM/AAAA dates. runReport may switch company, turns the settings into request values,
 * builds the document, and then prints its text or writes a PDF. reportList formats both catalogs
 * for the help text.
 */
#include "cli/report_command.h"

#include "cli/cli_feedback.h"
#include "cli/command_table.h"
#include "cli/options.h"
#include "platform/db/database.h"
#include "platform/report/document.h"
#include "platform/report/page_painter.h"
#include "platform/report/text_output.h"
#include "reports/catalog.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "session/text_helpers.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// Controls holding a date ("dat1", "dat2"): typed DD/MM/AAAA on the command
// line whatever the configured display format.
bool holdsDate(const QString& control)
{
    // Only the prefix is tested, so any control whose name starts with "dat" is treated as a date.
    return control.startsWith(u"dat"_s);
}

} // namespace

QStringList reportControls(const reports::ReportDefinition& definition)
{
    return definition.controlNames;
}

std::optional<ReportOptions> parseReport(const Arguments& args, QString* error)
{
    // Exactly one positional argument, the report name; having none and having several get
    // different messages.
    if (args.positional.size() != 1) {
        *error = args.positional.isEmpty() ? u"report: informe o nome do relatório (por exemplo Trec_timeout)."_s
                                           : u"report: informe um só relatório."_s;
        return std::nullopt;
    }
    ReportOptions o;
    const reports::ReportDefinition* definition = reports::findAnyReport(args.positional.constFirst());
    if (!definition) {
        *error = u"Relatório desconhecido: %1\nRelatórios disponíveis:\n%2"_s.arg(shown(args.positional.constFirst()),
                                                                                 reportList());
        return std::nullopt;
    }
    o.name = definition->name;
    const bool text = args.flag(u"--text"_s);
    o.pdf = args.value(u"--pdf"_s);
    // Equal values mean both options or neither were given; either case is refused.
    if (text == !o.pdf.isEmpty()) {
        *error = u"report: use --pdf ARQUIVO ou --text (um dos dois)."_s;
        return std::nullopt;
    }
    const QStringList known = reportControls(*definition);
    for (const QString& s : args.sets) {
        // The control is the part before the first '=' and the value everything after it, so
        // "obs=a=b" sets obs to "a=b".
        const QString control = s.section(u'=', 0, 0).trimmed();
        const QString value = s.section(u'=', 1).trimmed();
        if (!s.contains(u'=') || control.isEmpty()) {
            *error = u"report: --set espera controle=valor, não \"%1\"."_s.arg(shown(s));
            return std::nullopt;
        }
        if (!known.contains(control)) {
            *error = u"report: %1 não tem o controle \"%2\". Controles: %3"_s.arg(
                definition->name, shown(control), known.join(u", "_s));
            return std::nullopt;
        }
        // An empty value passes, so a date control can be set blank.
        if (holdsDate(control) && !value.isEmpty() && !parseDate(value)) {
            *error = u"Data inválida em %1: \"%2\" (use DD/MM/AAAA)."_s.arg(control, shown(value));
            return std::nullopt;
        }
    }
    // The raw strings are kept, and runReport splits them again.
    o.settings = args.sets;
    // Without --company, the session keeps the company it already has.
    if (args.has(u"--company"_s)) {
        o.company = parseCompanyCode(args.value(u"--company"_s), error);
        if (!o.company)
            return std::nullopt;
    }
    return o;
}

int runReport(const ReportOptions& options, session::Session& session, db::Database& connection,
              const QStringList& companies)
{
    QString why;
    if (options.company && !selectCompanyByCode(session, connection, companies, *options.company, &why)) {
        err(why);
        return Failed;
    }
    const reports::ReportDefinition* definition = reports::findAnyReport(options.name);
    reports::RequestValues values;
    for (const QString& s : options.settings) {
        const QString control = s.section(u'=', 0, 0).trimmed();
        const QString value = s.section(u'=', 1);
        // lins takes a comma list; each id is zero-filled to five places, so "12,31" gives 00012
        // and 00031.
        if (control == u"lins"_s) {
            // Line ids as the consult hands them over: five digits.
            for (const QString& id : value.split(u',', Qt::SkipEmptyParts))
                values.lineIds << session::text::zeroFill(id, 5);
        } else if (const auto date = holdsDate(control) ? parseDate(value) : std::nullopt) {
            // As the date field would show it in the configured format.
            values.set(control, session.displayPattern().format(*date));
        } else {
            values.set(control, value);
        }
    }
    try {
        // The line cache is loaded on each run and passed to the builder along with the connection
        // and the session.
        const session::LineCache lineCache = session::LineCache::load(connection);
        const reports::ReportContext context{connection, session, lineCache};
        const report::Document document(definition->build(context, values));
        if (options.pdf.isEmpty()) {
            // The text ends with its own line break.
            outText(report::documentText(document));
            return Ok;
        }
        if (!report::writePdf(document, options.pdf, &why)) {
            err(why);
            return Failed;
        }
        out(u"%1: %2 página(s) gravada(s) em %3"_s.arg(definition->caption).arg(document.pageCount()).arg(options.pdf));
        return Ok;
    } catch (const reports::RequestError& e) {
        err(e.message());
        return Usage;
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
}

// Lists the main catalog and then the consult reports, each as name and caption on one line and
// its controls description on an indented second line.
QString reportList()
{
    QStringList lines;
    for (const auto* list : {&reports::reportCatalog(), &reports::consultReports()})
        for (const reports::ReportDefinition& d : *list)
            lines << u"    %1  \"%2\"\n        controles: %3"_s.arg(d.name, d.caption, d.controls);
    return lines.join(u'\n');
}

} // namespace cli
