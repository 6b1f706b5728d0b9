#pragma once

#include "guides/cash_guides.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class CompanyChooser;

namespace db { class Database; }
namespace session { class Session; }

// "Consulta de Guias de Viagem (Arrecadação - Caixa)": the cash office's
// closed guides of a period, with each guide's crew exchanges and revenue by
// fare section. Read only; resident, non-modal, on top.
class Tcon_caixa : public QDialog {
    Q_OBJECT
public:
    Tcon_caixa(db::Database& database, session::Session& session, const QStringList& companies,
               QWidget* parent = nullptr);
    void dat1Exit();                 // the list, in shift order, when both dates are filled
    void titleClick(int column);     // orders by the column and highlights its title
    void selectGuide(int row);

public slots:
    void reject() override;

private:
    void refresh();
    db::Database& m_db;
    session::Session& m_session;
    guides::CashGuides::Order m_order = guides::CashGuides::Order::Shift;
    std::vector<guides::CashGuides::Guide> m_list;
    CompanyChooser* m_companies = nullptr;
    QLineEdit *m_dat1 = nullptr, *m_dat2 = nullptr;
    QTableWidget *m_consulta = nullptr, *m_exchanges = nullptr, *m_revenue = nullptr;
    QLabel *m_tPas = nullptr, *m_tVlr = nullptr;
};

// "Log de Alterações em Guias de Viagem": the corrections the ticketing
// guides console logged, of every company. Per use.
class Tcon_log : public QDialog {
    Q_OBJECT
public:
    Tcon_log(db::Database& database, session::Session& session, QWidget* parent = nullptr);
    void FormActivate();
    void refresh();                  // in the first column's order
    void titleClick(int column);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void list(guides::ChangeLog::Order order);
    db::Database& m_db;
    session::Session& m_session;
    bool m_opened = false;
    QComboBox* m_usuarios = nullptr;
    QLineEdit *m_dat1 = nullptr, *m_dat2 = nullptr;
    QTableWidget* m_grid = nullptr;
};
