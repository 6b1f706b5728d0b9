/*
 * Runs the Conecta import for one day on a worker thread. The constructor builds the inputs, two
 * result lists and the buttons, and reads the GPS settings and the Conecta line list once.
 * processarClick builds gps::ConectaOptions from the session and the day window. It starts a
 * core::JobThread that runs gps::ConectaImport with copies of those values and writes into a
 * shared gps::ConectaResult. When QThread::finished arrives, runEnded copies that result into
 * m_result and fills the lists. Then it either shows the totals and moves the screen to Finished,
 * or hands back to the idle state through endRun. processarClick only starts a run from
 * State::Idle.
 */
#include "ui/jobs/tgerar_gps_integra.h"

#include "gps_import/m2m_import.h"
#include "gps_import/messages.h"
#include "platform/core/job_thread.h"
#include "platform/db/database.h"
#include "session/session.h"
#include "ui/jobs/gps_screen_parts.h"
#include "ui/jobs/job_boxes.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tgerar_gps_integra::Tgerar_gps_integra(db::Database& database, session::Session& session,
                                       const QStringList& companies, QWidget* parent)
    : ImportScreen(database, session, true, parent)
{
    setObjectName(u"Tgerar_gps_integra"_s);
    setWindowTitle(gps::msg::conectaCaption.toString());
    // Parented to the screen, so Qt deletes it with the screen; processarClick points it at each
    // new job.
    m_boxes = new ui::JobBoxes(this);

    auto* v = new QVBoxLayout(this);
    m_inputs = new QWidget(this);
    auto* grid = new QGridLayout(m_inputs);
    m_company = new CompanyChooser(m_db, m_session, companies, m_inputs);
    m_company->setObjectName(u"todas_empresas"_s);
    grid->addWidget(new QLabel(u"Empresa:"_s, m_inputs), 0, 0);
    grid->addWidget(m_company, 0, 1, 1, 4);
    grid->addWidget(new QLabel(u"Data:"_s, m_inputs), 1, 0);
    m_dat1 = ui::dateField(m_inputs, u"dat1"_s);
    // Events of the date field and of the window's start time reach this screen's event filter.
    m_dat1->installEventFilter(this);
    grid->addWidget(m_dat1, 1, 1);
    m_window.build(m_inputs, grid, 2);
    m_window.hor3->installEventFilter(this);
    v->addWidget(m_inputs);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(u"resultados"_s);
    // Tab 0 holds the consistencies and tab 1 the inconsistencies; runEnded fills them in that
    // same order.
    const QStringView captions[] = {gps::msg::tabConsistencies, gps::msg::tabInconsistencies};
    for (int i = 0; i < 2; ++i) {
        m_lists[i] = new QListWidget(tabs);
        m_lists[i]->setFont(QFont(u"DejaVu Sans Mono"_s));
        tabs->addTab(m_lists[i], captions[i].toString());
    }
    v->addWidget(tabs, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(u"status"_s);
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(u"barra"_s);
    // A range of 0..1 at value 0 shows an empty bar; a 0..0 range would make Qt draw a busy
    // indicator instead.
    m_barra->setRange(0, 1);
    m_barra->setValue(0);
    v->addWidget(m_status);
    v->addWidget(m_barra);

    m_buttons = new QWidget(this);
    auto* row = new QHBoxLayout(m_buttons);
    auto* limpar = new QPushButton(u"&Limpar"_s, m_buttons);
    m_processar = new QPushButton(u"&Processar"_s, m_buttons);
    m_eliminar = new QPushButton(u"&Eliminar Movimento"_s, m_buttons);
    limpar->setObjectName(u"Limpar"_s);
    m_processar->setObjectName(u"Processar"_s);
    m_eliminar->setObjectName(u"Eliminar"_s);
    for (QPushButton* b : {limpar, m_processar, m_eliminar}) {
        // Without auto-default, Enter in a field does not click whichever button last had focus.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    // Both stay off until dat1Exit finds a date while the screen is idle.
    m_processar->setEnabled(false);
    m_eliminar->setEnabled(false);
    v->addWidget(m_buttons);
    connect(limpar, &QPushButton::clicked, this, &Tgerar_gps_integra::limparClick);
    connect(m_processar, &QPushButton::clicked, this, &Tgerar_gps_integra::processarClick);
    connect(m_eliminar, &QPushButton::clicked, this, &Tgerar_gps_integra::eliminarClick);

    m_panel.build(this);
    connect(m_panel.parar, &QPushButton::clicked, this, &Tgerar_gps_integra::pararClick);

    // Read once, here: a run uses what the screen was created with.
    try {
        m_settings = gps::GpsSettings::load(m_db);
        m_lines = gps::loadConectaLines(m_db);
    } catch (const db::Error&) {
        m_settings.reset();
    }
    m_window.applyConfig(m_session);
    ui::installEnterNavigation(m_inputs);
    resize(760, 520);
}

Tgerar_gps_integra::~Tgerar_gps_integra()
{
    // A running worker is stopped and waited for before the widgets its signals update are
    // destroyed.
    stopAndWait();
}

void Tgerar_gps_integra::dat1Exit()
{
    // Both buttons share one rule: a readable date, and no run in hand or waiting on its finished
    // panel.
    const bool filled = date().has_value() && m_state == State::Idle;
    m_processar->setEnabled(filled);
    m_eliminar->setEnabled(filled);
}

void Tgerar_gps_integra::limparClick()
{
    m_status->clear();
    // Same empty-bar setting as the constructor, so no run's progress is left showing.
    m_barra->setRange(0, 1);
    m_barra->setValue(0);
    for (QListWidget* l : m_lists)
        l->clear();
    m_dat1->clear();
    // The date was just cleared, so the buttons go off until dat1Exit sees a new one.
    m_processar->setEnabled(false);
    m_eliminar->setEnabled(false);
    m_dat1->setFocus();
}

void Tgerar_gps_integra::setInputsEnabled(bool enabled)
{
    // Disabling the two containers disables every input and button inside them in one step.
    m_inputs->setEnabled(enabled);
    m_buttons->setEnabled(enabled);
}

void Tgerar_gps_integra::processarClick()
{
    // Also ignores a click that arrives while a run is in hand or its panel is still showing.
    if (m_state != State::Idle || !date())
        return;
    if (!m_settings) {
        QMessageBox::warning(this, ui::kTitle, gps::msg::noParameters.toString());
        return;
    }
    gps::ConectaOptions options;
    options.company = m_session.companyCode;
    options.window = m_window.window(*date());
    // The base folder is the directory holding the session's ini file, made absolute.
    options.baseFolder = QFileInfo(m_session.iniPath).absolutePath();

    // The state changes before the inputs are disabled, so any handler that fires meanwhile sees
    // Running.
    m_state = State::Running;
    setInputsEnabled(false);
    for (QListWidget* l : m_lists)
        l->clear();
    m_panel.showRunning();

    // The worker and the screen both hold this result. The worker writes into it while the screen
    // keeps it in m_runResult, so it stays alive whichever side lets go first.
    auto result = std::make_shared<gps::ConectaResult>();
    m_runResult = result;
    m_job = std::make_unique<core::JobThread>(
        [recipe = m_db.recipe(), settings = *m_settings, lines = m_lines, options, result](core::Feedback& feedback) {
            *result = gps::ConectaImport(recipe, settings, lines, options).run(feedback);
        });
    core::JobThread* job = m_job.get();
    // Status text and error lines both go to the one status label, so each new report replaces the
    // last one shown.
    connect(job, &core::JobThread::statusChanged, this, [this](const QString& t) { m_status->setText(t); });
    connect(job, &core::JobThread::errorLineChanged, this, [this](const QString& t) { m_status->setText(t); });
    ui::followProgress(job, m_barra);
    m_boxes->follow(job);
    // The inputs come back only from runEnded, that is, after the thread has really ended.
    connect(job, &QThread::finished, this, &Tgerar_gps_integra::runEnded);
    job->start();
}

void Tgerar_gps_integra::runEnded()
{
    // If no job is held, the call returns at once, so a second delivery after the run was handled
    // does nothing.
    if (!m_job)
        return;
    // A non-empty text means the job itself failed; only then is the result left unshown.
    const QString failure = ui::release(m_job);
    // Without a shared result the screen falls back to an empty ConectaResult rather than keeping
    // the previous run's one.
    m_result = m_runResult ? *m_runResult : gps::ConectaResult();
    m_runResult.reset();
    if (!failure.isEmpty()) {
        endRun();
        QMessageBox::critical(this, ui::kTitle, failure);
        return;
    }
    // The lists are filled before the stop check, so a stopped run or one whose connection failed
    // still shows what it checked.
    m_lists[0]->addItems(m_result.consistencies);
    m_lists[1]->addItems(m_result.inconsistencies);
    if (m_result.stopped || m_result.connectionFailed) {
        endRun();
        return;
    }
    m_panel.showFinished(
        gps::msg::recordsRead.toString() + QString::number(m_result.rowsRead),
        gps::msg::elapsed.toString() + QTime(0, 0).addMSecs(int(m_result.elapsedMs)).toString(u"HH:mm:ss"_s));
    // Finished keeps Processar off through dat1Exit until the base class leaves this state.
    m_state = State::Finished;
    emit runFinished();
}

void Tgerar_gps_integra::closing()
{
    // Closing leaves the screen as Limpar does: the lists, bar and date are empty and the buttons
    // are off.
    limparClick();
}
