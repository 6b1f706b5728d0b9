#pragma once

#include "ui/widgets/request_screen.h"

// "Frequencia Diária da Tripulação": the crew frequency request.
class Trec_ponto : public RequestScreen {
    Q_OBJECT
public:
    Trec_ponto(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};
