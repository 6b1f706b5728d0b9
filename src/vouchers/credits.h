#pragma once

#include "platform/db/money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace db { class Database; }

namespace vouchers {

// The voucher credit a company received on a day (PRORESSARCIMENTO). Each
// change commits on its own and rolls back when it fails.
struct Credit {
    QDate date;
    db::Money value;
    QString remarks;
};

class Credits {
public:
    enum class Order { DateDescending, Value, Remarks };   // DATA, VALOR, OBSERVAÇÃO

    Credits(db::Database& database, QString company) : m_db(database), m_company(std::move(company)) {}

    // Throws db::Error.
    std::vector<Credit> list(Order order = Order::DateDescending);
    std::optional<Credit> find(const QDate& date);
    void insert(const Credit& credit);
    void update(const Credit& credit);
    void remove(const QDate& date);

private:
    void write(const QString& sql, const Credit& credit);

    db::Database& m_db;
    QString m_company;
};

} // namespace vouchers
