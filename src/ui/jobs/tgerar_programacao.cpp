/*
 * Imports the departure schedule for one date. The user picks a company and a date, the weekday
 * and day type are worked out, and the grid lists the schedule lines for that day type. The import
 * runs on a JobThread that opens its own database connection from the recipe. The worker sends
 * per-row statuses through queued calls and status text, messages and a reprocess question through
 * signals, and the GUI sends the answer back to the job. runEnded releases the job and turns the
 * inputs back on, and reject stops the job and waits for it. A hidden panel can be laid over the
 * form to show the text-file layout.
 */
#include "ui/jobs/tgerar_programacao.h"

#include "planning/messages.h"
#include "platform/core/job_thread.h"
#include "platform/db/database.h"
#include "session/session.h"
#include "ui/jobs/job_boxes.h"
#include "ui/jobs/tgerar_alocacao.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The grid always shows at least this many rows, even when there are fewer schedule lines.
constexpr int StartRows = 17;

// Indexed by QDate::dayOfWeek() - 1, so Monday (1) maps to index 0 and Sunday (7) maps to index 6.
const QStringList Weekdays{u"Segunda-feira"_s, u"Terça-feira"_s, u"Quarta-feira"_s, u"Quinta-feira"_s,
                           u"Sexta-feira"_s,   u"Sábado"_s,      u"Domingo"_s};

} // namespace

Tgerar_programacao::Tgerar_programacao(db::Database& database, session::Session& session,
                                       const QStringList& companies, QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    setObjectName(u"Tgerar_programacao"_s);
    setWindowTitle(u"Importação de Programação de Partidas"_s);
    resize(900, 620);

    auto* outer = new QVBoxLayout(this);
    m_main = new QWidget(this);
    outer->addWidget(m_main);
    auto* layout = new QVBoxLayout(m_main);

    m_company = new CompanyChooser(m_db, m_session, companies, m_main);
    m_company->setObjectName(u"todas_as_empresas"_s);
    layout->addWidget(m_company);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"Competência:"_s, m_main));
    m_dat = ui::dateField(m_main, u"dat"_s);
    top->addWidget(m_dat);
    m_feriado = new QCheckBox(u"Feriado"_s, m_main);
    m_feriado->setObjectName(u"feriado"_s);
    top->addWidget(m_feriado);
    m_dia = new QLabel(m_main);
    m_dia->setObjectName(u"dia"_s);
    m_dia->setFrameShape(QFrame::Panel);
    m_dia->setMinimumWidth(140);
    top->addWidget(m_dia);
    top->addStretch(1);
    layout->addLayout(top);

    // Columns 0–2 are filled by fillGrid. Columns 3 and 4 have no header and are left empty here.
    // Column 5 receives the per-row status from the running job.
    m_grid = new QTableWidget(StartRows, 6, m_main);
    m_grid->setObjectName(u"Lanca"_s);
    m_grid->setHorizontalHeaderLabels({u"PROGR"_s, u"OFICIAL"_s, u"ARQUIVO TEXTO"_s, QString(), QString(), u"STATUS"_s});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);

    m_status = new QLabel(m_main);
    m_status->setObjectName(u"status"_s);
    layout->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    m_processar = new QPushButton(u"&Processar dia"_s, m_main);
    m_processar->setObjectName(u"Processar"_s);
    // Stays off until datExit sees more than the bare mask in the date field.
    m_processar->setEnabled(false);
    m_alocar = new QPushButton(u"&Alocar Programação"_s, m_main);
    m_alocar->setObjectName(u"Alocar"_s);
    m_layout = new QPushButton(u"&Exibir Layout Arquivo texto"_s, m_main);
    m_layout->setObjectName(u"Layout"_s);
    m_sair = new QPushButton(u"&Sair"_s, m_main);
    m_sair->setObjectName(u"Sair"_s);
    for (QPushButton* b : {m_processar, m_alocar, m_layout})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_sair);
    layout->addLayout(buttons);

    // Over the screen, hidden until asked for.
    m_layoutPanel = new QFrame(this);
    m_layoutPanel->setObjectName(u"painel_layout"_s);
    m_layoutPanel->setFrameShape(QFrame::Box);
    m_layoutPanel->setAutoFillBackground(true);
    auto* panel = new QVBoxLayout(m_layoutPanel);
    auto* caption = new QLabel(u"LAYOUT PADRÃO DO ARQUIVO TEXTO"_s, m_layoutPanel);
    caption->setAlignment(Qt::AlignCenter);
    panel->addWidget(caption);
    auto* text = new QPlainTextEdit(m_layoutPanel);
    text->setObjectName(u"layout_texto"_s);
    text->setReadOnly(true);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setPlainText(planning::scheduleLayoutText().join(u'\n'));
    panel->addWidget(text, 1);
    auto* ok = new QPushButton(u"&Ok"_s, m_layoutPanel);
    ok->setObjectName(u"LayoutOk"_s);
    panel->addWidget(ok, 0, Qt::AlignCenter);
    m_layoutPanel->hide();

    ui::installEnterNavigation(this);
    // Both the date and the holiday box feed the day type, so either change reruns datExit.
    connect(m_dat, &QLineEdit::editingFinished, this, &Tgerar_programacao::datExit);
    connect(m_feriado, &QCheckBox::clicked, this, &Tgerar_programacao::datExit);
    connect(m_processar, &QPushButton::clicked, this, &Tgerar_programacao::ProcessarClick);
    connect(m_alocar, &QPushButton::clicked, this, &Tgerar_programacao::AlocarClick);
    connect(m_layout, &QPushButton::clicked, this, &Tgerar_programacao::LayoutClick);
    connect(ok, &QPushButton::clicked, this, &Tgerar_programacao::LayoutOkClick);
    connect(m_sair, &QPushButton::clicked, this, &Tgerar_programacao::reject);
    // The first fill uses whatever day type m_dayType starts with, before any date is entered.
    fillGrid();
}

Tgerar_programacao::~Tgerar_programacao()
{
    if (m_job) {
        // Disconnected first so that no signal from the job reaches this dialog while it is being
        // destroyed.
        m_job->disconnect(this);
        m_job.reset();
    }
}

void Tgerar_programacao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag limits the check to the first show. Queuing the call lets FormActivate run only
    // after the dialog is visible.
    if (!m_opened) {
        m_opened = true;
        QMetaObject::invokeMethod(this, &Tgerar_programacao::FormActivate, Qt::QueuedConnection);
    }
}

void Tgerar_programacao::FormActivate()
{
    m_opened = true;
    try {
        if (planning::scheduleKeptBySibling(m_db)) {
            QMessageBox::warning(this, ui::kTitle, planning::msg::keptBySibling.toString());
            // The base reject is used here. The override would try to stop a job, and none can
            // exist at first show.
            QDialog::reject();
        }
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        QDialog::reject();
    }
}

void Tgerar_programacao::datExit()
{
    // Yields no date either when the field holds only the mask or when the text does not parse. In
    // both cases the weekday is cleared and m_dayType keeps its previous value, so the grid is
    // refilled with the old day type.
    const auto date = ui::showsOnlyMask(m_dat) ? std::nullopt : m_session.displayPattern().parseDate(m_dat->text());
    if (date) {
        m_dia->setText(Weekdays.at(date->dayOfWeek() - 1));
        m_dayType = planning::dayType(*date, m_feriado->isChecked());
    } else {
        m_dia->clear();
    }
    // Only checks that something was typed. ProcessarClick parses the date again and rejects
    // invalid text.
    m_processar->setEnabled(!ui::showsOnlyMask(m_dat) && !m_job);
    fillGrid();
}

void Tgerar_programacao::fillGrid()
{
    try {
        m_lines = planning::scheduleLines(m_db, m_dayType);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        // After a database error the grid shows only empty rows.
        m_lines.clear();
    }
    m_grid->clearContents();
    // clearContents keeps the row count, so the count is set explicitly. For example, 5 lines give
    // 17 rows and 20 lines give 20 rows.
    m_grid->setRowCount(std::max<int>(StartRows, int(m_lines.size())));
    for (int r = 0; r < m_lines.size(); ++r) {
        const auto& l = m_lines.at(r);
        m_grid->setItem(r, 0, new QTableWidgetItem(l.planningCode));
        m_grid->setItem(r, 1, new QTableWidgetItem(l.official));
        m_grid->setItem(r, 2, new QTableWidgetItem(l.file));
    }
}

void Tgerar_programacao::setInputsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_company, m_dat, m_feriado, m_alocar, m_layout, m_sair})
        w->setEnabled(enabled);
    // Processar is handled separately so that it stays off while the date field is empty, even
    // when the inputs are re-enabled.
    m_processar->setEnabled(enabled && !ui::showsOnlyMask(m_dat));
}

void Tgerar_programacao::ProcessarClick()
{
    // Only one import runs at a time.
    if (m_job)
        return;
    const auto date = m_session.displayPattern().parseDate(m_dat->text());
    if (!date) {
        QMessageBox::warning(this, ui::kTitle, u"\"%1\" não é uma data válida."_s.arg(m_dat->text()));
        m_dat->setFocus();
        return;
    }
    // The lines are refetched so the import uses the current rows. The copy captured below keeps
    // the worker from touching m_lines.
    fillGrid();
    const planning::ScheduleImport::Options options{m_session.integrationCompanyCode, m_session.companyName, *date,
                                                    m_feriado->isChecked()};
    const QList<planning::ScheduleLine> lines = m_lines;
    setInputsEnabled(false);
    // The worker opens its own Database from the recipe instead of using m_db, which belongs to
    // the GUI thread.
    m_job = std::make_unique<core::JobThread>([this, recipe = m_db.recipe(), options, lines](core::Feedback& feedback) {
        db::Database own(recipe);
        own.open();
        // This callback runs on the worker. It posts each row's status to the GUI thread, where
        // the row is selected and the text is written into column 5.
        const auto result = planning::ScheduleImport(own, options).run(lines, feedback, [this](int row, const QString& s) {
            QMetaObject::invokeMethod(
                this,
                [this, row, s] {
                    m_grid->selectRow(row);
                    m_grid->setItem(row, 5, new QTableWidgetItem(s));
                },
                Qt::QueuedConnection);
        });
        // After a cancel, focus returns to the date field.
        if (result.outcome == planning::ScheduleImport::Outcome::Cancelled)
            QMetaObject::invokeMethod(this, [this] { m_dat->setFocus(); }, Qt::QueuedConnection);
    });
    connect(m_job.get(), &core::JobThread::statusChanged, m_status, &QLabel::setText);
    connect(m_job.get(), &core::JobThread::messageRequested, this, [this](const QString& text) {
        // Only the import-done text is shown as information. Any other message is shown as an
        // error.
        if (text == planning::msg::importDone)
            QMessageBox::information(this, ui::kTitle, text);
        else
            QMessageBox::critical(this, ui::kTitle, text);
    });
    // "<Ok> para Reprocessar": a warning with OK and Cancel.
    connect(m_job.get(), &core::JobThread::questionAsked, this, [this](const QString& question) {
        const bool ok = QMessageBox::warning(this, ui::kTitle, question, QMessageBox::Ok | QMessageBox::Cancel)
                        == QMessageBox::Ok;
        // The answer is passed back only while the job is still held, since the box may close
        // after the job has been released.
        if (m_job)
            m_job->answer(ok);
    });
    connect(m_job.get(), &QThread::finished, this, &Tgerar_programacao::runEnded);
    m_job->start();
}

void Tgerar_programacao::runEnded()
{
    // Guards against a second call, because reject calls this directly and the finished signal may
    // also arrive.
    if (!m_job)
        return;
    // Row-status lambdas posted by the worker may still be pending after the thread finishes, so
    // they are flushed before the job is released.
    QCoreApplication::sendPostedEvents(this);   // the last row statuses
    // Returns the job's failure text. An empty string means the job did not fail.
    const QString failure = ui::release(m_job);
    setInputsEnabled(true);
    if (!failure.isEmpty())
        QMessageBox::critical(this, ui::kTitle, failure);
}

void Tgerar_programacao::AlocarClick()
{
    Tgerar_alocacao allocation(m_db, this);
    allocation.exec();
    // The grid shows the paths just stored.
    datExit();
}

void Tgerar_programacao::LayoutClick()
{
    // Disabling the main widget leaves only the panel's OK button usable. The panel is inset 40 px
    // horizontally and 30 px vertically from the dialog's edges.
    m_main->setEnabled(false);
    m_layoutPanel->setGeometry(rect().adjusted(40, 30, -40, -30));
    m_layoutPanel->show();
    m_layoutPanel->raise();
    m_layoutPanel->findChild<QPushButton*>(u"LayoutOk"_s)->setFocus();
}

void Tgerar_programacao::LayoutOkClick()
{
    m_layoutPanel->hide();
    m_main->setEnabled(true);
}

void Tgerar_programacao::reject()
{
    if (m_job) {
        // Stops the job and blocks until its thread ends, then calls runEnded directly. This
        // releases the job and shows any failure before the dialog closes, without waiting for the
        // queued finished signal.
        m_job->requestStop();
        m_job->wait();
        runEnded();
    }
    QDialog::reject();
}
