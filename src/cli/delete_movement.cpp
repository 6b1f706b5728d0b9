/*
 * Reads delete-movement's options and runs the movement deletion for one company.
 * parseDeleteMovement checks the company code, the period and the kinds in that order and stops at
 * the first bad one. deleteMovement selects the company in the session and builds the deletion
 * request from the session's tables and date format. A rejected request becomes exit 64 and a
 * failed run becomes exit 1.
 */
#include "cli/delete_movement.h"

#include "cli/cli_feedback.h"
#include "cli/command_table.h"
#include "cli/options.h"
#include "platform/db/database.h"
#include "schema/movement_deletion.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// Every message line goes to stderr; the failure itself is printed once,
// as the final line.
class DeletionFeedback : public CliFeedback {
public:
    // Empty status texts are dropped rather than printed as blank lines.
    void status(const QString& text) override
    {
        if (!text.isEmpty())
            err(text);
    }
    // Per-line errors are discarded; the run's caption reports the failure.
    void errorLine(const QString&) override {}
};

} // namespace

std::optional<DeleteMovementOptions> parseDeleteMovement(const Arguments& args, QString* error)
{
    DeleteMovementOptions o;
    const std::optional<int> company = parseCompanyCode(args.value(u"--company"_s), error);
    if (!company)
        return std::nullopt;
    o.company = *company;
    // true here, where generate-garage passes false because its generator reports a backwards
    // period itself.
    const std::optional<Period> period = parsePeriod(args, true, error);
    if (!period)
        return std::nullopt;
    o.from = period->from;
    o.to = period->to;
    const auto kinds = parseKinds(args.value(u"--kinds"_s), u"movimento"_s, error);
    if (!kinds)
        return std::nullopt;
    o.boxes = *kinds;
    return o;
}

int deleteMovement(const DeleteMovementOptions& options, session::Session& session, db::Database& connection,
                   const QStringList& companies)
{
    QString why;
    if (!selectCompanyByCode(session, connection, companies, options.company, &why)) {
        err(why);
        return Failed;
    }

    schema::MovementDeletion::Request request;
    request.companyCode = session.companyCode;
    request.from = options.from;
    request.to = options.to;
    request.boxes = options.boxes;
    request.tripTable = session.tripTable();
    request.revenueTable = session.revenueTable();
    request.displayDateFormat = session.displayDateFormat;
    // The request is checked before the deletion runs; a problem counts as bad usage, exit 64.
    if (const QString problem = schema::MovementDeletion::problem(request); !problem.isEmpty()) {
        err(problem);
        return Usage;
    }
    DeletionFeedback feedback;
    const auto result = schema::MovementDeletion(request).run(connection, feedback);
    if (!result.ok()) {
        err(result.caption);
        return Failed;
    }
    out(result.caption);
    return Ok;
}

} // namespace cli
