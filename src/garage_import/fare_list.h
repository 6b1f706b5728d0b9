#pragma once

#include "platform/db/money.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace db { class Database; }

namespace garage {

struct FareEntry {
    QString line;       // L_CODM zero-filled to five digits
    db::Money fare;     // L_TARIFA, two decimals
    QString company;    // L_EMP
};

// The line register as the garage import looks fares and companies up while
// a file is read: all in memory, built once per import screen.
class FareList {
public:
    FareList() = default;
    explicit FareList(QList<FareEntry> entries) : m_entries(std::move(entries)) {}

    // Every LINHAS row in the order the database hands them back. Throws
    // db::Error.
    static FareList load(db::Database& database);

    // The first entry with exactly this five-character line code.
    const FareEntry* find(QStringView lineCode) const;

    const QList<FareEntry>& entries() const { return m_entries; }

private:
    QList<FareEntry> m_entries;
};

} // namespace garage
