#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {

// Which column each named placeholder of a statement stands for, found from
// the statement's text: an INSERT's column list, an UPDATE's SET list, and
// comparisons (col = :p, :p < col, col BETWEEN :a AND :b, col IN (:a, :b)).
// Placeholders inside expressions (TRIM(col) = :p, LIKE patterns) are left
// alone, so their values travel exactly as bound.
struct PlaceholderUse {
    QString placeholder;  // without the ":"
    QString column;       // upper case, alias removed
    bool write = false;   // the value is stored (INSERT values, UPDATE SET)
};

struct StatementAnalysis {
    QStringList tables;   // tables named after FROM, JOIN, INTO, UPDATE (upper case)
    QList<PlaceholderUse> uses;

    static StatementAnalysis of(const QString& sql);
};

} // namespace db
