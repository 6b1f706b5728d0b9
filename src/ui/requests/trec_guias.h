#pragma once

#include "ui/widgets/request_screen.h"

// "Emissão das Guias de Viagens": the ticketing guides of a period as guide
// forms or as a one-line-per-guide listing.
class Trec_guias : public RequestScreen {
    Q_OBJECT
public:
    Trec_guias(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};
