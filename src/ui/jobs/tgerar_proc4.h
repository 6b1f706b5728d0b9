#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class CompanyChooser;
class ExportJob;
namespace db { class Database; }
namespace session { class Session; }
namespace ui { class FolderChoice; }

// "Importação dos Arquivos Texto (UDPGarage)": the passenger list of a
// period, read from the garage files, written as the provider's insert
// statements and sent by FTP. Resident; the list is written on a worker
// thread, then the transfer screen sends it.
class Tgerar_proc4 : public QDialog {
    Q_OBJECT
public:
    Tgerar_proc4(db::Database& database, session::Session& session, const QStringList& companies,
                 QWidget* parent = nullptr);
    ~Tgerar_proc4() override;

    void ProcessarClick();
    void LimparClick();
    void setFolder(const QString& path);
    bool running() const;
    QString lastFile() const { return m_file; }
    QString panelText() const;

signals:
    void runFinished(bool sent);

public slots:
    void reject() override;

private:
    void updateProcessar();
    void listFiles();
    void setInputsEnabled(bool enabled);
    void send();

    db::Database& m_db;
    session::Session& m_session;
    CompanyChooser* m_company = nullptr;
    QLineEdit* m_dat1 = nullptr;
    QLineEdit* m_dat2 = nullptr;
    ui::FolderChoice* m_folder = nullptr;
    QListWidget* m_files = nullptr;
    QFrame* m_panel = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_passengers = nullptr;
    QLabel* m_read = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_statusLine = nullptr;
    QPushButton* m_processar = nullptr;
    QPushButton* m_limpar = nullptr;
    ExportJob* m_job = nullptr;
    QString m_file;
};
