/*
 * Implements the investigate command. The parser reads an optional company and a period whose
 * dates may come in either order. The runner selects a company only when one was given. It then
 * either runs investigation::Investigation or, with --reload, only reads the stored counts. In
 * both cases it prints one tab-joined grid row for each criterion loaded, followed by any messages
 * the run collected.
 */
#include "cli/investigate.h"

#include "cli/cli_feedback.h"
#include "cli/command_table.h"
#include "cli/options.h"
#include "investigation/investigation.h"
#include "platform/db/database.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// The closing message waits until the grid is printed; a failure goes to
// stderr.
class InvestigationFeedback : public CliFeedback {
public:
    // Status updates are discarded, and messages are held so they can be printed after the grid.
    void status(const QString&) override {}
    void message(const QString& text) override { messages << text; }
    QStringList messages;
};

} // namespace

std::optional<InvestigateOptions> parseInvestigate(const Arguments& args, QString* error)
{
    InvestigateOptions o;
    if (args.has(u"--company"_s)) {
        o.company = parseCompanyCode(args.value(u"--company"_s), error);
        if (!o.company)
            return std::nullopt;
    }
    // ordered is false, so a from date after the to date is accepted here.
    const std::optional<Period> period = parsePeriod(args, false, error);
    if (!period)
        return std::nullopt;
    o.from = period->from;
    o.to = period->to;
    o.reloadOnly = args.flag(u"--reload"_s);
    return o;
}

int investigate(const InvestigateOptions& options, session::Session& session, db::Database& connection,
                const QStringList& companies)
{
    QString why;
    if (options.company && !selectCompanyByCode(session, connection, companies, *options.company, &why)) {
        err(why);
        return Failed;
    }
    // The period uses session.companyCode after the optional selection, so without --company it
    // covers the company the session already has.
    const investigation::Period period{session.companyCode, options.from, options.to};
    try {
        const QList<registers::Criterion> criteria = registers::Criterion::loadAll(connection);
        investigation::Counts counts{};
        InvestigationFeedback feedback;
        if (options.reloadOnly) {
            counts = investigation::reloadCounts(connection, period);
        } else {
            const auto result = investigation::Investigation(period, criteria).run(connection, feedback);
            CliFeedback::clearProgressBar();
            if (!result.ok) {
                err(result.error);
                return Failed;
            }
            counts = result.counts;
        }
        // A criterion whose seq falls outside 1..CriteriaCount shows 0 instead of indexing counts;
        // seq 0, for example, shows 0. With --reload the feedback is never used, so no messages
        // follow the grid.
        for (const registers::Criterion& c : criteria)
            out(investigation::gridRow(c, c.seq >= 1 && c.seq <= investigation::CriteriaCount ? counts[c.seq] : 0)
                    .join(u'\t'));
        for (const QString& m : std::as_const(feedback.messages))
            out(m);
        return Ok;
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
}

} // namespace cli
