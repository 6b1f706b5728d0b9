#pragma once

#include "platform/report/document.h"

class QPrinter;

// Printing needs QtPrintSupport and with it QtWidgets: it lives beside the
// preview, so the engine (text and PDF) links QtGui only.
namespace report {

// Sends the document to the printer on A4, drawn from the paper's corner;
// only the pages in the printer's page ranges when it has any (the print
// dialog's "Páginas de … a …"). False when the printer cannot start.
bool print(const Document& document, QPrinter& printer);

} // namespace report
