#pragma once

#include "platform/report/report.h"
#include "reports/request.h"

namespace reports {

// "Apuração da Receita por Linha": per line of the period its trips, its
// passengers (free and paying), its revenue and the transit-voucher share.
// A revenue row counts once under every line its trip group ran on.
report::Report trecReceita(const ReportContext& context, const RequestValues& values);

} // namespace reports
