/*
 * Edits which stops each line serves, per direction, in a modal dialog. A line grid and a stop
 * grid sit on top, the direction buttons and a code field in the middle, and one itinerary grid
 * per direction below. Every read and write goes through m_itineraries, and each grid's model is
 * rebuilt from a list (m_lines, m_stops, m_outbound, m_return) whose positions match the grid's
 * rows. A new current line reloads both itineraries, while adding or removing a stop reloads just
 * its direction. Database errors show in a critical message box, and the list involved is left
 * empty or as read before.
 */
#include "ui/registers/tc_linha_pontos.h"
#include "ui/widgets/message_titles.h"

#include "platform/db/database.h"
#include "ui/widgets/enter_navigation.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using registers::Itineraries;
using registers::ItineraryRow;

namespace {

using ui::kTitle;
// The itinerary being edited.
const QColor kTint(0xff, 0xf6, 0xd0);

// Wraps one widget in a titled group box with 6-pixel margins. The callers' titles carry a space
// on each side.
QGroupBox* framed(QWidget* parent, const QString& title, QWidget* content)
{
    auto* box = new QGroupBox(title, parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(6, 6, 6, 6);
    v->addWidget(content);
    return box;
}

// Columns as wide as their texts, the description taking what is left:
// fitting to contents ignores the stretch until the header lays out again.
void fitColumns(QTableView* g)
{
    g->resizeColumnsToContents();
    // resizeSections is invoked by name on the header, so the Stretch column set on each grid
    // takes up the width left over.
    QMetaObject::invokeMethod(g->horizontalHeader(), "resizeSections");
}

} // namespace

Tc_linha_pontos::Tc_linha_pontos(db::Database& database, session::Session&, QWidget* parent)
    : QDialog(parent), m_itineraries(database)
{
    setObjectName(u"Tc_linha_pontos"_s);
    setWindowTitle(u"Associação Linha x Pontos"_s);
    setModal(true);
    setSizeGripEnabled(true);

    // All four models are parented to the dialog. fill only replaces their rows, so each grid
    // keeps the same model for the dialog's life.
    m_lineModel = new QStandardItemModel(this);
    m_stopModel = new QStandardItemModel(this);
    m_outboundModel = new QStandardItemModel(this);
    m_returnModel = new QStandardItemModel(this);
    // grid() sets the header labels, so each model's column count comes from the titles that
    // Itineraries returns.
    m_lineGrid = grid(u"linhas"_s, m_lineModel, Itineraries::lineTitles());
    m_stopGrid = grid(u"pontos"_s, m_stopModel, Itineraries::stopTitles());
    m_assoc1 = grid(u"assoc1"_s, m_outboundModel, Itineraries::itineraryTitles());
    m_assoc2 = grid(u"assoc2"_s, m_returnModel, Itineraries::itineraryTitles());
    // Only the line and stop headers sort on click. The itinerary headers are made unclickable.
    for (QTableView* g : {m_assoc1, m_assoc2})
        g->horizontalHeader()->setSectionsClickable(false);
    // The description takes the room the other columns leave.
    m_lineGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_stopGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (QTableView* g : {m_assoc1, m_assoc2})
        g->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // The indicator shows which column the last sort used, and is set by sortLines and sortStops.
    for (QTableView* g : {m_lineGrid, m_stopGrid})
        g->horizontalHeader()->setSortIndicatorShown(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->addWidget(framed(this, u" Linhas "_s, m_lineGrid), 1);
    top->addWidget(framed(this, u" Pontos "_s, m_stopGrid), 1);
    layout->addLayout(top, 1);

    auto* middle = new QHBoxLayout;
    m_ida = new QPushButton(u"SENTIDO IDA"_s, this);
    m_ida->setObjectName(u"ida"_s);
    m_volta = new QPushButton(u"SENTIDO VOLTA"_s, this);
    m_volta->setObjectName(u"volta"_s);
    // The group keeps the two checkable buttons exclusive, so one direction at a time looks
    // pressed.
    auto* directions = new QButtonGroup(this);
    for (QPushButton* b : {m_ida, m_volta}) {
        b->setCheckable(true);
        // Not auto-default, so Enter in the dialog never presses a direction button.
        b->setAutoDefault(false);
        b->setMinimumWidth(140);
        directions->addButton(b);
        middle->addWidget(b);
    }
    m_ida->setChecked(true);
    middle->addSpacing(24);
    m_cod = new QLineEdit(this);
    m_cod->setObjectName(u"cod"_s);
    m_cod->setMaxLength(3);
    // Up to three digits and none required, so an empty field is accepted and means nothing was
    // typed.
    m_cod->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,3}"_s), m_cod));
    // Room for six zero digits plus 16 pixels, twice the three digits the field takes.
    m_cod->setFixedWidth(m_cod->fontMetrics().horizontalAdvance(u'0') * 6 + 16);
    m_cod->setToolTip(u"Código do ponto a acrescentar no sentido escolhido"_s);
    auto* codLabel = new QLabel(u"Código:"_s, this);
    codLabel->setBuddy(m_cod);
    middle->addWidget(codLabel);
    middle->addWidget(m_cod);
    middle->addStretch(1);
    layout->addLayout(middle);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(framed(this, u" Ida "_s, m_assoc1), 1);
    bottom->addWidget(framed(this, u" Volta "_s, m_assoc2), 1);
    layout->addLayout(bottom, 1);

    connect(m_lineGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tc_linha_pontos::sortLines);
    connect(m_stopGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tc_linha_pontos::sortStops);
    // The current row changing, by keyboard or by code, reloads both itineraries.
    connect(m_lineGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { reloadItineraries(); });
    // A click on the row that is already current does not change the current row, so it reloads
    // here.
    connect(m_lineGrid, &QTableView::clicked, this, [this] { reloadItineraries(); });
    // Uses the stop grid's current index, which the double-click has already moved to the clicked
    // row.
    connect(m_stopGrid, &QTableView::doubleClicked, this, [this] { stopDoubleClicked(); });
    connect(m_assoc1, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { itineraryDoubleClicked(Itineraries::Outbound, i.row()); });
    connect(m_assoc2, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { itineraryDoubleClicked(Itineraries::Return, i.row()); });
    connect(m_ida, &QPushButton::clicked, this, [this] { setDirection(Itineraries::Outbound); });
    connect(m_volta, &QPushButton::clicked, this, [this] { setDirection(Itineraries::Return); });

    ui::installEnterNavigation(this);
    // Installed after the Enter navigation, so it sees Enter first.
    m_cod->installEventFilter(this);

    // Both grids start sorted by their first column. sortLines also makes the first line current
    // and loads its itineraries, and setDirection tints the outbound grid.
    resize(1000, 700);
    sortStops(0);
    sortLines(0);
    setDirection(Itineraries::Outbound);
    m_lineGrid->setFocus();
}

// Builds a read-only table over the model with single-row selection. The last section does not
// stretch, because each caller picks its own stretch column.
QTableView* Tc_linha_pontos::grid(const QString& name, QStandardItemModel* model, const QStringList& titles)
{
    model->setHorizontalHeaderLabels(titles);
    auto* g = new QTableView(this);
    g->setObjectName(name);
    g->setModel(model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setAlternatingRowColors(true);
    g->setWordWrap(false);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    g->horizontalHeader()->setHighlightSections(false);
    g->horizontalHeader()->setStretchLastSection(false);
    g->setMinimumHeight(150);
    return g;
}

// Replaces every row of a model with text cells, right-aligning the columns listed in numeric.
// E.g. rows {{"12","Centro"}} with numeric {0} give one row whose "12" is right-aligned and whose
// "Centro" is not.
void Tc_linha_pontos::fill(QStandardItemModel* model, const QList<QStringList>& rows, const QList<int>& numeric)
{
    // Dropping every row first makes setRowCount build empty rows. Otherwise cells of the old rows
    // that the new ones are too short to overwrite would stay.
    model->removeRows(0, model->rowCount());
    model->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            auto* item = new QStandardItem(rows.at(r).at(c));
            if (numeric.contains(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model->setItem(r, c, item);
        }
    }
}

// Any direction other than Return maps to the outbound grid.
QTableView* Tc_linha_pontos::itineraryGrid(QChar direction) const
{
    return direction == Itineraries::Return ? m_assoc2 : m_assoc1;
}

const QList<ItineraryRow>& Tc_linha_pontos::itinerary(QChar direction) const
{
    // Any direction other than Return maps to the outbound list.
    return direction == Itineraries::Return ? m_return : m_outbound;
}

void Tc_linha_pontos::showError(const QString& text)
{
    // Every database error in this dialog reaches the person through here, with the shared title.
    QMessageBox::critical(this, kTitle, text);
}

// ---- lines and stops ----------------------------------------------------------

void Tc_linha_pontos::sortLines(int column)
{
    // Anything outside 0..2, the three line columns, is sorted as column 0. E.g. sortLines(5)
    // sorts as sortLines(0).
    if (column < 0 || column > 2)
        column = 0;
    // The current line's code is taken before the list is replaced, so the same line can be found
    // again after the re-sort.
    const qint64 was = currentLine();
    try {
        // On failure the list is emptied, so the grid below shows no lines rather than stale ones.
        m_lines = m_itineraries.lines(column);
    } catch (const db::Error& e) {
        m_lines.clear();
        showError(e.text());
    }
    QList<QStringList> rows;
    for (const auto& l : m_lines)
        rows << QStringList{QString::number(l.code), l.officialNumber, l.description};
    {
        // One reload at the end, not one per row the model passes through.
        const QSignalBlocker quiet(m_lineGrid->selectionModel());
        fill(m_lineModel, rows, {0});
        m_lineGrid->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
        fitColumns(m_lineGrid);
        int row = 0;
        for (int i = 0; i < m_lines.size(); ++i)
            if (m_lines.at(i).code == was)
                row = i;
        if (!m_lines.isEmpty())
            m_lineGrid->setCurrentIndex(m_lineModel->index(row, 0));
    }
    // The one reload the blocked signals held back. On an empty list currentLine gives 0, so both
    // itineraries empty.
    reloadItineraries();
}

// Unlike the lines, the stop grid always goes back to its first row, because nothing else depends
// on the current stop.
void Tc_linha_pontos::sortStops(int column)
{
    // Anything outside 0..2, the three stop columns, is sorted as column 0.
    if (column < 0 || column > 2)
        column = 0;
    try {
        m_stops = m_itineraries.stops(column);
    } catch (const db::Error& e) {
        m_stops.clear();
        showError(e.text());
    }
    QList<QStringList> rows;
    for (const auto& s : m_stops)
        rows << QStringList{QString::number(s.code), s.description, s.type};
    fill(m_stopModel, rows, {0});
    m_stopGrid->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    fitColumns(m_stopGrid);
    if (!m_stops.isEmpty())
        m_stopGrid->setCurrentIndex(m_stopModel->index(0, 0));
}

qint64 Tc_linha_pontos::currentLine() const
{
    const QModelIndex i = m_lineGrid->currentIndex();
    // Gives 0 when no row is current or the row lies past m_lines. Callers take 0 or less as "no
    // line".
    return i.isValid() && i.row() < m_lines.size() ? m_lines.at(i.row()).code : 0;
}

// ---- itineraries ----------------------------------------------------------------

void Tc_linha_pontos::setDirection(QChar direction)
{
    // Anything other than Return becomes Outbound, so m_direction only ever holds one of the two.
    m_direction = direction == Itineraries::Return ? Itineraries::Return : Itineraries::Outbound;
    (m_direction == Itineraries::Return ? m_volta : m_ida)->setChecked(true);
    // Each grid starts again from the dialog's palette and only the edited one is tinted, so
    // switching direction untints the other.
    for (QTableView* g : {m_assoc1, m_assoc2}) {
        QPalette p = palette();
        if (g == itineraryGrid(m_direction)) {
            p.setColor(QPalette::Base, kTint);
            // Alternate rows are drawn a little darker than the tint, so the striping stays
            // visible.
            p.setColor(QPalette::AlternateBase, kTint.darker(104));
        }
        g->setPalette(p);
    }
}

void Tc_linha_pontos::reloadItineraries()
{
    reload(Itineraries::Outbound);
    reload(Itineraries::Return);
}

void Tc_linha_pontos::reload(QChar direction)
{
    // Starts empty, so with no current line, or after a failed read, the grid is cleared instead
    // of showing another line's stops.
    QList<ItineraryRow> rows;
    const qint64 line = currentLine();
    if (line > 0) {
        try {
            rows = m_itineraries.itinerary(line, direction);
        } catch (const db::Error& e) {
            showError(e.text());
        }
    }
    (direction == Itineraries::Return ? m_return : m_outbound) = rows;
    // Each row shows as position, stop code, description and type.
    QList<QStringList> cells;
    for (const ItineraryRow& r : rows)
        cells << QStringList{QString::number(r.position), QString::number(r.stop), r.description, r.type};
    QTableView* g = itineraryGrid(direction);
    // The cast holds because both itinerary grids were built over QStandardItemModels. Position
    // and stop code are right-aligned.
    fill(static_cast<QStandardItemModel*>(g->model()), cells, {0, 1});
    fitColumns(g);
}

void Tc_linha_pontos::append(qint64 stop)
{
    const qint64 line = currentLine();
    // With no current line nothing is added and nothing is reported.
    if (line <= 0)
        return;
    try {
        m_itineraries.append(line, m_direction, stop);
    } catch (const db::Error& e) {
        showError(e.text());
    }
    // Reloaded even after an error, so the grid shows what the database holds.
    reload(m_direction);
    QTableView* g = itineraryGrid(m_direction);
    // The appended stop goes to the end of the direction, so scrolling to the bottom brings it
    // into view.
    if (g->model()->rowCount() > 0)
        g->scrollToBottom();
}

void Tc_linha_pontos::stopDoubleClicked()
{
    const QModelIndex i = m_stopGrid->currentIndex();
    // Ignores an index past m_stops, which can happen after a failed sort has emptied the list.
    if (!i.isValid() || i.row() >= m_stops.size())
        return;
    append(m_stops.at(i.row()).code);
}

void Tc_linha_pontos::codExit()
{
    const QString typed = m_cod->text().trimmed();
    // An empty field does nothing. This matters because the code is also taken on focus-out.
    if (typed.isEmpty())
        return;
    // The validator allows at most three digits, so this is a number in 0..999. E.g. "007" gives
    // 7.
    const qint64 code = typed.toLongLong();
    // Only a code among the loaded stops is appended. Any other code is silently left in the field
    // to be corrected.
    for (const auto& s : m_stops) {
        if (s.code == code) {
            append(code);
            // Ready for the next code; the stop grid never moved.
            m_cod->clear();
            return;
        }
    }
}

void Tc_linha_pontos::itineraryDoubleClicked(QChar direction, int row)
{
    const QList<ItineraryRow>& rows = itinerary(direction);
    // The row comes from the grid, and the list is the one last shown for that direction, so the
    // two agree until the next reload.
    if (row < 0 || row >= rows.size())
        return;
    // No confirmation, and no renumbering of the rows after it.
    try {
        // The whole row is passed, not just its position, so the store receives the line,
        // direction and stop the row was read with.
        m_itineraries.remove(rows.at(row));
    } catch (const db::Error& e) {
        showError(e.text());
    }
    reload(direction);
}

void Tc_linha_pontos::done(int result)
{
    // Hiding takes the focus from `cod`: not leaving it.
    m_closing = true;
    QDialog::done(result);
    // Reset so that later focus-outs, if the dialog is shown again, take the code as usual.
    m_closing = false;
}

bool Tc_linha_pontos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cod) {
        if (event->type() == QEvent::KeyPress) {
            // Enter takes the code and stays for the next one.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                codExit();
                // Consumed here, so neither the Enter navigation nor a default button sees this
                // Enter.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && !m_closing) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus lost to another window or to a popup is not leaving the field. The code is
            // taken only when focus moves within the dialog, e.g. by Tab or a click on a grid.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                codExit();
        }
    }
    // All other events, and the focus-out after its code is taken, go on to the base filter.
    return QDialog::eventFilter(watched, event);
}
