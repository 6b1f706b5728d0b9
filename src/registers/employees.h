#pragma once

#include "registers/register_list.h"

#include <optional>

namespace db { class Database; }

namespace registers {

// A row of FOLFUNCI as the employee register keeps it.
struct Employee {
    QString code;   // FP_COD, registration number
    QString name;   // FP_NOM
    QString card;   // FP_CARTAO, "99.99.99999999-9"
    QString pis = {};   // FP_PIS: the screen has no field for it (NULL), the employee file does
};

// The integration company's employees in the sibling package's payroll
// table: every read and change is qualified by that company.
class Employees : public RegisterList {
public:
    Employees(db::Database& db, QString integrationCompany);

    QList<ListColumn> columns() const override;
    // Key FP_COD; picked value FP_DET zero-filled to 10, as the movement
    // tables hold crew codes.
    QList<ListRow> list(int column) override;

    std::optional<Employee> find(const QString& code);

    // Each in its own transaction. Throw db::Error.
    void insert(const Employee& e);
    void update(const Employee& e);
    void remove(const QString& code);

private:
    db::Database& m_db;
    QString m_company;
};

} // namespace registers
