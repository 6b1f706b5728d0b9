#pragma once

#include "ui/widgets/request_screen.h"

#include <QHash>
#include <QList>

class QTableWidget;

// "Resumo Financeiro por Aplicação": nine application slots chosen from the
// registered applications by double-click.
class Trec_financeiro : public RequestScreen {
    Q_OBJECT
public:
    Trec_financeiro(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);

    QTableWidget* available() const { return m_available; }
    QTableWidget* selected() const { return m_selected; }
    // The slots in order, 0 for an empty one.
    QList<qint64> slotCodes() const;

    // A double-click on an available application: into the first empty slot.
    void chooseAvailable(int row);
    // A double-click on a selected application: its slot is emptied.
    void dropSelected(int row);

private:
    void showSelected();

    QList<QWidget*> m_slotHolders;   // aplicacao1 … aplicacao9
    QTableWidget* m_available = nullptr;
    QTableWidget* m_selected = nullptr;
    QHash<qint64, QString> m_names;
};

// "Apuração da Receita por Linha".
class Trec_receita : public RequestScreen {
    Q_OBJECT
public:
    Trec_receita(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
};
