/*
 * Parses the built-in SQL scripts, statement by statement from walkScript, into table, index and
 * added-column definitions. It also folds the companion and verification scripts into one shared
 * column catalog. parseColumn handles a single column line and serves both CREATE TABLE bodies and
 * ALTER TABLE ADD. Table, column and index names are upper-cased.
 */
#include "schema/catalog.h"

#include <QRegularExpression>

namespace schema {
namespace {

std::optional<db::ColumnInfo> parseColumn(const QString& table, QString line)
{
    line = line.trimmed();
    if (line.endsWith(u','))
        line.chop(1);
    // The groups are name, type, optional width, optional scale and the rest of the line. "PV_SEQ
    // NUMBER(6) NOT NULL," loses its comma and gives width 6, scale 0, Integer and notNull.
    static const QRegularExpression re(
        QStringLiteral(R"(^([A-Za-z_][A-Za-z0-9_]*)\s+(CHAR|VARCHAR|NUMBER|NUMERIC|DATE|TIMESTAMP)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?(.*)$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    db::ColumnInfo c;
    c.table = table.toUpper();
    c.name = m.captured(1).toUpper();
    const QString type = m.captured(2).toUpper();
    // A missing width or scale captures empty text, which toInt turns into 0.
    c.width = m.captured(3).toInt();
    c.scale = m.captured(4).toInt();
    c.notNull = m.captured(5).contains(u"NOT NULL", Qt::CaseInsensitive);
    if (type == u"CHAR") c.type = db::ColumnType::Char;
    else if (type == u"VARCHAR") c.type = db::ColumnType::Varchar;
    else if (type == u"DATE") c.type = db::ColumnType::Date;
    else if (type == u"TIMESTAMP") c.type = db::ColumnType::Timestamp;
    else if (type == u"NUMBER" && c.scale == 0) c.type = db::ColumnType::Integer;
    else c.type = db::ColumnType::Numeric;
    return c;
}

QStringList columnList(const QString& inside)
{
    QStringList cols;
    for (const QString& c : inside.split(u','))
        if (!c.trimmed().isEmpty())
            cols << c.trimmed().toUpper();
    return cols;
}

} // namespace

std::optional<TableDefinition> parseCreateTable(const ScriptStatement& st)
{
    // Any statement not marked CreateTable, or whose first line does not match the head pattern,
    // gives nullopt.
    if (st.kind != StatementKind::CreateTable)
        return std::nullopt;
    static const QRegularExpression head(QStringLiteral(R"(^CREATE\s+TABLE\s+([A-Za-z_][A-Za-z0-9_]*))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(st.firstLine);
    if (!m.hasMatch())
        return std::nullopt;
    TableDefinition t;
    t.name = m.captured(1).toUpper();
    const QStringList lines = st.text.split(u'\n');
    static const QRegularExpression pk(QStringLiteral(R"(^PRIMARY\s+KEY\s*\(([^)]*)\))"), QRegularExpression::CaseInsensitiveOption);
    // Reading starts at the second line because the first holds the CREATE TABLE head. Lines that
    // match neither the key pattern nor a column, such as brackets, are skipped.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString l = lines[i].trimmed();
        if (const auto k = pk.match(l); k.hasMatch()) {
            t.primaryKey = columnList(k.captured(1));
            continue;
        }
        if (auto c = parseColumn(t.name, l))
            t.columns.append(*c);
    }
    return t;
}

std::optional<IndexDefinition> parseCreateIndex(const ScriptStatement& st)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^CREATE\s+INDEX\s+([A-Za-z_][A-Za-z0-9_]*)\s+ON\s+([A-Za-z_][A-Za-z0-9_]*)\s*\(([^)]*)\))"),
        QRegularExpression::CaseInsensitiveOption);
    // Newlines become spaces so the statement may span several lines. The kind is not checked
    // here; indexesOf checks it.
    const auto m = re.match(QString(st.text).replace(u'\n', u' '));
    if (!m.hasMatch())
        return std::nullopt;
    return IndexDefinition{m.captured(1).toUpper(), m.captured(2).toUpper(), columnList(m.captured(3))};
}

std::optional<db::ColumnInfo> parseAddColumn(const ScriptStatement& st)
{
    static const QRegularExpression re(QStringLiteral(R"(^ALTER\s+TABLE\s+([A-Za-z_][A-Za-z0-9_]*)\s+ADD\s+(.*)$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString(st.text).replace(u'\n', u' '));
    if (!m.hasMatch())
        return std::nullopt;
    // The text after ADD is parsed as one column line of the named table.
    return parseColumn(m.captured(1), m.captured(2));
}

QList<TableDefinition> tablesOf(const QString& script)
{
    QList<TableDefinition> out;
    for (const auto& st : walkScript(script))
        if (auto t = parseCreateTable(st))
            out.append(*t);
    return out;
}

QList<IndexDefinition> indexesOf(const QString& script)
{
    QList<IndexDefinition> out;
    for (const auto& st : walkScript(script))
        if (st.kind == StatementKind::CreateIndex)
            if (auto i = parseCreateIndex(st))
                out.append(*i);
    return out;
}

std::shared_ptr<const db::ColumnCatalog> builtInCatalog()
{
    // The catalog is built on the first call, and the same catalog is returned to every later
    // caller.
    static const std::shared_ptr<const db::ColumnCatalog> catalog = [] {
        auto cat = std::make_shared<db::ColumnCatalog>();
        // Companion tables first: the verification only adds columns to them.
        for (const QString& script : {companionScript(), verificationScript()}) {
            for (const auto& st : walkScript(script)) {
                if (auto t = parseCreateTable(st))
                    for (const auto& c : t->columns)
                        cat->addColumn(c);
                else if (auto c = parseAddColumn(st))
                    cat->addColumn(*c);   // already there on a table the script creates
            }
        }
        return cat;
    }();
    return catalog;
}

} // namespace schema
