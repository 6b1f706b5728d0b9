/*
 * Declares the rejected-card request, built on the filter rows and orders shared with the time-out
 * request.
 */
#pragma once

#include "ui/requests/trec_timeout.h"

// "Emissão de Cartões Rejeitados".
class Trec_rejeitados : public EventRequestScreen {
    Q_OBJECT
public:
    Trec_rejeitados(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};
