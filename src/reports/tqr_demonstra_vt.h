#pragma once

#include "platform/db/money.h"
#include "platform/report/report.h"
#include "reports/request.h"

#include <QDate>
#include <QString>

#include <vector>

namespace reports {

// "Demonstrativo de Vale Transporte": a day's voucher card uses by vehicle
// and crew, what the validators charged against what the line's fare says
// the company should receive.
class Tqr_demonstra_vt {
public:
    struct Criteria {
        QDate day;
        QString dayTyped;                 // dat1 as typed, for the title
        QString firstVehicle, lastVehicle; // as typed; blank has no bound
        bool detailed = false;            // detalhar
        bool byMovementDate = false;      // per1; per2 (communication date) otherwise
    };

    // Reads dat1, car1, car2, detalhar, per1/per2.
    static Criteria criteria(const RequestValues& values, const session::Session& session);

    explicit Tqr_demonstra_vt(const ReportContext& context) : m_context(context) {}

    // Throws db::Error, and RequestError for a line code that is not a number.
    report::Report build(const Criteria& criteria) const;

private:
    ReportContext m_context;
};

report::Report trecDemonstraVt(const ReportContext& context, const RequestValues& values);

} // namespace reports
