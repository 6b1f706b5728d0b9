/*
 * Shows the line register in a modal table and hands the picked lines back through the session.
 * The pick mode is fixed at construction. Single mode returns one line's code on Ok or
 * double-click. Multiple mode returns one item per selected line, in the order the rows were
 * selected, and can select a whole group at once. Each click on an orderable title reloads the
 * rows from the database in that order, which drops the remembered selection order, and Retorna in
 * multiple mode hands back an empty list.
 */
#include "ui/registers/tcon_linha2.h"
#include "ui/widgets/message_titles.h"

#include "platform/db/database.h"
#include "session/session.h"
#include "ui/widgets/picker.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using registers::ConsultLine;
using registers::LineConsult;


namespace {

using ui::kTitle;

} // namespace

Tcon_linha2::Tcon_linha2(db::Database& database, session::Session& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_consult(database)
{
    setObjectName(u"Tcon_linha2"_s);
    setWindowTitle(u"Consulta Cadastro de Linhas"_s);
    setModal(true);
    setSizeGripEnabled(true);
    // Any picker target other than SinglePickCode picks several lines.
    m_multiple = session.pickerTarget != SinglePickCode;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    // The group selector: multiple pick only.
    m_groupPanel = new QFrame(this);
    m_groupPanel->setObjectName(u"cabecalho"_s);
    auto* h = new QHBoxLayout(m_groupPanel);
    h->setContentsMargins(0, 0, 0, 0);
    m_group = new QComboBox(m_groupPanel);
    m_group->setObjectName(u"grupo"_s);
    m_group->addItems(registers::lineGroups());
    m_group->setMinimumContentsLength(4);
    auto* groupLabel = new QLabel(u"Grupo de Linha:"_s, m_groupPanel);
    groupLabel->setBuddy(m_group);
    h->addWidget(groupLabel);
    h->addWidget(m_group);
    h->addStretch(1);
    // The group selector is shown only when several lines can be picked.
    m_groupPanel->setVisible(m_multiple);
    layout->addWidget(m_groupPanel);

    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels(LineConsult::titles());
    // The first column and the fare column are right-aligned in the titles, matching the cells
    // that sortBy fills.
    for (int c : {0, LineConsult::FareColumn})
        m_model->setHeaderData(c, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"consulta"_s);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets Ctrl and Shift add rows in multiple mode; single mode allows one
    // row.
    m_grid->setSelectionMode(m_multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(false);
    // The description takes the room the other columns leave.
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);
    // A title click reloads the rows ordered by that column; the view itself never sorts them.
    connect(header, &QHeaderView::sectionClicked, this, &Tcon_linha2::sortBy);
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Tcon_linha2::selectionChanged);
    // Double-click accepts only a single pick; in multiple mode it only changes the selection.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (!m_multiple)
            OkClick();
    });
    // Picking a group replaces the whole selection with that group's lines.
    connect(m_group, &QComboBox::activated, this, [this](int i) { chooseGroup(m_group->itemText(i)); });

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    m_ok = new QPushButton(u"&Ok"_s, this);
    m_ok->setObjectName(u"Ok"_s);
    m_retorna = new QPushButton(u"&Retorna"_s, this);
    m_retorna->setObjectName(u"Retorna"_s);
    for (QPushButton* b : {m_ok, m_retorna}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        footer->addWidget(b);
    }
    layout->addLayout(footer);
    connect(m_ok, &QPushButton::clicked, this, &Tcon_linha2::OkClick);
    connect(m_retorna, &QPushButton::clicked, this, &Tcon_linha2::RetornaClick);

    resize(820, 520);
    // The first load happens here, in the initial column's order.
    sortBy(LineConsult::InitialColumn);
    m_grid->setFocus();
}

void Tcon_linha2::sortBy(int column)
{
    // The fare's title keeps the list as it is.
    if (!LineConsult::orders(column)) {
        // The indicator goes back to the column the rows are already ordered by.
        m_grid->horizontalHeader()->setSortIndicator(m_sortColumn, Qt::AscendingOrder);
        return;
    }
    m_sortColumn = column;
    m_grid->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    QList<ConsultLine> lines;
    // On a database error the message is shown and the grid is emptied, because lines stays empty.
    try {
        lines = m_consult.list(column);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
    }
    m_lines = lines;
    m_model->removeRows(0, m_model->rowCount());
    m_model->setRowCount(int(m_lines.size()));
    for (int r = 0; r < m_lines.size(); ++r) {
        const QStringList cells = LineConsult::cells(m_lines.at(r));
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QStandardItem(cells.at(c));
            if (c == 0 || c == LineConsult::FareColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_model->setItem(r, c, item);
        }
    }
    // The rows are rebuilt, so the remembered selection order no longer applies and is dropped.
    m_selectionOrder.clear();
    m_grid->resizeColumnsToContents();
    // Twelve pixels of room are added to each fitted width.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, m_grid->columnWidth(c) + 12);
    // Fitting to contents ignores the description's stretch until the
    // header lays out again: after a title click it would stay narrow.
    QMetaObject::invokeMethod(m_grid->horizontalHeader(), "resizeSections");
    // Row 0 becomes current. In single mode it is also selected; in multiple mode nothing is
    // selected until the user picks.
    if (!m_lines.isEmpty())
        m_grid->selectionModel()->setCurrentIndex(m_model->index(0, 0), m_multiple
                                                                             ? QItemSelectionModel::NoUpdate
                                                                             : QItemSelectionModel::ClearAndSelect
                                                                                   | QItemSelectionModel::Rows);
}

// m_selectionOrder holds rows in the order they were selected; selecting row 5 and then adding row
// 2 gives [5, 2]. Only column-0 indexes count, so each row is counted once, and a row leaves the
// list only when none of its cells is still selected.
void Tcon_linha2::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QItemSelectionModel* sm = m_grid->selectionModel();
    for (const QModelIndex& i : deselected.indexes())
        if (i.column() == 0 && !sm->isRowSelected(i.row(), {}))
            m_selectionOrder.removeAll(i.row());
    for (const QModelIndex& i : selected.indexes())
        if (i.column() == 0 && !m_selectionOrder.contains(i.row()))
            m_selectionOrder.append(i.row());
}

void Tcon_linha2::chooseGroup(const QString& group)
{
    // Every row that rowsOfGroup finds in the loaded lines is selected across all columns, and
    // selectionChanged rebuilds the order from these rows.
    const QModelIndex current = m_grid->currentIndex();
    QItemSelectionModel* sm = m_grid->selectionModel();
    sm->clearSelection();
    QItemSelection chosen;
    for (int row : registers::rowsOfGroup(m_lines, group))
        chosen.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
    sm->select(chosen, QItemSelectionModel::Select);
    // Back to the row that was current, the selection untouched.
    if (current.isValid())
        sm->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

QStringList Tcon_linha2::selectionList() const
{
    QStringList items;
    // Items follow the selection order, not the grid order; rows beyond the loaded lines are
    // skipped.
    for (int row : m_selectionOrder)
        if (row >= 0 && row < m_lines.size())
            items << registers::lineSelectionItem(m_lines.at(row));
    return items;
}

void Tcon_linha2::OkClick()
{
    // Multiple mode hands back the selected items, possibly none. Single mode hands back the
    // current line's code; with no current row nothing is handed back, but the dialog still
    // accepts.
    if (m_multiple) {
        handToCaller(selectionList());
    } else {
        const QModelIndex current = m_grid->currentIndex();
        if (current.isValid() && current.row() < m_lines.size())
            ui::handBack(m_session, QString::number(m_lines.at(current.row()).code));
    }
    accept();
}

void Tcon_linha2::RetornaClick()
{
    // No lines handed back: the report runs for every line.
    if (m_multiple)
        handToCaller({});
    reject();
}

void Tcon_linha2::handToCaller(const QStringList& items)
{
    ui::handLinesBack(m_session, items);
}
