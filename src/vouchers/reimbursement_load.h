#pragma once

#include "platform/core/feedback.h"
#include "platform/db/money.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <optional>

namespace db { class Database; }

namespace vouchers {

// A detail line of the issuer's reimbursement file.
struct ReimbursementRecord {
    QDate paid;          // 3..10
    QString sequence;    // 31..40
    QString vehicle;     // 56..60
    QString line;        // 61..66
    int shift = 0;       // 69
    QDate competence;    // 70..77
    db::Money value1, value2, value3;

    db::Money total() const { return value1 + value2 + value3; }
};

// The period of a file's first line "90ARQUIVO_RESSARCIMENTO"; nullopt when
// the line is another or a date is not one.
struct ReimbursementPeriod {
    QDate from, to;
};
std::optional<ReimbursementPeriod> reimbursementPeriod(QByteArrayView firstLine);

// Whether the line is a detail (types "01".."04").
bool isReimbursementDetail(QByteArrayView line);
// A detail's fields; nullopt when a date, the shift or value 1 cannot be read.
std::optional<ReimbursementRecord> readReimbursement(QByteArrayView line);

// "Ressarcimento": every *.TXT under a folder, one transaction per file.
class ReimbursementLoad {
public:
    struct Result {
        bool finished = false;
        int filesRead = 0;
        int filesSkipped = 0;   // header, period or already paid
        int rowsInserted = 0;
        int rowsAdded = 0;      // added to an existing row
    };

    ReimbursementLoad(db::Database& database, QString companyCode) : m_db(database), m_company(std::move(companyCode)) {}

    // Rejected lines go to errorLine; a skipped file only to log.
    Result run(const QString& folder, core::Feedback& feedback);

private:
    bool alreadyPaid(const ReimbursementPeriod& period);
    void store(const ReimbursementRecord& r, QByteArrayView line, Result& result, core::Feedback& feedback);

    db::Database& m_db;
    QString m_company;
};

} // namespace vouchers
