#pragma once

// Every row of a table as text, sorted, so that two databases (or one
// database before and after) hold the same rows exactly when their dumps
// are equal.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace garage_test {

inline QStringList tableDump(const QSqlDatabase& database, const QString& table)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    QStringList rows;
    if (!q.exec(QStringLiteral("SELECT * FROM ") + table))
        return {QStringLiteral("<erro> ") + q.lastError().text()};
    while (q.next()) {
        const QSqlRecord record = q.record();
        QStringList values;
        for (int i = 0; i < record.count(); ++i)
            values << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString().trimmed());
        rows << values.join(u'|');
    }
    rows.sort();
    return rows;
}

// The tables an import writes, the registry last.
inline const QStringList kImportTables = {
    QStringLiteral("PROVIAGE"),    QStringLiteral("PRORECEI"),           QStringLiteral("PROUTILI"),
    QStringLiteral("PROTIMEO"),    QStringLiteral("PROREJEI"),           QStringLiteral("PROPONTO"),
    QStringLiteral("PROCHECAGEM"), QStringLiteral("PRO_PEGADA_LARGADA"), QStringLiteral("PROTXT"),
};

} // namespace garage_test
