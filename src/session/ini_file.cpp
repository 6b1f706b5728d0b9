/*
 * Looks up one key of a Windows-style configuration file. It decodes the whole file to text, then
 * scans it line by line, keeping a flag for whether the last section header matched the wanted
 * section. Each call reads the file afresh, and nothing is kept between calls.
 */
#include "session/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace session {

namespace {

// The sites' files were written by Windows editors: usually Latin-1,
// sometimes UTF-8 (with or without a byte-order mark).
QString decode(const QByteArray& bytes)
{
    // Strict UTF-8 comes first: any invalid sequence sets the error flag, and the whole file then
    // falls back to Latin-1, which accepts every byte.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

QString IniFile::value(const QString& path, QStringView section, QStringView key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = decode(file.readAll());
    file.close();

    const QStringView wantedSection = section.trimmed();
    const QStringView wantedKey = key.trimmed();
    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed(); // also drops the "\r" of CRLF files
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A header without "]" takes the rest of the line as its name through mid(1, -1);
            // "[DataBase]" has close = 9 and gives mid(1, 8) = "DataBase".
            const QStringView name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(wantedSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        // Returning on the first match is what makes the first of two equal keys win; keys of
        // other sections were already skipped by the inSection check.
        if (line.left(equals).trimmed().compare(wantedKey, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed().toString();
    }
    return QString();
}

bool IniFile::exists(const QString& path)
{
    return QFileInfo(path).isFile();
}

} // namespace session
