#pragma once

#include "ui/widgets/request_screen.h"

// "Veículos que não Comunicaram com a Garagem": one day's crew shifts of the
// cash office without a trip of the vehicle in the same hours.
class Trec_comunicacao : public RequestScreen {
    Q_OBJECT
public:
    Trec_comunicacao(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};
