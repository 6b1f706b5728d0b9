/*
 * Finds which column each named placeholder of a SQL statement is stored in or compared with.
 * StatementAnalysis::of works on a copy with literals and "--" comments blanked, and first gathers
 * table names. It then reads an INSERT's column and value lists and an UPDATE's SET list, and
 * lastly comparisons, BETWEEN and IN after the SET list. addUse keeps only the first use of each
 * placeholder, so write uses win.
 */
#include "platform/db/statement_analysis.h"

#include <QRegularExpression>

namespace db {
namespace {

// Blanks out quoted literals and comments so that nothing inside them looks
// like a placeholder or a keyword; positions stay the same.
QString withoutLiterals(const QString& sql)
{
    // Blanks replace characters one for one, so positions still hold in the original text; the
    // quotes themselves stay.
    QString out = sql;
    const qsizetype n = out.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = out.at(i);
        if (c == u'\'' || c == u'"') {
            const QChar q = c;
            ++i;
            while (i < n) {
                if (out.at(i) == q) {
                    // A doubled quote is an escape, not the end: in 'it''s' all five inner
                    // characters become blanks.
                    if (i + 1 < n && out.at(i + 1) == q) { out[i] = u' '; out[i + 1] = u' '; i += 2; continue; }
                    break;
                }
                out[i] = u' ';
                ++i;
            }
            // For a literal left open, i passes n and the scan ends.
            ++i;
        } else if (c == u'-' && i + 1 < n && out.at(i + 1) == u'-') {
            while (i < n && out.at(i) != u'\n') out[i++] = u' ';
        } else {
            ++i;
        }
    }
    return out;
}

// Splits only at commas outside parentheses, so "a, f(b, c), d" gives three trimmed parts.
QStringList splitTopLevel(const QString& list)
{
    QStringList parts;
    int depth = 0;
    QString cur;
    for (QChar c : list) {
        if (c == u'(') ++depth;
        if (c == u')') --depth;
        if (c == u',' && depth == 0) { parts << cur.trimmed(); cur.clear(); continue; }
        cur += c;
    }
    if (!cur.trimmed().isEmpty()) parts << cur.trimmed();
    return parts;
}

QString bareColumn(QString c)
{
    c = c.trimmed();
    const qsizetype dot = c.lastIndexOf(u'.');
    if (dot >= 0) c = c.mid(dot + 1);
    return c.toUpper();
}

// Only a bare placeholder counts: ":p" gives p, while ":p + 1" gives false.
bool isPlaceholder(const QString& v, QString* name)
{
    static const QRegularExpression re(QStringLiteral("^:([A-Za-z_][A-Za-z0-9_]*)$"));
    const auto m = re.match(v.trimmed());
    if (!m.hasMatch()) return false;
    *name = m.captured(1);
    return true;
}

void addUse(StatementAnalysis& a, const QString& ph, const QString& col, bool write)
{
    static const QStringList keywords = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("WHERE"), QStringLiteral("ON"),
                                         QStringLiteral("SET"), QStringLiteral("SELECT"), QStringLiteral("BY"), QStringLiteral("WHEN"), QStringLiteral("THEN"),
                                         QStringLiteral("ELSE"), QStringLiteral("HAVING"), QStringLiteral("VALUES")};
    // In "x NOT BETWEEN :a AND :b" the BETWEEN pattern takes NOT as the column; this check drops
    // such captures.
    if (keywords.contains(col)) return;
    for (const auto& u : a.uses)
        if (u.placeholder == ph) return;   // first use decides
    a.uses.append({ph, col, write});
}

} // namespace

StatementAnalysis StatementAnalysis::of(const QString& sqlText)
{
    StatementAnalysis a;
    const QString sql = withoutLiterals(sqlText);

    static const QRegularExpression tableRe(
        QStringLiteral(R"(\b(?:FROM|JOIN|INTO|UPDATE)\s+([A-Za-z_][A-Za-z0-9_$]*))"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = tableRe.globalMatch(sql); it.hasNext();) {
        const QString t = it.next().captured(1).toUpper();
        if (!a.tables.contains(t)) a.tables << t;
    }

    // INSERT INTO t (c1, c2) VALUES (:a, :b)
    static const QRegularExpression insertRe(
        QStringLiteral(R"(^\s*INSERT\s+INTO\s+[A-Za-z_][A-Za-z0-9_$]*\s*\(([^)]*)\)\s*VALUES\s*\((.*)\)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The column list may hold no parenthesis and the value list runs to the last closing one, so
    // INSERT … SELECT does not match.
    if (const auto m = insertRe.match(sql); m.hasMatch()) {
        const QStringList cols = splitTopLevel(m.captured(1));
        const QStringList vals = splitTopLevel(m.captured(2));
        // Pairs by position; surplus items and values that are not bare placeholders record
        // nothing.
        for (qsizetype i = 0; i < cols.size() && i < vals.size(); ++i) {
            QString ph;
            if (isPlaceholder(vals[i], &ph)) addUse(a, ph, bareColumn(cols[i]), true);
        }
    }

    // UPDATE t SET c = :p, ... WHERE ...
    static const QRegularExpression updateRe(
        QStringLiteral(R"(^\s*UPDATE\s+[A-Za-z_][A-Za-z0-9_$]*(?:\s+[A-Za-z_][A-Za-z0-9_]*)?\s+SET\s+(.*?)(?:\bWHERE\b|$))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    qsizetype whereFrom = 0;
    if (const auto m = updateRe.match(sql); m.hasMatch()) {
        for (const QString& assign : splitTopLevel(m.captured(1))) {
            // Splits at the first "=", so "a.Qty = :q" records q for QTY.
            const qsizetype eq = assign.indexOf(u'=');
            if (eq < 0) continue;
            QString ph;
            if (isPlaceholder(assign.mid(eq + 1), &ph)) addUse(a, ph, bareColumn(assign.left(eq)), true);
        }
        // Comparisons are searched only after the SET list, so an assignment is not read again as
        // a comparison.
        whereFrom = m.capturedEnd(1);
    }

    const QString rest = sql.mid(whereFrom);
    // The look-behind stops a match from starting inside a name, after a dot or "(", or on a
    // placeholder, so "TRIM(c) = :p" and ":a = :b" record nothing.
    static const QRegularExpression cmpRe(
        QStringLiteral(R"((?<![\w.(:])((?:[A-Za-z_][A-Za-z0-9_]*\.)?[A-Za-z_][A-Za-z0-9_]*)\s*(?:=|<>|!=|<=|>=|<|>)\s*:([A-Za-z_][A-Za-z0-9_]*)\b)"));
    for (auto it = cmpRe.globalMatch(rest); it.hasNext();) {
        const auto m = it.next();
        addUse(a, m.captured(2), bareColumn(m.captured(1)), false);
    }
    // The look-ahead refuses a name followed by "(" or by more of a name, so ":p = f(x)" records
    // nothing while ":d < x.DT" records d for DT.
    static const QRegularExpression revRe(
        QStringLiteral(R"(:([A-Za-z_][A-Za-z0-9_]*)\s*(?:=|<>|!=|<=|>=|<|>)\s*((?:[A-Za-z_][A-Za-z0-9_]*\.)?[A-Za-z_][A-Za-z0-9_]*)(?![\w.(]))"));
    for (auto it = revRe.globalMatch(rest); it.hasNext();) {
        const auto m = it.next();
        addUse(a, m.captured(1), bareColumn(m.captured(2)), false);
    }
    static const QRegularExpression betweenRe(
        QStringLiteral(R"((?<![\w.(])((?:[A-Za-z_][A-Za-z0-9_]*\.)?[A-Za-z_][A-Za-z0-9_]*)\s+BETWEEN\s+:([A-Za-z_][A-Za-z0-9_]*)\s+AND\s+:([A-Za-z_][A-Za-z0-9_]*))"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = betweenRe.globalMatch(rest); it.hasNext();) {
        const auto m = it.next();
        addUse(a, m.captured(2), bareColumn(m.captured(1)), false);
        addUse(a, m.captured(3), bareColumn(m.captured(1)), false);
    }
    static const QRegularExpression inRe(
        QStringLiteral(R"((?<![\w.(])((?:[A-Za-z_][A-Za-z0-9_]*\.)?[A-Za-z_][A-Za-z0-9_]*)\s+IN\s*\(([^()]*)\))"),
        QRegularExpression::CaseInsensitiveOption);
    // Lists with nested parentheses are not read; in "c IN (:a, 'x', :b)" both a and b map to C.
    for (auto it = inRe.globalMatch(rest); it.hasNext();) {
        const auto m = it.next();
        for (const QString& v : splitTopLevel(m.captured(2))) {
            QString ph;
            if (isPlaceholder(v, &ph)) addUse(a, ph, bareColumn(m.captured(1)), false);
        }
    }
    return a;
}

} // namespace db
