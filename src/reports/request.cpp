/*
 * Reads request values as typed. text trims, checked recognises ticked values and choice picks the
 * ticked option. date parses through the session's display pattern, with onlyMask deciding when a
 * masked field counts as empty.
 */
#include "reports/request.h"

#include "session/session.h"

using namespace Qt::StringLiterals;

namespace reports {

QString RequestValues::text(const QString& control) const
{
    return m_values.value(control).trimmed();
}

bool RequestValues::checked(const QString& control) const
{
    const QString v = text(control).toLower();
    return v == u"1"_s || v == u"s"_s || v == u"true"_s || v == u"sim"_s;
}

QString RequestValues::choice(const QStringList& options) const
{
    for (const QString& option : options)
        if (checked(option))
            return option;
    // With an empty option list this returns an empty string.
    return options.value(0);
}

bool onlyMask(const QString& text)
{
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

QDate RequestValues::date(const QString& control, const session::Session& session) const
{
    const QString typed = text(control);
    if (onlyMask(typed))
        return {};
    const auto parsed = session.displayPattern().parseDate(typed);
    if (!parsed)
        throw RequestError(u"\"%1\" não é uma data válida."_s.arg(typed));
    return *parsed;
}

QDate RequestValues::requiredDate(const QString& control, const session::Session& session) const
{
    const QDate d = date(control, session);
    // The error names the control, since date returns an invalid date rather than throwing for an
    // empty field.
    if (!d.isValid())
        throw RequestError(u"Informe a data (%1)."_s.arg(control));
    return d;
}

} // namespace reports
