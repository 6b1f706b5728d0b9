/*
 * Builds the "Receita" tab: a grid with the given column titles above a TOTAL row whose passenger
 * and value labels sit at the right, behind a stretch. Appends the tab to `pages` and returns the
 * three widgets for the caller to fill.
 */
#include "ui/registers/revenue_page.h"

#include "ui/widgets/grid_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

RevenuePage addRevenuePage(QTabWidget* pages, const QStringList& titles)
{
    RevenuePage page;
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    page.grid = ui::gridTable(widget, u"DBGrid2"_s, titles);
    layout->addWidget(page.grid);
    auto* totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addWidget(new QLabel(u"TOTAL"_s, widget));
    page.passengers = ui::totalLabel(widget, u"t_pas"_s);
    page.value = ui::totalLabel(widget, u"t_vlr"_s);
    totals->addWidget(page.passengers);
    totals->addWidget(page.value);
    layout->addLayout(totals);
    pages->addTab(widget, u"Receita"_s);
    return page;
}
