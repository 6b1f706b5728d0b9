#pragma once

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace core { class JobThread; }
namespace db { class Database; }
namespace ui { class JobBoxes; }
namespace session { class Session; }

// "Importação Arquivo de Funcionários": brings the employee register up to
// date from a fixed-width text file of road workers, under the session's
// integration company. Refused when the sibling package keeps the
// employees. Per use, modal; the run goes on a worker thread with a
// connection of its own, and closing the screen stops it between lines.
class Tgerar_funcionarios : public QDialog {
    Q_OBJECT
public:
    Tgerar_funcionarios(db::Database& database, session::Session& session, QWidget* parent = nullptr);
    ~Tgerar_funcionarios() override;

    // Opening (run once, when first shown): the refusal and closing, or the
    // company list and an empty log.
    void FormActivate();
    void ProcessarClick();
    void LimparClick();
    void LayoutClick();     // "&Exibir Layout Arquivo texto"
    void ArquivoClick();    // the file picker
    // The file name as the picker sets it; "&Processar" follows it.
    void setArquivo(const QString& path);

    bool running() const { return m_running; }
    int lidos() const;
    int alterados() const;
    int incluidos() const;
    QString logText() const;

public slots:
    void reject() override;   // not while a run is going

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setRunning(bool running);
    void runEnded();
    void showCounters(int read, int updated, int inserted);

    db::Database& m_db;
    session::Session& m_session;
    bool m_opened = false;

    QTabWidget* m_pages = nullptr;
    QRadioButton* m_acao1 = nullptr;
    QRadioButton* m_acao2 = nullptr;
    QRadioButton* m_busca1 = nullptr;
    QRadioButton* m_busca2 = nullptr;
    QLineEdit* m_arquivo = nullptr;
    QPushButton* m_procurar = nullptr;
    QLabel* m_r1 = nullptr;
    QLabel* m_r3 = nullptr;
    QLabel* m_r5 = nullptr;
    QProgressBar* m_progress = nullptr;
    QComboBox* m_novas = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QPushButton* m_processar = nullptr;
    QPushButton* m_limpar = nullptr;
    QPushButton* m_layout = nullptr;
    QPushButton* m_fechar = nullptr;
    bool m_running = false;
    std::unique_ptr<core::JobThread> m_job;
    ui::JobBoxes* m_boxes = nullptr;
};
