/*
 * Output helpers that every command prints through. out and err escape control characters, add a
 * newline and write UTF-8 to stdout or stderr, flushing each write so the two streams appear in
 * call order. outText keeps a report's own line ends and page breaks.
 */
#include "cli/output.h"

#include <QStringList>
#include <cstdio>

namespace cli {
namespace {

void write(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

bool isControl(char32_t c)
{
    // Matches C0 characters below space, DEL, and the C1 range 0x80 to 0x9F.
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

} // namespace

QString escapeControls(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // ESC (0x1B) becomes \x1B; a form feed becomes \x0C here unless outText has split it off
        // as a page break.
        if (isControl(c.unicode()) && c != u'\n' && c != u'\t')
            escaped += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            escaped += c;
    }
    return escaped;
}

QString shown(const QString& value, int limit)
{
    // With the default limit of 60, a 70-character value prints as its first 60 characters
    // followed by "…".
    if (value.size() <= limit)
        return value;
    return value.left(limit) + QStringLiteral("…");
}

void out(const QString& text)
{
    write(stdout, escapeControls(text) + u'\n');
}

void err(const QString& text)
{
    write(stderr, escapeControls(text) + u'\n');
}

void outText(const QString& text)
{
    // Pages are separated by a form feed on a line of its own.
    const QString pageBreak = QStringLiteral("\f\n");
    // Splitting at "\f\n" keeps those form feeds out of escapeControls, which would turn them into
    // \x0C; a form feed anywhere else is still escaped. No newline is appended.
    QStringList pages = text.split(pageBreak);
    for (QString& page : pages)
        page = escapeControls(page);
    write(stdout, pages.join(pageBreak));
}

} // namespace cli
