/*
 * Option parsing shared by the CLI commands: dates, periods, the day start, kind lists and company
 * codes. Each returns nullopt and puts a message in *error on bad input. selectCompanyByCode finds
 * a company in the start-up list and selects it in the session. The commands call the parsers
 * first and the selection before their database work.
 */
#include "cli/options.h"

#include "cli/command_table.h"
#include "cli/output.h"
#include "garage_import/import_run.h"
#include "platform/db/database.h"
#include "session/company_list.h"
#include "session/date_pattern.h"
#include "session/session.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace cli {

std::optional<QDate> parseDate(const QString& text)
{
    // The pattern is built once, on first use, and shared by every later call.
    static const session::DatePattern pattern(u"dd/mm/yyyy"_s);
    return pattern.parseDate(text);
}

std::optional<Period> parsePeriod(const Arguments& args, bool ordered, QString* error)
{
    const auto from = parseDate(args.value(u"--from"_s));
    const auto to = parseDate(args.value(u"--to"_s));
    if (!from || !to) {
        *error = u"Data inválida: \"%1\" (use DD/MM/AAAA)."_s.arg(shown(args.value(from ? u"--to"_s : u"--from"_s)));
        return std::nullopt;
    }
    if (ordered && *from > *to) {
        *error = u"A data inicial é posterior à data final."_s;
        return std::nullopt;
    }
    return Period{*from, *to};
}

std::optional<Period> parseRunDay(const Arguments& args, QString* error)
{
    const bool yesterday = args.flag(u"--yesterday"_s);
    const bool today = args.flag(u"--today"_s);
    const bool period = args.has(u"--from"_s) || args.has(u"--to"_s);
    // --today together with --from counts 2 and is refused; --from alone counts 1 and moves on to
    // the check that both dates are present.
    if (int(yesterday) + int(today) + int(period) > 1) {
        *error = u"Use somente uma forma de indicar o período: --from e --to, --yesterday ou --today."_s;
        return std::nullopt;
    }
    if (yesterday || today) {
        // Both ends of the period are the same day, taken from the local clock.
        const QDate day = QDate::currentDate().addDays(yesterday ? -1 : 0);
        return Period{day, day};
    }
    if (!args.has(u"--from"_s) || !args.has(u"--to"_s)) {
        *error = u"Informe o período: --from e --to, ou --yesterday ou --today."_s;
        return std::nullopt;
    }
    // ordered is true here, so a from date after the to date is refused.
    return parsePeriod(args, true, error);
}

std::optional<db::ClockTime> parseDayStart(const QString& text)
{
    // A blank field would read as midnight; the screen does not start from it.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return garage::normalisedWindowStart(text);
}

std::optional<std::array<bool, 9>> parseKinds(const QString& text, const QString& noun, QString* error)
{
    // With SkipEmptyParts, "1,,3" and a trailing comma are accepted, while "" or "," leave no
    // kinds and fail.
    const QStringList kinds = text.split(u',', Qt::SkipEmptyParts);
    if (kinds.isEmpty()) {
        *error = u"Informe ao menos um tipo de %1 em --kinds (1 a 9)."_s.arg(noun);
        return std::nullopt;
    }
    std::array<bool, 9> set{};
    for (const QString& k : kinds) {
        bool ok = false;
        const int n = k.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 9) {
            *error = u"Tipo de %1 inválido: \"%2\" (use de 1 a 9)."_s.arg(noun, shown(k.trimmed()));
            return std::nullopt;
        }
        // Kind n sets index n-1, so "2,5" sets indices 1 and 4; a repeated kind only sets the same
        // slot again.
        set[n - 1] = true;
    }
    return set;
}

std::optional<int> parseCompanyCode(const QString& text, QString* error)
{
    static const QRegularExpression code(u"^\\d{1,3}$"_s);
    const QString company = text.trimmed();
    // At most three digits, with leading zeros allowed, so "001" and "1" both give 1; a sign, an
    // inner space or "1000" is refused.
    if (!code.match(company).hasMatch()) {
        *error = u"Empresa inválida: \"%1\" (use o código, por exemplo 1 ou 001)."_s.arg(shown(company));
        return std::nullopt;
    }
    return company.toInt();
}

bool selectCompanyByCode(session::Session& session, db::Database& connection, const QStringList& companies,
                         int code, QString* error)
{
    const std::optional<QString> entry = session::CompanyList(companies).find(code);
    if (!entry) {
        *error = u"Empresa não encontrada: %1."_s.arg(code);
        return false;
    }
    try {
        // A db::Error from the selection becomes the error text, so callers only have to test the
        // bool.
        session.selectCompany(connection, *entry);
    } catch (const db::Error& e) {
        *error = e.text();
        return false;
    }
    return true;
}

} // namespace cli
