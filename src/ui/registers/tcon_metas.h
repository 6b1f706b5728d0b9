#pragma once

#include "planning/passenger_targets.h"

#include <QDialog>

class QPushButton;
class QTabWidget;
class QTableWidget;

namespace db { class Database; }
namespace session { class Session; }

// "Metas de Passageiros por Linha e Faixa Horária": a line's targets spread
// over the planned departures of the schedule folder, per hour band and per
// service, for each day type; printed through Tqr_metas. Per use, modal.
class Tcon_metas : public QDialog {
    Q_OBJECT
public:
    Tcon_metas(db::Database& database, session::Session& session, QWidget* parent = nullptr);

    QTableWidget* lines() const { return m_lines; }
    QTableWidget* hourly(int day) const { return m_hourly[day]; }
    QTableWidget* services(int day) const { return m_services[day]; }

    // Double click on a line: computes its tables.
    void compute();
    void visualizarClick();
    void ImprimirClick();
    void tituloClick(int column);

private:
    void loadLines(int sortColumn);
    void clearTables();
    bool fillScratch();

    db::Database& m_db;
    session::Session& m_session;
    planning::LineTargets m_targets;
    QTableWidget* m_lines = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_hourly[3] = {};
    QTableWidget* m_services[3] = {};
    QPushButton* m_visualizar = nullptr;
    QPushButton* m_imprimir = nullptr;
};
