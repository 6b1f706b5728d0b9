#pragma once

#include "guides/ticket_guides.h"

#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QPushButton;
class CompanyChooser;

namespace db { class Database; }
namespace session { class Session; }

// "Consulta de Guias de Viagem (Bilhetagem)": the ticketing guides of a
// period with their trips, revenue and time-outs; a guide may be corrected
// (logged), divided or deleted. Resident, non-modal, on top. Every change is
// one transaction on a connection of the console's own, so it never joins
// a transaction another job holds on the shared connection.
class Tcon_guias : public QDialog {
    Q_OBJECT
public:
    Tcon_guias(db::Database& database, session::Session& session, const QStringList& companies,
               QWidget* parent = nullptr);
    ~Tcon_guias() override;

    void FormActivate();
    void dat1Exit();                    // the guide list, when both dates are filled
    void selectGuide(int row);          // its details
    void MenuItem1Click();              // "Alterar Viagens Realizadas"
    void DividirGuia1Click();           // "Dividir Guia"
    void ExcluirClick();                // "Excluir TODAS as viagens desta Guia"
    void BitBtn1Click();                // "&Confirmar"
    void BitBtn2Click();                // "&Desistir"

    bool editing() const;
    guides::GuidePanel* panel() { return m_panel.get(); }
    // Copies the panel's cells into the grids and totals.
    void showPanel();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearLists();
    void showDetails();
    void tripCellEdited(int row, int column);
    void revenueCellEdited(int row, int column);
    void closePanel();
    db::Database& writer();
    std::optional<guides::GuideKey> currentKey() const;

    db::Database& m_db;
    session::Session& m_session;
    std::unique_ptr<db::Database> m_writer;
    std::unique_ptr<guides::TicketGuides> m_guides;
    guides::ConsoleLines m_lines;
    guides::ConsoleParameters m_parameters;
    std::vector<guides::GuideSummary> m_list;
    std::optional<guides::GuideDetails> m_details;
    std::unique_ptr<guides::GuidePanel> m_panel;
    bool m_filling = false;
    bool m_refused = false;   // the last cell typed was emptied by its rule: it keeps the focus

    CompanyChooser* m_companies = nullptr;
    QLineEdit *m_dat1 = nullptr, *m_dat2 = nullptr, *m_car1 = nullptr, *m_car2 = nullptr;
    QComboBox* m_lins = nullptr;
    QTableWidget *m_consulta = nullptr, *m_trips = nullptr, *m_revenue = nullptr, *m_timeOuts = nullptr;
    QLabel *m_dlog = nullptr, *m_tPas = nullptr, *m_tVlr = nullptr;
    QWidget* m_browse = nullptr;
    QGroupBox* m_telaAlt = nullptr;
    QLineEdit *m_lanDa1 = nullptr, *m_lanDa2 = nullptr, *m_lanCar = nullptr;
    QTableWidget *m_lanca = nullptr, *m_lanca2 = nullptr;
    QLabel *m_pas1 = nullptr, *m_pas2 = nullptr, *m_gra1 = nullptr, *m_pas3 = nullptr;
    QPushButton *m_insAcima = nullptr, *m_insAbaixo = nullptr, *m_apaVia = nullptr;
    QPushButton *m_speed1 = nullptr, *m_speed2 = nullptr, *m_speed3 = nullptr;
    QAction *m_alterar = nullptr, *m_dividir = nullptr, *m_excluir = nullptr;
};
