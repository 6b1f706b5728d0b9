#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QTableWidget;
class QWidget;

namespace ui {

// A grid of texts with its column titles, named for the screen's control;
// read only and selected by rows unless `editable`.
QTableWidget* gridTable(QWidget* parent, const QString& name, const QStringList& titles, bool editable = false);
// Replaces the grid's rows, without signals for the cells it writes.
void fillGrid(QTableWidget* table, const QList<QStringList>& rows);
// The grid's rows, cells tab-separated (what tests and the log read).
QStringList gridRows(const QTableWidget* table);
// A framed, right-aligned total beside a grid.
QLabel* totalLabel(QWidget* parent, const QString& name);

} // namespace ui
