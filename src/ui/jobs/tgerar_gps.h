#pragma once

#include "gps_import/m2m_import.h"
#include "ui/jobs/gps_screen_parts.h"

#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>

class CompanyChooser;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace core { class JobThread; }
namespace ui { class JobBoxes; }
namespace db { class Database; }
namespace session { class Session; }

// "Importação das Viagens Realizadas (GPS - M2M)": one operating day of stop
// passages rebuilt into GPS trips by gps::M2mImport on a worker thread with
// connections of its own. "Parar" and closing ask the worker to stop and the
// screen comes back only once it has ended. Resident, non-modal.
class Tgerar_gps : public ui::gps_parts::ImportScreen {
    Q_OBJECT
public:
    Tgerar_gps(db::Database& database, session::Session& session, const QStringList& companies,
               QWidget* parent = nullptr);
    ~Tgerar_gps() override;

    // Handlers, named after control and event.
    void dat1Exit() override;
    void limparClick() override;
    void processarClick();
    void showPane(int which);   // 0 "Inibir tudo", 1 "Linhas", 2 "Todas as detecções"
    void filterToggled(bool on);
    // "Exportar TXT" to a chosen file; false when it cannot be written.
    bool exportPane(const QString& fileName);

    const gps::M2mResult& lastResult() const { return m_result; }
    QStringList paneLines() const;

private:
    void setInputsEnabled(bool enabled) override;
    void runEnded() override;
    void fillResults();

    gps::M2mResult m_result;
    std::shared_ptr<gps::M2mResult> m_runResult;
    ui::JobBoxes* m_boxes = nullptr;
    int m_pane = 0;

    CompanyChooser* m_company = nullptr;
    QLabel* m_dataCaption = nullptr;
    QLabel* m_nnCaption = nullptr;
    QSpinBox* m_nn = nullptr;
    QAction* m_inibir = nullptr;
    QAction* m_linhas = nullptr;
    QAction* m_deteccoes = nullptr;
    QAction* m_filtro = nullptr;
    QWidget* m_inputs = nullptr;
    QWidget* m_buttons = nullptr;
    QPushButton* m_limpar = nullptr;
    QPushButton* m_processar = nullptr;
    QPushButton* m_eliminar = nullptr;
    QPushButton* m_exportar = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_barra = nullptr;
    QTabWidget* m_tabs = nullptr;
    QListWidget* m_lists[4] = {};
    QPlainTextEdit* m_side = nullptr;
};
