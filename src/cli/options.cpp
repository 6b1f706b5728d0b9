#include "cli/options.h"

#include "platform/db/database.h"
#include "session/date_pattern.h"
#include "session/session.h"

#include <QRegularExpression>

namespace cli {

std::optional<QDate> parseDate(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    return session::DatePattern(QStringLiteral("dd/mm/yyyy")).parseDate(text);
}

std::optional<int> parseCompanyCode(const QString& text, QString* error)
{
    static const QRegularExpression code(QStringLiteral("^\\d{1,3}$"));
    const QString company = text.trimmed();
    if (!code.match(company).hasMatch()) {
        *error = QStringLiteral("Empresa inválida: \"%1\" (use o código, por exemplo 1 ou 001).").arg(company);
        return std::nullopt;
    }
    return company.toInt();
}

bool selectCompanyByCode(session::Session& session, db::Database& connection, const QStringList& companies,
                         int code, QString* error)
{
    QString entry;
    for (const QString& e : companies)
        if (e.left(3).trimmed().toInt() == code)
            entry = e;
    if (entry.isEmpty()) {
        *error = QStringLiteral("Empresa não encontrada: %1.").arg(code);
        return false;
    }
    try {
        session.selectCompany(connection, entry);
    } catch (const db::Error& e) {
        *error = e.text();
        return false;
    }
    return true;
}

} // namespace cli
