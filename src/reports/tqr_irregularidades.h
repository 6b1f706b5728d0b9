#pragma once

#include "platform/report/report.h"
#include "reports/request.h"

namespace reports {

// "Emissão das Não Conformidades nas Viagens Realizadas": the day's trips,
// outbound beside return, with every value past the chosen thresholds
// marked in colour, and trips that overtook the one before them.
report::Report trecIrregularidades(const ReportContext& context, const RequestValues& values);

// "Não conformidades nas Viagens Realizadas (GPS)": the day's trips the GPS
// reconstruction placed on no line ("00000").
report::Report trecNaoGps(const ReportContext& context, const RequestValues& values);

} // namespace reports
