/*
 * Draws a paginated Document onto any QPainter device and builds the PDF and image outputs on that
 * one routine. paintPage walks a page's placed bands and turns their millimetre positions into
 * device units from the device's logical DPI. It draws rules first, then pictures, then labels, so
 * text lands over fills and rules. writePdf and pageImage each prepare an A4-sized device and call
 * paintPage once per page. a4Layout is also used by the printing code.
 */
#include "platform/report/page_painter.h"

#include "platform/report/messages.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

namespace {

constexpr double MmPerInch = 25.4;
// At 1200 dots per inch, paintPage maps one millimetre to 1200 / 25.4 ≈ 47.24 PDF device units.
constexpr int PdfResolution = 1200;

Qt::Alignment alignment(Align align)
{
    switch (align) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Right: return Qt::AlignRight;
    case Align::Center: return Qt::AlignHCenter;
    }
    // Reached only for a value outside the three enumerators, and falls back to left alignment.
    return Qt::AlignLeft;
}

} // namespace

QPageLayout a4Layout(const PageSetup& setup)
{
    // The report keeps its own margins: the device's start at the corner.
    return QPageLayout(QPageSize(QPageSize::A4), setup.orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

QFont font(const TextStyle& style)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(style.pointSize);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    // Hinting would fit the glyphs to each device's pixels and change the
    // text widths between the screen and paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void paintPage(QPainter& painter, const Document& document, int pageIndex)
{
    const QPaintDevice* device = painter.device();
    // Converts millimetres to device units: a 96 dpi screen gives 96 / 25.4 ≈ 3.78 units per mm,
    // so a label at x = 10 mm starts near 37.8.
    const double unitX = device->logicalDpiX() / MmPerInch;
    const double unitY = device->logicalDpiY() / MmPerInch;
    const PageSetup& setup = document.pageSetup();

    // The whole page is wrapped in save and restore, so the caller's pen, font and render hints
    // are unchanged afterwards.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (const PlacedBand& placed : document.page(pageIndex).bands) {
        const Band& band = *placed.band;
        // Band coordinates are relative to the left margin and to the band's top, and pagination
        // measured that top from the paper's top edge.
        const double left = setup.marginLeft;
        const double top = placed.top;
        for (const Line& line : band.lines) {
            QPen pen(Qt::black, line.thickness * unitX);
            // Flat caps end a rule exactly at x2. The default square cap would run half the
            // thickness past each end.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF((left + line.x1) * unitX, (top + line.y1) * unitY),
                             QPointF((left + line.x2) * unitX, (top + line.y2) * unitY));
        }
        for (const Picture& picture : band.pictures) {
            // A picture without a recording, or with an empty bounding rect, is skipped. This also
            // keeps the divisions by its width and height below away from zero.
            if (!picture.picture || picture.picture->boundingRect().isEmpty())
                continue;
            const QRectF source = picture.picture->boundingRect();
            const QRectF box((left + picture.x) * unitX, (top + picture.y) * unitY, picture.width * unitX,
                             picture.height * unitY);
            painter.save();
            painter.translate(box.topLeft());
            // Playing a picture scales it from its own resolution to the
            // device's; the box already is in device pixels.
            painter.scale(box.width() / source.width() * picture.picture->logicalDpiX() / device->logicalDpiX(),
                          box.height() / source.height() * picture.picture->logicalDpiY() / device->logicalDpiY());
            // Moves the recording's bounding corner onto the box's corner, since a recorded
            // drawing need not start at the origin.
            painter.translate(-source.topLeft());
            painter.drawPicture(0, 0, *picture.picture);
            painter.restore();
        }
        painter.setPen(Qt::black);
        for (const Label& label : band.labels) {
            const QFont f = font(label.style);
            painter.setFont(f);
            // The box is one text line tall, measured with the device's own font metrics, so fills
            // and borders match the font's height on that device.
            const QRectF box((left + label.x) * unitX, (top + label.y) * unitY, label.width * unitX,
                             QFontMetricsF(f, device).height());
            if (label.marked()) {
                if (label.fill.isValid())
                    painter.fillRect(box, label.fill);
                if (label.border.isValid()) {
                    QPen pen(label.border, 0.2 * unitX);
                    painter.setPen(pen);
                    painter.drawRect(box);
                }
                // Without this reset, the border pen would colour the text. The text goes back to
                // black before the label's own colour applies.
                painter.setPen(Qt::black);
            }
            if (label.color.isValid())
                painter.setPen(label.color);
            // TextDontClip lets text wider than its column run past the box instead of being cut
            // off.
            painter.drawText(box, alignment(label.align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                             document.text(label, pageIndex));
            // Restores black so that the next label without a colour does not inherit this one.
            if (label.color.isValid())
                painter.setPen(Qt::black);
        }
    }
    painter.restore();
}

bool writePdf(const Document& document, const QString& path, QString* error)
{
    // Every failure path goes through here, filling the user message with the path and the
    // system's reason.
    auto fail = [&](const QString& reason) {
        if (error)
            *error = msg::cannotWrite.toString().arg(path, reason);
        return false;
    };

    // QSaveFile writes to a temporary file, so returning before commit leaves the target name
    // untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(PdfResolution);
        writer.setPageLayout(a4Layout(document.pageSetup()));
        writer.setTitle(document.report().title);
        writer.setCreator(QStringLiteral("ZARCOVIA"));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(file.errorString());
        for (int i = 0; i < document.pageCount(); ++i) {
            // The writer starts with one page open, so a new page is needed before every page
            // except the first.
            if (i > 0)
                writer.newPage();
            paintPage(painter, document, i);
        }
        if (!painter.end())
            return fail(file.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

QImage pageImage(const Document& document, int pageIndex, double dpi)
{
    const PageSetup& setup = document.pageSetup();
    // At 96 dpi a portrait page is qRound(210 / 25.4 * 96) = 794 by qRound(297 / 25.4 * 96) = 1123
    // pixels.
    const QSize size(qRound(setup.pageWidth() / MmPerInch * dpi), qRound(setup.pageHeight() / MmPerInch * dpi));
    QImage image(size, QImage::Format_RGB32);
    // Storing the resolution in the image makes its logical DPI equal `dpi`, which paintPage uses
    // to scale millimetres. For example, 96 dpi gives 3780 dots per metre.
    const int dotsPerMetre = qRound(dpi / MmPerInch * 1000);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // Format_RGB32 has no alpha channel, so the image is filled white first to give the paper
    // background.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, document, pageIndex);
    return image;
}

} // namespace report
