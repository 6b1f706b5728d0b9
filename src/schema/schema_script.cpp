/*
 * Splits schema scripts into statements and classifies each one by its first line. walkScript
 * gathers trimmed lines until a line holding a semicolon closes the statement, and classify
 * decides how the verification treats that statement. The scripts themselves are read from Qt
 * resources.
 */
#include "schema/schema_script.h"

#include <QFile>
#include <QStringList>

namespace schema {

StatementKind classify(const QString& firstLine)
{
    const QString l = firstLine.trimmed();
    // Matching is by prefix and ignores case, so "create table" and "CREATE TABLE X (" both count
    // as CreateTable.
    auto starts = [&](const char16_t* word) { return l.startsWith(QStringView(word), Qt::CaseInsensitive); };
    if (starts(u"CREATE TABLE")) return StatementKind::CreateTable;
    if (starts(u"CREATE INDEX")) return StatementKind::CreateIndex;
    if (starts(u"ALTER TABLE")) return StatementKind::AlterTable;
    if (starts(u"UPDATE")) return StatementKind::Update;
    return StatementKind::Other;
}

QList<ScriptStatement> walkScript(const QString& script)
{
    QList<ScriptStatement> out;
    QStringList current;
    auto finish = [&] {
        if (current.isEmpty()) return;
        ScriptStatement st;
        st.text = current.join(u'\n');
        st.firstLine = current.first();
        st.kind = classify(st.firstLine);
        out.append(st);
        current.clear();
    };
    for (const QString& raw : script.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u"//"))
            continue;
        const qsizetype semi = line.indexOf(u';');
        if (semi < 0) {
            current << line;
            continue;
        }
        // Text after the semicolon on the same line is dropped: "A INT); x" contributes "A INT)",
        // and a lone ";" contributes nothing but still closes the statement.
        const QString head = line.left(semi).trimmed();
        if (!head.isEmpty())
            current << head;
        finish();
    }
    finish();
    return out;
}

static QString resource(const QString& path)
{
    QFile f(path);
    // An unreadable resource yields an empty script, which walkScript turns into no statements.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString verificationScript() { return resource(QStringLiteral(":/schema/schema.sql")); }
QString companionScript() { return resource(QStringLiteral(":/schema/companion.sql")); }

} // namespace schema
