#pragma once

#include "registers/parameters.h"

#include <QDialog>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace db { class Database; }
namespace session { class Session; }

// "Parâmetros Gerais": the installation's parameter row and the
// investigative criteria, and a connection test for the GPS server. Per
// use, modal, on top of the other windows. Saving also switches the
// session's trip and revenue tables and its days kept at once.
class Tc_parametros : public QDialog {
    Q_OBJECT
public:
    Tc_parametros(db::Database& database, session::Session& session, QWidget* parent = nullptr);

    // Opening (run once, when first shown): fills the criteria grid and
    // every control; without the parameter row, says so and closes.
    void FormShow();
    void AlterarClick();
    void TestarClick();
    // Leaving ate1 .. ate6 (`level` from 0) starts the next level.
    void ateExit(int level);

    // Every control as the row it maps to.
    registers::GeneralParameters onScreen() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGeneral();
    QWidget* buildGps();
    QWidget* buildCriteria();
    QWidget* buildGarage();
    void display(const registers::GeneralParameters& p);

    db::Database& m_db;
    session::Session& m_session;
    std::optional<registers::GeneralParameters> m_stored;
    bool m_opened = false;
    bool m_passwordTyped = false;

    QTabWidget* m_pages = nullptr;
    QCheckBox* m_torvelo = nullptr;
    QCheckBox* m_altGuia = nullptr;
    QCheckBox* m_fraVt = nullptr;
    QLineEdit* m_car = nullptr;
    std::array<QLineEdit*, registers::ServiceLevels::Count> m_de{};
    std::array<QLineEdit*, registers::ServiceLevels::Count> m_ate{};

    QComboBox* m_gpsEmp = nullptr;
    QComboBox* m_gpsPro = nullptr;
    QLineEdit* m_gpsSer = nullptr;
    QLineEdit* m_gpsPor = nullptr;
    QLineEdit* m_gpsBan = nullptr;
    QLineEdit* m_gpsUsu = nullptr;
    QLineEdit* m_gpsSen = nullptr;
    QComboBox* m_gpsFor = nullptr;
    QComboBox* m_tabUso = nullptr;
    QLineEdit* m_viaMin = nullptr;
    QCheckBox* m_fuso = nullptr;
    QComboBox* m_campo = nullptr;
    QPushButton* m_testar = nullptr;

    QTableWidget* m_xg = nullptr;

    std::array<QCheckBox*, registers::GeneralParameters::SwitchCount> m_imp{};
    QComboBox* m_leitura = nullptr;
    QComboBox* m_manter = nullptr;

    QPushButton* m_alterar = nullptr;
    QPushButton* m_fechar = nullptr;
};
