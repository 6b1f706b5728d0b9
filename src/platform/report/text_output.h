#pragma once

#include "platform/report/document.h"

#include <QString>

namespace report {

// The document as plain text, for the command-line program and for tests;
// the same input always gives the same text.
//
// - One character stands for 2 mm across the page body (95 columns on A4
//   portrait, 138 on landscape). A left-aligned label starts at the column
//   of its x, a right-aligned one ends at the column of its right edge, a
//   centred one is centred on its box.
// - Within a band, labels whose tops are less than 1.5 mm apart share a line;
//   lines follow the labels' order from the top.
// - A horizontal rule is a line of "-" across its width; other rules and
//   fonts are left out.
// - A text that would run into the one before it on its line moves right,
//   leaving one blank, so no text is ever overwritten.
// - A marked (coloured) cell prints its text followed by "*"; "*" alone
//   when it is empty.
// - Blanks at the end of a line are dropped, and so are lines left empty.
// - Each page ends with a line break; a line holding only a form feed
//   ("\f") separates pages.
inline constexpr double MmPerTextColumn = 2.0;

QString pageText(const Document& document, int pageIndex);
QString documentText(const Document& document);

} // namespace report
