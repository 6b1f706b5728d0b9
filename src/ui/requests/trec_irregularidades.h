#pragma once

#include "ui/widgets/request_screen.h"

// "Emissão das Não Conformidades nas Viagens Realizadas": the day, its
// lines and the thresholds that mark a trip.
class Trec_irregularidades : public RequestScreen {
    Q_OBJECT
public:
    Trec_irregularidades(const RequestSetup& setup, const reports::ReportDefinition& report,
                         QWidget* parent = nullptr);
};

// "Não conformidades nas Viagens Realizadas (GPS)": its buttons work from
// the start; an empty date is refused when the report runs.
class Trec_nao_gps : public RequestScreen {
    Q_OBJECT
public:
    Trec_nao_gps(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};
