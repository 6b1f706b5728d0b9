#pragma once

#include "platform/report/report.h"
#include "reports/request.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace reports {

// "Frequência Diária da Tripulação": every clock-in and clock-out of the
// crew (PROPONTO) in a period, with each person's worked time over the
// period, optionally only the people above or below a workload.
class Tqr_ponto {
public:
    enum class Order { DateTime, Registration, FunctionRegistration };   // o1, o2, o3
    enum class Workload { All, Above, Below };                          // cg0, cgs, cgi

    struct Criteria {
        QDate from, to;
        QString firstCrew, lastCrew;   // as typed; an empty side has no bound
        QStringList lineIds;           // empty: all lines
        Workload workload = Workload::All;
        int thresholdMinutes = 0;      // cg1 "hh:mm" as minutes
        Order order = Order::DateTime;
        bool drivers = true;           // f1: PP_FUN "1"
        bool conductors = true;        // f2: any other function
    };

    // Reads dat1/dat2, fun1/fun2, lins, cg0/cgs/cgi + cg1, o1/o2/o3, f1/f2.
    // Throws RequestError when neither function is ticked or a date is wrong.
    static Criteria criteria(const RequestValues& values, const session::Session& session);

    // "08:30" as 510 minutes; blanks of a half-typed mask count as nothing.
    static int thresholdOf(const QString& typed);

    explicit Tqr_ponto(const ReportContext& context) : m_context(context) {}

    // Throws db::Error.
    report::Report build(const Criteria& criteria) const;

private:
    ReportContext m_context;
};

// The request "Trec_ponto" as the screen and the command-line program run it.
report::Report trecPonto(const ReportContext& context, const RequestValues& values);

} // namespace reports
