#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace io {

// Lines of a text file from outside (validators, payroll, planning), read as
// a stream: a line ends at CR, LF or CRLF, whichever tool wrote the file, and
// a last line without an end counts too. Memory stays within one line and one
// read chunk whatever the input: a line or a whole input past its bound is an
// error, never an allocation.
class LineReader {
public:
    struct Limits {
        qsizetype maxLineBytes = 64 * 1024;
        qint64 maxTotalBytes = 256LL * 1024 * 1024;
    };

    enum class Error { None, LineTooLong, TooLarge, ReadFailed };

    explicit LineReader(QIODevice& device) : LineReader(device, Limits()) {}
    LineReader(QIODevice& device, Limits limits);

    // Moves to the next line; false at the end of the input or on an error.
    bool next();
    // The current line without its end; valid until the next call to next().
    QByteArrayView line() const { return m_line; }
    // 1-based number of the current line (of the offending one after an error).
    qint64 lineNumber() const { return m_lineNumber; }

    Error error() const { return m_error; }
    // The error in words, for a person: empty when there is none.
    QString errorText() const;
    // What a file past maxTotalBytes is told, also when refused by its size
    // before reading.
    static QString tooLargeText(qint64 maxTotalBytes);

private:
    bool fill();

    QIODevice& m_device;
    Limits m_limits;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_total = 0;
    bool m_eof = false;
    bool m_skipLf = false;     // the last line ended in CR: a LF right after it is part of that end
    QByteArrayView m_line;
    qint64 m_lineNumber = 0;
    Error m_error = Error::None;
};

} // namespace io
