#pragma once

#include "platform/core/feedback.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace db { class Database; }

namespace vouchers {

// "Arrecadação": the voucher money of the closed cash guides of a period,
// one row per guide and collection group, in one transaction.
class CollectionLoad {
public:
    struct Result {
        bool finished = false;
        QStringList dayLines;   // "dd/mm/yyyy =>  R$     123.45"
        int guides = 0;
        int rowsWritten = 0;
    };

    // `company`: ET_COD written in the rows; `integrationCompany`: ET_INT of
    // the guides and their revenue.
    CollectionLoad(db::Database& database, QString company, QString integrationCompany)
        : m_db(database), m_company(std::move(company)), m_integration(std::move(integrationCompany)) {}

    // Each day line also goes to log as it is made.
    Result run(const QDate& from, const QDate& to, core::Feedback& feedback);

private:
    db::Database& m_db;
    QString m_company, m_integration;
};

} // namespace vouchers
