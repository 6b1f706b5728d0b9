/*
 * Builds the verification dialog: a grid of four actions by done/OK counters, a hidden script
 * view, a hidden failure list, a start button and a status bar. A click starts a JobThread whose
 * function opens its own Database from the shared one's recipe and runs the verification script.
 * Each intermediate result comes back to showCounters as a queued call. The thread's finished
 * signal passes the final result to verificationEnded, which releases the job and shows any
 * failures. While m_job is set a run is in progress; reject and the destructor deal with it before
 * the dialog goes.
 */
#include "ui/main/tcheck_tables.h"

#include "platform/core/job_thread.h"
#include "platform/db/database.h"
#include "schema/schema_script.h"
#include "ui/jobs/job_boxes.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

Tcheck_tables::Tcheck_tables(db::Database& database, QWidget* parent) : QDialog(parent), m_db(database)
{
    setObjectName(QStringLiteral("Tcheck_tables"));
    setWindowTitle(QStringLiteral("Verificação de Tabelas e Índices"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("cabecalho"));
    QFont hf = m_heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.2);
    m_heading->setFont(hf);
    m_heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_heading);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(frame);
    m_actionTitle = new QLabel(QStringLiteral("AÇÃO"), frame);
    m_actionTitle->setObjectName(QStringLiteral("acao"));
    m_actionTitle->setToolTip(QStringLiteral("Duplo clique mostra o script"));
    // The event filter turns a double-click on this title into showScript.
    m_actionTitle->installEventFilter(this);
    auto bold = [](QLabel* l) { QFont f = l->font(); f.setBold(true); l->setFont(f); };
    bold(m_actionTitle);
    grid->addWidget(m_actionTitle, 0, 0);
    const QString titles[2] = {QStringLiteral("REALIZADA"), QStringLiteral("OK")};
    for (int c = 0; c < 2; ++c) {
        auto* t = new QLabel(titles[c], frame);
        bold(t);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(t, 0, c + 1);
    }
    const QString captions[4] = {QStringLiteral("Criação de Tabelas"), QStringLiteral("Criação de Índices"),
                                 QStringLiteral("Alteração de Tabelas"), QStringLiteral("Atualizações (Update)")};
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(new QLabel(captions[r], frame), r + 1, 0);
        for (int c = 0; c < 2; ++c) {
            auto* n = new QLabel(QStringLiteral("0"), frame);
            // Object names use 1-based row and column, so contador32 is the alterations row's OK
            // count. m_counters stays 0-based.
            n->setObjectName(QStringLiteral("contador%1%2").arg(r + 1).arg(c + 1));
            n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            n->setMinimumWidth(90);
            grid->addWidget(n, r + 1, c + 1);
            m_counters[r][c] = n;
        }
    }
    layout->addWidget(frame);

    m_script = new QPlainTextEdit(this);
    m_script->setObjectName(QStringLiteral("script"));
    m_script->setReadOnly(true);
    m_script->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_script->hide();
    // Stretch 1: when shown, the script and failure views take the spare height.
    layout->addWidget(m_script, 1);

    // Every failed statement with the server's reason: most mean "already
    // there", but a permission or syntax failure must not pass unseen.
    m_failuresTitle = new QLabel(QStringLiteral("Comandos não executados (objeto já existente ou erro do servidor):"), this);
    m_failuresTitle->hide();
    layout->addWidget(m_failuresTitle);
    m_failures = new QPlainTextEdit(this);
    m_failures->setObjectName(QStringLiteral("falhas"));
    m_failures->setReadOnly(true);
    m_failures->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_failures->hide();
    layout->addWidget(m_failures, 1);

    m_verify = new QPushButton(QStringLiteral("Verificar agora"), this);
    m_verify->setObjectName(QStringLiteral("verificar"));
    layout->addWidget(m_verify, 0, Qt::AlignCenter);
    connect(m_verify, &QPushButton::clicked, this, &Tcheck_tables::verificarClick);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);

    // The callback given to JobBoxes shows its text in an information box over this dialog.
    m_boxes = new ui::JobBoxes(this, [this](const QString& text) {
        QMessageBox::information(this, QStringLiteral("Zarcovia"), text);
    });

    m_heading->setText(QStringLiteral("Protocolo: ") + m_db.settings().protocol);
    resize(560, 300);
}

QString Tcheck_tables::counterText(int row, int column) const
{
    // at() range-checks both indices: row 0..3, column 0..1.
    return m_counters.at(row).at(column)->text();
}

void Tcheck_tables::showCounters(const schema::VerificationResult& r)
{
    // This row order must match the captions in the constructor: tables, indexes, alterations,
    // updates.
    const schema::CounterPair* pairs[4] = {&r.tables, &r.indexes, &r.alterations, &r.updates};
    for (int i = 0; i < 4; ++i) {
        m_counters[i][0]->setText(QString::number(pairs[i]->done));
        m_counters[i][1]->setText(QString::number(pairs[i]->ok));
    }
}

Tcheck_tables::~Tcheck_tables()
{
    // Stops between statements and waits: the worker never outlives the screen.
    if (m_job) {
        // Disconnected before the reset, so signals sent while the job is torn down no longer
        // reach this dialog's slots.
        m_job->disconnect(this);
        m_job.reset();
    }
}

void Tcheck_tables::verificarClick()
{
    // Only one run at a time: a click while a job exists is ignored.
    if (m_job)
        return;
    m_verify->setEnabled(false);
    m_failures->clear();
    // On a connection of its own, so the screen keeps painting; the
    // counters come back after each statement.
    auto result = std::make_shared<schema::VerificationResult>();
    // The worker copies the recipe and opens a Database of its own. It reaches the dialog only
    // through queued calls.
    m_job = std::make_unique<core::JobThread>([this, recipe = m_db.recipe(), result](core::Feedback& feedback) {
        db::Database own(recipe);
        own.open();
        *result = schema::Verification::run(own, feedback, schema::verificationScript(),
                                            [this](const schema::VerificationResult& r) {
                                                // Queued onto the dialog's thread with a copy of r,
                                                // because labels may only be changed there.
                                                QMetaObject::invokeMethod(
                                                    this, [this, r] { showCounters(r); }, Qt::QueuedConnection);
                                            });
    });
    connect(m_job.get(), &core::JobThread::statusChanged, this,
            [this](const QString& text) { m_status->showMessage(text); });
    connect(m_job.get(), &core::JobThread::errorLineChanged, this,
            [this](const QString& text) { m_status->showMessage(text); });
    m_boxes->follow(m_job.get());
    // finished follows the return of the job's function, so *result is complete when it is read.
    connect(m_job.get(), &QThread::finished, this, [this, result] { verificationEnded(*result); });
    m_job->start();
}

void Tcheck_tables::verificationEnded(const schema::VerificationResult& result)
{
    // A finished call that arrives after m_job is already gone is dropped.
    if (!m_job)
        return;
    const QString failure = ui::release(m_job);
    m_result = result;
    if (!failure.isEmpty()) {
        m_status->clearMessage();
        QMessageBox::critical(this, QStringLiteral("Zarcovia"), failure);
    }
    showCounters(m_result);
    QStringList lines;
    for (const auto& f : m_result.failures)
        lines << f.statement.section(u'\n', 0, 0) + QStringLiteral("\n    ") + f.error.simplified();
    m_failures->setPlainText(lines.join(u'\n'));
    // The title and the list are shown only when some statement failed.
    m_failuresTitle->setVisible(!lines.isEmpty());
    m_failures->setVisible(!lines.isEmpty());
    m_verify->setEnabled(true);
    emit verificationFinished();
}

void Tcheck_tables::reject()
{
    // Closing during a run stops it between statements and waits for it.
    if (m_job) {
        // Asks the worker to stop, then blocks until its thread has ended.
        m_job->requestStop();
        m_job->wait();
        // Delivers the queued counter updates and the finished handling now, while the job still
        // exists, so the last counters appear.
        QCoreApplication::sendPostedEvents(this);   // its counters and its end
        m_job.reset();
        m_verify->setEnabled(true);
    }
    QDialog::reject();
}

void Tcheck_tables::showScript()
{
    m_script->setPlainText(schema::verificationScript());
    m_script->show();
    showMaximized();
}

bool Tcheck_tables::eventFilter(QObject* watched, QEvent* event)
{
    // Only a double-click on the action title is consumed; every other event passes on.
    if (watched == m_actionTitle && event->type() == QEvent::MouseButtonDblClick) {
        showScript();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
