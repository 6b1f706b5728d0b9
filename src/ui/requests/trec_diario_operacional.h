#pragma once

#include "ui/widgets/request_screen.h"

class QComboBox;
class QLineEdit;

// "Relatório Diário Operacional": the day (" Competência "), the period
// (" Acumulado ") it fills, the line group and "Somente Pagantes:".
class Trec_diario_operacional : public RequestScreen {
    Q_OBJECT
public:
    Trec_diario_operacional(const RequestSetup& setup, const reports::ReportDefinition& report,
                            QWidget* parent = nullptr);

    // Leaving dat0: the period from the first of its month to the day.
    void dat0Exit();

private:
    void enableButtons();
    QLineEdit* m_dat0 = nullptr;
    QLineEdit* m_dat1 = nullptr;
    QLineEdit* m_dat2 = nullptr;
};
