#pragma once

#include "ui/widgets/request_screen.h"

class QPushButton;

// The trip requests: dates, vehicles, lines and the conditional expression.
class TripRequestScreen : public RequestScreen {
protected:
    using RequestScreen::RequestScreen;

    // " Expressão Condicional ": passengers (pas1, pas2, pas3), trip time
    // (via0, via1) and, when asked, plate time (pla0, pla1), with the
    // switches se1/se2 that always show the same "E" or "OU".
    void addExpression(bool withPlateTime);
    // The order group " Ordem " (o1 "Por Linha", o2 "Por Veículo"), o2 ticked.
    void addLineOrVehicleOrder(QBoxLayout* into);
    // Drivers mot1/mot2 with their lookups.
    void addDrivers();

private:
    void flipSwitches();
    QList<QPushButton*> m_switches;
};

// "Viagens Realizadas".
class Trec_viagens : public TripRequestScreen {
    Q_OBJECT
public:
    Trec_viagens(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};

// "Viagens Detalhadas" of one day.
class Trec_viagens2 : public TripRequestScreen {
    Q_OBJECT
public:
    Trec_viagens2(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};

// "Viagens Detalhadas" of a period with cash and voucher counts.
class Trec_brevia : public TripRequestScreen {
    Q_OBJECT
public:
    Trec_brevia(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};
