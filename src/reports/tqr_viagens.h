#pragma once

#include "platform/report/report.h"
#include "reports/request.h"

namespace reports {

// "Viagens Realizadas" of one day: a page per line with its outbound and
// return trips side by side, headways, kilometres, passengers per kilometre
// and speed, optionally with the average of each hourly band.
report::Report trecViagens(const ReportContext& context, const RequestValues& values);

} // namespace reports
