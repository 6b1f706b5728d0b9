/*
 * next() scans the buffer from m_pos for CR or LF and returns a view of the line in place. When no
 * end is found, fill() drops consumed bytes and appends one chunk read straight from the device.
 * m_skipLf carries a CRLF across calls and chunks, and any error is kept and ends every later
 * call.
 */
#include "platform/io/line_reader.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

namespace io {

namespace {
constexpr qsizetype kChunk = 64 * 1024;
}

LineReader::LineReader(QIODevice& device, Limits limits) : m_device(device), m_limits(limits) {}

bool LineReader::fill()
{
    if (m_eof || m_error != Error::None)
        return false;
    // Drop what the lines before took, so the buffer never grows past one
    // line and one chunk.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype kept = m_buffer.size();
    // Reads straight into the grown buffer; on a read error the size is put back so the buffer
    // holds only data actually read.
    m_buffer.resize(kept + kChunk);
    const qint64 got = m_device.read(m_buffer.data() + kept, kChunk);
    if (got < 0) {
        m_buffer.resize(kept);
        m_error = Error::ReadFailed;
        return false;
    }
    m_buffer.resize(kept + got);
    if (got == 0) {
        m_eof = true;
        return false;
    }
    m_total += got;
    // The limit counts every byte read, and the chunk that crosses it makes the call fail.
    if (m_total > m_limits.maxTotalBytes) {
        m_error = Error::TooLarge;
        return false;
    }
    return true;
}

bool LineReader::next()
{
    // Cleared first so line() is empty after any false return.
    m_line = {};
    if (m_error != Error::None)
        return false;
    ++m_lineNumber;
    qsizetype scanned = m_pos;
    for (;;) {
        // With "a\r\nb", the CR ends "a" and the LF is skipped here on the next call, even when it
        // arrives only with the next chunk.
        if (m_skipLf && m_pos < m_buffer.size()) {
            m_skipLf = false;
            if (m_buffer.at(m_pos) == '\n')
                scanned = ++m_pos;
        }
        const char* data = m_buffer.constData();
        for (qsizetype i = scanned; i < m_buffer.size(); ++i) {
            const char c = data[i];
            if (c != '\n' && c != '\r')
                continue;
            // A line of exactly maxLineBytes is accepted; one byte more is refused.
            if (i - m_pos > m_limits.maxLineBytes) {
                m_error = Error::LineTooLong;
                return false;
            }
            m_line = QByteArrayView(data + m_pos, i - m_pos);
            m_skipLf = c == '\r';
            m_pos = i + 1;
            return true;
        }
        // Fails before reading more once the unended tail is already too long.
        if (m_buffer.size() - m_pos > m_limits.maxLineBytes) {
            m_error = Error::LineTooLong;
            return false;
        }
        // Everything after m_pos is scanned; fill() moves it to the start.
        scanned = m_buffer.size() - m_pos;
        if (!fill()) {
            if (m_error != Error::None)
                return false;
            if (m_pos < m_buffer.size()) {
                m_line = QByteArrayView(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
                m_pos = m_buffer.size();
                return true;
            }
            // A clean end leaves lineNumber at the last line read.
            --m_lineNumber;
            return false;
        }
    }
}

QString LineReader::errorText() const
{
    switch (m_error) {
    case Error::None:
        return {};
    case Error::LineTooLong:
        return u"Linha %1 maior que o limite de %2 bytes"_s.arg(m_lineNumber).arg(m_limits.maxLineBytes);
    case Error::TooLarge:
        return tooLargeText(m_limits.maxTotalBytes);
    case Error::ReadFailed:
        return u"Erro lendo a linha %1: %2"_s.arg(m_lineNumber).arg(m_device.errorString());
    }
    return {};
}

QString LineReader::tooLargeText(qint64 maxTotalBytes)
{
    // Whole megabytes, rounded down: the default limit shows 256.
    return u"Arquivo maior que o limite de %1 MB"_s.arg(maxTotalBytes / (1024 * 1024));
}

} // namespace io
