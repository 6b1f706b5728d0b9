/*
 * Drives the investigative analysis screen. The grid is built once from the stored criteria, one
 * row per criterion number. Its count column is refilled from stored counts whenever a date is
 * left or another company is chosen. Processar copies the period and criteria into a job that runs
 * on a JobThread with its own database connection. Progress, counts and messages come back through
 * queued calls and signals, and runEnded collects the thread and shows the messages. A non-null
 * m_job is what running means; reject, close and the destructor all check it.
 */
#include "ui/requests/trec_investigativo.h"

#include "investigation/messages.h"
#include "platform/core/job_thread.h"
#include "platform/db/database.h"
#include "platform/report/document.h"
#include "platform/report/preview_window.h"
#include "reports/tqr_investigativo.h"
#include "session/session.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Grid column indices; ColumnCount sizes the table, and Count (6) holds each criterion's number of
// cards.
enum Column { Ticked, Seq, Description, Direction, Quantity, Unit, Count, ColumnCount };

} // namespace

Trec_investigativo::Trec_investigativo(const RequestSetup& setup, const reports::ReportDefinition& report,
                                       QWidget* parent)
    : RequestScreen(setup, report, parent)
{
    m_dat1 = addDate(u"dat1"_s, u"Data Inicial:"_s);
    m_dat2 = addDate(u"dat2"_s, u"Data Final:"_s, true);
    // addDate watches both dates; eventFilter below takes their leaving.

    auto* group = new QGroupBox(u" Apuração "_s, this);
    auto* groupLayout = new QVBoxLayout(group);
    m_xg = new QTableWidget(0, ColumnCount, group);
    m_xg->setObjectName(u"xg"_s);
    m_xg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_xg->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_xg->setSelectionMode(QAbstractItemView::SingleSelection);
    m_xg->horizontalHeader()->setVisible(false);
    m_xg->horizontalHeader()->setSectionResizeMode(Description, QHeaderView::Stretch);
    m_xg->verticalHeader()->setVisible(false);
    m_xg->setMinimumSize(620, 380);
    groupLayout->addWidget(m_xg);
    body()->addWidget(group);
    connect(m_xg, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { xgDblClick(row); });

    m_status1 = new QProgressBar(this);
    m_status1->setObjectName(u"status1"_s);
    m_status2 = new QProgressBar(this);
    m_status2->setObjectName(u"status2"_s);
    body()->addWidget(m_status1);
    body()->addWidget(m_status2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_processar = new QPushButton(u"&Processar"_s, this);
    m_processar->setObjectName(u"Processar"_s);
    m_sair = new QPushButton(u"&Sair"_s, this);
    m_sair->setObjectName(u"Sair"_s);
    buttons->addWidget(m_processar);
    buttons->addWidget(m_sair);
    body()->addLayout(buttons);
    connect(m_processar, &QPushButton::clicked, this, &Trec_investigativo::ProcessarClick);
    connect(m_sair, &QPushButton::clicked, this, &Trec_investigativo::reject);
    // Another company shows that company's counts of the same period.
    connect(todas_empresas(), &CompanyChooser::chosen, this, &Trec_investigativo::dat1Exit);

    // Not a plain report request: no "&Visualizar"/"&Imprimir", the filter
    // group holds only the dates.
    ui::installEnterNavigation(this);
    // Processar stays off until dat1Exit has read a valid period from both dates.
    m_processar->setEnabled(false);
    loadGrid();
    m_dat1->setFocus();
}

Trec_investigativo::~Trec_investigativo()
{
    if (m_job) {
        // Disconnecting first keeps the finished and progress slots from reaching a screen being
        // destroyed. Waiting keeps the worker, whose callbacks point at this screen, from
        // outliving it.
        m_job->disconnect(this);
        m_job->wait();
    }
}

void Trec_investigativo::loadGrid()
{
    try {
        m_criteria = registers::Criterion::loadAll(setup().db);
    } catch (const db::Error& e) {
        // After a failed load the grid is still built with every row, blank where no criterion was
        // loaded.
        QMessageBox::critical(this, ui::kTitle, e.text());
    }
    m_xg->setRowCount(investigation::CriteriaCount);
    // Every cell gets an item, so item() for any row in range is never null; setCount and
    // xgDblClick rely on that.
    for (int row = 0; row < investigation::CriteriaCount; ++row)
        for (int c = 0; c < ColumnCount; ++c)
            m_xg->setItem(row, c, new QTableWidgetItem);
    for (const registers::Criterion& k : std::as_const(m_criteria)) {
        // A criterion numbered outside 1..CriteriaCount has no row and is skipped.
        if (k.seq < 1 || k.seq > investigation::CriteriaCount)
            continue;
        const QStringList cells = investigation::gridRow(k, 0);
        const int row = k.seq - 1;
        QTableWidgetItem* tick = m_xg->item(row, Ticked);
        // The "." text is made invisible by the transparent brush. It is the marker that
        // xgDblClick tests, while the icon is what the user sees.
        tick->setText(k.used ? u"."_s : QString());
        tick->setForeground(Qt::transparent);
        tick->setIcon(style()->standardIcon(k.used ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton));
        // The grid row has the tick where the printed row has "S"/"N".
        m_xg->item(row, Seq)->setText(cells.at(0));
        // From Description on, the cell index equals the column index, so cells must have at least
        // ColumnCount entries.
        for (int c = Description; c < ColumnCount; ++c)
            m_xg->item(row, c)->setText(cells.at(c));
    }
    m_xg->resizeColumnsToContents();
    zeroCounts();
}

QString Trec_investigativo::count(int seq) const
{
    // A seq outside the grid gives no item and so an empty string.
    const QTableWidgetItem* item = m_xg->item(seq - 1, Count);
    return item ? item->text() : QString();
}

void Trec_investigativo::setCount(int seq, int count)
{
    if (seq < 1 || seq > investigation::CriteriaCount)
        return;
    // m_counts is indexed by seq itself, not seq - 1.
    m_counts[seq] = count;
    m_xg->item(seq - 1, Count)->setText(QString::number(count));
}

void Trec_investigativo::zeroCounts()
{
    for (int seq = 1; seq <= investigation::CriteriaCount; ++seq)
        setCount(seq, 0);
}

std::optional<investigation::Period> Trec_investigativo::period(bool tell)
{
    try {
        const reports::RequestValues v = values();
        const QDate from = v.date(u"dat1"_s, setup().session);
        const QDate to = v.date(u"dat2"_s, setup().session);
        // An invalid date returns nullopt with no message, even when tell is set; only a
        // RequestError is shown.
        if (!from.isValid() || !to.isValid())
            return std::nullopt;
        return investigation::Period{setup().session.companyCode, from, to};
    } catch (const reports::RequestError& e) {
        if (tell)
            QMessageBox::critical(this, ui::kTitle, e.message());
        return std::nullopt;
    }
}

void Trec_investigativo::dat1Exit()
{
    // During a run, leaving a date changes nothing, so the worker's counts are not overwritten.
    if (running())
        return;
    // Disabling first means every early return below leaves Processar off.
    m_processar->setEnabled(false);
    if (ui::showsOnlyMask(m_dat1) || ui::showsOnlyMask(m_dat2))
        return;
    const auto p = period(true);
    if (!p)
        return;
    m_processar->setEnabled(true);
    // Zeroing before the reload means a failed reload shows zeros, not the previous period's
    // counts.
    zeroCounts();
    try {
        const investigation::Counts counts = investigation::reloadCounts(setup().db, *p);
        for (int seq = 1; seq <= investigation::CriteriaCount; ++seq)
            setCount(seq, counts[seq]);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
    }
}

void Trec_investigativo::ProcessarClick()
{
    if (running())
        return;
    const auto p = period(true);
    if (!p)
        return;
    // Counts and messages are cleared and the inputs locked before the thread exists, so nothing
    // of an earlier run mixes in.
    zeroCounts();
    m_messages.clear();
    setRunning(true);
    // The worker lambda captures job by value, so this local may end with the method while the
    // copy runs.
    investigation::Investigation job(*p, m_criteria);
    // Reports come from the worker; the screen outlives it (closing waits).
    job.onStep([this](int value, int maximum) {
        // These callbacks run on the worker thread. The queued call carries the values to the
        // screen's thread before any widget is touched.
        QMetaObject::invokeMethod(this, [this, value, maximum] {
            // A maximum of 0 would put the bar in busy mode; raising it to 1 keeps a plain 0..1
            // bar.
            m_status2->setMaximum(std::max(maximum, 1));
            m_status2->setValue(value);
        }, Qt::QueuedConnection);
    });
    job.onCounted([this](int seq, int count) {
        QMetaObject::invokeMethod(this, [this, seq, count] { setCount(seq, count); }, Qt::QueuedConnection);
    });
    m_job = std::make_unique<core::JobThread>([job, recipe = setup().db.recipe()](core::Feedback& feedback) {
        // Only the connection recipe crosses threads; the worker opens and closes its own
        // database, never the screen's.
        db::Database own(recipe);
        job.run(own, feedback);
    });
    connect(m_job.get(), &core::JobThread::progressed, this, [this](int value, int maximum) {
        m_status1->setMaximum(std::max(maximum, 1));
        m_status1->setValue(value);
    });
    connect(m_job.get(), &core::JobThread::messageRequested, this, [this](const QString& text) { m_messages << text; });
    // finished is emitted from the worker thread. With this screen as context, runEnded runs on
    // the screen's thread.
    connect(m_job.get(), &QThread::finished, this, &Trec_investigativo::runEnded);
    m_job->start();
}

void Trec_investigativo::runEnded()
{
    if (!m_job)
        return;
    // Waiting before reading failure and resetting ensures the thread has fully stopped. The reset
    // makes running() false before the inputs are unlocked.
    m_job->wait();
    const QString failure = m_job->failure();
    m_job.reset();
    setRunning(false);
    if (!failure.isEmpty())
        m_messages << failure;
    // The list is emptied before the modal boxes open, so the next run starts with no leftover
    // messages.
    const QStringList messages = std::exchange(m_messages, {});
    for (const QString& text : messages) {
        // Only the exact completion text is shown as information; everything else, including a
        // thread failure, is shown as critical.
        if (text == investigation::msg::done)
            QMessageBox::information(this, ui::kTitle, text);
        else
            QMessageBox::critical(this, ui::kTitle, text);
    }
}

void Trec_investigativo::setRunning(bool running)
{
    // The company chooser is locked as well, since choosing a company reloads the counts.
    for (QWidget* w : std::initializer_list<QWidget*>{m_dat1, m_dat2, todas_empresas(), m_xg, m_processar, m_sair})
        w->setEnabled(!running);
    if (!running) {
        // The first bar is filled at the end, whatever the last progress report was.
        m_status1->setValue(m_status1->maximum());
        // Processar comes back according to whether both dates are filled, not whether they form a
        // valid period.
        m_processar->setEnabled(!ui::showsOnlyMask(m_dat1) && !ui::showsOnlyMask(m_dat2));
    }
}

void Trec_investigativo::xgDblClick(int row)
{
    if (running() || row < 0 || row >= investigation::CriteriaCount)
        return;
    const QTableWidgetItem* tick = m_xg->item(row, Ticked);
    // Only a ticked criterion whose count is not the text "0" opens a preview.
    if (!tick || tick->text() != u"." || count(row + 1) == u"0")
        return;
    reports::RequestValues v = values();
    // The request gets the criterion number under "xg", so the report covers that criterion only.
    v.set(u"xg"_s, QString::number(row + 1));
    try {
        const reports::ReportContext context{setup().db, setup().session, setup().lineCache};
        report::Document document(reports::trecInvestigativo(context, v));
        report::PreviewWindow window(std::move(document), this);
        // The preview is modal; the screen waits here until it closes.
        window.exec();
    } catch (const reports::RequestError& e) {
        QMessageBox::information(this, ui::kTitle, e.message());
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
    }
}

bool Trec_investigativo::eventFilter(QObject* watched, QEvent* event)
{
    // A box or another window taking the focus is not leaving the field.
    if (event->type() == QEvent::FocusOut && (watched == m_dat1 || watched == m_dat2)) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        // Any other reason, such as tabbing or clicking another field, counts as leaving and
        // reloads the counts.
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            dat1Exit();
    }
    // The event is passed on, never consumed, so the field still loses focus.
    return QDialog::eventFilter(watched, event);
}

void Trec_investigativo::reject()
{
    // While a run goes, Escape and Sair do nothing.
    if (running())
        return;
    RequestScreen::reject();
}

void Trec_investigativo::closeEvent(QCloseEvent* event)
{
    if (running()) {
        // Ignoring the event keeps the window open until runEnded has cleared the job.
        event->ignore();
        return;
    }
    RequestScreen::closeEvent(event);
}
