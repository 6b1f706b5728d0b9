/*
 * Lists the lines of LINHAS and, on a double click, computes the chosen line's passenger targets
 * from the session's schedule folder into three day-type tabs, each with a 24-row hour table and a
 * service table. Moving to another row or re-sorting clears the tables and disables both report
 * buttons, so Visualizar and Imprimir only act on targets computed for the row shown. Both report
 * buttons first store m_targets in the database through storeTargets, then build Tqr_metas for the
 * day of the current tab. A db::Error is shown in a critical box and the dialog stays open.
 */
#include "ui/registers/tcon_metas.h"

#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/preview_window.h"
#include "reports/tqr_metas.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "ui/widgets/message_titles.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Minimum row count of each service table: compute grows a table when a day has more services, and
// clearTables shrinks it back to this.
constexpr int ServiceRows = 24;

// The consult's boxes: one per file that cannot be read.
class Boxes : public core::SilentFeedback {
public:
    explicit Boxes(QWidget* owner) : m_owner(owner) {}
    // Each message that computeLineTargets reports becomes its own warning box over the dialog,
    // and the computation goes on.
    void message(const QString& text) override { QMessageBox::warning(m_owner, ui::kTitle, text); }

private:
    QWidget* m_owner;
};

// Zero is left blank rather than shown as "0", so hours and services without trips stay empty;
// e.g. n = 0 gives an empty cell, n = 12 gives "12".
void setCount(QTableWidget* t, int row, int column, qint64 n)
{
    t->setItem(row, column, new QTableWidgetItem(n ? QString::number(n) : QString()));
}

// Four consecutive columns from first: trips and passengers of direction 1, then of direction 2;
// hour tables start at column 1 after the band label, service tables at column 2 after service and
// band.
void fillCounts(QTableWidget* t, int row, int first, const planning::TripCounts& c)
{
    setCount(t, row, first, c.trips1);
    setCount(t, row, first + 1, c.passengers1);
    setCount(t, row, first + 2, c.trips2);
    setCount(t, row, first + 3, c.passengers2);
}

} // namespace

Tcon_metas::Tcon_metas(db::Database& database, session::Session& session, QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    setObjectName(u"Tcon_metas"_s);
    setWindowTitle(u"Metas de Passageiros por Linha e Faixa Horária"_s);
    resize(1000, 700);
    auto* layout = new QVBoxLayout(this);

    auto* linesBox = new QGroupBox(u" Linhas "_s, this);
    auto* lb = new QVBoxLayout(linesBox);
    // Column 0 holds L_CODM, which compute reads back as the line id, so it must stay the first
    // column.
    m_lines = new QTableWidget(0, 4, linesBox);
    m_lines->setObjectName(u"linhas"_s);
    m_lines->setHorizontalHeaderLabels({u"ID"_s, u"Nº OFICIAL"_s, u"DESCRIÇÃO"_s, u"TIPO"_s});
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lines->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lines->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    lb->addWidget(m_lines);
    layout->addWidget(linesBox, 1);

    m_tabs = new QTabWidget(this);
    const QStringList captions{u"Dias úteis"_s, u"Sábados"_s, u"Domingos"_s};
    for (int d = 0; d < 3; ++d) {
        auto* page = new QWidget(m_tabs);
        auto* row = new QHBoxLayout(page);
        // One row per hour band: the "HH:00" label in column 0, counts in columns 1 to 4.
        m_hourly[d] = new QTableWidget(24, 5, page);
        m_hourly[d]->setObjectName(u"horas_%1"_s.arg(d));
        m_hourly[d]->setHorizontalHeaderLabels(
            {u"FAIXA HORÁRIA"_s, u"IDA\nVIA"_s, u"IDA\nPASSAG"_s, u"VOLTA\nVIA"_s, u"VOLTA\nPASSAG"_s});
        m_services[d] = new QTableWidget(ServiceRows, 6, page);
        m_services[d]->setObjectName(u"servicos_%1"_s.arg(d));
        m_services[d]->setHorizontalHeaderLabels(
            {u"SERV"_s, u"FAIXA"_s, u"IDA\nVIA"_s, u"IDA\nPASSAG"_s, u"VOLTA\nVIA"_s, u"VOLTA\nPASSAG"_s});
        for (QTableWidget* t : {m_hourly[d], m_services[d]}) {
            t->setEditTriggers(QAbstractItemView::NoEditTriggers);
            t->verticalHeader()->hide();
            row->addWidget(t);
        }
        m_tabs->addTab(page, captions.at(d));
    }
    layout->addWidget(m_tabs, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_visualizar = new QPushButton(u"&Visualizar"_s, this);
    m_visualizar->setObjectName(u"visualizar"_s);
    m_imprimir = new QPushButton(u"&Imprimir"_s, this);
    m_imprimir->setObjectName(u"Imprimir"_s);
    auto* ok = new QPushButton(u"&Ok"_s, this);
    ok->setObjectName(u"Ok"_s);
    for (QPushButton* b : {m_visualizar, m_imprimir, ok})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(m_lines, &QTableWidget::cellDoubleClicked, this, [this] { compute(); });
    // The third argument is the previous row, so moving between columns of the same row keeps the
    // computed tables.
    connect(m_lines, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            clearTables();
    });
    connect(m_lines->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tcon_metas::tituloClick);
    connect(m_visualizar, &QPushButton::clicked, this, &Tcon_metas::visualizarClick);
    connect(m_imprimir, &QPushButton::clicked, this, &Tcon_metas::ImprimirClick);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Starts sorted by column 1, the official number; clearTables then writes the hour labels and
    // disables the report buttons.
    loadLines(1);
    clearTables();
}

void Tcon_metas::loadLines(int sortColumn)
{
    // The clicked header section indexes this list, so the four header columns must keep this
    // order; L_CODM as second key fixes the order of ties.
    static const QStringList columns{u"L_CODM"_s, u"L_DESC2"_s, u"L_DESC1"_s, u"L_TIPO"_s};
    // With signals blocked, emptying the table and setting the current cell do not reach the
    // currentCellChanged handler; each caller clears the tables itself.
    const QSignalBlocker block(m_lines);
    m_lines->setRowCount(0);
    try {
        // The order column comes from the fixed list above.
        auto q = m_db.prepare(u"SELECT L_CODM, L_DESC2, L_DESC1, L_TIPO FROM LINHAS WHERE L_CODM > 0 ORDER BY "_s
                              + columns.at(sortColumn) + u", L_CODM"_s);
        q.exec();
        while (q.next()) {
            const int r = m_lines->rowCount();
            m_lines->insertRow(r);
            m_lines->setItem(r, 0, new QTableWidgetItem(QString::number(q.integer(u"L_CODM"_s))));
            m_lines->setItem(r, 1, new QTableWidgetItem(q.text(u"L_DESC2"_s)));
            m_lines->setItem(r, 2, new QTableWidgetItem(q.text(u"L_DESC1"_s)));
            m_lines->setItem(r, 3, new QTableWidgetItem(q.text(u"L_TIPO"_s)));
        }
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
    }
    // Puts the cursor on the first line so compute has a current row; with no lines compute
    // returns at once.
    if (m_lines->rowCount() > 0)
        m_lines->setCurrentCell(0, 0);
}

// Resorting moves the cursor back to the first line, so targets of the previous row are dropped.
void Tcon_metas::tituloClick(int column)
{
    loadLines(column);
    clearTables();
}

void Tcon_metas::clearTables()
{
    for (int d = 0; d < 3; ++d) {
        // clearContents also removes the hour labels, so they are written again; e.g. h = 7 gives
        // "07:00".
        m_hourly[d]->clearContents();
        for (int h = 0; h < 24; ++h)
            m_hourly[d]->setItem(h, 0, new QTableWidgetItem(u"%1:00"_s.arg(h, 2, 10, QChar(u'0'))));
        m_services[d]->clearContents();
        m_services[d]->setRowCount(ServiceRows);
    }
    m_targets = {};
    m_visualizar->setEnabled(false);
    m_imprimir->setEnabled(false);
}

void Tcon_metas::compute()
{
    const int row = m_lines->currentRow();
    if (row < 0)
        return;
    // Clearing first means a failed computation leaves empty tables and disabled buttons.
    clearTables();
    Boxes boxes(this);
    try {
        // The line id is read from column 0 of the current row, and the file list comes from the
        // session's schedule folder.
        m_targets = planning::computeLineTargets(m_db, m_lines->item(row, 0)->text().toLongLong(),
                                                 planning::scheduleFolderFiles(m_session.scheduleFolder), boxes);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        return;
    }
    for (int d = 0; d < 3; ++d) {
        const planning::DayTargets& day = m_targets.days[d];
        for (int h = 0; h < 24; ++h)
            fillCounts(m_hourly[d], h, 1, day.hours[h]);
        // e.g. a day with 30 services gets 30 rows; a day with 10 keeps 24 rows, and rows 10 to 23
        // stay empty.
        m_services[d]->setRowCount(std::max<int>(ServiceRows, int(day.services.size())));
        for (int r = 0; r < day.services.size(); ++r) {
            m_services[d]->setItem(r, 0, new QTableWidgetItem(day.services.at(r).service));
            m_services[d]->setItem(r, 1, new QTableWidgetItem(day.services.at(r).band));
            fillCounts(m_services[d], r, 2, day.services.at(r).counts);
        }
    }
    m_visualizar->setEnabled(true);
    m_imprimir->setEnabled(true);
}

// Writes m_targets to the database for the report to read; on failure the error is shown and false
// stops the caller from building a report.
bool Tcon_metas::fillScratch()
{
    try {
        planning::storeTargets(m_db, m_targets);
        return true;
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        return false;
    }
}

void Tcon_metas::visualizarClick()
{
    if (!fillScratch())
        return;
    const session::LineCache cache;
    // The current tab (0 weekdays, 1 Saturdays, 2 Sundays) picks the day code, so the report
    // follows the tab on screen.
    const QChar day = QChar(planning::kTargetDays[size_t(m_tabs->currentIndex())]);
    try {
        report::PreviewWindow window(report::Document(reports::Tqr_metas({m_db, m_session, cache})
                                                          .build(day, m_targets.official, m_targets.description)),
                                     this);
        // Modal preview; returns when the window closes.
        window.exec();
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
    }
}

void Tcon_metas::ImprimirClick()
{
    if (!fillScratch())
        return;
    const session::LineCache cache;
    const QChar day = QChar(planning::kTargetDays[size_t(m_tabs->currentIndex())]);
    try {
        // As in visualizarClick, but sent to the print dialog; its result is not used.
        report::printWithDialog(report::Document(reports::Tqr_metas({m_db, m_session, cache})
                                                     .build(day, m_targets.official, m_targets.description)),
                                this);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
    }
}
