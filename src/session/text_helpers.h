#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

namespace core { class Feedback; }

// The small text helpers the whole system builds fixed-width records,
// numbers and durations with.
namespace session::text {

// Blanks appended (width > 0) or prepended (width < 0) until the text is
// |width| + 1 characters long; a longer text comes back unchanged. Width 0
// with an empty text gives one blank.
QString padBlank(const QString& text, int width);

// Trimmed, then "0" prepended until it is `width` long; a text already that
// long or longer comes back trimmed and otherwise unchanged.
QString zeroFill(const QString& text, int width);

// Kind 0 "#0", 1 "#,##0.0", 2 "#,##0.00", 3 "#,##0.000", 4 "#,##0.0000"
// (the plain variant drops the grouping), right-aligned to `width` with
// blanks, never cut. Any kind outside 0..4 gives an empty text.
QString numberText(int width, int kind, double number);      // with grouping
QString numberTextPlain(int width, int kind, double number); // without grouping

// Whole minutes between two moments (either order) as "HH:MM"; zero minutes
// gives "00:00".
QString durationText(const QDateTime& a, const QDateTime& b);

// "05-dez-2011" -> "05-DEC-2011" for the seven Portuguese month
// abbreviations that differ from English; anything else unchanged.
QString monthNameConversion(const QString& dateText);

// The question for an operation letter ("I", "A", "E", "1", "2", "3"); any
// other letter gives an empty text.
QString confirmationMessage(QChar letter);

// Asks the question of `letter` through `feedback`; true only on OK.
bool confirmOperation(core::Feedback& feedback, QChar letter);

} // namespace session::text
