#pragma once

#include "ui/requests/trec_timeout.h"

// "Emissão de Cartões Rejeitados".
class Trec_rejeitados : public EventRequestScreen {
    Q_OBJECT
public:
    explicit Trec_rejeitados(const RequestSetup& setup, QWidget* parent = nullptr);
};
