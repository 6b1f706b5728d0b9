// Outside text files as a stream of lines: every line end a tool may write,
// and bounds that turn endless or oversized input into an error.
#include "platform/io/line_reader.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using io::LineReader;

namespace {

// Everything one read produced: the lines, the error it ended with, the last line number counted
// and the error's text.
struct Read {
    QList<QByteArray> lines;
    LineReader::Error error = LineReader::Error::None;
    qint64 lastNumber = 0;
    QString errorText;
};

// Drains the reader, copying each line out into an owned QByteArray before asking for the next.
Read readAll(QIODevice& device, LineReader::Limits limits = {})
{
    LineReader reader(device, limits);
    Read r;
    while (reader.next())
        r.lines << reader.line().toByteArray();
    // The error, number and text are read after next() has returned false, so they describe where
    // reading stopped.
    r.error = reader.error();
    r.lastNumber = reader.lineNumber();
    r.errorText = reader.errorText();
    return r;
}

// Wraps the bytes in a read-only QBuffer so the cases need no files.
Read readAll(const QByteArray& bytes, LineReader::Limits limits = {})
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readAll(buffer, limits);
}

} // namespace

// CR, LF and CRLF each end a line, LF followed by CR counts as two ends, and a last line without
// an end still counts; every case expects no error and a final line number equal to the number of
// lines.
TEST(LineReader, SplitsAtCrLfAndCrlf)
{
    const struct {
        const char* name;
        QByteArray input;
        QList<QByteArray> lines;
    } cases[] = {
        {"LF", "a\nbb\nccc\n", {"a", "bb", "ccc"}},
        {"CRLF", "a\r\nbb\r\nccc\r\n", {"a", "bb", "ccc"}},
        {"CR alone", "a\rbb\rccc\r", {"a", "bb", "ccc"}},
        {"mixed", "a\rbb\nccc\r\nd", {"a", "bb", "ccc", "d"}},
        {"no end on the last line", "a\nb", {"a", "b"}},
        {"empty lines kept", "\n\r\n\r", {"", "", ""}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"empty input", "", {}},
        {"NUL bytes stay", QByteArray("a\0b\nc", 5), {QByteArray("a\0b", 3), "c"}},
    };
    for (const auto& c : cases) {
        const Read r = readAll(c.input);
        EXPECT_EQ(r.lines, c.lines) << c.name;
        EXPECT_EQ(r.error, LineReader::Error::None) << c.name;
        // For empty input this expects no lines and a line number of 0.
        EXPECT_EQ(r.lastNumber, c.lines.size()) << c.name;
    }
}

TEST(LineReader, ACrlfSplitAcrossReadChunksIsOneLineEnd)
{
    // The reader takes 64 KiB at a time: put the CR last in the first chunk.
    for (int before : {65534, 65535, 65536}) {
        // With 65535 x's the CR is the last byte of the first 65536-byte chunk and the LF the
        // first of the next; 65534 keeps the pair inside the first chunk, and 65536 puts both in
        // the second.
        QByteArray input(before, 'x');
        input += "\r\nnext\r\n";
        // A line bound of 100000 bytes lets these lines of up to 65536 bytes through.
        const Read r = readAll(input, {100000, 1 << 20});
        ASSERT_EQ(r.lines.size(), 2) << before;
        EXPECT_EQ(r.lines[0].size(), before);
        EXPECT_EQ(r.lines[1], "next");
    }
    // Many lines across many chunks, CR alone.
    QByteArray many;
    // The texts "0" to "19999", each with a CR, make 108890 bytes, so the line ends run past the
    // first chunk.
    for (int i = 0; i < 20000; ++i)
        many += QByteArray::number(i) + '\r';
    const Read r = readAll(many);
    ASSERT_EQ(r.lines.size(), 20000);
    EXPECT_EQ(r.lines.last(), "19999");
}

TEST(LineReader, ALineOrAnInputPastItsBoundIsAnError)
{
    // The 200-byte second line breaks the 100-byte bound: "short" comes out, reading stops with
    // LineTooLong at line number 2, and "after" is never returned.
    Read r = readAll(QByteArray("short\n") + QByteArray(200, 'x') + "\nafter\n", {100, 1 << 20});
    EXPECT_EQ(r.lines, QList<QByteArray>({"short"}));
    EXPECT_EQ(r.error, LineReader::Error::LineTooLong);
    EXPECT_EQ(r.lastNumber, 2);
    EXPECT_EQ(r.errorText, u"Linha 2 maior que o limite de 100 bytes"_s);

    // the same without an end: no line comes out of it either
    r = readAll(QByteArray(200, 'x'), {100, 1 << 20});
    EXPECT_TRUE(r.lines.isEmpty());
    EXPECT_EQ(r.error, LineReader::Error::LineTooLong);

    // exactly at the bound is fine
    r = readAll(QByteArray(100, 'x') + '\n', {100, 1 << 20});
    EXPECT_EQ(r.lines.size(), 1);
    EXPECT_EQ(r.error, LineReader::Error::None);

    // 300000 lines of 5 bytes make 1,500,000 bytes, past the input bound of 1 << 20 = 1,048,576
    // bytes, even though every line is far under 100; reading stops with TooLarge after only part
    // of the lines.
    QByteArray big;
    for (int i = 0; i < 300000; ++i)
        big += "line\n";
    r = readAll(big, {100, 1 << 20});
    EXPECT_EQ(r.error, LineReader::Error::TooLarge);
    EXPECT_EQ(r.errorText, u"Arquivo maior que o limite de 1 MB"_s);
    EXPECT_LT(r.lines.size(), 300000);
}

TEST(LineReader, AnEndlessDeviceEndsInAnErrorNotInMemory)
{
    // /dev/zero never ends and never sends a line end, so only the line bound can stop it; the
    // test needs a Unix-like system.
    QFile zero(u"/dev/zero"_s);
    ASSERT_TRUE(zero.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const Read r = readAll(zero);
    EXPECT_TRUE(r.lines.isEmpty());
    EXPECT_EQ(r.error, LineReader::Error::LineTooLong);
}
