/*
 * Modal dialog that uploads one file through an ftp::TUpload worker thread and mirrors that
 * worker's signals on a progress label, a status label and a progress bar. The worker is created
 * and started on the first show only. Its transferEnded signal is the one thing that marks the
 * file as sent. When the thread finishes for any reason, transferFinished reports that flag.
 * Closing, Esc and destruction all go through stop(), which aborts the worker and blocks until its
 * thread returns.
 */
#include "ui/jobs/tfrmmyftp.h"

#include "platform/ftp/tupload.h"
#include "ui/widgets/message_titles.h"

#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A fixed-size dialog that shows only a title and a close button, with no minimise or maximise.
TfrmMyFTP::TfrmMyFTP(ftp::Settings server, QString path, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_server(std::move(server)), m_path(std::move(path))
{
    setObjectName(u"TfrmMyFTP"_s);
    setWindowTitle(u"Transmitindo Pacote de Dados"_s);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(u"Status"_s, this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(u"Arquivo:"_s, group), 0, 0);
    m_arquivo = new QLineEdit(QDir::toNativeSeparators(m_path), group);
    m_arquivo->setObjectName(u"Arquivo"_s);
    m_arquivo->setReadOnly(true);
    m_arquivo->setMinimumWidth(420);
    grid->addWidget(m_arquivo, 0, 1);
    m_progress = new QLabel(u"Transferido:"_s, group);
    m_progress->setObjectName(u"Transferido"_s);
    grid->addWidget(m_progress, 1, 0, 1, 2);
    m_status = new QLabel(u"Outras Informações:"_s, group);
    m_status->setObjectName(u"Status"_s);
    m_status->setWordWrap(true);
    grid->addWidget(m_status, 2, 0, 1, 2);
    layout->addWidget(group);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(u"ProgressBar1"_s);
    m_bar->setValue(0);
    layout->addWidget(m_bar);
    // The dialog takes the size of its contents and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmMyFTP::~TfrmMyFTP()
{
    stop();
}

bool TfrmMyFTP::running() const
{
    return m_worker && m_worker->isRunning();
}

QString TfrmMyFTP::progressText() const { return m_progress->text(); }
QString TfrmMyFTP::statusText() const { return m_status->text(); }

void TfrmMyFTP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs again after each hide and show; the flag keeps a second show from building
    // and starting a second upload.
    if (m_started)
        return;
    m_started = true;
    m_worker = std::make_unique<ftp::TUpload>(m_server, m_path);
    connect(m_worker.get(), &ftp::TUpload::transferBegun, this, [this](qint64 n) {
        // QProgressBar works in int, so a size past INT_MAX is clamped. A file of 3,221,225,472
        // bytes gives a maximum of 2,147,483,647.
        m_bar->setMaximum(int(std::min<qint64>(n, INT_MAX)));
        m_bar->setValue(0);
    });
    connect(m_worker.get(), &ftp::TUpload::bytesTransferred, this, [this](qint64 n) {
        m_progress->setText(ftp::transferredText(n));
        // Byte counts above the bar's maximum are clamped to it, so a transfer larger than INT_MAX
        // leaves the bar full instead of overflowing the cast.
        m_bar->setValue(int(std::min<qint64>(n, m_bar->maximum())));
    });
    connect(m_worker.get(), &ftp::TUpload::transferEnded, this, [this] {
        m_bar->setValue(m_bar->maximum());
        m_progress->setText(ftp::msg::finished);
        // Only this signal sets m_sent; a failure or an abort leaves it false for sent() and
        // transferFinished.
        m_sent = true;
    });
    connect(m_worker.get(), &ftp::TUpload::statusChanged, m_status, &QLabel::setText);
    connect(m_worker.get(), &ftp::TUpload::failed, this,
            [this](const QString& message) { QMessageBox::warning(this, ui::kTitle, message); });
    // finished fires on success, failure and abort alike, so the receiver must look at the flag,
    // not at the signal itself.
    connect(m_worker.get(), &QThread::finished, this, [this] { emit transferFinished(m_sent); });
    m_worker->start();
}

void TfrmMyFTP::stop()
{
    // Before the first show there is no worker, so stopping is a no-op.
    if (!m_worker)
        return;
    m_worker->abort();
    // wait() blocks the GUI thread until the worker's run returns, so no worker signal can reach a
    // dialog that is being destroyed.
    m_worker->wait();
}

void TfrmMyFTP::closeEvent(QCloseEvent* event)
{
    stop();
    QDialog::closeEvent(event);
}

void TfrmMyFTP::reject()
{
    // Esc reaches reject() without a close event, so the abort is needed here as well as in
    // closeEvent.
    stop();
    QDialog::reject();
}
