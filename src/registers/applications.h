#pragma once

#include "registers/register_list.h"

#include <optional>

namespace db { class Database; }

namespace registers {

// A row of APLICACOES. A free pass is never a transit voucher: the screen
// lets only one of the two flags be set.
struct Application {
    qint64 code = 0;      // A_COD, 0 means no key
    QString description;  // A_DESC
    bool gratuity = false;  // A_GRAT "S"
    bool voucher = false;   // A_VT "S"
};

class Applications : public RegisterList {
public:
    explicit Applications(db::Database& db);

    QList<ListColumn> columns() const override;
    // Key A_COD; picked value A_COD zero-filled to 3.
    QList<ListRow> list(int column) override;

    std::optional<Application> find(qint64 code);

    // Each in its own transaction. Throw db::Error.
    void insert(const Application& a);
    void update(const Application& a);
    void remove(qint64 code);

private:
    db::Database& m_db;
};

} // namespace registers
