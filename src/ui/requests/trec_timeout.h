#pragma once

#include "ui/widgets/request_screen.h"

// The filter rows and orders the time-out and rejected-card requests share;
// they differ only in the error-code range, the switch and one order.
class EventRequestScreen : public RequestScreen {
protected:
    using RequestScreen::RequestScreen;

    // Dates, vehicles, lines, cards, drivers, conductors and applications.
    void addEventFilters();
    // " Ordem " with the seven shared orders, then `more`.
    void addEventOrders(const QList<QPair<QString, QString>>& more = {});
};

// "Emissão das Ocorrências de Time-Out".
class Trec_timeout : public EventRequestScreen {
    Q_OBJECT
public:
    Trec_timeout(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};
