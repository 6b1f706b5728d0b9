/*
 * Parses and runs the voucher commands. parseVoucherCommand checks the company code and the
 * options each action needs, and builds a VoucherOptions from them. runVoucherCommand selects that
 * company in the session, hands the work to the vouchers module and prints the result. The loads
 * report through VoucherFeedback, which sends only their closing message to stdout; the read-only
 * actions print tab-separated grids. A db::Error from any action is caught and printed on stderr,
 * and the command returns Failed.
 */
#include "cli/voucher_commands.h"

#include "cli/cli_feedback.h"
#include "cli/command_table.h"
#include "cli/options.h"
#include "platform/db/database.h"
#include "session/session.h"
#include "vouchers/collection_load.h"
#include "vouchers/garage_vouchers.h"
#include "vouchers/listalog.h"
#include "vouchers/messages.h"
#include "vouchers/reconciliation.h"
#include "vouchers/reimbursement_load.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

using Action = VoucherOptions::Action;

// The closing message on stdout, any other message ended the run: stderr.
// `logToStdout`: the collection's day lines are its output.
class VoucherFeedback : public CliFeedback {
public:
    // The closing text is copied into a QString, since the view does not own the text it points
    // to.
    explicit VoucherFeedback(QStringView closing, bool logToStdout = false)
        : m_closing(closing.toString()), m_logToStdout(logToStdout) {}
    void message(const QString& text) override
    {
        // Only an exact match with the closing text counts as output. Every other message,
        // warnings included, is written as an error line.
        if (text == m_closing) {
            // The progress bar is cleared first so that the stdout line is not printed over it.
            clearProgressBar();
            out(text);
        } else {
            CliFeedback::errorLine(text);
        }
    }
    void log(const QString& line) override
    {
        if (m_logToStdout) {
            clearProgressBar();
            out(line);
        } else {
            CliFeedback::log(line);
        }
    }

private:
    QString m_closing;
    bool m_logToStdout;
};

QString day(const QDate& d)
{
    return d.toString(u"dd/MM/yyyy"_s);
}

QString money(db::Money m)
{
    return m.format(u"#,##0.00");
}

// One grid line: the cells joined by tabs. An empty cell leaves two tabs side by side, which keeps
// the later columns in place.
void row(const QStringList& cells)
{
    out(cells.join(u'\t'));
}

} // namespace

// The three loads and the differences always write. ListaLog writes only with --write, and the
// totals and the query only read.
bool voucherCommandWrites(const VoucherOptions& o)
{
    switch (o.action) {
    case Action::GarageLoad:
    case Action::ReimbursementLoad:
    case Action::CollectionLoad:
    case Action::Differences:
        return true;
    case Action::ListaLog:
        return o.write;
    default:
        return false;
    }
}

std::optional<VoucherOptions> parseVoucherCommand(Action action, const Arguments& args, QString* error)
{
    VoucherOptions o;
    o.action = action;
    // The company is checked first for every action, so a bad code fails before any
    // action-specific option is read.
    const std::optional<int> company = parseCompanyCode(args.value(u"--company"_s), error);
    if (!company)
        return std::nullopt;
    o.company = *company;
    switch (action) {
    case Action::GarageLoad:
    case Action::ReimbursementLoad:
        o.folder = args.value(u"--folder"_s);
        // The load folder must already exist as a directory; nothing is created here.
        if (!QFileInfo(o.folder).isDir()) {
            *error = u"Pasta não encontrada: %1"_s.arg(o.folder);
            return std::nullopt;
        }
        break;
    case Action::CollectionLoad:
    case Action::Totals:
    case Action::Query: {
        const std::optional<Period> period = parsePeriod(args, true, error);
        if (!period)
            return std::nullopt;
        o.from = period->from;
        o.to = period->to;
        break;
    }
    case Action::Differences: {
        // Differences cover a single day, stored below as both ends of the period.
        const std::optional<QDate> d = parseDate(args.value(u"--date"_s));
        if (!d) {
            *error = u"Data inválida em --date: %1"_s.arg(shown(args.value(u"--date"_s)));
            return std::nullopt;
        }
        o.from = o.to = *d;
        break;
    }
    case Action::ListaLog:
        o.file = args.value(u"--file"_s);
        // The ListaLog file is not checked here; a problem with it surfaces when the import runs.
        o.write = args.flag(u"--write"_s);
        break;
    }
    // --by and --difference are accepted for every action, but only the totals read them. When
    // they are absent, the defaults are competence and reimbursement.
    if (args.has(u"--by"_s)) {
        const QString by = args.value(u"--by"_s);
        if (by != u"competence" && by != u"folder") {
            *error = u"--by aceita competence ou folder: %1"_s.arg(shown(by));
            return std::nullopt;
        }
        o.byFolder = by == u"folder";
    }
    if (args.has(u"--difference"_s)) {
        const QString d = args.value(u"--difference"_s);
        if (d != u"reimbursement" && d != u"garage") {
            *error = u"--difference aceita reimbursement ou garage: %1"_s.arg(shown(d));
            return std::nullopt;
        }
        o.garageDifference = d == u"garage";
    }
    // Read only by the query.
    o.vehicle = args.value(u"--vehicle"_s).trimmed();
    return o;
}

int runVoucherCommand(const VoucherOptions& o, session::Session& session, db::Database& connection,
                      const QStringList& companies)
{
    QString why;
    // On failure, the reason given by selectCompanyByCode is printed and nothing else runs.
    if (!selectCompanyByCode(session, connection, companies, o.company, &why)) {
        err(why);
        return Failed;
    }
    // From here on, the session's company code is used rather than the number parsed from the
    // option.
    const QString company = session.companyCode;
    try {
        switch (o.action) {
        case Action::GarageLoad: {
            VoucherFeedback feedback(vouchers::msg::success);
            // The exit code is Ok only when the run reports that it finished; its messages have
            // already been routed by the feedback.
            return vouchers::GarageVoucherLoad(connection, company).run(o.folder, feedback).finished ? Ok : Failed;
        }
        case Action::ReimbursementLoad: {
            VoucherFeedback feedback(vouchers::msg::success);
            return vouchers::ReimbursementLoad(connection, company).run(o.folder, feedback).finished ? Ok : Failed;
        }
        case Action::CollectionLoad: {
            VoucherFeedback feedback(vouchers::msg::success, true);
            // The collection load also receives the session's integration company code, and its
            // day lines go to stdout.
            return vouchers::CollectionLoad(connection, company, session.integrationCompanyCode)
                           .run(o.from, o.to, feedback)
                           .finished
                       ? Ok
                       : Failed;
        }
        case Action::Totals: {
            const auto reference = o.byFolder ? vouchers::Reference::Folder : vouchers::Reference::Competence;
            const vouchers::Totals t =
                vouchers::totalize(connection, company, o.from, o.to, reference,
                                   o.garageDifference ? vouchers::Difference::Garage : vouchers::Difference::Reimbursement);
            // The first column's title follows the chosen reference. The second column holds the
            // short weekday name, left empty in the TOTAL row.
            row({o.byFolder ? u"PASTA/MALOTE"_s : u"COMPETÊNCIA"_s, u"SEM"_s, u"ARRECADAÇÃO"_s, u"UDPGARAGE"_s,
                 u"RESSARCIMENTO"_s, u"DIFERENÇA"_s});
            for (const vouchers::TotalsRow& r : t.rows)
                row({day(r.day), vouchers::weekdayShort(r.day), vouchers::positiveCell(r.collection),
                     vouchers::positiveCell(r.garage), vouchers::positiveCell(r.reimbursement),
                     vouchers::differenceCell(r.difference)});
            row({u"TOTAL"_s, QString(), money(t.collection), money(t.garage), money(t.reimbursement),
                 money(t.difference)});
            return Ok;
        }
        case Action::Differences: {
            const vouchers::DifferencesResult r = vouchers::differences(connection, company, o.from);
            // When the differences cannot be computed, only the failure text is printed, with no
            // section titles.
            if (!r.finished) {
                err(r.failure);
                return Failed;
            }
            // Two sections, each a title and then its header row: first what was collected without
            // a matching reimbursement, then the reverse.
            out(u"ARRECADAÇÃO"_s);
            row({u"DATA"_s, u"TURNO"_s, u"CARRO"_s, u"VALOR"_s});
            for (const vouchers::MatchRow& m : r.collectedOnly)
                row({day(m.day), QString::number(m.shift), m.vehicle, money(m.collected)});
            out(u"RESSARCIMENTO"_s);
            row({u"DATA"_s, u"TURNO"_s, u"CARRO"_s, u"VALOR"_s});
            for (const vouchers::MatchRow& m : r.reimbursedOnly)
                row({day(m.day), QString::number(m.shift), m.vehicle, money(m.reimbursed)});
            return Ok;
        }
        case Action::Query: {
            const vouchers::Consultation c = vouchers::consult(connection, company, o.from, o.to, o.vehicle);
            out(u"ARRECADAÇÃO"_s);
            row({u"DATA"_s, u"TUR"_s, u"BCA"_s, u"CARRO"_s, u"VALOR"_s});
            for (const vouchers::CollectionRow& r : c.collection)
                row({day(r.day), QString::number(r.shift), QString::number(r.guide), r.vehicle, money(r.value)});
            out(u"RESSARCIMENTO"_s);
            row({u"DATA"_s, u"TUR"_s, u"CARRO"_s, u"VALOR"_s, u"MALOTE"_s});
            for (const vouchers::ReimbursementRow& r : c.reimbursement)
                row({day(r.day), QString::number(r.shift), r.vehicle, money(r.value), day(r.paid)});
            return Ok;
        }
        case Action::ListaLog: {
            // The listing comes first, then the total and the closing text.
            class Held : public CliFeedback {
            public:
                void message(const QString& text) override { messages << text; }
                QStringList messages;
            } held;
            // The import is keyed by the session's integration company code, not by the selected
            // company code.
            const auto result =
                vouchers::ListaLogImport(connection, session.integrationCompanyCode).run(o.file, o.write, held);
            if (!result.finished) {
                for (const QString& m : std::as_const(held.messages))
                    err(m);
                return Failed;
            }
            // The first column is unnamed; it carries each line's mark, which is prepended to the
            // line's cells.
            row({QString(), u"DATA"_s, u"TUR"_s, u"HORA"_s, u"VEÍCULO"_s, u"QTD"_s, u"VALOR"_s, u"ARQUIVO"_s});
            for (const vouchers::ListaLogLine& l : result.lines)
                row(QStringList{l.mark} + l.cells);
            row({u"TOTAL"_s, money(result.total)});
            for (const QString& m : std::as_const(held.messages))
                out(m);
            return Ok;
        }
        }
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    // Reached only when the action matches no case of the switch.
    return Failed;
}

} // namespace cli
