#pragma once

#include "platform/db/money.h"
#include "registers/register_list.h"

#include <optional>

namespace db { class Database; }

namespace registers {

// A row of MANCARCE.
struct Body {
    QString code;     // A_CO, three characters
    QString make;     // A_MA
    QString model;    // A_MO
    qint64 seats = 0; // A_LOT
    db::Money area;   // A_ARE, one decimal
};

// The vehicle bodies of the sibling package, every company's. New rows are
// written by position, the leading company column always "001".
class Bodies : public RegisterList {
public:
    explicit Bodies(db::Database& db);

    QList<ListColumn> columns() const override;
    QList<ListRow> list(int column) override;   // key A_CO; no picker

    std::optional<Body> find(const QString& code);
    // Seats and area above 0.
    std::optional<Refusal> checkSave(const Body& b) const;

    // Each in its own transaction. Throw db::Error.
    void insert(const Body& b);
    void update(const Body& b);
    void remove(const QString& code);

private:
    db::Database& m_db;
};

} // namespace registers
