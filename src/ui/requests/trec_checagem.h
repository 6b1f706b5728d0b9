/*
 * Declares the checkpoint request screen, a RequestScreen built from its catalogue definition.
 */
#pragma once

#include "ui/widgets/request_screen.h"

// "Pontos de Checagem (Checkpoint)".
class Trec_checagem : public RequestScreen {
    Q_OBJECT
public:
    Trec_checagem(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};
