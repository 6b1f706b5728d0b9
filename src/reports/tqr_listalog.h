#pragma once

#include "platform/db/money.h"
#include "platform/report/report.h"
#include "reports/request.h"

#include <QDate>
#include <QList>
#include <QString>

namespace reports {

// "Movimento de Vale Transportes - Log": per communication date, the voucher
// passages and revenue, the administration fee, and the credit received.
class Tqr_listalog {
public:
    struct Criteria {
        QDate from, to;
        QString fromTyped, toTyped;
        db::Money rate = db::Money::fromInteger(3);   // taxa, percent
        QList<qint64> voucherCodes;                    // [Vale_Transporte] VT
    };

    // Reads dat1, dat2, taxa and the configuration's voucher codes.
    static Criteria criteria(const RequestValues& values, const session::Session& session);

    // The codes of a `VT` value: characters 1-3, 5-7, 9-11, 13-15, 17-19,
    // trimmed; not a whole number is empty; the first two default to 400 and
    // 450, the others are dropped when empty.
    static QList<qint64> voucherCodes(const QString& configured);
    // The rate as the money entry holds it ("3.0", "3,5"); nullopt when it is
    // not a number.
    static std::optional<db::Money> rateOf(const QString& typed);

    explicit Tqr_listalog(const ReportContext& context) : m_context(context) {}

    // Throws db::Error.
    report::Report build(const Criteria& criteria) const;

private:
    ReportContext m_context;
};

report::Report trecListalog(const ReportContext& context, const RequestValues& values);

} // namespace reports
