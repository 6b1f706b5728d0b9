#pragma once

#include "ui/widgets/request_screen.h"

// "Demonstrativo de Vale Transporte": the voucher statement request.
class Trec_demonstra_vt : public RequestScreen {
    Q_OBJECT
public:
    Trec_demonstra_vt(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};
