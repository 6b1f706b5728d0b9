#pragma once

#include <QDate>
#include <QStringList>

namespace core { class Feedback; }
namespace db { class Database; }

namespace schema {

// PostgreSQL only: the movement tables created as tables partitioned by
// month on the movement date their primary key holds (a partitioned table's
// keys must hold its partition column, so the log date, which no key holds,
// cannot be it). Names, columns, keys and indexes stay as the schema
// declares them, so every statement reads and writes them unchanged; one
// partition a month from `firstMonth` to `lastMonth`, and a default one
// for any other date. A table that exists already only gets the months it
// lacks, and only if it is partitioned. Returns the partitions created.
QStringList createMonthlyPartitions(db::Database& database, core::Feedback& feedback, QDate firstMonth,
                                    QDate lastMonth);

} // namespace schema
