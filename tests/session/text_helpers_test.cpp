/*
 * Unit tests for the session text helpers, the date pattern, the month-name conversion and the
 * configuration file reader, with no database involved. Most tests walk a table of cases through
 * one function and print the failing input. RecordingFeedback wraps the silent feedback to capture
 * the questions it is asked. IniFileTest writes raw bytes into its own temporary directory, so
 * encoding, byte order mark and line ends are exactly as given.
 */
#include "platform/core/feedback.h"
#include "session/date_pattern.h"
#include "session/ini_file.h"
#include "session/text_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace session::text;
using session::DatePattern;
using session::IniFile;

namespace {

// A positive width pads on the right and a negative one on the left, up to the absolute width plus
// one. For example, "ab" with 4 becomes five characters, "ab" plus three blanks. Longer text is
// never cut, and "a" with width 0 is already one character long.
TEST(PadBlank, PadsToOneMoreThanTheWidth)
{
    const struct {
        QString text;
        int width;
        QString expected;
    } cases[] = {
        {u"ab"_s, 4, u"ab   "_s},
        {u"ab"_s, -4, u"   ab"_s},
        {u"abcdef"_s, 4, u"abcdef"_s},
        {u"abcdef"_s, -4, u"abcdef"_s},
        {u"abc"_s, 5, u"abc   "_s},
        {u"abcd"_s, 4, u"abcd "_s},
        {u"abcde"_s, 4, u"abcde"_s},
        {u""_s, 0, u" "_s},
        {u"a"_s, 0, u"a"_s},
        {u""_s, 3, u"    "_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(padBlank(c.text, c.width), c.expected) << c.text.toStdString() << " " << c.width;
}

// The text is trimmed before the zeros are counted, so " 7 " with width 3 gives "007". A code
// longer than the width stays whole.
TEST(ZeroFill, TrimsThenFillsOnTheLeft)
{
    const struct {
        QString text;
        int width;
        QString expected;
    } cases[] = {
        {u" 7 "_s, 3, u"007"_s},
        {u"1234"_s, 3, u"1234"_s},
        {u" 123 "_s, 3, u"123"_s},
        {u"12"_s, 3, u"012"_s},
        {u""_s, 3, u"000"_s},
        {u"1"_s, 0, u"1"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zeroFill(c.text, c.width), c.expected) << c.text.toStdString() << " " << c.width;
}

// In these cases kinds 0 to 4 give that many decimals, while kinds 7, 9 and -1 yield only blanks
// of the width. The result is right-aligned in the width and never cut, as with width 3 giving
// "1,234.50". Rounding takes 2.5 to "3" with kind 0. The grouping form puts commas between
// thousands, and numberTextPlain leaves them out.
TEST(NumberText, KindsRightAlignedAndNeverCut)
{
    const struct {
        bool grouping;
        int width;
        int kind;
        double number;
        QString expected;
    } cases[] = {
        {true, 10, 2, 1234.5, u"  1,234.50"_s},
        {true, 10, 7, 1234.5, u"          "_s},
        {true, 5, -1, 1.0, u"     "_s},
        {true, 3, 2, 1234.5, u"1,234.50"_s},
        {true, 0, 0, 2.5, u"3"_s},
        {true, 6, 1, 1234.56, u"1,234.6"_s},
        {true, 12, 3, 1234567.0005, u"1,234,567.001"_s},
        {true, 12, 4, -0.12345, u"     -0.1235"_s},
        {false, 10, 2, 1234.5, u"   1234.50"_s},
        {false, 8, 0, 1234567.0, u" 1234567"_s},
        {false, 4, 1, 0.04, u" 0.0"_s},
        {false, 6, 9, 3.0, u"      "_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grouping << " " << c.width << " " << c.kind << " " << c.number);
        EXPECT_EQ(c.grouping ? numberText(c.width, c.kind, c.number) : numberTextPlain(c.width, c.kind, c.number),
                  c.expected);
    }
}

// The start time, 23:10:30 on the last day of January, makes the longer cases run past midnight
// into February. Seconds are dropped, so 125 minutes 59 seconds still shows "02:05". Both orders
// of the arguments must give the same text.
TEST(DurationText, WholeMinutesEitherOrder)
{
    const QDateTime start(QDate(2024, 1, 31), QTime(23, 10, 30), QTimeZone::utc());
    const struct {
        qint64 seconds;
        QString expected;
    } cases[] = {
        {0, u"00:00"_s},
        {59, u"00:00"_s},
        {60, u"00:01"_s},
        {125 * 60, u"02:05"_s},
        {125 * 60 + 59, u"02:05"_s},
        {10 * 3600, u"10:00"_s},
        {99 * 3600 + 59 * 60, u"99:59"_s},
    };
    for (const auto& c : cases) {
        const QDateTime end = start.addSecs(c.seconds);
        EXPECT_EQ(durationText(start, end), c.expected) << c.seconds;
        EXPECT_EQ(durationText(end, start), c.expected) << c.seconds;
    }
}

// Portuguese abbreviations in the middle field become uppercase English in any case. Names spelled
// the same in both languages, like "mar", are left as typed. English names, numeric dates, an
// empty string and text without the year field all come back unchanged.
TEST(MonthNameConversion, PortugueseAbbreviationsBecomeEnglish)
{
    const std::pair<QString, QString> cases[] = {
        {u"05-dez-2011"_s, u"05-DEC-2011"_s},
        {u"05-DEZ-2011"_s, u"05-DEC-2011"_s},
        {u"01-fev-2012"_s, u"01-FEB-2012"_s},
        {u"01-Abr-2012"_s, u"01-APR-2012"_s},
        {u"01-mai-2012"_s, u"01-MAY-2012"_s},
        {u"01-ago-2012"_s, u"01-AUG-2012"_s},
        {u"01-set-2012"_s, u"01-SEP-2012"_s},
        {u"01-out-2012"_s, u"01-OCT-2012"_s},
        {u"05/12/2011"_s, u"05/12/2011"_s},
        {u"05-JAN-2011"_s, u"05-JAN-2011"_s},
        {u"05-mar-2011"_s, u"05-mar-2011"_s},
        {u"05-dez"_s, u"05-dez"_s},
        {u""_s, u""_s},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(monthNameConversion(text), expected) << text.toStdString();
}

// Keeps every question asked and then lets SilentFeedback answer, so the answer is whatever the
// constructor was given.
class RecordingFeedback : public core::SilentFeedback {
public:
    explicit RecordingFeedback(bool answer) : SilentFeedback(answer) {}
    bool confirm(const QString& question) override
    {
        questions.append(question);
        return SilentFeedback::confirm(question);
    }
    QStringList questions;
};

// Only the uppercase letters I, A and E and the digits 1, 2 and 3 have a message; anything else,
// even a lowercase 'i', gives an empty text. confirmOperation asks the feedback once, with that
// message, and returns its answer.
TEST(Confirmation, MessagePerLetterAndAnswerFromFeedback)
{
    const std::pair<QChar, QString> cases[] = {
        {u'I', u"Você Confirma a Inclusão ?"_s},
        {u'A', u"Você Confirma a Alteração ?"_s},
        {u'E', u"Você Confirma a Exclusão ?"_s},
        {u'1', u"Você Confirma o Encerramento desta Guia ?"_s},
        {u'2', u"Você Confirma a Reabertura desta Guia ?"_s},
        {u'3', u"Você Confirma o Fechamento desta Guia ?"_s},
        {u'i', QString()},
        {u'X', QString()},
        {u'4', QString()},
    };
    for (const auto& [letter, message] : cases)
        EXPECT_EQ(confirmationMessage(letter), message) << char(letter.unicode());

    RecordingFeedback yes(true);
    EXPECT_TRUE(confirmOperation(yes, u'E'));
    RecordingFeedback no(false);
    EXPECT_FALSE(confirmOperation(no, u'2'));
    EXPECT_EQ(yes.questions, QStringList{u"Você Confirma a Exclusão ?"_s});
    EXPECT_EQ(no.questions, QStringList{u"Você Confirma a Reabertura desta Guia ?"_s});
}

// Both tables count from 1, so day 1 is Sunday ("dom"), and an index past the end, like month 13,
// gives an empty text.
TEST(DayAndMonthNames, FixedPortugueseTables)
{
    EXPECT_EQ(session::shortMonthName(3), u"mar"_s);
    EXPECT_EQ(session::longMonthName(3), u"março"_s);
    EXPECT_EQ(session::shortMonthName(12), u"dez"_s);
    EXPECT_EQ(session::shortDayName(1), u"dom"_s);
    EXPECT_EQ(session::shortDayName(7), u"sáb"_s);
    EXPECT_EQ(session::longDayName(4), u"quarta-feira"_s);
    EXPECT_EQ(session::shortMonthName(13), QString());
}

// Tokens are matched without regard to case ("DD/MM/YY"). "nn" is the minute, and "mm" means
// minute only when it directly follows an hour token. "zzz" gives milliseconds, "ddd" and "dddd"
// give weekday names, and "mmm" and "mmmm" give month names in Portuguese. Text in single or
// double quotes is copied as it stands.
TEST(DatePatternFormat, PascalTokens)
{
    const QDateTime moment(QDate(2011, 12, 5), QTime(9, 5, 7, 42));
    const std::pair<QString, QString> cases[] = {
        {u"dd-mmm-yyyy"_s, u"05-dez-2011"_s},
        {u"dd/mm/yyyy hh:nn:ss"_s, u"05/12/2011 09:05:07"_s},
        {u"yyyy-mm-dd"_s, u"2011-12-05"_s},
        {u"mm/dd/yyyy"_s, u"12/05/2011"_s},
        {u"DD/MM/YY"_s, u"05/12/11"_s},
        {u"d/m/yy h:n:s"_s, u"5/12/11 9:5:7"_s},
        {u"hh:mm"_s, u"09:05"_s},           // "mm" after an hour is the minute
        {u"hh:mm dd/mm"_s, u"09:05 05/12"_s}, // ... but only right after it
        {u"hh:nn:ss.zzz"_s, u"09:05:07.042"_s},
        {u"ddd, dd 'de' mmmm"_s, u"seg, 05 de dezembro"_s},
        {u"dddd"_s, u"segunda-feira"_s},
        {u"\"dia\" d"_s, u"dia 5"_s},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(DatePattern(pattern).format(moment), expected) << pattern.toStdString();

    // The date-only overload formats midnight for time tokens. The 3rd of December 2011 was a
    // Saturday, so it shows "sáb". A default pattern with an invalid date gives an empty text.
    EXPECT_EQ(DatePattern(u"ddd dd/mm"_s).format(QDate(2011, 12, 3)), u"sáb 03/12"_s);
    EXPECT_EQ(DatePattern(u"dd/mm/yyyy hh:nn"_s).format(QDate(2011, 12, 5)), u"05/12/2011 00:00"_s);
    EXPECT_EQ(DatePattern().format(QDate()), QString());
}

// The same pair of steps that databaseDateText performs inside the session.
TEST(DatePatternFormat, DatabaseDateTextWithEnglishMonth)
{
    const QString text = DatePattern(u"dd-mmm-yyyy"_s).format(QDate(2011, 12, 5));
    EXPECT_EQ(monthNameConversion(text), u"05-DEC-2011"_s);
}

// Month tokens become Qt's uppercase M and "nn" becomes Qt's "mm", while "mm" after an hour stays
// a minute, so "hh:mm" is unchanged.
TEST(DatePatternQt, ConvertsToQtNotation)
{
    const std::pair<QString, QString> cases[] = {
        {u"dd/mm/yyyy hh:nn:ss"_s, u"dd/MM/yyyy hh:mm:ss"_s},
        {u"dd-mmm-yyyy"_s, u"dd-MMM-yyyy"_s},
        {u"hh:mm"_s, u"hh:mm"_s},
        {u"yyyy-mm-dd"_s, u"yyyy-MM-dd"_s},
        {u"dd 'de' mmmm"_s, u"dd 'de' MMMM"_s},
        {u"d/m/yy"_s, u"d/M/yy"_s},
    };
    for (const auto& [pascal, qt] : cases)
        EXPECT_EQ(DatePattern(pascal).qtPattern(), qt) << pascal.toStdString();

    // Numeric patterns must render the same through Qt.
    const QDateTime moment(QDate(2024, 1, 31), QTime(7, 8, 9));
    for (const QString& pascal : {u"dd/mm/yyyy hh:nn:ss"_s, u"yyyy-mm-dd"_s, u"d/m/yy h:n:s"_s}) {
        const DatePattern p(pascal);
        EXPECT_EQ(moment.toString(p.qtPattern()), p.format(moment)) << pascal.toStdString();
    }
}

// Surrounding blanks are trimmed and one-digit days and months are accepted. Two-digit years pivot
// at 50: "49" gives 2049 and "50" gives 1950. Impossible dates, trailing characters, other
// separators and missing fields are refused. Month names are read in Portuguese in any case or in
// English, and a time part after the date is optional.
TEST(DatePatternParse, TypedDates)
{
    const struct {
        QString pattern;
        QString text;
        QDate expected; // invalid: refused
    } cases[] = {
        {u"dd/mm/yyyy"_s, u"31/01/2024"_s, QDate(2024, 1, 31)},
        {u"dd/mm/yyyy"_s, u" 31/01/2024 "_s, QDate(2024, 1, 31)},
        {u"dd/mm/yyyy"_s, u"1/2/2024"_s, QDate(2024, 2, 1)},
        {u"dd/mm/yyyy"_s, u"31/01/24"_s, QDate(2024, 1, 31)},
        {u"dd/mm/yyyy"_s, u"31/01/49"_s, QDate(2049, 1, 31)},
        {u"dd/mm/yyyy"_s, u"31/01/50"_s, QDate(1950, 1, 31)},
        {u"dd/mm/yyyy"_s, u"29/02/2024"_s, QDate(2024, 2, 29)},
        {u"dd/mm/yyyy"_s, u"31/02/2024"_s, QDate()},
        {u"dd/mm/yyyy"_s, u"29/02/2023"_s, QDate()},
        {u"dd/mm/yyyy"_s, u"  /  /    "_s, QDate()},
        {u"dd/mm/yyyy"_s, u""_s, QDate()},
        {u"dd/mm/yyyy"_s, u"31/01/2024x"_s, QDate()},
        {u"dd/mm/yyyy"_s, u"31-01-2024"_s, QDate()},
        {u"dd/mm/yyyy"_s, u"31/01"_s, QDate()},
        {u"mm/dd/yyyy"_s, u"01/31/2024"_s, QDate(2024, 1, 31)},
        {u"yyyy-mm-dd"_s, u"2024-01-31"_s, QDate(2024, 1, 31)},
        {u"dd-mmm-yyyy"_s, u"05-dez-2011"_s, QDate(2011, 12, 5)},
        {u"dd-mmm-yyyy"_s, u"05-DEZ-2011"_s, QDate(2011, 12, 5)},
        {u"dd-mmm-yyyy"_s, u"05-DEC-2011"_s, QDate(2011, 12, 5)},
        {u"dd-mmm-yyyy"_s, u"05-xyz-2011"_s, QDate()},
        {u"dd 'de' mmmm 'de' yyyy"_s, u"05 de Março de 2011"_s, QDate(2011, 3, 5)},
        {u"dd/mm/yyyy hh:nn:ss"_s, u"31/01/2024 10:20:30"_s, QDate(2024, 1, 31)},
        {u"dd/mm/yyyy hh:nn:ss"_s, u"31/01/2024"_s, QDate(2024, 1, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern.toStdString() << " / " << c.text.toStdString());
        const std::optional<QDate> date = DatePattern(c.pattern).parseDate(c.text);
        // An ASSERT here ends the whole test, so the dereference below only runs when presence
        // agrees with the table.
        ASSERT_EQ(date.has_value(), c.expected.isValid());
        if (date) {
            EXPECT_EQ(*date, c.expected);
        }
    }
}

// Writes raw bytes with no text conversion, so each test controls the encoding exactly. QFile
// truncates on WriteOnly, so writing the same name again replaces the file.
class IniFileTest : public testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(IniFileTest, ReadsValuesAsTheSitesWriteThem)
{
    // Latin-1 bytes ("S\xe3o" is "São"), CRLF line ends.
    const QByteArray contents = "Solto=fora de secao\r\n"
                                "; Senha=comentada\r\n"
                                "[Geral]\r\n"
                                "Id=12\r\n"
                                "Cidade=S\xe3o Paulo\r\n"
                                "VT=401;451;900\r\n"
                                "  Pasta  =  C:\\ZARCOVIA\\TXT  \r\n"
                                "Conexao=a=b\r\n"
                                "ID=99\r\n"
                                "# Meta=2\r\n"
                                "Vazio=\r\n"
                                "[ Banco ]\r\n"
                                "Id=77\r\n";
    const QString path = write(u"ZARCOVIA.INI"_s, contents);
    ASSERT_TRUE(IniFile::exists(path));

    // Sections and keys are matched without regard to case, and the first of two equal keys wins
    // ("Id=12" before "ID=99"). Blanks around keys, values and section names are trimmed. A value
    // is split only at the first '=', lines starting with ';' or '#' are skipped, and keys placed
    // before any section cannot be read, even with an empty section name.
    const struct {
        QString section;
        QString key;
        QString expected;
    } cases[] = {
        {u"Geral"_s, u"Id"_s, u"12"_s}, // the first of two equal keys
        {u"GERAL"_s, u"cidade"_s, u"São Paulo"_s},
        {u"geral"_s, u"VT"_s, u"401;451;900"_s},
        {u"Geral"_s, u"Pasta"_s, u"C:\\ZARCOVIA\\TXT"_s},
        {u"Geral"_s, u"Conexao"_s, u"a=b"_s},
        {u"Banco"_s, u"ID"_s, u"77"_s},
        {u"Geral"_s, u"Senha"_s, QString()},
        {u"Geral"_s, u"Meta"_s, QString()},
        {u"Geral"_s, u"Vazio"_s, QString()},
        {u"Geral"_s, u"Servidor"_s, QString()},
        {u"Outra"_s, u"Id"_s, QString()},
        {u""_s, u"Solto"_s, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section.toStdString() << "/" << c.key.toStdString());
        EXPECT_EQ(IniFile::value(path, c.section, c.key), c.expected);
    }
}

TEST_F(IniFileTest, Utf8FileWithByteOrderMark)
{
    // The byte order mark is skipped and the rest is read as UTF-8, unlike the Latin-1 file above.
    const QString path = write(u"utf8.ini"_s, "\xef\xbb\xbf[Geral]\nCidade=S\xc3\xa3o Paulo\n");
    EXPECT_EQ(IniFile::value(path, u"Geral", u"Cidade"), u"São Paulo"_s);
}

// The second read must see the new value, so IniFile::value reads the file again on every call.
TEST_F(IniFileTest, ReadAgainAfterTheFileChanges)
{
    const QString path = write(u"a.ini"_s, "[Geral]\nId=1\n");
    EXPECT_EQ(IniFile::value(path, u"Geral", u"Id"), u"1"_s);
    write(u"a.ini"_s, "[Geral]\nId=2\n");
    EXPECT_EQ(IniFile::value(path, u"Geral", u"Id"), u"2"_s);
}

// A directory does not count as an existing file, and reading from a missing file gives an empty
// text rather than an error.
TEST_F(IniFileTest, MissingFileGivesEmptyText)
{
    const QString path = dir.filePath(u"nao_existe.ini"_s);
    EXPECT_FALSE(IniFile::exists(path));
    EXPECT_FALSE(IniFile::exists(dir.path()));
    EXPECT_EQ(IniFile::value(path, u"Geral", u"Id"), QString());
}

} // namespace
