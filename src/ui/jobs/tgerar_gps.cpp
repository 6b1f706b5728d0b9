/*
 * Import screen for one date of GPS data. The company, date, time window and optional vehicle id
 * become gps::M2mOptions, and processarClick runs gps::M2mImport on a core::JobThread, passing it
 * the database recipe rather than the shared connection. The worker writes into a shared
 * M2mResult. After the thread ends, runEnded copies that result into m_result, fillResults puts
 * its four lists into the tabs, and the side pane shows itinerary or passage lines built from the
 * same result. m_state gates the buttons: they act only when it is Idle. Destruction stops the job
 * and waits for it.
 */
#include "ui/jobs/tgerar_gps.h"

#include "garage_import/import_run.h"
#include "gps_import/messages.h"
#include "platform/core/job_thread.h"
#include "platform/db/database.h"
#include "session/session.h"
#include "ui/jobs/job_boxes.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;


Tgerar_gps::Tgerar_gps(db::Database& database, session::Session& session, const QStringList& companies,
                       QWidget* parent)
    : ImportScreen(database, session, false, parent)
{
    setObjectName(u"Tgerar_gps"_s);
    setWindowTitle(gps::msg::m2mCaption.toString());
    // No show function is given, so job messages use the JobBoxes default box.
    m_boxes = new ui::JobBoxes(this);

    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    main->addLayout(left, 1);

    m_inputs = new QWidget(this);
    auto* grid = new QGridLayout(m_inputs);
    m_company = new CompanyChooser(m_db, m_session, companies, m_inputs);
    m_company->setObjectName(u"todas_empresas"_s);
    grid->addWidget(new QLabel(u"Empresa:"_s, m_inputs), 0, 0);
    grid->addWidget(m_company, 0, 1, 1, 4);

    m_dataCaption = new QLabel(u"Data:"_s, m_inputs);
    m_dataCaption->setObjectName(u"rotulo_data"_s);
    m_dataCaption->setContextMenuPolicy(Qt::CustomContextMenu);
    m_dat1 = ui::dateField(m_inputs, u"dat1"_s);
    m_dat1->installEventFilter(this);
    grid->addWidget(m_dataCaption, 1, 0);
    grid->addWidget(m_dat1, 1, 1);

    // The run window's fields are placed from grid row 2; the vehicle id sits on row 4 below them.
    m_window.build(m_inputs, grid, 2);
    m_window.hor3->installEventFilter(this);
    m_nnCaption = new QLabel(u"ID do Veículo:"_s, m_inputs);
    m_nn = new QSpinBox(m_inputs);
    m_nn->setObjectName(u"nn"_s);
    // 0 also means "no filter": processarClick sends 0 whenever the field is hidden.
    m_nn->setRange(0, 99999999);
    grid->addWidget(m_nnCaption, 4, 0);
    grid->addWidget(m_nn, 4, 1);
    m_nnCaption->hide();
    m_nn->hide();
    left->addWidget(m_inputs);

    // The "Data:" label's context menu: panes and the vehicle filter.
    auto* menu = new QMenu(this);
    // The group is exclusive by Qt's default, so exactly one of the three pane actions stays
    // checked.
    auto* panes = new QActionGroup(this);
    m_inibir = menu->addAction(u"Inibir tudo"_s);
    m_linhas = menu->addAction(u"Linhas"_s);
    m_deteccoes = menu->addAction(u"Todas as detecções"_s);
    for (QAction* a : {m_inibir, m_linhas, m_deteccoes}) {
        a->setCheckable(true);
        panes->addAction(a);
    }
    m_inibir->setChecked(true);
    menu->addSeparator();
    m_filtro = menu->addAction(u"Filtro por Veículo"_s);
    m_filtro->setCheckable(true);
    connect(m_inibir, &QAction::triggered, this, [this] { showPane(0); });
    connect(m_linhas, &QAction::triggered, this, [this] { showPane(1); });
    connect(m_deteccoes, &QAction::triggered, this, [this] { showPane(2); });
    connect(m_filtro, &QAction::toggled, this, &Tgerar_gps::filterToggled);
    // The menu opens on a right-click of the "Data:" label, at the click position.
    connect(m_dataCaption, &QLabel::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(m_dataCaption->mapToGlobal(at)); });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"resultados"_s);
    // The tab order must match the order of the lists in fillResults.
    const QStringView captions[] = {gps::msg::tabConsistencies, gps::msg::tabUnlocatedTrips, gps::msg::tabNotLocated,
                                    gps::msg::tabConsolidated};
    for (int i = 0; i < 4; ++i) {
        m_lists[i] = new QListWidget(m_tabs);
        m_lists[i]->setFont(QFont(u"DejaVu Sans Mono"_s));
        m_tabs->addTab(m_lists[i], captions[i].toString());
    }
    left->addWidget(m_tabs, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(u"status"_s);
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(u"barra"_s);
    m_barra->setRange(0, 1);
    m_barra->setValue(0);
    left->addWidget(m_status);
    left->addWidget(m_barra);

    m_buttons = new QWidget(this);
    auto* row = new QHBoxLayout(m_buttons);
    m_limpar = new QPushButton(u"&Limpar"_s, m_buttons);
    m_processar = new QPushButton(u"&Processar"_s, m_buttons);
    m_eliminar = new QPushButton(u"&Eliminar Movimento"_s, m_buttons);
    m_exportar = new QPushButton(u"Exportar TXT"_s, m_buttons);
    m_limpar->setObjectName(u"Limpar"_s);
    m_processar->setObjectName(u"Processar"_s);
    m_eliminar->setObjectName(u"Eliminar"_s);
    m_exportar->setObjectName(u"Exportar"_s);
    // Export appears only while a side pane is shown.
    m_exportar->hide();
    for (QPushButton* b : {m_limpar, m_processar, m_eliminar, m_exportar}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    m_processar->setEnabled(false);
    m_eliminar->setEnabled(false);
    left->addWidget(m_buttons);
    connect(m_limpar, &QPushButton::clicked, this, &Tgerar_gps::limparClick);
    connect(m_processar, &QPushButton::clicked, this, &Tgerar_gps::processarClick);
    connect(m_eliminar, &QPushButton::clicked, this, &Tgerar_gps::eliminarClick);
    connect(m_exportar, &QPushButton::clicked, this, [this] {
        const QString name =
            QFileDialog::getSaveFileName(this, u"Exportar TXT"_s, QString(), u"Arquivo Texto (*.txt)"_s);
        if (!name.isEmpty())
            exportPane(name);
    });

    m_side = new QPlainTextEdit(this);
    m_side->setObjectName(u"painel_lateral"_s);
    m_side->setReadOnly(true);
    m_side->setFont(QFont(u"DejaVu Sans Mono"_s));
    m_side->hide();
    main->addWidget(m_side, 1);

    // The progress panel floats over the inputs during a run.
    m_panel.build(this);
    connect(m_panel.parar, &QPushButton::clicked, this, &Tgerar_gps::pararClick);

    ui::installEnterNavigation(m_inputs);
    resize(760, 560);
}

Tgerar_gps::~Tgerar_gps()
{
    stopAndWait();
}

void Tgerar_gps::dat1Exit()
{
    // Both buttons need a valid date and an idle screen.
    const bool filled = date().has_value();
    m_processar->setEnabled(filled && m_state == State::Idle);
    m_eliminar->setEnabled(filled && m_state == State::Idle);
}

void Tgerar_gps::limparClick()
{
    m_status->clear();
    m_barra->setRange(0, 1);
    m_barra->setValue(0);
    for (QListWidget* l : m_lists)
        l->clear();
    m_dat1->clear();
    m_processar->setEnabled(false);
    m_eliminar->setEnabled(false);
    m_dat1->setFocus();
}

void Tgerar_gps::filterToggled(bool on)
{
    // The id is reset both on and off, so an old vehicle id never carries into a run after the
    // filter is hidden.
    m_nn->setValue(0);
    m_nn->setVisible(on);
    m_nnCaption->setVisible(on);
}

void Tgerar_gps::showPane(int which)
{
    m_pane = which;
    (which == 0 ? m_inibir : which == 1 ? m_linhas : m_deteccoes)->setChecked(true);
    if (which == 0) {
        m_side->hide();
        m_exportar->hide();
        return;
    }
    // The panes are built from m_result. Before the first run, that is a default-constructed
    // result.
    const QStringList lines = which == 1 ? gps::itineraryPane(m_result.itineraries)
                                         : gps::passagePane(m_result.lastGpsId, m_result.lastPassages);
    m_side->setPlainText(lines.join(u'\n'));
    m_side->show();
    m_exportar->show();
}

QStringList Tgerar_gps::paneLines() const
{
    // A hidden or empty pane exports no lines.
    if (m_side->isHidden() || m_side->toPlainText().isEmpty())
        return {};
    return m_side->toPlainText().split(u'\n');
}

bool Tgerar_gps::exportPane(const QString& chosen)
{
    QString name = chosen;
    // The name is forced to a .txt suffix in the same folder. For example, "dados.csv" becomes
    // "dados.txt" and "a.b.csv" becomes "a.b.txt", while "dados.TXT" is kept as chosen.
    if (QFileInfo(name).suffix().compare(u"txt"_s, Qt::CaseInsensitive) != 0)
        name = QFileInfo(name).path() + u'/' + QFileInfo(name).completeBaseName() + u".txt"_s;
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QMessageBox::warning(this, ui::kTitle, u"Não foi possível gravar o arquivo %1: %2"_s.arg(name, f.errorString()));
        return false;
    }
    for (const QString& l : paneLines())
        f.write((l + u"\r\n"_s).toLatin1());
    f.close();
    QMessageBox::information(this, ui::kTitle, u"Arquivo "_s + name + u"\nGerado com sucesso !"_s);
    return true;
}

void Tgerar_gps::setInputsEnabled(bool enabled)
{
    m_inputs->setEnabled(enabled);
    m_buttons->setEnabled(enabled);
}

void Tgerar_gps::processarClick()
{
    // Clicks while running or finished, or with no valid date, are ignored.
    if (m_state != State::Idle || !date())
        return;
    std::optional<gps::M2mParameters> parameters;
    try {
        // A missing parameter set comes back as an empty optional and gets a warning, not an
        // exception.
        parameters = gps::M2mParameters::load(m_db);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        return;
    }
    if (!parameters) {
        QMessageBox::warning(this, ui::kTitle, gps::msg::noParameters.toString());
        return;
    }
    // [Caixa] as it stands now, over the choice on screen.
    m_window.applyConfig(m_session);
    const gps::RunWindow window = m_window.window(*date());

    gps::M2mOptions options;
    options.company = m_session.companyCode;
    options.integrationCompany = m_session.integrationCompanyCode;
    options.window = window;
    // The vehicle filter applies only while the field is shown; otherwise 0 is sent.
    options.vehicleFilter = m_nn->isVisible() ? m_nn->value() : 0;
    // Files are looked for relative to the folder of the session's ini file.
    options.baseFolder = QFileInfo(m_session.iniPath).absolutePath();

    m_state = State::Running;
    setInputsEnabled(false);
    for (QListWidget* l : m_lists)
        l->clear();
    // The tabs stay disabled until runEnded, so the cleared lists cannot be browsed mid-run.
    m_tabs->setEnabled(false);
    m_panel.showRunning();

    // The worker lambda and m_runResult share ownership of the result. m_result is copied from it
    // only after release has waited for the thread.
    auto result = std::make_shared<gps::M2mResult>();
    m_runResult = result;
    m_job = std::make_unique<core::JobThread>(
        [recipe = m_db.recipe(), parameters = *parameters, options, result](core::Feedback& feedback) {
            *result = gps::M2mImport(recipe, parameters, options).run(feedback);
        });
    core::JobThread* job = m_job.get();
    // Status changes and error lines both go to the same label, so the latest of either is what
    // shows.
    connect(job, &core::JobThread::statusChanged, this, [this](const QString& t) { m_status->setText(t); });
    connect(job, &core::JobThread::errorLineChanged, this, [this](const QString& t) { m_status->setText(t); });
    ui::followProgress(job, m_barra);
    m_boxes->follow(job);
    connect(job, &QThread::finished, this, &Tgerar_gps::runEnded);
    job->start();
}

void Tgerar_gps::runEnded()
{
    if (!m_job)
        return;
    const QString failure = ui::release(m_job);
    // If M2mImport::run threw, the assignment never happened, so the copied result is the default,
    // empty one.
    m_result = m_runResult ? *m_runResult : gps::M2mResult();
    m_runResult.reset();
    m_tabs->setEnabled(true);
    // On an exception the lists are not filled; the screen ends the run and then shows the
    // failure.
    if (!failure.isEmpty()) {
        endRun();
        QMessageBox::critical(this, ui::kTitle, failure);
        return;
    }
    fillResults();
    // A stopped run or a failed connection still shows what was gathered in the lists, but skips
    // the finished panel and pane refresh.
    if (m_result.stopped || m_result.connectionFailed) {
        // A stop was asked: the screen comes back as "Fim" brings it.
        endRun();
        return;
    }
    m_panel.showFinished(gps::msg::filesRead.toString() + QString::number(m_result.passagesRead),
                         gps::msg::elapsed.toString() +
                             QTime(0, 0).addMSecs(int(m_result.elapsedMs)).toString(u"HH:mm:ss"_s));
    m_state = State::Finished;
    // A side pane that was open is rebuilt from the new result.
    if (m_pane != 0)
        showPane(m_pane);
    emit runFinished();
}

void Tgerar_gps::fillResults()
{
    // Same order as the tab captions: consistencies, unlocated trips, not located, consolidated.
    const QStringList* lists[] = {&m_result.consistencies, &m_result.unlocatedTrips, &m_result.notLocated,
                                  &m_result.consolidated};
    for (int i = 0; i < 4; ++i) {
        m_lists[i]->clear();
        m_lists[i]->addItems(*lists[i]);
    }
}

