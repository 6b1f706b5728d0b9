#include "platform/db/bulk_write.h"

#include "platform/db/database.h"

namespace db {
namespace {

struct Setting {
    const char* name;
    const char* bulkValue;
};

// SQLite: a 64 MiB cache; a checkpoint every 20,000 pages instead of 1,000.
constexpr Setting kSqlite[] = {{"cache_size", "-65536"}, {"wal_autocheckpoint", "20000"}};

} // namespace

BulkWriteScope::BulkWriteScope(Database& database) : m_db(database)
{
    if (m_db.dialect() != Dialect::SQLite)
        return;
    // Read them all first: a setting that cannot be read is not changed.
    QList<std::pair<QString, QVariant>> current;
    for (const Setting& s : kSqlite) {
        const QString name = QString::fromLatin1(s.name);
        const std::optional<QVariant> value = m_db.scalar(QStringLiteral("PRAGMA ") + name);
        if (!value)
            return;
        current.append({name, *value});
    }
    for (const Setting& s : kSqlite) {
        if (m_db.tryExec(QStringLiteral("PRAGMA %1 = %2").arg(QString::fromLatin1(s.name), QString::fromLatin1(s.bulkValue))))
            m_previous.append(current.at(&s - kSqlite));
    }
}

BulkWriteScope::~BulkWriteScope()
{
    for (const auto& [name, value] : m_previous)
        m_db.tryExec(QStringLiteral("PRAGMA %1 = %2").arg(name).arg(value.toLongLong()));
}

} // namespace db
