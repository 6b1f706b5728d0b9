#pragma once

#include "gps_import/conecta_import.h"
#include "ui/jobs/gps_screen_parts.h"

#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>

class CompanyChooser;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace core { class JobThread; }
namespace ui { class JobBoxes; }
namespace db { class Database; }
namespace session { class Session; }

// "Importação das Viagens Realizadas (GPS - Conecta)": the day's trips of the
// Conecta view checked, counted and written by gps::ConectaImport on a
// worker thread. The settings, the line list and [Caixa] are read when the
// screen is created. "Parar" and closing wait for the worker. Resident.
class Tgerar_gps_integra : public QDialog {
    Q_OBJECT
public:
    Tgerar_gps_integra(db::Database& database, session::Session& session, const QStringList& companies,
                       QWidget* parent = nullptr);
    ~Tgerar_gps_integra() override;

    void dat1Exit();
    void tipoClick();
    void hor3Exit();
    void limparClick();
    void processarClick();
    void eliminarClick();
    void pararClick();

    bool running() const { return m_state == State::Running; }
    bool finished() const { return m_state == State::Finished; }
    const gps::ConectaResult& lastResult() const { return m_result; }
    QStringList panelLines() const;

public slots:
    void reject() override;

signals:
    void runFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class State { Idle, Running, Finished };

    std::optional<QDate> date() const;
    void setInputsEnabled(bool enabled);
    void runEnded();
    void endRun();
    void stopAndWait();

    db::Database& m_db;
    session::Session& m_session;
    std::optional<gps::GpsSettings> m_settings;
    std::vector<gps::ConectaLine> m_lines;
    State m_state = State::Idle;
    gps::ConectaResult m_result;
    std::shared_ptr<gps::ConectaResult> m_runResult;
    std::unique_ptr<core::JobThread> m_job;
    ui::JobBoxes* m_boxes = nullptr;

    CompanyChooser* m_company = nullptr;
    QLineEdit* m_dat1 = nullptr;
    ui::gps_parts::WindowControls m_window;
    QWidget* m_inputs = nullptr;
    QWidget* m_buttons = nullptr;
    QPushButton* m_processar = nullptr;
    QPushButton* m_eliminar = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_barra = nullptr;
    QListWidget* m_lists[2] = {};
    ui::gps_parts::RunPanel m_panel;
};
