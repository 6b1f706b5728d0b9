/*
 * Interprets FormatDateTime-style date patterns that use Portuguese month and day names. tokenize
 * turns a pattern into fields and literals. formatTokens writes a date from those tokens,
 * qtPattern rewrites them as a Qt format string, and parseDate reads text back field by field.
 * Every call tokenizes the pattern again, and the only shared state is the constant name tables.
 */
#include "session/date_pattern.h"

#include <QList>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace session {

namespace {

const QStringList& shortMonths()
{
    static const QStringList names = {u"jan"_s, u"fev"_s, u"mar"_s, u"abr"_s, u"mai"_s, u"jun"_s,
                                      u"jul"_s, u"ago"_s, u"set"_s, u"out"_s, u"nov"_s, u"dez"_s};
    return names;
}

const QStringList& longMonths()
{
    static const QStringList names = {u"janeiro"_s, u"fevereiro"_s, u"março"_s,    u"abril"_s,
                                      u"maio"_s,    u"junho"_s,     u"julho"_s,    u"agosto"_s,
                                      u"setembro"_s, u"outubro"_s,  u"novembro"_s, u"dezembro"_s};
    return names;
}

// Database date texts come back with English abbreviations after the
// month-name conversion.
const QStringList& englishMonths()
{
    static const QStringList names = {u"jan"_s, u"feb"_s, u"mar"_s, u"apr"_s, u"may"_s, u"jun"_s,
                                      u"jul"_s, u"aug"_s, u"sep"_s, u"oct"_s, u"nov"_s, u"dec"_s};
    return names;
}

const QStringList& shortDays()
{
    static const QStringList names = {u"dom"_s, u"seg"_s, u"ter"_s, u"qua"_s, u"qui"_s, u"sex"_s, u"sáb"_s};
    return names;
}

const QStringList& longDays()
{
    static const QStringList names = {u"domingo"_s,      u"segunda-feira"_s, u"terça-feira"_s, u"quarta-feira"_s,
                                      u"quinta-feira"_s, u"sexta-feira"_s,   u"sábado"_s};
    return names;
}

QString tableEntry(const QStringList& table, int oneBased)
{
    // Indexes are 1-based. Zero, a negative value or anything past the table's size gives an empty
    // string.
    return oneBased >= 1 && oneBased <= table.size() ? table[oneBased - 1] : QString();
}

enum class Field { Literal, Day, Month, Year, Hour, Minute, Second, Millisecond };

struct Token {
    Field field = Field::Literal;
    int count = 0;    // 1..4 (year: 2 or 4, millisecond: 1 or 3)
    QString literal;  // Field::Literal only
    bool quoted = false;
};

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QList<Token> tokenize(QStringView pattern)
{
    QList<Token> tokens;
    auto appendLiteral = [&](QStringView text, bool quoted) {
        // Adjacent literals with the same quotedness merge, so "/ " becomes one token and
        // qtPattern decides the quoting for the whole run.
        if (!tokens.isEmpty() && tokens.last().field == Field::Literal && tokens.last().quoted == quoted)
            tokens.last().literal += text;
        else
            tokens.append(Token{Field::Literal, 0, text.toString(), quoted});
    };
    QChar lastLetter;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'' || c == u'"') {
            // Both ' and " start a quoted literal, each closed only by its own kind. An unclosed
            // quote runs to the end of the pattern.
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            appendLiteral(pattern.mid(i + 1, end - i - 1), true);
            i = end + 1;
            continue;
        }
        if (!isAsciiLetter(c)) {
            appendLiteral(pattern.mid(i, 1), false);
            ++i;
            continue;
        }
        const QChar letter = c.toUpper();
        qsizetype run = 1;
        // Letters are grouped case-insensitively, so "dd", "DD" and "Dd" form one two-letter run.
        while (i + run < pattern.size() && pattern[i + run].toUpper() == letter)
            ++run;
        Token token;
        const int n = int(run);
        switch (letter.unicode()) {
        case u'D': token = {Field::Day, qMin(n, 4), {}, false}; break;
        // lastLetter survives non-letter literals, so in "hh:mm" the ':' does not reset it and
        // "mm" is read as the minute. "mmm" after an hour is still a month name.
        case u'M':
            // As in FormatDateTime: "m" after an hour is the minute.
            if (lastLetter == u'H' && n <= 2)
                token = {Field::Minute, n, {}, false};
            else
                token = {Field::Month, qMin(n, 4), {}, false};
            break;
        // One or two Y give a two-digit year, and three or more give a four-digit year. One or two
        // Z give unpadded milliseconds, and three or more give zero-padded ones.
        case u'Y': token = {Field::Year, n <= 2 ? 2 : 4, {}, false}; break;
        case u'H': token = {Field::Hour, qMin(n, 2), {}, false}; break;
        case u'N': token = {Field::Minute, qMin(n, 2), {}, false}; break;
        case u'S': token = {Field::Second, qMin(n, 2), {}, false}; break;
        case u'Z': token = {Field::Millisecond, n < 3 ? 1 : 3, {}, false}; break;
        default:
            // Other letters are kept as literal text but still become lastLetter. So in "hh a mm",
            // the "a" breaks the hour link and "mm" becomes a month.
            appendLiteral(pattern.mid(i, run), false);
            lastLetter = letter;
            i += run;
            continue;
        }
        tokens.append(token);
        lastLetter = token.field == Field::Minute ? QChar(u'N') : letter;
        i += run;
    }
    return tokens;
}

QString number(int value, int minDigits)
{
    // rightJustified pads but never cuts. Day 5 with count 2 gives "05", and millisecond 250 with
    // count 1 gives "250".
    return QString::number(value).rightJustified(minDigits, u'0');
}

QString formatTokens(const QList<Token>& tokens, const QDate& date, const QTime& time)
{
    if (!date.isValid())
        return QString();
    // Qt numbers Monday 1 to Sunday 7, and this shift makes Sunday 1. Sunday gives 7 % 7 + 1 = 1,
    // "dom", and Monday gives 1 % 7 + 1 = 2, "seg".
    const int weekday = date.dayOfWeek() % 7 + 1; // Sunday first
    QString out;
    for (const Token& t : tokens) {
        switch (t.field) {
        case Field::Literal: out += t.literal; break;
        case Field::Day:
            out += t.count <= 2 ? number(date.day(), t.count)
                 : t.count == 3 ? shortDayName(weekday)
                                : longDayName(weekday);
            break;
        case Field::Month:
            out += t.count <= 2 ? number(date.month(), t.count)
                 : t.count == 3 ? shortMonthName(date.month())
                                : longMonthName(date.month());
            break;
        case Field::Year: out += t.count == 2 ? number(date.year() % 100, 2) : number(date.year(), 4); break;
        case Field::Hour: out += number(time.hour(), t.count); break;
        case Field::Minute: out += number(time.minute(), t.count); break;
        case Field::Second: out += number(time.second(), t.count); break;
        case Field::Millisecond: out += number(time.msec(), t.count); break;
        }
    }
    return out;
}

QString qtQuoted(const QString& text)
{
    QString escaped = text;
    // Qt format strings write a quote inside a quoted literal as two quotes.
    escaped.replace(u'\'', u"''"_s);
    return u'\'' + escaped + u'\'';
}

// The longest name of `tables` found at the start of `text`, case ignored:
// its 1-based index and length.
std::optional<std::pair<int, qsizetype>> matchName(QStringView text, std::initializer_list<const QStringList*> tables)
{
    std::optional<std::pair<int, qsizetype>> best;
    for (const QStringList* table : tables) {
        for (qsizetype i = 0; i < table->size(); ++i) {
            const QString& name = table->at(i);
            // Only a strictly longer name replaces the best match so far. So "março" beats "mar",
            // and between equal lengths the table listed first wins.
            if (text.startsWith(name, Qt::CaseInsensitive) && (!best || name.size() > best->second))
                best = std::pair{int(i + 1), name.size()};
        }
    }
    return best;
}

} // namespace

QString shortMonthName(int month) { return tableEntry(shortMonths(), month); }
QString longMonthName(int month) { return tableEntry(longMonths(), month); }
QString shortDayName(int dayOfWeekSundayFirst) { return tableEntry(shortDays(), dayOfWeekSundayFirst); }
QString longDayName(int dayOfWeekSundayFirst) { return tableEntry(longDays(), dayOfWeekSundayFirst); }

DatePattern::DatePattern(QString pascalPattern) : m_pascal(std::move(pascalPattern)) {}

QString DatePattern::qtPattern() const
{
    QString out;
    for (const Token& t : tokenize(m_pascal)) {
        switch (t.field) {
        case Field::Literal: {
            // Unquoted literals with no ASCII letter or quote, such as "/" or ": ", go out bare.
            // Anything else is quoted so that Qt does not read its letters as fields.
            const bool needsQuotes = t.quoted || std::any_of(t.literal.begin(), t.literal.end(), [](QChar c) {
                                         return isAsciiLetter(c) || c == u'\'';
                                     });
            out += needsQuotes ? qtQuoted(t.literal) : t.literal;
            break;
        }
        // Counts carry over unchanged. Day counts 3 and 4 become "ddd" and "dddd", which Qt
        // renders as weekday names in its own locale, not from the tables here.
        case Field::Day: out += QString(t.count, u'd'); break;
        case Field::Month: out += QString(t.count, u'M'); break;
        case Field::Year: out += QString(t.count, u'y'); break;
        case Field::Hour: out += QString(t.count, u'h'); break;
        case Field::Minute: out += QString(t.count, u'm'); break;
        case Field::Second: out += QString(t.count, u's'); break;
        case Field::Millisecond: out += QString(t.count, u'z'); break;
        }
    }
    return out;
}

QString DatePattern::format(const QDate& date) const
{
    // A date on its own is formatted at midnight, so any time fields print zeros.
    return formatTokens(tokenize(m_pascal), date, QTime(0, 0));
}

QString DatePattern::format(const QDateTime& moment) const
{
    return formatTokens(tokenize(m_pascal), moment.date(), moment.time());
}

std::optional<QDate> DatePattern::parseDate(QStringView text) const
{
    text = text.trimmed();
    qsizetype pos = 0;
    int day = -1;
    int month = -1;
    int year = -1;
    int yearDigits = 0;

    // Reads up to maxDigits consecutive digits at pos and returns -1 when there are none. Because
    // reading stops at the limit, "17092010" with "ddmmyyyy" splits into 17, 09 and 2010.
    auto readNumber = [&](int maxDigits, int* digitsRead = nullptr) -> int {
        int value = 0;
        int digits = 0;
        while (digits < maxDigits && pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
            value = value * 10 + (text[pos].unicode() - u'0');
            ++pos;
            ++digits;
        }
        if (digitsRead)
            *digitsRead = digits;
        return digits == 0 ? -1 : value;
    };

    // With "dd/mm/yyyy hh:nn", the input "17/09/2010" stops before the blank literal, because all
    // three date fields are set and the text is used up.
    for (const Token& t : tokenize(m_pascal)) {
        // A date typed without the pattern's time part is still a date.
        if (pos == text.size() && day >= 0 && month >= 0 && year >= 0)
            break;
        switch (t.field) {
        case Field::Literal:
            if (!text.mid(pos).startsWith(t.literal, Qt::CaseInsensitive))
                return std::nullopt;
            pos += t.literal.size();
            break;
        case Field::Day:
            if (t.count <= 2) {
                day = readNumber(2);
                if (day < 0)
                    return std::nullopt;
            } else {
                // A weekday name is only consumed; it is never checked against the date.
                const auto name = matchName(text.mid(pos), {&longDays(), &shortDays()});
                if (!name)
                    return std::nullopt;
                pos += name->second;
            }
            break;
        case Field::Month:
            if (t.count <= 2) {
                month = readNumber(2);
                if (month < 0)
                    return std::nullopt;
            } else {
                // A month name may be in the Portuguese long or short form or an English
                // abbreviation, with case ignored.
                const auto name = matchName(text.mid(pos), {&longMonths(), &shortMonths(), &englishMonths()});
                if (!name)
                    return std::nullopt;
                month = name->first;
                pos += name->second;
            }
            break;
        case Field::Year:
            year = readNumber(4, &yearDigits);
            if (year < 0)
                return std::nullopt;
            break;
        case Field::Hour:
        case Field::Minute:
        case Field::Second:
        case Field::Millisecond:
            // Time fields are read only to advance the position, and their values are discarded.
            if (readNumber(t.field == Field::Millisecond ? 3 : 2) < 0)
                return std::nullopt;
            break;
        }
    }
    // Leftover text or a missing day, month or year rejects the input, so a pattern lacking any of
    // the three never parses.
    if (pos != text.size() || day < 0 || month < 0 || year < 0)
        return std::nullopt;
    // Years of one or two digits are windowed: "10" becomes 2010, "75" becomes 1975 and "5"
    // becomes 2005. Years of three or four digits stand as typed.
    if (yearDigits <= 2)
        year += year < 50 ? 2000 : 1900;
    const QDate date(year, month, day);
    // QDate rejects impossible days such as 31/02, which the digit reads alone would let through.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace session
