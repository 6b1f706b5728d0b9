#pragma once

#include <QList>
#include <QString>

namespace schema {

enum class StatementKind { CreateTable, CreateIndex, AlterTable, Update, Other };

struct ScriptStatement {
    QString text;        // the statement's lines joined by "\n", without ";"
    QString firstLine;
    StatementKind kind = StatementKind::Other;
};

// Splits a schema script the way the verification walks it: lines trimmed,
// empty lines and "//" lines skipped (also inside a statement), a line with
// ";" ends the statement and loses everything from that ";" on; an
// unfinished statement at the end counts too.
QList<ScriptStatement> walkScript(const QString& script);

StatementKind classify(const QString& firstLine);

// The built-in scripts (text resources in the original dialect).
QString verificationScript();
QString companionScript();

} // namespace schema
