#pragma once

#include "ui/widgets/request_screen.h"

// The register listings "Cadastro de Linhas e Pontos": lines, stops, or each
// line with its stops. No dates, so the buttons are ready from the start.
class Trec_linhas : public RequestScreen {
    Q_OBJECT
public:
    Trec_linhas(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};
