/*
 * Dialog that runs an employee file import (registers::EmployeeImport) on a core::JobThread and
 * shows the import's counters, progress and refused lines. On first show, FormActivate runs
 * through the event queue. It either refuses and closes the screen, or fills the company combo.
 * ProcessarClick builds the import options from the radio buttons, the file and the session. It
 * then starts a worker that opens its own Database from the shared one's recipe. Counter updates
 * come back as queued calls to showCounters, progress goes through followProgress, message boxes
 * go through JobBoxes and refused lines come through the logged signal. When the thread finishes,
 * runEnded releases the job, turns the inputs back on and reports any exception. reject and the
 * destructor stop a running job before the screen goes.
 */
#include "ui/jobs/tgerar_funcionarios.h"
#include "ui/widgets/message_titles.h"

#include "platform/core/job_thread.h"
#include "platform/db/database.h"
#include "registers/employee_import.h"
#include "registers/messages.h"
#include "session/company_list.h"
#include "session/session.h"
#include "ui/jobs/job_boxes.h"
#include "ui/widgets/enter_navigation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using registers::EmployeeImport;

namespace {

using ui::kTitle;

// A right-aligned, sunken label as wide as seven digits, starting at "0". lidos(), alterados() and
// incluidos() read their counts back from its text.
QLabel* counter(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(u"0"_s, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(u"0000000"_s));
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

} // namespace

Tgerar_funcionarios::Tgerar_funcionarios(db::Database& database, session::Session& session, QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    setObjectName(u"Tgerar_funcionarios"_s);
    setWindowTitle(u"Importação Arquivo de Funcionários"_s);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"paginas"_s);

    // Processamento
    auto* page = new QWidget;
    auto* pv = new QVBoxLayout(page);

    auto* companyRow = new QHBoxLayout;
    m_novas = new QComboBox(page);
    m_novas->setObjectName(u"novas"_s);
    m_novas->setMinimumContentsLength(40);
    auto* companyLabel = new QLabel(u"Empresa:"_s, page);
    companyLabel->setBuddy(m_novas);
    companyRow->addWidget(companyLabel);
    companyRow->addWidget(m_novas, 1);
    pv->addLayout(companyRow);

    auto* choices = new QHBoxLayout;
    auto* acao = new QGroupBox(u" Ação "_s, page);
    auto* av = new QVBoxLayout(acao);
    m_acao1 = new QRadioButton(u"Somente Leitura/Conferência"_s, acao);
    m_acao1->setObjectName(u"acao1"_s);
    m_acao2 = new QRadioButton(u"Ler e Gravar/Atualizar Registros"_s, acao);
    m_acao2->setObjectName(u"acao2"_s);
    m_acao1->setChecked(true);
    av->addWidget(m_acao1);
    av->addWidget(m_acao2);
    choices->addWidget(acao);
    auto* busca = new QGroupBox(u" Busca "_s, page);
    auto* bv = new QVBoxLayout(busca);
    m_busca1 = new QRadioButton(u"Por Registro"_s, busca);
    m_busca1->setObjectName(u"busca1"_s);
    m_busca2 = new QRadioButton(u"Por Registro e PIS"_s, busca);
    m_busca2->setObjectName(u"busca2"_s);
    m_busca1->setChecked(true);
    bv->addWidget(m_busca1);
    bv->addWidget(m_busca2);
    choices->addWidget(busca);
    pv->addLayout(choices);

    auto* file = new QGroupBox(u" Nome do Arquivo "_s, page);
    auto* fh = new QHBoxLayout(file);
    m_arquivo = new QLineEdit(file);
    m_arquivo->setObjectName(u"arquivo"_s);
    m_arquivo->setReadOnly(true);
    // The file field is sized to show about 48 characters.
    m_arquivo->setMinimumWidth(m_arquivo->fontMetrics().horizontalAdvance(QString(48, u'x')));
    m_procurar = new QPushButton(u"..."_s, file);
    m_procurar->setObjectName(u"procurar"_s);
    m_procurar->setToolTip(u"Escolher o arquivo"_s);
    m_procurar->setAutoDefault(false);
    fh->addWidget(m_arquivo, 1);
    fh->addWidget(m_procurar);
    pv->addWidget(file);

    auto* counters = new QGroupBox(u" Registros "_s, page);
    auto* cg = new QGridLayout(counters);
    m_r1 = counter(counters, u"r1"_s);
    m_r3 = counter(counters, u"r3"_s);
    m_r5 = counter(counters, u"r5"_s);
    cg->addWidget(new QLabel(u"Lidos:"_s, counters), 0, 0);
    cg->addWidget(m_r1, 0, 1);
    cg->addWidget(new QLabel(u"Alterados:"_s, counters), 0, 2);
    cg->addWidget(m_r3, 0, 3);
    cg->addWidget(new QLabel(u"Registros Incluídos:"_s, counters), 0, 4);
    cg->addWidget(m_r5, 0, 5);
    cg->setColumnStretch(6, 1);
    m_progress = new QProgressBar(counters);
    m_progress->setObjectName(u"progresso"_s);
    // A range of 0 to 1 with value 0 shows an empty bar; a range of 0 to 0 would show Qt's busy
    // indicator instead.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    cg->addWidget(m_progress, 1, 0, 1, 7);
    pv->addWidget(counters);
    pv->addStretch(1);
    m_pages->addTab(page, u"Processamento"_s);

    // Log
    m_log = new QPlainTextEdit;
    m_log->setObjectName(u"log"_s);
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Wide enough for the layout's lines.
    m_log->setMinimumWidth(QFontMetrics(m_log->font()).horizontalAdvance(QString(76, u'-')) + 40);
    m_pages->addTab(m_log, u"Log"_s);
    layout->addWidget(m_pages, 1);

    auto* buttons = new QHBoxLayout;
    m_layout = new QPushButton(u"&Exibir Layout Arquivo texto"_s, this);
    m_layout->setObjectName(u"layout"_s);
    buttons->addWidget(m_layout);
    buttons->addStretch(1);
    m_processar = new QPushButton(u"&Processar"_s, this);
    m_processar->setObjectName(u"Processar"_s);
    m_processar->setEnabled(false);
    m_limpar = new QPushButton(u"&Limpar"_s, this);
    m_limpar->setObjectName(u"Limpar"_s);
    m_fechar = new QPushButton(u"&Fechar"_s, this);
    m_fechar->setObjectName(u"Fechar"_s);
    // None of the buttons is an auto default, so Enter does not press one. The layout button was
    // already placed at the left, before the stretch.
    for (QPushButton* b : {m_layout, m_processar, m_limpar, m_fechar}) {
        b->setAutoDefault(false);
        if (b != m_layout)
            buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(m_procurar, &QPushButton::clicked, this, &Tgerar_funcionarios::ArquivoClick);
    connect(m_processar, &QPushButton::clicked, this, &Tgerar_funcionarios::ProcessarClick);
    connect(m_limpar, &QPushButton::clicked, this, &Tgerar_funcionarios::LimparClick);
    connect(m_layout, &QPushButton::clicked, this, &Tgerar_funcionarios::LayoutClick);
    connect(m_fechar, &QPushButton::clicked, this, &QDialog::reject);
    // Only the end-of-processing message is shown as information; every other job message is shown
    // as a warning.
    m_boxes = new ui::JobBoxes(this, [this](const QString& text) {
        if (text == registers::msg::endOfProcessing)
            QMessageBox::information(this, kTitle, text);
        else
            QMessageBox::warning(this, kTitle, text);
    });
    ui::installEnterNavigation(this);
    // The dialog opens 40 pixels taller than its size hint.
    resize(sizeHint().width(), sizeHint().height() + 40);
}

void Tgerar_funcionarios::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        // After the window is up, so a refusal closes a shown screen.
        QMetaObject::invokeMethod(this, &Tgerar_funcionarios::FormActivate, Qt::QueuedConnection);
    }
}

void Tgerar_funcionarios::FormActivate()
{
    // FormActivate is public and can be called without a show. Setting the flag here keeps a later
    // first show from queueing a second call.
    m_opened = true;
    QStringList companies;
    try {
        // When the sibling package keeps the employees, the screen warns and closes before loading
        // anything.
        if (EmployeeImport::keptBySibling(m_db)) {
            QMessageBox::warning(this, kTitle, registers::msg::employeesKeptBySibling.toString());
            reject();
            return;
        }
        companies = EmployeeImport::companyEntries(m_db);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
        reject();
        return;
    }
    // For information only: rows go under the session's integration code.
    m_novas->clear();
    m_novas->addItems(companies);
    // If the session's company code is not in the list, indexOf gives -1 and the combo stays on
    // the first entry that addItems selected.
    if (const int i = session::CompanyList(companies).indexOf(m_session.companyCode.toInt()); i >= 0)
        m_novas->setCurrentIndex(i);
    m_log->clear();
}

void Tgerar_funcionarios::setArquivo(const QString& path)
{
    m_arquivo->setText(path);
    // Processar needs a file name, and stays off while a run is going.
    m_processar->setEnabled(!path.isEmpty() && !m_running);
}

void Tgerar_funcionarios::ArquivoClick()
{
    const QString path = QFileDialog::getOpenFileName(this, u"Abrir"_s, QString(),
                                                      u"Arquivo Texto (*.TXT *.txt)"_s);
    if (!path.isEmpty())
        setArquivo(path);
}

void Tgerar_funcionarios::showCounters(int read, int updated, int inserted)
{
    m_r1->setText(QString::number(read));
    m_r3->setText(QString::number(updated));
    m_r5->setText(QString::number(inserted));
}

void Tgerar_funcionarios::setRunning(bool running)
{
    m_running = running;
    // During a run every input and button is disabled. Processar is disabled too, and comes back
    // afterwards only if a file is still set.
    for (QWidget* w : std::initializer_list<QWidget*>{m_acao1, m_acao2, m_busca1, m_busca2, m_procurar, m_novas,
                                                      m_limpar, m_layout, m_fechar})
        w->setEnabled(!running);
    m_processar->setEnabled(!running && !m_arquivo->text().isEmpty());
}

void Tgerar_funcionarios::ProcessarClick()
{
    // A second click while running, or a click with no file, does nothing.
    if (m_running || m_arquivo->text().isEmpty())
        return;
    m_log->clear();
    m_pages->setCurrentIndex(0);
    showCounters(0, 0, 0);

    EmployeeImport::Options options;
    options.file = m_arquivo->text();
    options.company = m_session.integrationCompanyCode;
    options.write = m_acao2->isChecked();
    options.search = m_busca2->isChecked() ? EmployeeImport::Search::RegistrationAndPis
                                           : EmployeeImport::Search::Registration;
    setRunning(true);
    // On a connection of its own: the shared one is never inside the run.
    m_job = std::make_unique<core::JobThread>([this, recipe = m_db.recipe(), options](core::Feedback& feedback) {
        db::Database own(recipe);
        own.open();
        EmployeeImport(own, options).run(feedback, [this](const registers::EmployeeCounters& c) {
            QMetaObject::invokeMethod(
                this, [this, c] { showCounters(c.read, c.updated, c.inserted); }, Qt::QueuedConnection);
        });
    });
    ui::followProgress(m_job.get(), m_progress);
    m_boxes->follow(m_job.get());
    // Refused lines, with their number and reason.
    connect(m_job.get(), &core::JobThread::logged, m_log, &QPlainTextEdit::appendPlainText);
    // runEnded is the only place the job is released after a normal end.
    connect(m_job.get(), &QThread::finished, this, &Tgerar_funcionarios::runEnded);
    m_job->start();
}

void Tgerar_funcionarios::runEnded()
{
    // Once release has let the job go, a later call returns here. This covers reject calling
    // runEnded directly while the queued finished call is still pending.
    if (!m_job)
        return;
    const QString failure = ui::release(m_job);
    setRunning(false);
    // Lines were refused: they are what the person has to look at next.
    if (!m_log->document()->isEmpty())
        m_pages->setCurrentWidget(m_log);
    if (!failure.isEmpty())
        QMessageBox::critical(this, kTitle, failure);
}

void Tgerar_funcionarios::LimparClick()
{
    m_processar->setEnabled(false);
    showCounters(0, 0, 0);
    m_arquivo->clear();
    // The bar goes back to its empty 0 to 1 state, not a busy indicator.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_log->clear();
    m_pages->setCurrentIndex(0);
}

void Tgerar_funcionarios::LayoutClick()
{
    // The layout description replaces whatever the log held, including refused lines from an
    // earlier run.
    m_log->setPlainText(EmployeeImport::layoutText().join(u'\n'));
    m_pages->setCurrentWidget(m_log);
}

Tgerar_funcionarios::~Tgerar_funcionarios()
{
    // Stops between lines and waits: the worker never outlives the screen.
    if (m_job) {
        // Disconnecting first keeps a finished signal from the stopping thread from calling
        // runEnded on a dialog that is being destroyed.
        m_job->disconnect(this);
        m_job.reset();
    }
}

void Tgerar_funcionarios::reject()
{
    // Closing during a run stops it between lines and waits for it.
    if (m_job) {
        // After the wait, sendPostedEvents delivers the queued counters and may also deliver the
        // queued finished call. The direct runEnded then either completes the run or returns on
        // its own guard.
        m_job->requestStop();
        m_job->wait();
        QCoreApplication::sendPostedEvents(this);   // its last counters
        runEnded();
    }
    QDialog::reject();
}

int Tgerar_funcionarios::lidos() const { return m_r1->text().toInt(); }
int Tgerar_funcionarios::alterados() const { return m_r3->text().toInt(); }
int Tgerar_funcionarios::incluidos() const { return m_r5->text().toInt(); }
QString Tgerar_funcionarios::logText() const { return m_log->toPlainText(); }
