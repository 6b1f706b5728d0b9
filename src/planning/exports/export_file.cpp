/*
 * Writes export files as Latin-1 lines ending in CR LF. The lines are buffered in 64 KiB blocks
 * and go into a QSaveFile, which replaces the target only on commit(). pathIn joins a folder and a
 * file name.
 */
#include "planning/exports/export_file.h"

#include "planning/exports/messages.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace planning {

QByteArray latin1Bytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character: its high half is above 0xFF and becomes a single '?',
        // and the low half is skipped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;   // one character, one "?"
        // Code points up to 0xFF are the same byte values in Latin-1, so they are copied as they
        // are.
        out.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
    }
    return out;
}

namespace {
QString writeFailure(const QString& path, const QString& why)
{
    return msg::cannotWrite + QDir::toNativeSeparators(path) + u": "_s + why;
}
} // namespace

ExportFile::ExportFile(QString path) : m_path(std::move(path)), m_file(m_path)
{
    if (!m_file.open(QIODevice::WriteOnly))
        throw ExportError(writeFailure(m_path, m_file.errorString()));
    m_buffer.reserve(1 << 16);
}

ExportFile::~ExportFile()
{
    // Destroyed without commit(), for example during an exception, the temporary file is dropped
    // and any old target is left as it was.
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void ExportFile::line(const QString& text)
{
    bytesLine(latin1Bytes(text));
}

void ExportFile::bytesLine(QByteArrayView latin1)
{
    m_buffer += latin1;
    m_buffer += "\r\n";
    // The buffer goes to disk once it reaches 65536 bytes, so memory stays bounded on long
    // exports.
    if (m_buffer.size() >= (1 << 16))
        flush();
}

void ExportFile::flush()
{
    if (m_buffer.isEmpty())
        return;
    // A short write is treated as a failure and reported with the file's error text.
    if (m_file.write(m_buffer) != m_buffer.size())
        throw ExportError(writeFailure(m_path, m_file.errorString()));
    m_buffer.clear();
}

void ExportFile::commit()
{
    flush();
    if (!m_file.commit())
        throw ExportError(writeFailure(m_path, m_file.errorString()));
}

QString pathIn(const QString& folder, const QString& fileName)
{
    // An empty folder becomes "./". Backslashes turn into '/', so "C:\out\" plus a name gives
    // "C:/out/name".
    QString f = QDir::fromNativeSeparators(folder);
    if (f.isEmpty())
        f = u"."_s;
    if (!f.endsWith(u'/'))
        f += u'/';
    return f + fileName;
}

} // namespace planning
