#include "cli/delete_movement.h"

#include "cli/cli_feedback.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "platform/db/database.h"
#include "schema/movement_deletion.h"
#include "session/date_pattern.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// Every message line goes to stderr; the failure itself is printed once,
// as the final line.
class DeletionFeedback : public CliFeedback {
public:
    void status(const QString& text) override
    {
        if (!text.isEmpty())
            err(text);
    }
    void errorLine(const QString&) override {}
};

} // namespace

std::optional<DeleteMovementOptions> parseDeleteMovement(const QHash<QString, QString>& values, QString* error)
{
    DeleteMovementOptions o;
    for (const char16_t* name : {u"--company", u"--from", u"--to", u"--kinds"}) {
        if (!values.contains(QString::fromUtf16(name))) {
            *error = u"delete-movement: falta a opção %1."_s.arg(QString::fromUtf16(name));
            return std::nullopt;
        }
    }
    const std::optional<int> company = parseCompanyCode(values.value(u"--company"_s), error);
    if (!company)
        return std::nullopt;
    o.company = *company;

    const auto from = parseDate(values.value(u"--from"_s).trimmed());
    const auto to = parseDate(values.value(u"--to"_s).trimmed());
    if (!from || !to) {
        *error = u"Data inválida: \"%1\" (use DD/MM/AAAA)."_s.arg(
            values.value(from ? u"--to"_s : u"--from"_s));
        return std::nullopt;
    }
    if (*from > *to) {
        *error = u"A data inicial é posterior à data final."_s;
        return std::nullopt;
    }
    o.from = *from;
    o.to = *to;

    const QStringList kinds = values.value(u"--kinds"_s).split(u',', Qt::SkipEmptyParts);
    if (kinds.isEmpty()) {
        *error = u"Informe ao menos um tipo de movimento em --kinds (1 a 9)."_s;
        return std::nullopt;
    }
    for (const QString& k : kinds) {
        bool ok = false;
        const int n = k.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 9) {
            *error = u"Tipo de movimento inválido: \"%1\" (use de 1 a 9)."_s.arg(k.trimmed());
            return std::nullopt;
        }
        o.boxes[n - 1] = true;
    }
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
