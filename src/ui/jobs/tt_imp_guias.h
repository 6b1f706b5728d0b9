#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class CompanyChooser;

namespace core { class JobThread; }
namespace db { class Database; }
namespace session { class Session; }
namespace ui { class JobBoxes; }

// "Importação de Guias de Viagem (Arrecadação)": reads a guide report of the
// cash office for one competence and writes the sibling's crew exchanges.
// Per use, on top; the run goes on a worker thread with a connection of its
// own, its one transaction never on the shared connection.
class TT_imp_guias : public QDialog {
    Q_OBJECT
public:
    TT_imp_guias(db::Database& database, session::Session& session, const QStringList& companies,
                 QWidget* parent = nullptr);
    ~TT_imp_guias() override;

    void FormActivate();     // the refusal when the sibling package keeps the guides
    void ProcessarClick();
    void helpClick();        // the file picker
    void datExit();          // "&Processar" follows the date
    void setArquivo(const QString& path);

    bool running() const { return m_job != nullptr; }
    // The accepted-records page as text: a row per line, cells tab-separated.
    QStringList lidosRows() const;

signals:
    void runFinished();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runEnded();

    db::Database& m_db;
    session::Session& m_session;
    bool m_opened = false;
    CompanyChooser* m_companies = nullptr;
    QLineEdit* m_dat = nullptr;
    QLineEdit* m_arquivo = nullptr;
    QPushButton* m_help = nullptr;
    QComboBox* m_lay = nullptr;
    QTabWidget* m_pages = nullptr;
    QTableWidget* m_lidos = nullptr;
    QTableWidget* m_rejeitados = nullptr;
    QProgressBar* m_status = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_processar = nullptr;
    std::unique_ptr<core::JobThread> m_job;
    ui::JobBoxes* m_boxes = nullptr;
    struct Outcome;
    std::shared_ptr<Outcome> m_outcome;
};
