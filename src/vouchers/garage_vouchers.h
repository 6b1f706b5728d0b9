#pragma once

#include "platform/core/feedback.h"
#include "platform/db/money.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace db { class Database; }

namespace vouchers {

// The voucher money of one use date and group start in one garage file.
struct VoucherGroup {
    QDate date;
    QString start;   // "HH:MM:SS" of the day's first voucher use
    int shift = 1;   // 1 when the start sorts before "12:00"
    db::Money sum;

    friend bool operator==(const VoucherGroup&, const VoucherGroup&) = default;
};

// What decides whether a use counts and what it is worth: the voucher
// applications (four digits) and the fare of each line (five digits).
struct VoucherRules {
    QSet<QByteArray> applications;        // "0400"
    QHash<QByteArray, db::Money> fares;   // "00321" -> L_TARIFA

    // APLICACOES with A_VT = "S" and every LINHAS fare. Throws db::Error.
    static VoucherRules load(db::Database& database);
};

// Reads the voucher uses of one garage file, line by line, with this
// screen's own columns (not those of the garage import).
class GarageVoucherReader {
public:
    explicit GarageVoucherReader(const VoucherRules& rules) : m_rules(rules) {}

    enum class Outcome { Counted, Skipped, BadTime, BadDate };

    // Starts a file: its name as found on disk and the selected company.
    void startFile(const QString& fileName, const QString& companyCode);
    // The first line. False when it is not the header of this company's
    // file: the file then adds nothing.
    bool header(QByteArrayView line);
    QString vehicle() const { return m_vehicle; }

    // A further line. BadDate ends the run; BadTime is reported and the use
    // read at 00:00:00.
    Outcome line(QByteArrayView line);

    // The groups in order of first use.
    const QList<VoucherGroup>& groups() const { return m_groups; }

private:
    const VoucherRules& m_rules;
    QString m_nameCompany, m_company, m_vehicle;
    QByteArray m_lineCode;
    QDate m_lastDate;
    QByteArray m_lastDateField;
    int m_groupStart = -1;   // seconds; -1 until the date's first voucher use
    int m_previous = 0;   // HHMMSS of the previous voucher use
    QList<VoucherGroup> m_groups;
    QList<int> m_starts;      // each group's start in seconds
};

// "UDPGarage": every TG*.TXT under a folder, one transaction for the run.
class GarageVoucherLoad {
public:
    struct Result {
        bool finished = false;   // false: stopped and rolled back
        int filesRead = 0;
        int rowsWritten = 0;
    };

    GarageVoucherLoad(db::Database& database, QString companyCode) : m_db(database), m_company(std::move(companyCode)) {}

    // Errors go to errorLine, the stop and the closing text to message,
    // the file in work to status.
    Result run(const QString& folder, core::Feedback& feedback);

private:
    db::Database& m_db;
    QString m_company;
};

} // namespace vouchers
