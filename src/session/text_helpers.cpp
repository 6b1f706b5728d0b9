/*
 * Builds fixed-width text pieces: blank and zero padding, right-aligned numbers from
 * db::formatDouble with a pattern chosen by kind, HH:MM durations, Portuguese-to-English month
 * abbreviations inside dates, and the confirmation question for an operation letter. The two
 * number functions share one formatter and differ only in which pattern table it reads.
 * confirmOperation hands the question for a letter to the feedback object and returns its answer.
 */
#include "session/text_helpers.h"

#include "platform/core/feedback.h"
#include "platform/db/number_format.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace session::text {

namespace {

// Kind picks the number of decimals from 0 to 4; kind 2 with grouping uses "#,##0.00". A kind
// outside 0..4 leaves the text empty before padding, so only `width` blanks come back.
// rightJustified never cuts, so a wider number keeps its full length.
QString formattedNumber(int width, int kind, double number, bool grouping)
{
    static const QString grouped[] = {u"#0"_s, u"#,##0.0"_s, u"#,##0.00"_s, u"#,##0.000"_s, u"#,##0.0000"_s};
    static const QString plain[] = {u"#0"_s, u"#0.0"_s, u"#0.00"_s, u"#0.000"_s, u"#0.0000"_s};
    QString text;
    if (kind >= 0 && kind <= 4)
        text = db::formatDouble(grouping ? grouped[kind] : plain[kind], number);
    return text.rightJustified(width, u' ');
}

QString twoDigits(qint64 value)
{
    // Pads to at least two digits: 7 gives "07", while 125 stays "125".
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

QString padBlank(const QString& text, int width)
{
    // The target is one more than |width|, so width 5 and width -5 both aim at 6 characters.
    // Negating in 64 bits keeps the most negative int from overflowing.
    const qsizetype target = qsizetype(width < 0 ? -qint64(width) : width) + 1;
    if (text.size() >= target)
        return text;
    const QString blanks(target - text.size(), u' ');
    return width < 0 ? blanks + text : text + blanks;
}

QString zeroFill(const QString& text, int width)
{
    const QString trimmed = text.trimmed();
    // Nothing is cut: "12345" with width 3 comes back as "12345".
    if (trimmed.size() >= width)
        return trimmed;
    return QString(width - trimmed.size(), u'0') + trimmed;
}

QString numberText(int width, int kind, double number)
{
    return formattedNumber(width, kind, number, true);
}

QString numberTextPlain(int width, int kind, double number)
{
    return formattedNumber(width, kind, number, false);
}

QString durationText(const QDateTime& a, const QDateTime& b)
{
    // Integer division drops partial minutes toward zero, so 90 seconds counts as 1 minute in
    // either direction. Taking the absolute value afterwards makes the order of a and b
    // irrelevant.
    qint64 minutes = a.msecsTo(b) / 60000;
    if (minutes < 0)
        minutes = -minutes;
    // Hours are not capped at 24: 1500 minutes gives "25:00".
    return twoDigits(minutes / 60) + u':' + twoDigits(minutes % 60);
}

QString monthNameConversion(const QString& dateText)
{
    // The two lists are matched by position, so an entry added to one must go in at the same index
    // in the other.
    static const QStringList portuguese = {u"-FEV-"_s, u"-ABR-"_s, u"-MAI-"_s, u"-AGO-"_s,
                                           u"-SET-"_s, u"-OUT-"_s, u"-DEZ-"_s};
    static const QStringList english = {u"FEB"_s, u"APR"_s, u"MAY"_s, u"AUG"_s, u"SEP"_s, u"OCT"_s, u"DEC"_s};
    // Characters 2 to 6 hold the month with its dashes, as "-dez-" in "05-dez-2011". A text too
    // short to have them comes back unchanged.
    const QStringView middle = QStringView(dateText).mid(2, 5);
    if (middle.size() < 5)
        return dateText;
    for (qsizetype i = 0; i < portuguese.size(); ++i) {
        if (middle.compare(portuguese[i], Qt::CaseInsensitive) == 0)
            return dateText.left(3) + english[i] + dateText.mid(6, 5);
    }
    return dateText;
}

QString confirmationMessage(QChar letter)
{
    switch (letter.unicode()) {
    case u'I': return u"Você Confirma a Inclusão ?"_s;
    case u'A': return u"Você Confirma a Alteração ?"_s;
    case u'E': return u"Você Confirma a Exclusão ?"_s;
    case u'1': return u"Você Confirma o Encerramento desta Guia ?"_s;
    case u'2': return u"Você Confirma a Reabertura desta Guia ?"_s;
    case u'3': return u"Você Confirma o Fechamento desta Guia ?"_s;
    default: return QString();
    }
}

// Returns whatever feedback.confirm answers; a letter outside the known ones sends an empty
// question.
bool confirmOperation(core::Feedback& feedback, QChar letter)
{
    return feedback.confirm(confirmationMessage(letter));
}

} // namespace session::text
