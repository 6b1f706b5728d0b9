#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace db { class Database; }
namespace session { class LineCache; class Session; }

namespace reports {

// Ends a report run with a message for the person and no report: a screen
// check ("Selecione pelo menos uma função"), a date that is not a date.
class RequestError : public std::runtime_error {
public:
    explicit RequestError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// What a layout reads besides its criteria: the shared connection, the
// session (company, integration code, trip table in use, date formats) and
// the line cache of the login.
struct ReportContext {
    db::Database& db;
    const session::Session& session;
    const session::LineCache& lineCache;
};

// A request's criteria as its controls hold them, by control name: texts as
// typed ("01/10/2024", "123"), "1"/"0" for option buttons and check boxes,
// and the chosen lines as their ids. The request screens fill it from their
// widgets and the command-line program from --set, so both run the same
// parsing and the same layouts.
class RequestValues {
public:
    void set(const QString& control, const QString& value) { m_values.insert(control, value); }
    bool has(const QString& control) const { return m_values.contains(control); }
    QStringList controls() const { return m_values.keys(); }

    // Trimmed text; empty when the control is absent.
    QString text(const QString& control) const;
    // An option or box: "1", "S", "true" and "sim" (any case) count as ticked.
    bool checked(const QString& control) const;
    // The same, with the screen's initial state for a control not given
    // (the command-line program sets only what it is told).
    bool checked(const QString& control, bool initially) const
    {
        return has(control) ? checked(control) : initially;
    }
    // The ticked member of an exclusive group; the first when none is.
    QString choice(const QStringList& options) const;

    // A date typed in the display format. A field showing only its mask is
    // empty (invalid date); a text that is not a calendar date stops the run.
    QDate date(const QString& control, const session::Session& session) const;
    // The same, required: an empty field stops the run as well.
    QDate requiredDate(const QString& control, const session::Session& session) const;

    // Line ids (five digits) of the line selection; empty means all lines.
    QStringList lineIds;

private:
    QMap<QString, QString> m_values;
};

// True when a masked field holds no digit or letter ("  /  /    ",
// "  .  .        - ").
bool onlyMask(const QString& text);

} // namespace reports
