/*
 * Builds the modal export screen for detailed trips: a company chooser, a from/to date pair, a
 * folder choice, a label with the file name to be written, a progress bar and one Processar
 * button. Processar is enabled only while both dates parse and no run is going. The file-name
 * label is refreshed from the event filter when a date field is left. ProcessarClick packs the
 * session's codes, the dates and the folder into a request and hands it to the ExportJob with
 * m_db.recipe() and a worker lambda that receives the database it runs on. The finishing callback
 * copies the written path into m_file and emits runFinished.
 */
#include "ui/jobs/tgerar_recviage.h"

#include "planning/exports/detailed_trips.h"
#include "planning/exports/messages.h"
#include "platform/core/feedback.h"
#include "session/session.h"
#include "ui/jobs/export_screen.h"
#include "ui/jobs/folder_choice.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"

#include <QDir>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tgerar_recviage::Tgerar_recviage(db::Database& database, session::Session& session, const QStringList& companies,
                                 QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    setObjectName(u"Tgerar_recviage"_s);
    setWindowTitle(planning::msg::detailedCaption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_company = new CompanyChooser(database, session, companies, this);
    m_company->setObjectName(u"todas_empresas"_s);
    form->addRow(u"Empresa:"_s, m_company);
    const DateRow dates = dateRow(this, u"dat1"_s, u"dat2"_s);
    m_dat1 = dates.from;
    m_dat2 = dates.to;
    form->addRow(dates.row);
    layout->addLayout(form);
    auto* where = new QGroupBox(u" Localização "_s, this);
    auto* wv = new QVBoxLayout(where);
    m_folder = new ui::FolderChoice(where);
    wv->addWidget(m_folder);
    layout->addWidget(where);
    auto* file = new QGroupBox(u" Arquivo "_s, this);
    auto* fv = new QVBoxLayout(file);
    m_arquivo = new QLabel(file);
    m_arquivo->setObjectName(u"arquivo"_s);
    fv->addWidget(m_arquivo);
    layout->addWidget(file);
    m_status = new QProgressBar(this);
    m_status->setObjectName(u"status"_s);
    m_status->setValue(0);
    layout->addWidget(m_status);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_processar = new QPushButton(u"&Processar"_s, this);
    m_processar->setObjectName(u"Processar"_s);
    m_processar->setAutoDefault(false);
    buttons->addWidget(m_processar);
    layout->addLayout(buttons);

    // The job is parented to the dialog. running() and updateProcessar read it, so it must exist
    // before updateProcessar is first called at the end of the constructor.
    m_job = new ExportJob(this);
    connect(m_processar, &QPushButton::clicked, this, &Tgerar_recviage::ProcessarClick);
    // textChanged keeps Processar in step with every keystroke. The event filter refreshes the
    // file name only when a date field is left.
    for (QLineEdit* e : {m_dat1, m_dat2}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, &Tgerar_recviage::updateProcessar);
    }
    ui::installEnterNavigation(this);
    setFolder(QDir::currentPath());
    updateProcessar();
}

Tgerar_recviage::~Tgerar_recviage() = default;

bool Tgerar_recviage::running() const { return m_job->running(); }

void Tgerar_recviage::setFolder(const QString& path) { m_folder->setFolder(path); }

void Tgerar_recviage::updateArquivo()
{
    const auto from = typedDate(m_session, m_dat1);
    const auto to = typedDate(m_session, m_dat2);
    // Both dates must parse under the session's pattern; if either fails, the label keeps its
    // previous text rather than being cleared.
    if (from && to)
        m_arquivo->setText(planning::detailedTripsFileName(*from, *to, m_session.companyCode));
}

void Tgerar_recviage::updateProcessar()
{
    // For example, a complete first date with an empty second one leaves the button off.
    m_processar->setEnabled(!m_job->running() && typedDate(m_session, m_dat1) && typedDate(m_session, m_dat2));
}

bool Tgerar_recviage::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_dat1 || watched == m_dat2) && leftByPerson(event))
        updateArquivo();
    return QDialog::eventFilter(watched, event);
}

void Tgerar_recviage::ProcessarClick()
{
    if (m_job->running())
        return;
    const auto from = typedDate(m_session, m_dat1);
    const auto to = typedDate(m_session, m_dat2);
    // Unparsable dates end the click without a message; updateProcessar keeps the button off in
    // that state.
    if (!from || !to)
        return;
    // Equal dates pass; a first date one day after the second gives the warning and puts focus
    // back on the first date.
    if (*from > *to) {
        QMessageBox::warning(this, ui::kTitle, u"A Data Inicial não pode ser posterior à Data Final."_s);
        m_dat1->setFocus();
        return;
    }
    // Refreshes the label so it names the file for the dates about to run, even if the filter
    // never fired.
    updateArquivo();
    planning::DetailedTripsRequest r;
    r.companyCode = m_session.companyCode;
    r.integrationCode = m_session.integrationCompanyCode;
    r.tripTable = m_session.tripTable();
    r.databaseDateFormat = m_session.databaseDateFormat;
    r.from = *from;
    r.to = *to;
    r.folder = m_folder->folder();
    // Cleared before the start, so lastFile() stays empty while the run goes and after a run that
    // returns no path.
    m_file.clear();
    m_processar->setEnabled(false);
    // The shared string lives on after ProcessarClick returns: the worker writes it only when
    // runDetailedTrips yields a path, and the finishing callback reads it on the dialog side.
    auto file = std::make_shared<QString>();
    m_job->start(
        m_db.recipe(),
        [r, file](db::Database& own, core::Feedback& feedback) {
            if (const auto path = planning::runDetailedTrips(own, r, feedback))
                *file = *path;
        },
        {}, m_status,
        [this, file] {
            // Publishes the path (empty when none was written), lets updateProcessar decide the
            // button again, and signals runFinished.
            m_file = *file;
            updateProcessar();
            emit runFinished();
        });
}

void Tgerar_recviage::reject()
{
    // Escape and window close are ignored while a run is in progress, so the dialog cannot close
    // under the worker.
    if (m_job->running())
        return;
    QDialog::reject();
}
