#pragma once

#include <QString>
#include <QVariant>
#include <QList>
#include <utility>

namespace db {

class Database;

// Settings for the length of a run that writes many transactions of
// scattered rows (an import), applied on construction and put back as they
// were on destruction. Only SQLite has any: each file's transaction touches
// thousands of scattered index pages; with the defaults every commit is
// checkpointed on its own (the same pages copied into the database again
// and again) and a 2 MiB cache rereads them. Measured on a 30-day database:
// about a third fewer bytes written, less system time. Servers tune
// themselves: nothing changes there.
class BulkWriteScope {
public:
    explicit BulkWriteScope(Database& database);
    ~BulkWriteScope();
    BulkWriteScope(const BulkWriteScope&) = delete;
    BulkWriteScope& operator=(const BulkWriteScope&) = delete;

private:
    Database& m_db;
    QList<std::pair<QString, QVariant>> m_previous;   // setting, value to restore
};

} // namespace db
