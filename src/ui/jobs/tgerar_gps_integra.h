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
class Tgerar_gps_integra : public ui::gps_parts::ImportScreen {
    Q_OBJECT
public:
    Tgerar_gps_integra(db::Database& database, session::Session& session, const QStringList& companies,
                       QWidget* parent = nullptr);
    ~Tgerar_gps_integra() override;

    void dat1Exit() override;
    void limparClick() override;
    void processarClick();

    const gps::ConectaResult& lastResult() const { return m_result; }

private:
    void setInputsEnabled(bool enabled) override;
    void runEnded() override;
    void closing() override;

    std::optional<gps::GpsSettings> m_settings;
    std::vector<gps::ConectaLine> m_lines;
    gps::ConectaResult m_result;
    std::shared_ptr<gps::ConectaResult> m_runResult;
    ui::JobBoxes* m_boxes = nullptr;

    CompanyChooser* m_company = nullptr;
    QWidget* m_inputs = nullptr;
    QWidget* m_buttons = nullptr;
    QPushButton* m_processar = nullptr;
    QPushButton* m_eliminar = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_barra = nullptr;
    QListWidget* m_lists[2] = {};
};
