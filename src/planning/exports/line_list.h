#pragma once

#include <QHash>
#include <QString>

namespace db { class Database; }

namespace planning {

// The line register as the exports read it, once per run: by L_CODM.
class LineList {
public:
    struct Entry {
        QString desc1;   // L_DESC1
        QString desc2;   // L_DESC2
    };

    static LineList read(db::Database& database);

    // The entry whose code equals the trip line (PV_LIN) read as a number.
    const Entry* find(const QString& tripLine) const;
    // First five characters of L_DESC2 of that entry; the trip line itself
    // when there is none.
    QString officialNumber(const QString& tripLine) const;

    void add(int code, Entry entry) { m_entries.insert(code, std::move(entry)); }

private:
    QHash<int, Entry> m_entries;
};

} // namespace planning
