/*
 * Two dialogs that read trip-guide data. Tcon_caixa lists the integration company's cash guides
 * between two dates. The current guide row fills the exchanges grid and the revenue page, which
 * holds section rows plus passenger and value totals; m_list holds the loaded guides, and grid
 * rows index into it. Tcon_log lists the change log, filtered by user, change date and guide date,
 * and loads its user list on first show. In both dialogs, clicking a column title reloads the list
 * in that column's order and marks the title red.
 */
#include "ui/registers/tcon_caixa.h"

#include "guides/messages.h"
#include "platform/db/database.h"
#include "session/session.h"
#include "ui/registers/revenue_page.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/grid_table.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ui::kTitle;

namespace {

// The clicked title stands out; the others return to the normal colour.
void highlight(QTableWidget* t, int column)
{
    // Passing -1 resets every title; columns without a header item are skipped.
    for (int c = 0; c < t->columnCount(); ++c)
        if (QTableWidgetItem* title = t->horizontalHeaderItem(c))
            title->setForeground(c == column ? QBrush(Qt::red) : QBrush());
}

} // namespace

Tcon_caixa::Tcon_caixa(db::Database& database, session::Session& session, const QStringList& companies,
                       QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    setObjectName(u"Tcon_caixa"_s);
    setWindowTitle(guides::msg::cashCaption.toString());
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    m_companies = new CompanyChooser(database, session, companies, this);
    layout->addWidget(m_companies);
    auto* filter = new QGroupBox(u" Filtro "_s, this);
    auto* fl = new QHBoxLayout(filter);
    m_dat1 = ui::dateField(filter, u"dat1"_s);
    m_dat2 = ui::dateField(filter, u"dat2"_s);
    fl->addWidget(new QLabel(u"Data Inicial"_s, filter));
    fl->addWidget(m_dat1);
    fl->addWidget(new QLabel(u"Data Final"_s, filter));
    fl->addWidget(m_dat2);
    fl->addStretch(1);
    layout->addWidget(filter);
    auto* lists = new QHBoxLayout;
    auto* guidesBox = new QGroupBox(u" Guias de Viagem "_s, this);
    auto* gl = new QVBoxLayout(guidesBox);
    m_consulta = ui::gridTable(guidesBox, u"consulta"_s, {u"TURNO"_s, u"Nº GUIA"_s, u"LINHA"_s, u"VEICULO"_s});
    gl->addWidget(m_consulta);
    lists->addWidget(guidesBox, 1);
    auto* right = new QVBoxLayout;
    auto* exchangesBox = new QGroupBox(u" Trocas"_s, this);
    auto* el = new QVBoxLayout(exchangesBox);
    m_exchanges = ui::gridTable(exchangesBox, u"DBGrid1"_s,
                        {u"LINHA"_s, u"VEÍCULO"_s, u"INICIO"_s, u"FINAL"_s, u"CARGA"_s, u"PASSAG"_s, u"VIAG"_s,
                         u"MOTORISTA"_s, u"COBRADOR"_s});
    el->addWidget(m_exchanges);
    right->addWidget(exchangesBox, 1);
    auto* pages = new QTabWidget(this);
    // The page's grid and its two total fields are kept, so selectGuide can fill them.
    const RevenuePage revenue = addRevenuePage(pages, {u"SEÇÃO"_s, u"DESCRIÇÃO"_s, u"QUANT"_s, u"VALOR"_s});
    m_revenue = revenue.grid;
    m_tPas = revenue.passengers;
    m_tVlr = revenue.value;
    right->addWidget(pages, 1);
    lists->addLayout(right, 2);
    layout->addLayout(lists, 1);

    // A new company choice empties the guide list, both detail grids, the totals and the dates, so
    // no guide from the earlier choice stays on screen.
    connect(m_companies, &CompanyChooser::chosen, this, [this] {
        m_list.clear();
        ui::fillGrid(m_consulta, {});
        selectGuide(-1);
        m_dat1->clear();
        m_dat2->clear();
        m_dat1->setFocus();
    });
    // Both date fields lead to dat1Exit; refresh loads nothing until both dates parse.
    for (QLineEdit* e : {m_dat1, m_dat2})
        connect(e, &QLineEdit::editingFinished, this, &Tcon_caixa::dat1Exit);
    connect(m_consulta->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tcon_caixa::titleClick);
    // Only the row is used; a row of -1, meaning no current cell, clears the detail grids.
    connect(m_consulta, &QTableWidget::currentCellChanged, this, [this](int row) { selectGuide(row); });
    resize(900, 520);
}

void Tcon_caixa::dat1Exit()
{
    // Leaving either date resets the order to Shift and removes any title highlight.
    m_order = guides::CashGuides::Order::Shift;
    highlight(m_consulta, -1);
    refresh();
}

void Tcon_caixa::titleClick(int column)
{
    // The column index is taken as the Order value, so grid columns and Order values must stay in
    // the same sequence.
    m_order = guides::CashGuides::Order(column);
    refresh();
    highlight(m_consulta, column);
}

void Tcon_caixa::refresh()
{
    const auto from = m_session.displayPattern().parseDate(m_dat1->text());
    const auto to = m_session.displayPattern().parseDate(m_dat2->text());
    // With either date empty or invalid, the grid keeps what it showed.
    if (!from || !to)
        return;
    try {
        m_list = guides::CashGuides(m_db, m_session.integrationCompanyCode).list(*from, *to, m_order);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
        return;
    }
    QList<QStringList> rows;
    for (const auto& g : m_list)
        rows << QStringList{QString::number(g.shift), QString::number(g.number), g.line, g.vehicle};
    ui::fillGrid(m_consulta, rows);
    // The first guide becomes current so that its details show at once.
    if (!m_list.empty())
        m_consulta->setCurrentCell(0, 0);
    selectGuide(m_list.empty() ? -1 : 0);
}

void Tcon_caixa::selectGuide(int row)
{
    QList<QStringList> exchanges, sections;
    guides::CashGuides::Revenue revenue;
    // A row out of range, including -1, leaves the revenue default, which empties both grids and
    // resets the totals.
    if (row >= 0 && row < int(m_list.size())) {
        try {
            guides::CashGuides cash(m_db, m_session.integrationCompanyCode);
            for (const auto& e : cash.exchanges(m_list[row].number))
                exchanges << QStringList{e.line,         e.vehicle, e.start, e.end, e.worked, QString::number(e.passengers),
                                         QString::number(e.trips), e.driver, e.conductor};
            // If the revenue read fails after the exchanges were read, those exchanges still show
            // beside empty revenue.
            revenue = cash.revenue(m_list[row].number);
        } catch (const db::Error& e) {
            QMessageBox::critical(this, kTitle, e.text());
        }
    }
    for (const auto& s : revenue.sections)
        sections << QStringList{QString::number(s.section), s.description, QString::number(s.quantity),
                                s.value.format(u"#,##0.00")};
    ui::fillGrid(m_exchanges, exchanges);
    ui::fillGrid(m_revenue, sections);
    m_tPas->setText(QString::number(revenue.totalQuantity));
    // Negative totals appear in parentheses.
    m_tVlr->setText(revenue.totalValue.format(u",0.00;(,0.00)"));
}

void Tcon_caixa::reject()
{
    // Emptied before closing, so the next time it is shown no earlier guides remain.
    m_list.clear();
    ui::fillGrid(m_consulta, {});
    selectGuide(-1);
    QDialog::reject();
}

// ---- the change log ----

Tcon_log::Tcon_log(db::Database& database, session::Session& session, QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    // Tcon_log is a modal log viewer. Any change to the user or to either date reloads the list in
    // user order.
    setObjectName(u"Tcon_log"_s);
    setWindowTitle(guides::msg::logCaption.toString());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* filter = new QGroupBox(u" Filtro "_s, this);
    auto* fl = new QHBoxLayout(filter);
    m_usuarios = new QComboBox(filter);
    m_usuarios->setObjectName(u"usuarios"_s);
    m_dat1 = ui::dateField(filter, u"dat1"_s);
    m_dat2 = ui::dateField(filter, u"dat2"_s);
    fl->addWidget(new QLabel(u"Usuário:"_s, filter));
    fl->addWidget(m_usuarios);
    fl->addWidget(new QLabel(u"Data de Alteração:"_s, filter));
    fl->addWidget(m_dat1);
    fl->addWidget(new QLabel(u"Data da Viagem (guia):"_s, filter));
    fl->addWidget(m_dat2);
    fl->addStretch(1);
    layout->addWidget(filter);
    m_grid = ui::gridTable(this, u"DBGrid1"_s,
                   {u"USUÁRIO"_s, u"ALTERADO EM"_s, u"ALTERADO EM"_s, u"VEÍCULO"_s, u"DATA DA GUIA"_s,
                    u"HORA DA GUIA"_s, u"PASSAG ANT"_s, u"PASSAG ATUAL"_s});
    layout->addWidget(m_grid, 1);
    connect(m_usuarios, &QComboBox::activated, this, &Tcon_log::refresh);
    for (QLineEdit* e : {m_dat1, m_dat2})
        connect(e, &QLineEdit::editingFinished, this, &Tcon_log::refresh);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tcon_log::titleClick);
    resize(820, 480);
}

void Tcon_log::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormActivate sets m_opened, so the user list is read only on the first show.
    if (!m_opened)
        FormActivate();
}

void Tcon_log::FormActivate()
{
    m_opened = true;
    try {
        m_usuarios->clear();
        m_usuarios->addItems(guides::ChangeLog(m_db).users());
        // No user is current at first, so the first list is not filtered by user.
        m_usuarios->setCurrentIndex(-1);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
        // On error the grid is not loaded.
        return;
    }
    refresh();
}

void Tcon_log::refresh()
{
    // Each filter change returns to user order and clears the title highlight.
    highlight(m_grid, -1);
    list(guides::ChangeLog::Order::User);
}

void Tcon_log::titleClick(int column)
{
    if (column >= 6)
        return;   // the passenger columns give no order
    // Columns 0 to 5 are taken as Order values directly.
    list(guides::ChangeLog::Order(column));
    highlight(m_grid, column);
}

void Tcon_log::list(guides::ChangeLog::Order order)
{
    // Both index -1 and index 0 give an empty user name.
    const QString user = m_usuarios->currentIndex() > 0 ? m_usuarios->currentText() : QString();
    // An empty or invalid date becomes a null QDate, which is how list() receives an unset filter.
    const QDate changedOn = m_session.displayPattern().parseDate(m_dat1->text()).value_or(QDate());
    const QDate guideDate = m_session.displayPattern().parseDate(m_dat2->text()).value_or(QDate());
    QList<QStringList> rows;
    try {
        for (const auto& e : guides::ChangeLog(m_db).list(user, changedOn, guideDate, order))
            rows << QStringList{e.user,
                                m_session.displayPattern().format(e.changedOn),
                                e.time,
                                e.vehicle,
                                m_session.displayPattern().format(e.guideDate),
                                e.hour,
                                QString::number(e.before),
                                QString::number(e.after)};
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
        return;
    }
    // On error the grid keeps its earlier rows, because it is filled only after the whole read
    // succeeds.
    ui::fillGrid(m_grid, rows);
}
