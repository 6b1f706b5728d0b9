#pragma once

#include "platform/ftp/upload.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
namespace ftp { class TUpload; }

// "Transmitindo Pacote de Dados": sends one file to the provider's server
// and shows its progress. The transfer runs on a TUpload worker started
// when the screen is shown; closing the screen aborts it and waits.
class TfrmMyFTP : public QDialog {
    Q_OBJECT
public:
    TfrmMyFTP(ftp::Settings server, QString path, QWidget* parent = nullptr);
    ~TfrmMyFTP() override;

    // True once the server confirmed the file.
    bool sent() const { return m_sent; }
    bool running() const;
    QString progressText() const;
    QString statusText() const;

public slots:
    void reject() override;   // Esc: the transfer is aborted too

signals:
    void transferFinished(bool sent);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void stop();

    ftp::Settings m_server;
    QString m_path;
    QLineEdit* m_arquivo = nullptr;
    QLabel* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
    std::unique_ptr<ftp::TUpload> m_worker;
    bool m_started = false;
    bool m_sent = false;
};
