/*
 * Rewrites the column types of schema-script lines for the server named by a connection protocol.
 * typeDialectFor picks the dialect, translateStatement splits a statement into lines, and
 * translateLine applies that dialect's rewrites to each line: DATE and TIMESTAMP renames, NUMBER
 * mapped by precision and scale, and for SQLite an RTRIM collation after CHAR.
 */
#include "schema/type_translation.h"

#include <QRegularExpression>
#include <QStringList>

namespace schema {

TypeDialect typeDialectFor(const QString& protocol)
{
    // Names are compared trimmed and lower-cased. All of them except "mssql" match by prefix, and
    // an unknown name keeps the script's own types.
    const QString p = protocol.trimmed().toLower();
    if (p.startsWith(u"firebird") || p.startsWith(u"interbase"))
        return TypeDialect::Firebird;
    if (p == u"mssql")
        return TypeDialect::SqlServer;
    if (p.startsWith(u"postgresql"))
        return TypeDialect::PostgreSQL;
    if (p.startsWith(u"sqlite"))
        return TypeDialect::SQLite;
    return TypeDialect::AsWritten;
}

namespace {

// Replaces the first " WORD" (a blank, then the word as a whole word).
bool replaceFirstWord(QString& line, const QString& word, const QString& with)
{
    const QRegularExpression re(QStringLiteral(" %1\\b").arg(word), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(line);
    if (!m.hasMatch())
        return false;
    // The match begins at the blank, so the replacement starts one character later and keeps it.
    // The \b stops " DATE" from matching " DATETIME" or " DATE_X".
    line.replace(m.capturedStart() + 1, word.size(), with);
    return true;
}

void translateNumber(QString& line, TypeDialect d)
{
    static const QRegularExpression re(QStringLiteral(R"( NUMBER\s*\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(line);
    if (!m.hasMatch())
        return;
    const int p = m.captured(1).toInt();
    const int s = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    QString type;
    // With no scale, up to three digits become SMALLINT and more become INTEGER. NUMBER(3) gives
    // SMALLINT and NUMBER(10) gives INTEGER. NUMBER(12,2) gives MONEY on SQL Server and
    // NUMERIC(12,2) elsewhere.
    if (s == 0)
        type = p <= 3 ? QStringLiteral("SMALLINT") : QStringLiteral("INTEGER");
    else if (d == TypeDialect::SqlServer && s == 2)
        type = QStringLiteral("MONEY");
    else
        type = QStringLiteral("NUMERIC(%1,%2)").arg(p).arg(s);
    line.replace(m.capturedStart() + 1, m.capturedLength() - 1, type);
}

void addRtrimCollation(QString& line)
{
    static const QRegularExpression re(QStringLiteral(R"( CHAR\s*\(\s*\d+\s*\))"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(line);
    // " CHAR(10)" becomes " CHAR(10) COLLATE RTRIM". VARCHAR has no blank right before CHAR, so it
    // is left alone.
    if (m.hasMatch())
        line.insert(m.capturedEnd(), QStringLiteral(" COLLATE RTRIM"));
}

} // namespace

QString translateLine(const QString& input, TypeDialect d)
{
    QString line = input;
    switch (d) {
    case TypeDialect::AsWritten:
        return line;
    case TypeDialect::Firebird:
        replaceFirstWord(line, QStringLiteral("DATE"), QStringLiteral("TIMESTAMP"));
        translateNumber(line, d);
        return line;
    case TypeDialect::SqlServer:
        // DATE is renamed first, and the \b keeps the DATETIME it produces from matching TIMESTAMP
        // or DATE again.
        replaceFirstWord(line, QStringLiteral("DATE"), QStringLiteral("DATETIME"));
        replaceFirstWord(line, QStringLiteral("TIMESTAMP"), QStringLiteral("DATETIME"));
        translateNumber(line, d);
        return line;
    case TypeDialect::PostgreSQL:
        translateNumber(line, d);
        return line;
    case TypeDialect::SQLite:
        translateNumber(line, d);
        addRtrimCollation(line);
        return line;
    }
    return line;
}

QString translateStatement(const QString& statement, TypeDialect d)
{
    QStringList lines = statement.split(u'\n');
    for (QString& l : lines)
        l = translateLine(l, d);
    return lines.join(u'\n');
}

} // namespace schema
