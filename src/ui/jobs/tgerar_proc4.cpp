/*
 * Builds a resident dialog that turns the garage files of a chosen folder and date range into a
 * passenger list file, then offers that file to the provider's server. The folder comes from the
 * Txt/Path setting or the current directory, and listFiles shows the TG*.TXT files found there.
 * ProcessarClick copies the inputs into a PassengerListRequest and runs writePassengerList on an
 * ExportJob with a connection of its own. The job's status lines are sorted into the panel by
 * their prefix. When the job ends, send runs the transfer screen, reports the outcome, unlocks the
 * inputs and emits runFinished. m_file holds the written path and stays empty when nothing was
 * written.
 */
#include "ui/jobs/tgerar_proc4.h"

#include "planning/exports/messages.h"
#include "planning/exports/passenger_list.h"
#include "platform/core/feedback.h"
#include "session/session.h"
#include "ui/jobs/export_screen.h"
#include "ui/jobs/folder_choice.h"
#include "ui/jobs/tfrmmyftp.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tgerar_proc4::Tgerar_proc4(db::Database& database, session::Session& session, const QStringList& companies,
                           QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    setObjectName(u"Tgerar_proc4"_s);
    setWindowTitle(planning::msg::passengerListCaption);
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
    auto* columns = new QHBoxLayout;
    m_folder = new ui::FolderChoice(this);
    columns->addWidget(m_folder, 1);
    m_files = new QListWidget(this);
    m_files->setObjectName(u"arquivos"_s);
    columns->addWidget(m_files, 1);
    layout->addLayout(columns, 1);

    m_panel = new QFrame(this);
    m_panel->setObjectName(u"painel"_s);
    m_panel->setFrameShape(QFrame::StyledPanel);
    auto* pv = new QVBoxLayout(m_panel);
    m_caption = new QLabel(planning::msg::processing, m_panel);
    m_caption->setObjectName(u"painel_titulo"_s);
    m_passengers = new QLabel(m_panel);
    m_passengers->setObjectName(u"passageiros"_s);
    m_read = new QLabel(m_panel);
    m_read->setObjectName(u"lidos"_s);
    for (QLabel* l : {m_caption, m_passengers, m_read}) {
        l->setAlignment(Qt::AlignCenter);
        pv->addWidget(l);
    }
    m_panel->hide();
    layout->addWidget(m_panel);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(u"barra"_s);
    m_bar->setValue(0);
    layout->addWidget(m_bar);
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(u"status"_s);
    layout->addWidget(m_statusLine);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_processar = new QPushButton(u"&Processar"_s, this);
    m_processar->setObjectName(u"Processar"_s);
    m_limpar = new QPushButton(u"&Limpar"_s, this);
    m_limpar->setObjectName(u"Limpar"_s);
    for (auto* b : {m_processar, m_limpar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    m_job = new ExportJob(this);
    // Choosing another company clears the dates, files and status, which belonged to the former
    // company.
    connect(m_company, &CompanyChooser::chosen, this, &Tgerar_proc4::LimparClick);
    connect(m_processar, &QPushButton::clicked, this, &Tgerar_proc4::ProcessarClick);
    connect(m_limpar, &QPushButton::clicked, this, &Tgerar_proc4::LimparClick);
    // The file list follows every folder change.
    connect(m_folder, &ui::FolderChoice::folderChanged, this, &Tgerar_proc4::listFiles);
    for (QLineEdit* e : {m_dat1, m_dat2})
        connect(e, &QLineEdit::textChanged, this, &Tgerar_proc4::updateProcessar);
    ui::installEnterNavigation(this);

    const QString configured = session.configValue(u"Txt"_s, u"Path"_s).trimmed();
    // Falls back to the current directory when the setting is empty or does not name an existing
    // folder.
    setFolder(QFileInfo(configured).isDir() ? configured : QDir::currentPath());
    updateProcessar();
    resize(760, 520);
}

Tgerar_proc4::~Tgerar_proc4() = default;

bool Tgerar_proc4::running() const { return m_job->running(); }

QString Tgerar_proc4::panelText() const
{
    // The three panel lines joined by newlines, in the order caption, passengers, files read.
    return m_caption->text() + u'\n' + m_passengers->text() + u'\n' + m_read->text();
}

void Tgerar_proc4::setFolder(const QString& path)
{
    m_folder->setFolder(path);
    listFiles();
}

void Tgerar_proc4::listFiles()
{
    m_files->clear();
    const QDir dir(m_folder->folder());
    // Both spellings are given so that upper- and lower-case names appear where the file system is
    // case-sensitive; entries are sorted by name.
    for (const QString& name : dir.entryList({u"TG*.TXT"_s, u"tg*.txt"_s}, QDir::Files, QDir::Name))
        m_files->addItem(name);
}

void Tgerar_proc4::updateProcessar()
{
    // All four conditions must hold: no job running, neither field empty, and both fields parsing
    // to a date in the session's format.
    m_processar->setEnabled(!m_job->running() && !ui::showsOnlyMask(m_dat1) && !ui::showsOnlyMask(m_dat2)
                            && typedDate(m_session, m_dat1) && typedDate(m_session, m_dat2));
}

void Tgerar_proc4::LimparClick()
{
    // Nothing is cleared while a job runs.
    if (m_job->running())
        return;
    m_statusLine->clear();
    m_bar->setValue(0);
    m_files->clear();
    m_dat1->clear();
    m_dat2->clear();
    // Disabled outright, since both dates have just been emptied.
    m_processar->setEnabled(false);
}

void Tgerar_proc4::setInputsEnabled(bool enabled)
{
    // m_processar is enabled here without conditions; send calls updateProcessar right after,
    // which applies the date rule again.
    for (QWidget* w : std::initializer_list<QWidget*>{m_company, m_dat1, m_dat2, m_folder, m_processar, m_limpar})
        w->setEnabled(enabled);
}

void Tgerar_proc4::ProcessarClick()
{
    if (m_job->running())
        return;
    const auto from = typedDate(m_session, m_dat1);
    const auto to = typedDate(m_session, m_dat2);
    // Dates that do not parse stop the run silently; the button is normally disabled in that case.
    if (!from || !to)
        return;
    planning::PassengerListRequest r;
    r.companyCode = m_session.companyCode;
    r.garageFolder = m_folder->folder();
    r.from = *from;
    r.to = *to;
    // The list is written to a folder derived from the session's ini path, not into the garage
    // folder.
    r.outFolder = planning::passengerListFolder(m_session.iniPath);
    // Cleared so that a run which writes nothing leaves lastFile empty and send skips the
    // transfer.
    m_file.clear();
    setInputsEnabled(false);
    m_caption->setText(planning::msg::processing);
    m_passengers->clear();
    m_read->clear();
    m_panel->show();
    // Shared by the work lambda and the closing lambda: the first fills in the written path and
    // the second reads it. The shared pointer keeps the string alive for both, whichever is
    // destroyed last.
    auto path = std::make_shared<QString>();
    m_job->start(
        m_db.recipe(),
        [r, path](db::Database& own, core::Feedback& feedback) {
            if (const auto list = planning::writePassengerList(own, r, feedback))
                *path = list->path;
        },
        [this](const QString& text) {
            // Status texts are sorted by their fixed prefixes: passenger counts, then files read,
            // and any other non-empty text becomes the caption.
            if (text.startsWith(planning::msg::passengersSoFar))
                m_passengers->setText(text);
            else if (text.startsWith(planning::msg::filesRead))
                m_read->setText(text);
            else if (!text.isEmpty())
                m_caption->setText(text);
        },
        m_bar,
        [this, path] {
            // Runs once the job is done and hands the path to send for the transfer.
            m_file = *path;
            send();
        });
}

// The list goes to the provider once written; success is said only when
// the server confirmed it.
void Tgerar_proc4::send()
{
    bool sent = false;
    // An empty path means no list was written. There is then no transfer, and runFinished reports
    // false.
    if (!m_file.isEmpty()) {
        const ftp::Settings server = planning::providerServer(m_session.iniPath);
        // With no host configured, it warns and reports failure without opening the transfer
        // screen.
        if (server.host.isEmpty()) {
            QMessageBox::warning(this, ui::kTitle, ftp::msg::notConfigured);
        } else {
            TfrmMyFTP transfer(server, m_file, this);
            // Modal: send waits here until the transfer screen closes, then asks whether the
            // server confirmed the file.
            transfer.exec();
            sent = transfer.sent();
        }
        // The same outcome text goes to the status line and to the message box.
        const QString outcome = planning::passengerListOutcome(sent, m_file);
        m_statusLine->setText(outcome);
        if (sent)
            QMessageBox::information(this, ui::kTitle, outcome);
        else
            QMessageBox::warning(this, ui::kTitle, outcome);
    }
    m_panel->hide();
    setInputsEnabled(true);
    updateProcessar();
    emit runFinished(sent);
}

void Tgerar_proc4::reject()
{
    // QDialog also routes a window close through reject, so both are refused while a job runs.
    if (m_job->running())
        return;
    QDialog::reject();
}
