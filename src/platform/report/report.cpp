/*
 * Implements PageSetup's A4 sizes and the Band helpers that turn a column and a value into one
 * positioned label.
 */
#include "platform/report/report.h"

#include "platform/db/number_format.h"

namespace report {

namespace {

constexpr double A4Short = 210;
constexpr double A4Long = 297;

// A cell takes its column's x, width and alignment, so a right-aligned column lines its values up
// at x + width. The label has no field.
Label cell(const Column& column, const QString& text, TextStyle style, double y)
{
    return Label{text, column.x, y, column.width, column.align, style};
}

} // namespace

double PageSetup::pageWidth() const
{
    // Landscape swaps the sides: 297 mm wide and 210 mm high, against 210 by 297 in portrait.
    return orientation == QPageLayout::Landscape ? A4Long : A4Short;
}

double PageSetup::pageHeight() const
{
    return orientation == QPageLayout::Landscape ? A4Short : A4Long;
}

Band& Band::text(const Column& column, const QString& text, TextStyle style, double y)
{
    return add(cell(column, text, style, y));
}

Band& Band::number(const Column& column, double value, QStringView mask, TextStyle style, double y)
{
    // The number is formatted here with the given mask, so the label holds its final text.
    return add(cell(column, db::formatDouble(mask, value), style, y));
}

Band& Band::number(const Column& column, db::Money value, QStringView mask, TextStyle style, double y)
{
    return add(cell(column, value.format(mask), style, y));
}

} // namespace report
