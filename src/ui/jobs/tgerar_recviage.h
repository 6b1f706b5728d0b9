#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class CompanyChooser;
class ExportJob;
namespace db { class Database; }
namespace session { class Session; }
namespace ui { class FolderChoice; }

// "Exportação de Arquivo de Viagens Detalhadas": the period's trips guide by
// guide as a fixed text file. Per use, modal; written on a worker thread.
class Tgerar_recviage : public QDialog {
    Q_OBJECT
public:
    Tgerar_recviage(db::Database& database, session::Session& session, const QStringList& companies,
                    QWidget* parent = nullptr);
    ~Tgerar_recviage() override;

    void ProcessarClick();
    void updateArquivo();
    void setFolder(const QString& path);
    bool running() const;
    QString lastFile() const { return m_file; }

signals:
    void runFinished();

public slots:
    void reject() override;

private:
    void updateProcessar();
    bool eventFilter(QObject* watched, QEvent* event) override;

    db::Database& m_db;
    session::Session& m_session;
    CompanyChooser* m_company = nullptr;
    QLineEdit* m_dat1 = nullptr;
    QLineEdit* m_dat2 = nullptr;
    ui::FolderChoice* m_folder = nullptr;
    QLabel* m_arquivo = nullptr;
    QProgressBar* m_status = nullptr;
    QPushButton* m_processar = nullptr;
    ExportJob* m_job = nullptr;
    QString m_file;
};
