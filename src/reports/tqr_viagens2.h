#pragma once

#include "platform/report/report.h"
#include "reports/request.h"

namespace reports {

// "Viagens Detalhadas" of one day: one row per trip with its crew, its
// passengers and the plate time since the vehicle's (or line's) previous
// arrival, filtered by the conditional expression.
report::Report trecViagens2(const ReportContext& context, const RequestValues& values);

// "Viagens Detalhadas" of a period with the cash fares and the fare-valued
// vouchers the vehicle registered during each trip.
report::Report trecBrevia(const ReportContext& context, const RequestValues& values);

} // namespace reports
