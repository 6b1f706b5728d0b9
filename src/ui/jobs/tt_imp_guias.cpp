/*
 * Builds the top-most modal import screen for guide reports: a company, a competence date, a
 * read-only file path filled by a file picker, a layout list, and two result grids on tabs above a
 * progress bar. On first show FormActivate is queued, and it closes the screen when the employee
 * import reports the data kept by the sibling package or when that check fails. ProcessarClick
 * freezes the inputs and starts a core::JobThread that opens its own database from the shared
 * recipe and runs guides::GuideImport. JobBoxes shows the run's messages. runEnded, connected to
 * QThread::finished, releases the job, fills the accepted grid from the shared Outcome and unlocks
 * the form.
 */
#include "ui/jobs/tt_imp_guias.h"

#include "guides/guide_import.h"
#include "guides/messages.h"
#include "platform/core/job_thread.h"
#include "platform/db/database.h"
#include "registers/employee_import.h"
#include "session/session.h"
#include "ui/jobs/job_boxes.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/grid_table.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ui::kTitle;

// Shared through a shared_ptr between the worker lambda and the dialog. The worker writes the
// listed guides, and runEnded reads them after the thread ends.
struct TT_imp_guias::Outcome {
    std::vector<guides::ListedGuide> listed;
};

namespace {

// Both result pages use the same eleven columns; the untitled first one holds each guide's mark.
QTableWidget* grid(QWidget* parent, const QString& name)
{
    return ui::gridTable(parent, name,
                         {u""_s, u"LINHA"_s, u"TUR"_s, u"GUIA"_s, u"VEÍCULO"_s, u"MOTORISTA"_s, u"PEGADA"_s,
                          u"LARGADA"_s, u"HRS.TRAB"_s, u"VIAGENS"_s, u"PASSAG"_s});
}

} // namespace

TT_imp_guias::TT_imp_guias(db::Database& database, session::Session& session, const QStringList& companies,
                           QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    setObjectName(u"TT_imp_guias"_s);
    setWindowTitle(guides::msg::importCaption.toString());
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_companies = new CompanyChooser(database, session, companies, this);
    form->addRow(u"Empresa:"_s, m_companies);
    m_dat = ui::dateField(this, u"dat"_s);
    form->addRow(u"Competência:"_s, m_dat);
    auto* fileRow = new QHBoxLayout;
    m_arquivo = new QLineEdit(this);
    m_arquivo->setObjectName(u"arquivo"_s);
    m_arquivo->setReadOnly(true);
    // The path field is made at least as wide as 48 'x' characters in its own font.
    m_arquivo->setMinimumWidth(m_arquivo->fontMetrics().horizontalAdvance(QString(48, u'x')));
    m_help = new QPushButton(u"..."_s, this);
    m_help->setObjectName(u"help"_s);
    m_help->setToolTip(guides::msg::fileHint.toString());
    m_help->setAutoDefault(false);
    fileRow->addWidget(m_arquivo, 1);
    fileRow->addWidget(m_help);
    form->addRow(u"Arquivo texto:"_s, fileRow);
    m_lay = new QComboBox(this);
    m_lay->setObjectName(u"lay"_s);
    m_lay->addItems({guides::msg::layoutNews.toString(), guides::msg::layoutBgm.toString()});
    // The index is the enum value: ProcessarClick turns currentIndex back into a GuideLayout, so
    // the two items must stay in enum order.
    m_lay->setCurrentIndex(int(guides::GuideLayout::Bgm));
    form->addRow(u"Layout:"_s, m_lay);
    layout->addLayout(form);

    m_pages = new QTabWidget(this);
    m_lidos = grid(m_pages, u"lidos"_s);
    m_rejeitados = grid(m_pages, u"rejeitados"_s);
    m_pages->addTab(m_lidos, u"Registros Aceitos"_s);
    m_pages->addTab(m_rejeitados, u"Registros Rejeitados"_s);
    layout->addWidget(m_pages, 1);

    m_status = new QProgressBar(this);
    m_status->setObjectName(u"status"_s);
    // A 0..1 range with value 0 shows an empty bar rather than the busy indicator a 0..0 range
    // would give.
    m_status->setRange(0, 1);
    m_status->setValue(0);
    layout->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelar = new QPushButton(u"&Cancelar"_s, this);
    m_cancelar->setObjectName(u"Cancelar"_s);
    m_processar = new QPushButton(u"&Processar"_s, this);
    m_processar->setObjectName(u"Processar"_s);
    // Processar starts off; datExit turns it on once the competence parses.
    m_processar->setEnabled(false);
    for (QPushButton* b : {m_cancelar, m_processar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(m_help, &QPushButton::clicked, this, &TT_imp_guias::helpClick);
    connect(m_processar, &QPushButton::clicked, this, &TT_imp_guias::ProcessarClick);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // editingFinished fires on Enter or focus loss, not on each keystroke.
    connect(m_dat, &QLineEdit::editingFinished, this, &TT_imp_guias::datExit);
    // The done message is shown as information; every other run message is shown as a warning.
    m_boxes = new ui::JobBoxes(this, [this](const QString& text) {
        if (text == guides::msg::importDone)
            QMessageBox::information(this, kTitle, text);
        else
            QMessageBox::warning(this, kTitle, text);
    });
    ui::installEnterNavigation(this);
    resize(760, 480);
}

TT_imp_guias::~TT_imp_guias()
{
    if (m_job) {
        // Disconnects first, so the thread's finished signal cannot reach runEnded on a dialog
        // being destroyed.
        m_job->disconnect(this);
        m_job.reset();
    }
}

void TT_imp_guias::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show queues FormActivate. Queuing lets the dialog appear before a warning box
    // or reject acts on it.
    if (!m_opened) {
        m_opened = true;
        QMetaObject::invokeMethod(this, &TT_imp_guias::FormActivate, Qt::QueuedConnection);
    }
}

void TT_imp_guias::FormActivate()
{
    m_opened = true;
    m_arquivo->clear();
    try {
        // A db::Error from the check is shown as a critical box and closes the screen, the same as
        // a refusal.
        if (registers::EmployeeImport::keptBySibling(m_db)) {
            QMessageBox::warning(this, kTitle, guides::msg::keptBySibling.toString());
            reject();
        }
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
        reject();
    }
}

void TT_imp_guias::datExit()
{
    m_processar->setEnabled(!running() && m_session.displayPattern().parseDate(m_dat->text()).has_value());
}

void TT_imp_guias::setArquivo(const QString& path)
{
    // A blank path, as a cancelled file dialog returns, keeps the previous path.
    if (!path.trimmed().isEmpty())
        m_arquivo->setText(path);
}

void TT_imp_guias::helpClick()
{
    // The filter as the system writes it, "description|pattern|…", in Qt's form.
    const QStringList parts = guides::msg::fileFilter.toString().split(u'|');
    QStringList filters;
    // Keeps every description and drops its pattern. For example, "Text (*.txt)|*.txt|All
    // (*.*)|*.*" becomes "Text (*.txt);;All (*.*)". An unpaired trailing part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    setArquivo(QFileDialog::getOpenFileName(this, u"Abrir"_s, QString(), filters.join(u";;"_s)));
}

void TT_imp_guias::ProcessarClick()
{
    const auto date = m_session.displayPattern().parseDate(m_dat->text());
    // Guards calls made while a run is going or with an unparsable competence.
    if (running() || !date)
        return;
    m_lidos->setRowCount(0);
    m_rejeitados->setRowCount(0);
    guides::GuideImport::Options options;
    options.file = m_arquivo->text();
    options.date = *date;
    options.dateText = m_dat->text();
    options.layout = guides::GuideLayout(m_lay->currentIndex());
    options.company = m_session.integrationCompanyCode.trimmed();
    options.displayFormat = m_session.displayDateFormat;
    // Processar is locked too; runEnded leaves it to datExit to decide.
    for (QWidget* w : std::initializer_list<QWidget*>{m_companies, m_dat, m_help, m_lay, m_cancelar, m_processar})
        w->setEnabled(false);
    m_outcome = std::make_shared<Outcome>();
    // The worker opens its own connection from the recipe, so GuideImport's work never touches
    // m_db.
    m_job = std::make_unique<core::JobThread>(
        [recipe = m_db.recipe(), options, outcome = m_outcome](core::Feedback& feedback) {
            db::Database own(recipe);
            own.open();
            outcome->listed = guides::GuideImport(own, options).run(feedback).listed;
        });
    ui::followProgress(m_job.get(), m_status);
    m_boxes->follow(m_job.get());
    // finished is emitted on the worker thread, so the connection queues runEnded onto the
    // dialog's thread.
    connect(m_job.get(), &QThread::finished, this, &TT_imp_guias::runEnded);
    m_job->start();
}

void TT_imp_guias::runEnded()
{
    // reject may already have called runEnded after waiting; the queued finished call then finds
    // no job and returns.
    if (!m_job)
        return;
    // ui::release hands back the run's failure text, which is empty when there was none.
    const QString failure = ui::release(m_job);
    QList<QStringList> rows;
    for (const auto& listed : m_outcome->listed)
        rows << (QStringList{QString(listed.mark)} + listed.cells());
    ui::fillGrid(m_lidos, rows);
    for (QWidget* w : std::initializer_list<QWidget*>{m_companies, m_dat, m_help, m_lay, m_cancelar})
        w->setEnabled(true);
    datExit();
    if (!failure.isEmpty())
        QMessageBox::critical(this, kTitle, failure);
    emit runFinished();
}

void TT_imp_guias::reject()
{
    if (m_job) {
        // Closing during a run blocks until the import thread ends, then finishes the run as a
        // normal end would before closing.
        m_job->wait();
        runEnded();
    }
    QDialog::reject();
}

QStringList TT_imp_guias::lidosRows() const
{
    return ui::gridRows(m_lidos);
}
