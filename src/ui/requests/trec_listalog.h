#pragma once

#include "ui/widgets/request_screen.h"

// "Movimento de Vale Transportes - Log": the voucher movement request.
class Trec_listalog : public RequestScreen {
    Q_OBJECT
public:
    Trec_listalog(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};
