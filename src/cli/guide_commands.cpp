/*
 * Implements the guide commands of the command line. Each parse function turns the arguments into
 * an options struct, or fills the error text and returns nothing. Each command first selects the
 * company, then works through the guides classes using the session's trip and revenue tables.
 * Results go to stdout as tab-separated grids; refusals and any db::Error go to stderr, and the
 * command returns Failed. The edit action reads a key=value panel file, applies it cell by cell
 * through GuidePanel's rules, and then confirms the panel under the given user.
 */
#include "cli/guide_commands.h"

#include "cli/cli_feedback.h"
#include "cli/command_table.h"
#include "cli/options.h"
#include "cli/output.h"
#include "demo_data/guide_report_writer.h"
#include "guides/messages.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/io/line_reader.h"
#include "registers/employee_import.h"
#include "session/session.h"
#include "session/text_helpers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// Messages go where the screen would show them: the closing one on stdout,
// the others, which end the run or refuse a line, on stderr.
class ImportFeedback : public CliFeedback {
public:
    // Only an exact match with the import's closing message is held back, as a flag. Every other
    // text is written at once through errorLine, so the screen's refusals appear while the import
    // is still running.
    void message(const QString& text) override
    {
        if (text == guides::msg::importDone)
            m_done = true;
        else
            CliFeedback::errorLine(text);
    }
    // Shown once the listed lines are out, as the screen shows it after the run.
    bool done() const { return m_done; }

private:
    // Stays false unless the closing message arrived. importGuides prints that message only after
    // the listed grid, and only when this flag is set.
    bool m_done = false;
};

QString dateText(const QDate& date)
{
    // Day and month are zero-padded to two digits and the year to four, separated by slashes. The
    // same form is used for the import's date text, the listing and the not-found message.
    return date.toString(u"dd/MM/yyyy"_s);
}

std::optional<int> company(const Arguments& args, QString* error)
{
    // On a bad code the error text is left to parseCompanyCode. The callers just return nothing.
    return parseCompanyCode(args.value(u"--company"_s), error);
}

std::optional<QDate> date(const Arguments& args, const QString& option, QString* error)
{
    const auto d = parseDate(args.value(option));
    // parseDate gives no value for unreadable input. The message quotes what was typed, passed
    // through shown().
    if (!d)
        *error = u"Data inválida: \"%1\" (use DD/MM/AAAA)."_s.arg(shown(args.value(option)));
    return d;
}

// Every command calls this first, so the session carries the chosen company's codes and tables
// before any query. The reason for a failure is printed here, and callers only return Failed.
bool select(session::Session& session, db::Database& connection, const QStringList& companies, int code)
{
    QString why;
    if (!selectCompanyByCode(session, connection, companies, code, &why)) {
        err(why);
        return false;
    }
    return true;
}

// The title is printed even when there are no rows, so guideList and showGuide always show their
// headers. importGuides skips the call itself when nothing was listed.
void grid(const QStringList& title, const QList<QStringList>& rows)
{
    out(title.join(u'\t'));
    for (const QStringList& row : rows)
        out(row.join(u'\t'));
}

QString moneyText(const db::Money& value)
{
    return value.format(u"#,##0.00");
}

// One `key=value` line of a panel file.
struct PanelLine {
    // The reader's line number, kept so applyPanel can name the panel line whose cell was refused.
    qint64 number;
    QString key;
    // The text after the first '=', split on ';'. Empty pieces are kept, so "viagem=;;;;;;;"
    // yields eight empty fields, which applyPanel then skips.
    QStringList fields;
};

std::optional<QList<PanelLine>> readPanel(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"Erro abrindo arquivo "_s + path;
        return std::nullopt;
    }
    QList<PanelLine> lines;
    io::LineReader reader(file);
    while (reader.next()) {
        // The raw line is turned into text the same way the employee import does it.
        const QString text = registers::EmployeeLine::text(reader.line());
        if (text.trimmed().isEmpty())
            continue;
        const qsizetype eq = text.indexOf(u'=');
        // A line without '=' gets an empty key, which the next check refuses. As a result, mid(eq
        // + 1) only runs when an '=' was found.
        const QString key = eq < 0 ? QString() : text.left(eq).trimmed();
        if (key != u"data" && key != u"carro" && key != u"viagem" && key != u"receita") {
            *error = u"Linha %1 do painel não reconhecida: \"%2\" (use data=, carro=, viagem= ou receita=)."_s
                         .arg(reader.lineNumber())
                         .arg(shown(text));
            return std::nullopt;
        }
        const QStringList fields = text.mid(eq + 1).split(u';');
        const int wanted = key == u"viagem" ? 8 : key == u"receita" ? 2 : 1;
        if (fields.size() != wanted) {
            *error = u"Linha %1 do painel: %2 deve ter %3 campo(s) separados por \";\"."_s.arg(reader.lineNumber())
                         .arg(key)
                         .arg(wanted);
            return std::nullopt;
        }
        lines << PanelLine{reader.lineNumber(), key, fields};
    }
    // A read error after the loop discards every line gathered so far.
    if (reader.error() != io::LineReader::Error::None) {
        *error = reader.errorText();
        return std::nullopt;
    }
    return lines;
}

} // namespace

// Options are checked in order: company, date, layout. Parsing stops at the first failure. The
// file path is taken as given and not checked here.
std::optional<ImportGuidesOptions> parseImportGuides(const Arguments& args, QString* error)
{
    ImportGuidesOptions o;
    const auto c = company(args, error);
    if (!c)
        return std::nullopt;
    o.company = *c;
    const auto d = date(args, u"--date"_s, error);
    if (!d)
        return std::nullopt;
    o.date = *d;
    // Rebuilt from the parsed date, so the import always gets the padded dd/MM/yyyy form whatever
    // was typed.
    o.dateText = dateText(*d);
    o.file = args.value(u"--file"_s);
    // The layout defaults to bgm when --layout is absent. The match is exact and case-sensitive,
    // so "BGM" is refused.
    const QString layout = args.has(u"--layout"_s) ? args.value(u"--layout"_s) : u"bgm"_s;
    if (layout == u"bgm")
        o.layout = guides::GuideLayout::Bgm;
    else if (layout == u"news")
        o.layout = guides::GuideLayout::NewsSystem;
    else {
        *error = u"Layout inválido: \"%1\" (use bgm ou news)."_s.arg(shown(layout));
        return std::nullopt;
    }
    return o;
}

// The steps run in a fixed order: select the company, refuse while another process keeps the
// import, run GuideImport with the session's integration code, then print. The exit code follows
// result.succeeded, not whether the closing message was seen.
int importGuides(const ImportGuidesOptions& options, session::Session& session, db::Database& connection,
                 const QStringList& companies)
{
    if (!select(session, connection, companies, options.company))
        return Failed;
    try {
        // A database error while making this check also ends the command with Failed.
        if (registers::EmployeeImport::keptBySibling(connection)) {
            err(guides::msg::keptBySibling.toString());
            return Failed;
        }
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    guides::GuideImport::Options run;
    run.file = options.file;
    run.date = options.date;
    run.dateText = options.dateText;
    run.layout = options.layout;
    run.company = session.integrationCompanyCode.trimmed();
    run.displayFormat = session.displayDateFormat;
    ImportFeedback feedback;
    const auto result = guides::GuideImport(connection, run).run(feedback);
    // The progress bar is cleared before any stdout output, so the grid does not start on the
    // bar's line.
    CliFeedback::clearProgressBar();
    QList<QStringList> rows;
    for (const auto& listed : result.listed)
        rows << (QStringList{QString(listed.mark)} + listed.cells());
    if (!rows.isEmpty())
        grid({u""_s, u"LINHA"_s, u"TUR"_s, u"GUIA"_s, u"VEÍCULO"_s, u"MOTORISTA"_s, u"PEGADA"_s, u"LARGADA"_s,
              u"HRS.TRAB"_s, u"VIAGENS"_s, u"PASSAG"_s},
             rows);
    // The closing message is printed after the grid, in the order the screen shows it.
    if (feedback.done())
        out(guides::msg::importDone.toString());
    return result.succeeded ? Ok : Failed;
}

// Uses the import's options but writes the report file instead of reading one. The news flag
// follows --layout. A negative count from writeGuideReport means failure, with the reason in why;
// otherwise the number of guides written is printed.
int generateGuides(const ImportGuidesOptions& options, session::Session& session, db::Database& connection,
                   const QStringList& companies)
{
    if (!select(session, connection, companies, options.company))
        return Failed;
    demo::GuideReportOptions o;
    o.company = session.companyCode;
    o.integration = session.integrationCompanyCode.trimmed();
    o.day = options.date;
    o.tripTable = session.tripTable();
    o.news = options.layout == guides::GuideLayout::NewsSystem;
    o.file = options.file;
    QString why;
    try {
        const int written = demo::writeGuideReport(connection, o, &why);
        if (written < 0) {
            err(why);
            return Failed;
        }
        out(u"Guias: %1"_s.arg(written));
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    return Ok;
}

// The period comes from parsePeriod. --car1 and --car2 pass through untrimmed and unchecked, and
// only --line is validated.
std::optional<GuideListOptions> parseGuideList(const Arguments& args, QString* error)
{
    GuideListOptions o;
    const auto c = company(args, error);
    if (!c)
        return std::nullopt;
    o.company = *c;
    const auto period = parsePeriod(args, false, error);
    if (!period)
        return std::nullopt;
    o.filter.from = period->from;
    o.filter.to = period->to;
    o.filter.car1 = args.value(u"--car1"_s);
    o.filter.car2 = args.value(u"--car2"_s);
    if (args.has(u"--line"_s)) {
        // Only one to five digits are accepted after trimming. zeroFill then brings the code to
        // five characters before it enters the filter.
        static const QRegularExpression code(u"^\\d{1,5}$"_s);
        const QString line = args.value(u"--line"_s).trimmed();
        if (!code.match(line).hasMatch()) {
            *error = u"Linha inválida: \"%1\" (use o código da linha, até 5 dígitos)."_s.arg(shown(line));
            return std::nullopt;
        }
        o.filter.line = session::text::zeroFill(line, 5);
    }
    return o;
}

int guideList(const GuideListOptions& options, session::Session& session, db::Database& connection,
              const QStringList& companies)
{
    if (!select(session, connection, companies, options.company))
        return Failed;
    try {
        // The company in the parsed filter is replaced by the session's company code. A new column
        // holds the trip count of each guide found.
        guides::TicketGuides guides(connection, session.tripTable(), session.revenueTable());
        guides::GuideFilter filter = options.filter;
        filter.company = session.companyCode;
        QList<QStringList> rows;
        for (const auto& g : guides.list(filter))
            rows << QStringList{dateText(g.key.date), g.key.hour, g.key.vehicle, QString::number(g.trips)};
        grid({u"DATA"_s, u"HORA"_s, u"VEÍCULO"_s, u"VIAG"_s}, rows);
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    return Ok;
}

// Builds the guide key shared by all four actions. The vehicle must be 1 to 10 characters after
// trimming. The hour is checked only for the NN:NN:NN shape. Edit also needs an existing panel
// file, with the user checked later against USUARIOS. Divide needs --at of 1 or more, and its
// upper bound is checked in guideCommand.
std::optional<GuideCommandOptions> parseGuideCommand(GuideCommandOptions::Action action, const Arguments& args,
                                                     QString* error)
{
    GuideCommandOptions o;
    o.action = action;
    const auto c = company(args, error);
    if (!c)
        return std::nullopt;
    o.company = *c;
    o.vehicle = args.value(u"--vehicle"_s).trimmed();
    if (o.vehicle.isEmpty() || o.vehicle.size() > 10) {
        *error = u"Veículo inválido: \"%1\" (até 10 caracteres)."_s.arg(shown(o.vehicle));
        return std::nullopt;
    }
    const auto d = date(args, u"--date"_s, error);
    if (!d)
        return std::nullopt;
    o.date = *d;
    static const QRegularExpression hour(u"^\\d{2}:\\d{2}:\\d{2}$"_s);
    o.hour = args.value(u"--hour"_s).trimmed();
    if (!hour.match(o.hour).hasMatch()) {
        *error = u"Hora inválida: \"%1\" (use HH:MM:SS)."_s.arg(shown(o.hour));
        return std::nullopt;
    }
    if (action == GuideCommandOptions::Action::Edit) {
        o.user = args.value(u"--user"_s).trimmed();
        o.panelFile = args.value(u"--panel"_s);
        if (!QFileInfo(o.panelFile).isFile()) {
            *error = u"Arquivo não encontrado: %1"_s.arg(o.panelFile);
            return std::nullopt;
        }
    }
    if (action == GuideCommandOptions::Action::Divide) {
        bool ok = false;
        // A missing or non-numeric --at leaves ok false, so it is refused along with zero and
        // negative values.
        o.at = args.value(u"--at"_s).trimmed().toInt(&ok);
        if (!ok || o.at < 1) {
            *error = u"Viagem inválida em --at: \"%1\" (use o número da viagem na guia, a partir de 1)."_s.arg(
                shown(args.value(u"--at"_s)));
            return std::nullopt;
        }
    }
    return o;
}

namespace {

// Prints three grids in order: trips with their line labels, then the communication line, then
// revenue followed by its TOTAL line, then the time-outs. Each grid keeps its header even when
// empty.
void showGuide(const guides::GuideDetails& d, const guides::ConsoleLines& lines)
{
    QList<QStringList> trips;
    for (const auto& t : d.trips)
        trips << QStringList{QString::number(t.seq), lines.labelOf(t.line), t.driver, t.conductor, t.hour1, t.hour2,
                             t.duration, t.direction, QString::number(t.passengers), QString::number(t.free)};
    grid({u"Nº"_s, u"LINHA"_s, u"MOT"_s, u"COB"_s, u"PARTIDA"_s, u"CHEGADA"_s, u"TEMPO"_s, u"S"_s, u"PASSAG"_s,
          u"GRAT"_s},
         trips);
    out(d.communication());
    QList<QStringList> revenue;
    for (const auto& r : d.revenue)
        revenue << QStringList{QString::number(r.application), r.description, QString::number(r.quantity),
                               moneyText(r.value)};
    grid({u"CÓDIGO"_s, u"DESCRIÇÃO"_s, u"PASSAG"_s, u"RECEITA"_s}, revenue);
    out(u"TOTAL\t"_s + QString::number(d.totalQuantity) + u'\t' + d.totalValue.format(u",0.00;(,0.00)"));
    QList<QStringList> timeOuts;
    for (const auto& t : d.timeOuts)
        timeOuts << QStringList{dateText(t.date), t.hour, QString::number(t.application), t.description, t.card,
                                t.swith};
    grid({u"DATA"_s, u"HORA"_s, u"APL"_s, u"DESCRIÇÃO"_s, u"CARTÃO"_s, u"SWITH"_s}, timeOuts);
}

// Applies a panel file to the panel as a person typing it would: each cell
// through its rule, a refused one reported and left empty.
bool applyPanel(guides::GuidePanel& panel, const QList<PanelLine>& lines)
{
    using Column = guides::GuidePanel::TripColumn;
    // Date and vehicle are applied at once, in file order, so a later data= or carro= line
    // overrides an earlier one. Trip and revenue lines are only gathered here. The pointers into
    // lines stay valid because the caller's list outlives this function.
    QList<const PanelLine*> tripLines, revenueLines;
    for (const PanelLine& l : lines) {
        if (l.key == u"data")
            panel.date = l.fields[0].trimmed();
        else if (l.key == u"carro")
            panel.setVehicle(l.fields[0]);
        else if (l.key == u"viagem")
            tripLines << &l;
        else
            revenueLines << &l;
    }
    // When edits are not allowed, the per-trip passenger and free counts must match those already
    // on the guide. Counts compare as numbers, so "007" equals "7" and an empty cell counts as 0.
    // For example, a guide with 2 trips and a panel with 3 viagem lines is refused even if the
    // counts would match. Revenue is compared only when receita lines are present.
    if (!panel.editsAllowed()) {
        // Passengers and revenue are not to change: refuse before anything is typed.
        QList<std::pair<qint64, qint64>> before, after;
        for (const auto& t : panel.trips)
            before << std::pair{t.passengers.trimmed().toLongLong(), t.free.trimmed().toLongLong()};
        // With no viagem lines the trips stay untouched, so only revenue can make the check fail.
        if (tripLines.isEmpty())
            after = before;
        for (const PanelLine* l : tripLines)
            after << std::pair{l->fields[6].trimmed().toLongLong(), l->fields[7].trimmed().toLongLong()};
        QList<std::pair<int, qint64>> revenueBefore, revenueAfter;
        for (const auto& r : panel.revenue)
            revenueBefore << std::pair{r.code.trimmed().toInt(), r.quantity.trimmed().toLongLong()};
        for (const PanelLine* l : revenueLines)
            revenueAfter << std::pair{l->fields[0].trimmed().toInt(), l->fields[1].trimmed().toLongLong()};
        if (before != after || (!revenueLines.isEmpty() && revenueBefore != revenueAfter)) {
            err(u"Os Parâmetros Gerais não permitem alterar passageiros e valores das Guias de Viagem."_s);
            return false;
        }
    }
    // A refusal is reported but does not stop the run. The cell stays empty and later cells are
    // still typed.
    auto refused = [](const PanelLine* l, const QString& column, const QString& value) {
        err(u"Linha %1 do painel: valor recusado em %2: \"%3\"."_s.arg(l->number).arg(column, shown(value)));
    };
    // Trips are replaced wholesale. The list is cleared, then one row is added per viagem line in
    // file order, and seq is renumbered from 1.
    if (!tripLines.isEmpty()) {
        const auto kept = panel.trips;
        panel.trips.clear();
        static const std::pair<Column, const char16_t*> columns[] = {
            {Column::Line, u"LINHA"},         {Column::Driver, u"MOT"},        {Column::Conductor, u"COB"},
            {Column::Departure, u"PARTIDA"},  {Column::Arrival, u"CHEGADA"},   {Column::Direction, u"SENT"},
            {Column::Passengers, u"PASSAG"},  {Column::Free, u"GRAT"}};
        for (int i = 0; i < int(tripLines.size()); ++i) {
            const PanelLine* l = tripLines[i];
            panel.insertTrip(int(panel.trips.size()) - 1, false);
            // The new last row is reset to an empty TripRow, so only cells typed from the panel
            // line are filled.
            auto& row = panel.trips.back();
            row = guides::GuidePanel::TripRow{};
            row.seq = QString::number(i + 1);
            // Index c follows both the field order of a viagem line and the columns table: LINHA,
            // MOT, COB, PARTIDA, CHEGADA, SENT, PASSAG, GRAT.
            for (int c = 0; c < 8; ++c) {
                const QString value = l->fields[c].trimmed();
                if (value.isEmpty())
                    continue;
                // When edits are not allowed, passengers and free bypass setTripCell. Their values
                // were already checked above to equal the guide's own.
                if (!panel.editsAllowed() && (c == 6 || c == 7)) {
                    (c == 6 ? row.passengers : row.free) = value;
                    continue;
                }
                if (!panel.setTripCell(int(panel.trips.size()) - 1, columns[c].first, value))
                    refused(l, QString::fromUtf16(columns[c].second), value);
            }
        }
    }
    // Revenue rows are rebuilt only when edits are allowed. Otherwise receita lines served only
    // for the comparison above, and the guide's revenue is kept.
    if (!revenueLines.isEmpty() && panel.editsAllowed()) {
        panel.revenue.clear();
        for (const PanelLine* l : revenueLines) {
            panel.insertRevenue(int(panel.revenue.size()) - 1, false);
            const int row = int(panel.revenue.size()) - 1;
            const QString code = l->fields[0].trimmed();
            const QString quantity = l->fields[1].trimmed();
            QString message;
            // setRevenueCode may explain the refusal. That text is printed before the generic
            // refusal line.
            if (!code.isEmpty() && !panel.setRevenueCode(row, code, &message)) {
                if (!message.isEmpty())
                    err(message);
                refused(l, u"COD"_s, code);
            }
            if (!quantity.isEmpty() && !panel.setRevenueQuantity(row, quantity))
                refused(l, u"PASSAG"_s, quantity);
        }
    }
    // Refused cells do not make this fail. Only the edits-not-allowed check returns false.
    return true;
}

bool userExists(db::Database& connection, const QString& user)
{
    // True when at least one USUARIOS row has exactly this code.
    auto q = connection.prepare(u"SELECT U_COD FROM USUARIOS WHERE U_COD = :usu"_s);
    q.bind(u":usu"_s, user).exec();
    return q.next();
}

} // namespace

// The guide is looked up by company, vehicle, date and hour. The line labels and general
// parameters are read once, for every action. Delete and divide need the parameters to allow
// edits. Edit checks the user, reads and applies the panel, and confirms it with the current time.
int guideCommand(const GuideCommandOptions& options, session::Session& session, db::Database& connection,
                 const QStringList& companies)
{
    using Action = GuideCommandOptions::Action;
    if (!select(session, connection, companies, options.company))
        return Failed;
    try {
        guides::TicketGuides guides(connection, session.tripTable(), session.revenueTable());
        const guides::GuideKey key{session.companyCode, options.vehicle, options.date, options.hour};
        const auto details = guides.details(key);
        if (!details) {
            err(u"Guia de viagem não encontrada: veículo %1, %2 %3."_s.arg(options.vehicle, dateText(options.date),
                                                                            options.hour));
            return Failed;
        }
        const auto lines = guides::ConsoleLines::read(connection);
        const auto parameters = guides::ConsoleParameters::read(connection);
        switch (options.action) {
        case Action::Show:
            showGuide(*details, lines);
            return Ok;
        case Action::Delete:
        case Action::Divide:
            if (!parameters.editsAllowed) {
                err(u"Os Parâmetros Gerais não permitem alterar passageiros e valores das Guias de Viagem."_s);
                return Failed;
            }
            if (options.action == Action::Delete) {
                guides.remove(connection, key);
                return Ok;
            }
            // The trip count caps --at. For example, with 3 trips, --at 3 is divided and --at 4 is
            // refused.
            if (options.at > int(details->trips.size())) {
                err(u"A guia tem %1 viagem(ns); --at %2 não existe."_s.arg(details->trips.size()).arg(options.at));
                return Failed;
            }
            guides.divide(connection, key, options.at);
            return Ok;
        case Action::Edit: {
            if (!userExists(connection, options.user)) {
                err(u"Usuário não cadastrado: \"%1\"."_s.arg(shown(options.user)));
                return Failed;
            }
            QString why;
            const auto panelLines = readPanel(options.panelFile, &why);
            if (!panelLines) {
                err(why);
                return Failed;
            }
            guides::GuidePanel panel(guides, lines, parameters, *details, 0);
            if (!applyPanel(panel, *panelLines))
                return Failed;
            // confirm returns failure text when it could not save. An empty result means the edit
            // was stored.
            if (const auto failed = panel.confirm(connection, options.user, QDateTime::currentDateTime())) {
                err(*failed);
                return Failed;
            }
            return Ok;
        }
        }
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    // Each of the four actions returns inside the switch, so this line is not reached by any of
    // them.
    return Failed;
}

} // namespace cli
