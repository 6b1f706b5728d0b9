/*
 * Prints a Document on a QPrinter as A4 drawn from the paper's corner, honouring the printer's
 * page ranges, by feeding each chosen page through paintPage.
 */
#include "platform/report/printing.h"

#include "platform/report/page_painter.h"

#include <QPageLayout>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>

namespace report {

bool print(const Document& document, QPrinter& printer)
{
    // Full-page mode puts the painter's origin at the paper's corner, where paintPage expects it.
    printer.setFullPage(true);
    if (!printer.setPageLayout(a4Layout(document.pageSetup()))) {
        // A printer that cannot print to the edge keeps its least margins.
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(document.pageSetup().orientation);
    }
    printer.setDocName(document.report().title);

    const QPageRanges ranges = printer.pageRanges();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Tracks whether a page has been painted yet, so newPage runs only between printed pages, even
    // when the ranges skip the first ones.
    bool first = true;
    for (int i = 0; i < document.pageCount(); ++i) {
        // Ranges count pages from 1, so index 0 is page 1.
        if (!ranges.isEmpty() && !ranges.contains(i + 1))
            continue;
        if (!first)
            printer.newPage();
        first = false;
        paintPage(painter, document, i);
    }
    return painter.end();
}

} // namespace report
