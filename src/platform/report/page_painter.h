#pragma once

#include "platform/report/document.h"

#include <QFont>
#include <QImage>
#include <QString>

class QPainter;
class QPageLayout;

namespace report {

// The font of a label: DejaVu Sans, which carries every Portuguese letter
// and is on every installation (fonts-dejavu-core), so the output looks the
// same everywhere.
QFont font(const TextStyle& style);

// A4 in the report's orientation without device margins: the report keeps
// its own, drawn from the paper's corner.
QPageLayout a4Layout(const PageSetup& setup);

// Draws one page (0-based) with the painter's origin at the paper's top-left
// corner. The one drawing routine behind PDF, printer, preview and images:
// millimetres are turned into device units with the device's logical DPI,
// so it suits any device whose DPI tells its real size.
void paintPage(QPainter& painter, const Document& document, int pageIndex);

// Writes the whole document as an A4 PDF with its fonts embedded. The file
// appears under its name only when complete. On failure returns false and
// sets `error` to a message for the user.
bool writePdf(const Document& document, const QString& path, QString* error = nullptr);

// One page as a picture on white paper at `dpi` dots per inch.
QImage pageImage(const Document& document, int pageIndex, double dpi);

} // namespace report
