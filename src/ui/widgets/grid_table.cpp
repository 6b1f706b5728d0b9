/*
 * Helpers that build, fill and read the plain QTableWidget grids of the screens, and make the
 * total labels shown beside them.
 */
#include "ui/widgets/grid_table.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace ui {

QTableWidget* gridTable(QWidget* parent, const QString& name, const QStringList& titles, bool editable)
{
    // The grid starts with no rows; its column count comes from the titles.
    auto* t = new QTableWidget(0, int(titles.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(titles);
    if (!editable)
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Editable grids select single cells so that one cell can be edited; read-only grids select
    // whole rows.
    t->setSelectionBehavior(editable ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return t;
}

void fillGrid(QTableWidget* table, const QList<QStringList>& rows)
{
    const QSignalBlocker quiet(table);
    table->setRowCount(0);
    for (const QStringList& cells : rows) {
        const int r = table->rowCount();
        table->insertRow(r);
        // A row with fewer cells than columns leaves the remaining cells without items.
        for (int c = 0; c < cells.size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

QStringList gridRows(const QTableWidget* table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        rows << cells.join(u'\t');
    }
    return rows;
}

QLabel* totalLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // Right alignment keeps the figures lined up with the grid's numeric columns.
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(70);
    return l;
}

} // namespace ui
