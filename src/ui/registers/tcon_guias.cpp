/*
 * Drives the ticketing-guides console: the filter fields produce a guide list through
 * TicketGuides, and the current guide's trips, revenue and time-outs are loaded into the browse
 * grids. Data runs from dat1Exit into m_list, from selectGuide into m_details, and from
 * showDetails onto the grids. Alterar builds a GuidePanel from m_details; typed cells and row
 * buttons change only the panel, showPanel redraws the edit grids from it, and Confirmar writes it
 * through the writer() connection, which is opened on first use, before relisting. Dividir and
 * Excluir also write through writer() and then relist. FormActivate runs on every show and has to
 * succeed first, because listing and loading details both need m_guides.
 */
#include "ui/registers/tcon_guias.h"

#include "guides/messages.h"
#include "platform/db/database.h"
#include "session/session.h"
#include "ui/registers/revenue_page.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/grid_table.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"

#include <QAction>
#include <QKeyEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ui::kTitle;
using Column = guides::GuidePanel::TripColumn;

namespace {

// Day, month and four-digit year with slashes; the guide list and the time-out grid both use this
// form.
QString dateText(const QDate& d)
{
    return d.toString(u"dd/MM/yyyy"_s);
}

// Grid columns of the panel's trips and the panel's own columns.
constexpr int kTempo = 6;
// The panel's column under a column of the trips grid (Nº and TEMPO are not typed).
Column tripColumn(int gridColumn)
{
    // There is one entry per trips-grid column, so gridColumn must be 0 to 9. tripCellEdited never
    // passes 0 (Nº) or kTempo, so the panel only gets the entries at 1 to 5 and 7 to 9. Column 7
    // (S/SENT) gives Direction, and 8 and 9 give Passengers and Free.
    static const Column columns[] = {Column::Line,      Column::Line,      Column::Driver,    Column::Conductor,
                                     Column::Departure, Column::Arrival,   Column::Line,      Column::Direction,
                                     Column::Passengers, Column::Free};
    return columns[gridColumn];
}

} // namespace

Tcon_guias::Tcon_guias(db::Database& database, session::Session& session, const QStringList& companies,
                       QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    setObjectName(u"Tcon_guias"_s);
    setWindowTitle(guides::msg::consoleCaption.toString());
    // The dialog is non-modal, so the caller keeps running while it is open, and reject() only
    // hides it.
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);

    // Everything in m_browse is disabled as one while the edit panel is open, so the guide list
    // cannot change under a GuidePanel.
    m_browse = new QWidget(this);
    auto* bl = new QVBoxLayout(m_browse);
    bl->setContentsMargins(0, 0, 0, 0);
    m_companies = new CompanyChooser(database, session, companies, m_browse);
    bl->addWidget(m_companies);
    auto* filter = new QGroupBox(u" Filtro "_s, m_browse);
    auto* fl = new QGridLayout(filter);
    m_dat1 = ui::dateField(filter, u"dat1"_s);
    m_dat2 = ui::dateField(filter, u"dat2"_s);
    m_car1 = new QLineEdit(filter);
    m_car1->setObjectName(u"car1"_s);
    m_car2 = new QLineEdit(filter);
    m_car2->setObjectName(u"car2"_s);
    // The vehicle bounds are free text of up to 10 characters and go into the filter as typed.
    for (QLineEdit* e : {m_car1, m_car2})
        e->setMaxLength(10);
    m_lins = new QComboBox(filter);
    m_lins->setObjectName(u"lins"_s);
    // The closed combo stays narrow, while its drop-down list is wide enough for long line labels.
    m_lins->setFixedWidth(254);
    m_lins->view()->setMinimumWidth(500);
    fl->addWidget(new QLabel(u"Data:"_s, filter), 0, 0);
    fl->addWidget(m_dat1, 0, 1);
    fl->addWidget(new QLabel(u"até"_s, filter), 0, 2);
    fl->addWidget(m_dat2, 0, 3);
    fl->addWidget(new QLabel(u"Veículo:"_s, filter), 1, 0);
    fl->addWidget(m_car1, 1, 1);
    fl->addWidget(new QLabel(u"até"_s, filter), 1, 2);
    fl->addWidget(m_car2, 1, 3);
    fl->addWidget(new QLabel(u"Linha:"_s, filter), 2, 0);
    fl->addWidget(m_lins, 2, 1, 1, 3);
    bl->addWidget(filter);

    auto* lists = new QHBoxLayout;
    auto* guidesBox = new QGroupBox(u" Guias de Viagem "_s, m_browse);
    auto* gl = new QVBoxLayout(guidesBox);
    m_consulta = ui::gridTable(guidesBox, u"consulta"_s, {u"DATA"_s, u"HORA"_s, u"VEÍCULO"_s, u"VIAG"_s});
    gl->addWidget(m_consulta);
    lists->addWidget(guidesBox, 1);
    auto* tripsBox = new QGroupBox(u" Viagens Realizadas "_s, m_browse);
    auto* tl = new QVBoxLayout(tripsBox);
    m_trips = ui::gridTable(tripsBox, u"DBGrid1"_s,
                    {u"Nº"_s, u"LINHA"_s, u"MOT"_s, u"COB"_s, u"PARTIDA"_s, u"CHEGADA"_s, u"TEMPO"_s, u"S"_s,
                     u"PASSAG"_s, u"GRAT"_s});
    // The three corrections are offered only through this grid's right-click menu. FormActivate
    // enables Dividir and Excluir according to the parameters.
    m_trips->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_alterar = new QAction(u"Alterar Viagens Realizadas"_s, m_trips);
    m_dividir = new QAction(u"Dividir Guia"_s, m_trips);
    m_excluir = new QAction(u"Excluir TODAS as viagens desta Guia"_s, m_trips);
    m_trips->addActions({m_alterar, m_dividir, m_excluir});
    tl->addWidget(m_trips);
    m_dlog = new QLabel(tripsBox);
    m_dlog->setObjectName(u"dlog"_s);
    tl->addWidget(m_dlog);
    auto* pages = new QTabWidget(tripsBox);
    // The revenue tab's grid and its two total labels are kept, and showDetails fills them.
    const RevenuePage revenue = addRevenuePage(pages, {u"CÓDIGO"_s, u"DESCRIÇÃO"_s, u"PASSAG"_s, u"RECEITA"_s});
    m_revenue = revenue.grid;
    m_tPas = revenue.passengers;
    m_tVlr = revenue.value;
    m_timeOuts = ui::gridTable(pages, u"DBGrid3"_s,
                       {u"DATA"_s, u"HORA"_s, u"APL"_s, u"DESCRIÇÃO"_s, u"CARTÃO"_s, u"SWITH"_s});
    pages->addTab(m_timeOuts, u"Time-out"_s);
    tl->addWidget(pages);
    lists->addWidget(tripsBox, 2);
    bl->addLayout(lists, 1);
    layout->addWidget(m_browse, 1);

    // The edit panel.
    m_telaAlt = new QGroupBox(u" Alteração de Viagens Realizadas "_s, this);
    m_telaAlt->setObjectName(u"tela_alt"_s);
    auto* al = new QVBoxLayout(m_telaAlt);
    auto* keyRow = new QHBoxLayout;
    m_lanDa1 = ui::dateField(m_telaAlt, u"lan_da1"_s);
    m_lanDa2 = new QLineEdit(m_telaAlt);
    m_lanDa2->setObjectName(u"lan_da2"_s);
    // The hour is shown but cannot be typed, so only the guide's date and vehicle can be changed
    // here.
    m_lanDa2->setReadOnly(true);
    m_lanCar = new QLineEdit(m_telaAlt);
    m_lanCar->setObjectName(u"lan_car"_s);
    m_lanCar->setMaxLength(10);
    keyRow->addWidget(new QLabel(u"Data:"_s, m_telaAlt));
    keyRow->addWidget(m_lanDa1);
    keyRow->addWidget(new QLabel(u"Hora:"_s, m_telaAlt));
    keyRow->addWidget(m_lanDa2);
    keyRow->addWidget(new QLabel(u"Carro:"_s, m_telaAlt));
    keyRow->addWidget(m_lanCar);
    keyRow->addStretch(1);
    al->addLayout(keyRow);
    m_lanca = ui::gridTable(m_telaAlt, u"Lanca"_s,
                    {u"Nº"_s, u"LINHA"_s, u"MOT"_s, u"COB"_s, u"PARTIDA"_s, u"CHEGADA"_s, u"TEMPO"_s, u"SENT"_s,
                     u"PASSAG"_s, u"GRAT"_s},
                    true);
    al->addWidget(m_lanca, 2);
    auto* tripButtons = new QHBoxLayout;
    m_insAcima = new QPushButton(u"Inserir nova viagem acima "_s, m_telaAlt);
    m_insAcima->setObjectName(u"ins_acima"_s);
    m_insAbaixo = new QPushButton(u"Inserir nova viagem abaixo"_s, m_telaAlt);
    m_insAbaixo->setObjectName(u"ins_abaixo"_s);
    m_apaVia = new QPushButton(u"Excluir viagem selecionada"_s, m_telaAlt);
    m_apaVia->setObjectName(u"apa_via"_s);
    m_pas1 = ui::totalLabel(m_telaAlt, u"pas1"_s);
    // showPanel fills pas1 like the other totals, but it stays hidden.
    m_pas1->hide();
    m_pas2 = ui::totalLabel(m_telaAlt, u"pas2"_s);
    m_gra1 = ui::totalLabel(m_telaAlt, u"gra1"_s);
    for (QPushButton* b : {m_insAcima, m_insAbaixo, m_apaVia})
        tripButtons->addWidget(b);
    tripButtons->addStretch(1);
    tripButtons->addWidget(m_pas2);
    tripButtons->addWidget(m_gra1);
    al->addLayout(tripButtons);
    m_lanca2 = ui::gridTable(m_telaAlt, u"Lanca2"_s, {u"COD"_s, u"DESCRIÇÃO"_s, u"PASSAG"_s, u"RECEITA"_s}, true);
    al->addWidget(m_lanca2, 1);
    auto* revenueButtons = new QHBoxLayout;
    m_speed1 = new QPushButton(u"Inserir nova receita acima "_s, m_telaAlt);
    m_speed1->setObjectName(u"SpeedButton1"_s);
    m_speed2 = new QPushButton(u"Inserir nova receita abaixo"_s, m_telaAlt);
    m_speed2->setObjectName(u"SpeedButton2"_s);
    m_speed3 = new QPushButton(u"Excluir receita selecionada"_s, m_telaAlt);
    m_speed3->setObjectName(u"SpeedButton3"_s);
    m_pas3 = ui::totalLabel(m_telaAlt, u"pas3"_s);
    for (QPushButton* b : {m_speed1, m_speed2, m_speed3})
        revenueButtons->addWidget(b);
    revenueButtons->addStretch(1);
    revenueButtons->addWidget(m_pas3);
    al->addLayout(revenueButtons);
    auto* ends = new QHBoxLayout;
    ends->addStretch(1);
    auto* desistir = new QPushButton(u"&Desistir"_s, m_telaAlt);
    desistir->setObjectName(u"BitBtn2"_s);
    auto* confirmar = new QPushButton(u"&Confirmar"_s, m_telaAlt);
    confirmar->setObjectName(u"BitBtn1"_s);
    ends->addWidget(desistir);
    ends->addWidget(confirmar);
    al->addLayout(ends);
    // No button may become the dialog's default, so Return in the edit panel is left to the grids'
    // event filter.
    for (QPushButton* b : m_telaAlt->findChildren<QPushButton*>())
        b->setAutoDefault(false);
    m_telaAlt->hide();
    layout->addWidget(m_telaAlt, 1);
    // Return in the two edit grids goes to eventFilter, which moves across the cells instead of
    // letting the dialog act on it.
    m_lanca->installEventFilter(this);
    m_lanca2->installEventFilter(this);

    // Choosing another company drops the list and details and empties the filter, so nothing of
    // the previous company stays on screen.
    connect(m_companies, &CompanyChooser::chosen, this, [this] {
        clearLists();
        for (QLineEdit* e : {m_dat1, m_dat2, m_car1, m_car2})
            e->clear();
        m_dat1->setFocus();
    });
    // Leaving any filter field, or picking a line, relists; dat1Exit itself waits until both dates
    // parse.
    for (QLineEdit* e : {m_dat1, m_dat2, m_car1, m_car2})
        connect(e, &QLineEdit::editingFinished, this, &Tcon_guias::dat1Exit);
    connect(m_lins, &QComboBox::activated, this, &Tcon_guias::dat1Exit);
    // Moving to a guide row loads its details; selectGuide ignores the moves that fillGrid causes
    // while m_filling is set.
    connect(m_consulta, &QTableWidget::currentCellChanged, this, [this](int row) { selectGuide(row); });
    connect(m_alterar, &QAction::triggered, this, &Tcon_guias::MenuItem1Click);
    connect(m_dividir, &QAction::triggered, this, &Tcon_guias::DividirGuia1Click);
    connect(m_excluir, &QAction::triggered, this, &Tcon_guias::ExcluirClick);
    connect(confirmar, &QPushButton::clicked, this, &Tcon_guias::BitBtn1Click);
    connect(desistir, &QPushButton::clicked, this, &Tcon_guias::BitBtn2Click);
    connect(m_lanca, &QTableWidget::cellChanged, this, &Tcon_guias::tripCellEdited);
    connect(m_lanca2, &QTableWidget::cellChanged, this, &Tcon_guias::revenueCellEdited);
    // setVehicle may rewrite the typed text, so the field is reset to the panel's vehicle to show
    // what will be written.
    connect(m_lanCar, &QLineEdit::editingFinished, this, [this] {
        if (m_panel) {
            m_panel->setVehicle(m_lanCar->text());
            m_lanCar->setText(m_panel->vehicle);
        }
    });
    // The date goes into the panel as typed; BitBtn1Click copies it again before confirming.
    connect(m_lanDa1, &QLineEdit::editingFinished, this, [this] {
        if (m_panel)
            m_panel->date = m_lanDa1->text();
    });
    // Each row button edits the panel at its grid's current row and then redraws both grids from
    // the panel, which holds the rows. With no open panel, a click does nothing.
    auto rowCommand = [this](QPushButton* button, auto command) {
        connect(button, &QPushButton::clicked, this, [this, command] {
            if (!m_panel)
                return;
            command(*m_panel);
            showPanel();
        });
    };
    rowCommand(m_insAcima, [this](guides::GuidePanel& p) { p.insertTrip(m_lanca->currentRow(), true); });
    rowCommand(m_insAbaixo, [this](guides::GuidePanel& p) { p.insertTrip(m_lanca->currentRow(), false); });
    rowCommand(m_apaVia, [this](guides::GuidePanel& p) { p.removeTrip(m_lanca->currentRow()); });
    rowCommand(m_speed1, [this](guides::GuidePanel& p) { p.insertRevenue(m_lanca2->currentRow(), true); });
    rowCommand(m_speed2, [this](guides::GuidePanel& p) { p.insertRevenue(m_lanca2->currentRow(), false); });
    rowCommand(m_speed3, [this](guides::GuidePanel& p) { p.removeRevenue(m_lanca2->currentRow()); });
    resize(980, 640);
}

Tcon_guias::~Tcon_guias() = default;

void Tcon_guias::showEvent(QShowEvent* event)
{
    // FormActivate runs on every show, so the guides reader, the lines and the parameters are read
    // again each time the console appears.
    QDialog::showEvent(event);
    FormActivate();
}

// Enter walks a trip row LINHA, MOT, COB, PARTIDA, CHEGADA, SENT (TEMPO is
// not typed), PASSAG, GRAT and on to the next row's LINHA; a revenue row COD,
// PASSAG and the next row's COD. A cell its rule emptied keeps the focus.
bool Tcon_guias::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return and Enter in the two edit grids are handled here; every other key or object goes
    // to the base class.
    if ((watched == m_lanca || watched == m_lanca2) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto* grid = static_cast<QTableWidget*>(watched);
            // After a refused cell, one Return is swallowed, so the focus stays on the cell its
            // rule emptied.
            if (m_refused) {
                m_refused = false;
                return true;
            }
            // These tables are indexed by the current column. For example, a trip cursor at (2, 5)
            // CHEGADA goes to (2, 7) SENT, skipping TEMPO, and at (2, 9) GRAT the -1 sends it to
            // (3, 1) LINHA. A revenue cursor at COD goes to PASSAG, and from PASSAG to the next
            // row's COD.
            static const int tripNext[] = {1, 2, 3, 4, 5, 7, 7, 8, 9, -1};
            static const int revenueNext[] = {2, 2, -1, -1};
            int row = std::max(0, grid->currentRow());
            int column = (grid == m_lanca ? tripNext : revenueNext)[std::max(0, grid->currentColumn())];
            if (column < 0) {
                column = grid == m_lanca ? 1 : 0;
                ++row;
            }
            // Past the last row the cursor stays where it is. Return is consumed either way, so it
            // never reaches the dialog.
            if (row < grid->rowCount())
                grid->setCurrentCell(row, column);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tcon_guias::FormActivate()
{
    // A database error stops here with a message, before the line combo and the actions are
    // touched.
    try {
        m_guides = std::make_unique<guides::TicketGuides>(m_db, m_session.tripTable(), m_session.revenueTable());
        m_lines = guides::ConsoleLines::read(m_db);
        m_parameters = guides::ConsoleParameters::read(m_db);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
        return;
    }
    // The combo is rebuilt with each entry's filter code as its data, which dat1Exit passes on.
    // The previous index is kept but clamped to the new count: index 5 with three entries becomes
    // 2, and -1 on the first show becomes 0.
    const int chosen = m_lins->currentIndex();
    m_lins->clear();
    for (int i = 0; i < m_lines.filterEntries().size(); ++i)
        m_lins->addItem(m_lines.filterEntries()[i], m_lines.filterCodes()[i]);
    m_lins->setCurrentIndex(std::max(0, std::min(chosen, m_lins->count() - 1)));
    // Here only dividing and deleting depend on the parameter. Alterar stays enabled, and in that
    // case the panel locks passengers and revenue instead.
    m_dividir->setEnabled(m_parameters.editsAllowed);
    m_excluir->setEnabled(m_parameters.editsAllowed);
}

db::Database& Tcon_guias::writer()
{
    // The connection is opened on first use from the shared connection's recipe and kept for the
    // dialog's life. confirm, divide and remove all write through it, never through m_db.
    if (!m_writer) {
        m_writer = std::make_unique<db::Database>(m_db.recipe());
        m_writer->open();
    }
    return *m_writer;
}

void Tcon_guias::clearLists()
{
    // showDetails with no details empties the trips, revenue and time-out grids and the total
    // labels.
    m_list.clear();
    m_details.reset();
    m_consulta->setRowCount(0);
    showDetails();
}

void Tcon_guias::dat1Exit()
{
    // Both dates must parse under the session's display pattern. A half-filled range, or a missing
    // m_guides after a failed FormActivate, leaves the current list as it is.
    const auto from = m_session.displayPattern().parseDate(m_dat1->text());
    const auto to = m_session.displayPattern().parseDate(m_dat2->text());
    if (!from || !to || !m_guides)
        return;
    // The line filter is the combo's item data, the code that FormActivate stored with each entry.
    guides::GuideFilter filter{m_session.companyCode, *from, *to, m_car1->text(), m_car2->text(),
                               m_lins->currentData().toString()};
    // On a read error the message is shown, and the old list and grid stay.
    try {
        m_list = m_guides->list(filter);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
        return;
    }
    QList<QStringList> rows;
    for (const auto& g : m_list)
        rows << QStringList{dateText(g.key.date), g.key.hour, g.key.vehicle, QString::number(g.trips)};
    // m_filling stops the current-cell changes made during the fill from loading details row by
    // row.
    m_filling = true;
    ui::fillGrid(m_consulta, rows);
    m_filling = false;
    // selectGuide is also called directly, so the details follow the new list even if
    // setCurrentCell raises no signal, and an empty list clears them through row -1.
    m_details.reset();
    if (!m_list.empty())
        m_consulta->setCurrentCell(0, 0);
    selectGuide(m_list.empty() ? -1 : 0);
}

// The key follows the guide grid's current row; no current row, or a row past m_list, gives
// nullopt.
std::optional<guides::GuideKey> Tcon_guias::currentKey() const
{
    const int row = m_consulta->currentRow();
    if (row < 0 || row >= int(m_list.size()))
        return std::nullopt;
    return m_list[row].key;
}

void Tcon_guias::selectGuide(int row)
{
    // dat1Exit calls this itself once the fill is done.
    if (m_filling)
        return;
    // The details are dropped before the read, so a failed read leaves the grids empty rather than
    // showing the previous guide.
    m_details.reset();
    if (row >= 0 && row < int(m_list.size()) && m_guides) {
        try {
            m_details = m_guides->details(m_list[row].key);
        } catch (const db::Error& e) {
            QMessageBox::critical(this, kTitle, e.text());
        }
    }
    showDetails();
}

void Tcon_guias::showDetails()
{
    QList<QStringList> trips, revenue, timeOuts;
    if (m_details) {
        // Line codes are shown by their console label, and the trip numbers and counts are turned
        // into text.
        for (const auto& t : m_details->trips)
            trips << QStringList{QString::number(t.seq), m_lines.labelOf(t.line), t.driver, t.conductor, t.hour1,
                                 t.hour2, t.duration, t.direction, QString::number(t.passengers),
                                 QString::number(t.free)};
        for (const auto& r : m_details->revenue)
            revenue << QStringList{QString::number(r.application), r.description, QString::number(r.quantity),
                                   r.value.format(u"#,##0.00")};
        for (const auto& t : m_details->timeOuts)
            timeOuts << QStringList{dateText(t.date), t.hour, QString::number(t.application), t.description, t.card,
                                    t.swith};
    }
    ui::fillGrid(m_trips, trips);
    ui::fillGrid(m_revenue, revenue);
    ui::fillGrid(m_timeOuts, timeOuts);
    // The first trip becomes current so that Alterar and Dividir have a row to start from; both
    // read m_trips' current row.
    if (!trips.isEmpty())
        m_trips->setCurrentCell(0, 0);
    // All three labels are blanked when no guide is loaded.
    m_dlog->setText(m_details ? m_details->communication() : QString());
    m_tPas->setText(m_details ? QString::number(m_details->totalQuantity) : QString());
    m_tVlr->setText(m_details ? m_details->totalValue.format(u",0.00;(,0.00)") : QString());
}

bool Tcon_guias::editing() const
{
    // This is true from MenuItem1Click until closePanel, while the edit panel is shown or a
    // GuidePanel exists.
    return m_telaAlt->isVisible() || (m_panel != nullptr);
}

void Tcon_guias::MenuItem1Click()
{
    // The panel is a working copy of the loaded details, opened at the trips grid's current row (0
    // when there is none). Nothing is written until Confirmar.
    if (!m_details || !m_guides)
        return;
    try {
        m_panel = std::make_unique<guides::GuidePanel>(*m_guides, m_lines, m_parameters, *m_details,
                                                       std::max(0, m_trips->currentRow()));
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
        return;
    }
    // Revenue rows can be inserted or deleted only with the edits parameter; the trip row buttons
    // are always enabled.
    for (QPushButton* b : {m_speed1, m_speed2, m_speed3})
        b->setEnabled(m_parameters.editsAllowed);
    showPanel();
    // The browse area is disabled so the guide under the panel cannot change until the panel is
    // closed.
    m_browse->setEnabled(false);
    m_telaAlt->show();
    m_lanca->setFocus();
}

void Tcon_guias::showPanel()
{
    if (!m_panel)
        return;
    const guides::GuidePanel& p = *m_panel;
    QList<QStringList> trips, revenue;
    for (const auto& t : p.trips)
        trips << QStringList{t.seq,       t.line,    t.driver,    t.conductor,  t.departure,
                             t.arrival,   t.duration, t.direction, t.passengers, t.free};
    for (const auto& r : p.revenue)
        revenue << QStringList{r.code, r.description, r.quantity, r.value};
    // Signals are blocked during the refill, because cellChanged would call tripCellEdited or
    // revenueCellEdited, and each of those calls showPanel again.
    const QSignalBlocker a(m_lanca), b(m_lanca2);
    ui::fillGrid(m_lanca, trips);
    ui::fillGrid(m_lanca2, revenue);
    // Nº, TEMPO and the revenue's description and value are not typed; without
    // the parameter neither are passengers nor revenue.
    for (int r = 0; r < m_lanca->rowCount(); ++r)
        for (int c : {0, kTempo, 8, 9})
            if (c == 0 || c == kTempo || !m_parameters.editsAllowed)
                m_lanca->item(r, c)->setFlags(m_lanca->item(r, c)->flags() & ~Qt::ItemIsEditable);
    for (int r = 0; r < m_lanca2->rowCount(); ++r)
        for (int c = 0; c < 4; ++c)
            if (c == 1 || c == 3 || !m_parameters.editsAllowed)
                m_lanca2->item(r, c)->setFlags(m_lanca2->item(r, c)->flags() & ~Qt::ItemIsEditable);
    m_lanDa1->setText(p.date);
    m_lanDa2->setText(p.hour);
    m_lanCar->setText(p.vehicle);
    // The panel recomputes the totals on each redraw, so they follow every typed cell and row
    // command.
    m_pas1->setText(QString::number(p.pas1()));
    m_pas2->setText(QString::number(p.pas2()));
    m_gra1->setText(QString::number(p.gra1()));
    m_pas3->setText(QString::number(p.pas3()));
}

void Tcon_guias::tripCellEdited(int row, int column)
{
    // Nº and TEMPO are never sent to the panel.
    if (!m_panel || column == 0 || column == kTempo)
        return;
    const QString text = m_lanca->item(row, column) ? m_lanca->item(row, column)->text() : QString();
    // The panel decides on the cell. A rejected non-empty text sets m_refused, so the next Return
    // is swallowed; clearing a cell is never a refusal. showPanel then rewrites the cell with the
    // panel's value, and the edited cell becomes current again.
    m_refused = !m_panel->setTripCell(row, tripColumn(column), text) && !text.trimmed().isEmpty();
    showPanel();
    m_lanca->setCurrentCell(row, column);
}

void Tcon_guias::revenueCellEdited(int row, int column)
{
    if (!m_panel)
        return;
    const QString text = m_lanca2->item(row, column) ? m_lanca2->item(row, column)->text() : QString();
    QString message;
    // Only COD and PASSAG have setters; a change in any other column just redraws.
    m_refused = false;
    // A refused code may come with a message from the panel, which is shown as a warning; an empty
    // message shows nothing.
    if (column == 0 && !m_panel->setRevenueCode(row, text, &message)) {
        m_refused = !text.trimmed().isEmpty();
        if (!message.isEmpty())
            QMessageBox::warning(this, kTitle, message);
    }
    if (column == 2)
        m_refused = !m_panel->setRevenueQuantity(row, text) && !text.trimmed().isEmpty();
    showPanel();
    m_lanca2->setCurrentCell(row, column);
}

void Tcon_guias::BitBtn1Click()
{
    if (!m_panel)
        return;
    // The date and vehicle are copied from the fields again, so the panel holds what they show
    // even if their editingFinished has not run.
    m_panel->date = m_lanDa1->text();
    m_panel->setVehicle(m_lanCar->text());
    // The write uses the console's own connection, the trimmed user code and the current time. If
    // a message comes back, it is shown and the panel stays open with its cells redrawn.
    const auto failed = m_panel->confirm(writer(), m_session.userCode.trimmed(), QDateTime::currentDateTime());
    if (failed) {
        QMessageBox::warning(this, kTitle, *failed);
        showPanel();
        return;
    }
    // The new key is read before closePanel destroys the panel. After relisting, the row with that
    // key becomes current; if the key falls outside the filter, the first row stays current.
    const guides::GuideKey key = m_panel->newKey();
    closePanel();
    dat1Exit();
    for (int i = 0; i < int(m_list.size()); ++i)
        if (m_list[i].key == key)
            m_consulta->setCurrentCell(i, 0);
}

void Tcon_guias::BitBtn2Click()
{
    // Giving up asks first, and Cancel keeps the panel and its unsaved edits.
    if (QMessageBox::question(this, kTitle, guides::msg::giveUp.toString(), QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok)
        closePanel();
}

void Tcon_guias::closePanel()
{
    // This drops the panel's unwritten edits. Confirmar calls it after a write, as do Desistir and
    // reject.
    m_panel.reset();
    m_telaAlt->hide();
    m_browse->setEnabled(true);
}

void Tcon_guias::DividirGuia1Click()
{
    if (!m_details || !m_parameters.editsAllowed)
        return;
    const int n = m_trips->currentRow() + 1;   // the grid position: PV_SEQ may have gaps
    const int last = int(m_details->trips.size());
    // There is nothing to divide from the first row or in a guide of one trip. For example, with 4
    // trips and the third row current, n is 3 and the question is asked with 3 and 4; with the
    // first row current, n is 1 and the call stops here.
    if (n <= 1 || last <= 1)
        return;
    if (QMessageBox::question(this, kTitle, guides::divideQuestion(n, last), QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    try {
        // The list is refreshed even after an error, which reloads the details of its first guide.
        m_guides->divide(writer(), m_details->key, n);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
    }
    dat1Exit();
}

void Tcon_guias::ExcluirClick()
{
    if (!m_details || !m_parameters.editsAllowed)
        return;
    if (QMessageBox::question(this, kTitle, guides::msg::deleteQuestion.toString(),
                              QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    try {
        // As with dividing, the list is refreshed whether or not the delete succeeded.
        m_guides->remove(writer(), m_details->key);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
    }
    dat1Exit();
}

void Tcon_guias::reject()
{
    // Closing drops any open panel without asking and empties the lists. The dialog is only
    // hidden, and after the next show the list stays empty until a filter field is left or a line
    // is picked.
    closePanel();
    clearLists();
    QDialog::reject();
}
