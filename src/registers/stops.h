#pragma once

#include "registers/register_list.h"

#include <QHash>
#include <optional>

namespace db { class Database; }

namespace registers {

// A row of M2MPONTO (GPS stops).
struct Stop {
    qint64 code = 0;              // P_COD, 0 means no key
    QString description;          // P_DES
    std::optional<qint64> type;   // P_TIP, T_COD of M2MTIPO; none when not chosen
};

// The GPS stops of the tracking installation. New rows are written by
// position, the type going into the second column as well.
class Stops : public RegisterList {
public:
    explicit Stops(db::Database& db);

    // The stop type choices, read once: the code padded with blanks to four
    // characters, then T_DES.
    const QStringList& typeItems();
    static qint64 typeOfItem(const QString& item);         // first three characters
    static QString descriptionOfItem(const QString& item); // from the fifth on

    QList<ListColumn> columns() const override;
    // The third column is the type's description; key P_COD, no picker.
    QList<ListRow> list(int column) override;

    std::optional<Stop> find(qint64 code);
    // A type must be chosen.
    std::optional<Refusal> checkSave(const Stop& s) const;

    // Each in its own transaction. Throw db::Error.
    void insert(const Stop& s);
    void update(const Stop& s);
    void remove(qint64 code);

private:
    db::Database& m_db;
    std::optional<QStringList> m_types;
    QHash<qint64, QString> m_typeByCode;
};

} // namespace registers
