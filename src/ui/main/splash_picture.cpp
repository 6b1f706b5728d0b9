/*
 * Paints the splash picture and the program icon in code rather than loading them from files.
 * Every drawing step works on a fixed 648 x 464 canvas, and drawnPicture scales that canvas to the
 * requested size. The painting order puts later layers on top: sky, skyline, road, bus, card, then
 * the optional texts. splashPicture returns the full scene with texts. programIcon paints the
 * scene without texts, with the card moved, then crops a square around the bus.
 */
#include "ui/main/splash_picture.h"

#include "platform/core/version.h"

#include <QFont>
#include <algorithm>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace ui {
namespace {

// Width and height of the logical canvas that every coordinate in this file refers to.
constexpr qreal W = 648;
constexpr qreal H = 464;
// Sky and buildings end at this height and the road starts here, so buildings stand on it as their
// base line.
constexpr qreal RoadTop = 384;

// Font pixel sizes are rounded to whole pixels. Hinting is turned off so glyph outlines are not
// snapped to the pixel grid.
QFont dejaVu(qreal pixelSize, int weight = QFont::Normal)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Paints the upper 384 units: first a vertical colour gradient, then a translucent radial glow
// laid over it.
void drawSky(QPainter& p)
{
    QLinearGradient sky(0, 0, 0, RoadTop);
    sky.setColorAt(0.0, QColor(0x0b, 0x23, 0x45));
    sky.setColorAt(0.55, QColor(0x17, 0x4d, 0x7c));
    sky.setColorAt(1.0, QColor(0x3f, 0x8f, 0xb0));
    p.fillRect(QRectF(0, 0, W, RoadTop), sky);

    // A low warm glow on the horizon behind the bus.
    QRadialGradient glow(QPointF(W * 0.62, RoadTop - 40), 330);
    glow.setColorAt(0.0, QColor(255, 196, 120, 150));
    glow.setColorAt(0.45, QColor(255, 160, 90, 45));
    glow.setColorAt(1.0, QColor(255, 160, 90, 0));
    p.fillRect(QRectF(0, 0, W, RoadTop), glow);
}

// The two rows are drawn with translucent brushes, so the far row shows through gaps in the near
// one. Buildings are measured upward from RoadTop by their height h.
void drawSkyline(QPainter& p)
{
    // Two rows of buildings, the far one paler; fixed sizes so every run
    // draws the same picture.
    struct Block { qreal x, w, h; };
    static const Block far[] = {{0, 46, 92},   {40, 38, 128}, {74, 52, 76},  {122, 30, 150}, {148, 56, 104},
                                {200, 40, 70}, {236, 34, 136}, {266, 60, 96}, {322, 42, 160}, {360, 50, 84},
                                {406, 36, 118}, {438, 58, 74}, {492, 40, 142}, {528, 48, 100}, {572, 34, 124},
                                {602, 46, 88}};
    static const Block nearRow[] = {{-6, 60, 58},  {50, 44, 84},  {90, 70, 48},  {156, 40, 70}, {192, 58, 54},
                                    {246, 46, 92}, {288, 66, 60}, {350, 38, 78}, {384, 62, 50}, {442, 44, 86},
                                    {482, 70, 56}, {548, 42, 74}, {586, 68, 62}};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x4a, 0x70, 150));
    for (const Block& b : far)
        p.drawRect(QRectF(b.x, RoadTop - b.h, b.w, b.h));
    p.setBrush(QColor(0x12, 0x31, 0x50, 210));
    for (const Block& b : nearRow)
        p.drawRect(QRectF(b.x, RoadTop - b.h, b.w, b.h));

    // Lit windows on the near row, on a fixed pattern.
    p.setBrush(QColor(255, 214, 140, 120));
    // This counter runs across every block, so the lit pattern continues from one building to the
    // next instead of starting again.
    int n = 0;
    for (const Block& b : nearRow) {
        // Rows are 14 units apart, and columns are 12 units apart with a margin. Example: the
        // first near block, at x -6 with width 60 and height 58, gets rows at y 336, 350 and 364,
        // and columns at x 1, 13, 25 and 37.
        for (qreal y = RoadTop - b.h + 10; y < RoadTop - 14; y += 14) {
            for (qreal x = b.x + 7; x < b.x + b.w - 10; x += 12) {
                // n*7 mod 5 runs through 2, 4, 1, 3, 0 for n = 1 to 5 and then repeats. So the
                // third and fifth cell of every five are lit, two out of five.
                if ((++n * 7) % 5 < 2)
                    p.drawRect(QRectF(x, y, 5, 6));
            }
        }
    }
}

// Fills the strip below RoadTop, draws a light 3-unit kerb along its top, then dashes 70 units
// apart from x 8. That gives ten dashes across the 648 width.
void drawRoad(QPainter& p)
{
    QLinearGradient road(0, RoadTop, 0, H);
    road.setColorAt(0.0, QColor(0x2b, 0x31, 0x3a));
    road.setColorAt(1.0, QColor(0x14, 0x18, 0x1e));
    p.fillRect(QRectF(0, RoadTop, W, H - RoadTop), road);
    // Kerb line and lane marks.
    p.fillRect(QRectF(0, RoadTop, W, 3), QColor(0x8a, 0x95, 0xa3));
    p.setBrush(QColor(235, 235, 225, 200));
    p.setPen(Qt::NoPen);
    for (qreal x = 8; x < W; x += 70)
        p.drawRoundedRect(QRectF(x, 428, 38, 4), 2, 2);
}

// Draws the dark tyre with radius 25, a hub with radius 13 whose gradient centre is shifted up and
// left to read as lit, and a small axle cap on top.
void drawWheel(QPainter& p, QPointF c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x16, 0x16, 0x18));
    p.drawEllipse(c, 25, 25);
    QRadialGradient hub(c - QPointF(3, 3), 14);
    hub.setColorAt(0.0, QColor(0xf2, 0xf4, 0xf7));
    hub.setColorAt(1.0, QColor(0x8d, 0x96, 0xa1));
    p.setBrush(hub);
    p.drawEllipse(c, 13, 13);
    p.setBrush(QColor(0x4a, 0x50, 0x58));
    p.drawEllipse(c, 4, 4);
}

// The body's bottom edge is at the same height as the wheel centres, so the wheels hang half below
// the body and overlap the road.
void drawBus(QPainter& p)
{
    const qreal left = 118, right = 532, top = 250, bottom = 372;
    const QPointF wheels[] = {{195, 372}, {455, 372}};

    // Shadow on the road.
    p.save();
    // Squashing the vertical axis to a tenth turns the circle of radius 227 (half the 414 body
    // length plus 20) into a flat ellipse about 23 units tall, centred under the bus.
    p.translate((left + right) / 2, bottom + 14);
    p.scale(1, 0.1);
    QRadialGradient shadow(QPointF(0, 0), (right - left) / 2 + 20);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 130));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(0, 0), (right - left) / 2 + 20, (right - left) / 2 + 20);
    // restore drops the squash so later drawing uses the plain canvas scale.
    p.restore();

    // Air-conditioning unit on the roof.
    QLinearGradient roofBox(0, top - 9, 0, top);
    roofBox.setColorAt(0.0, QColor(0xf4, 0xf6, 0xf8));
    roofBox.setColorAt(1.0, QColor(0xb8, 0xc2, 0xcc));
    p.setPen(QPen(QColor(0x33, 0x3d, 0x4a), 1));
    p.setBrush(roofBox);
    p.drawRoundedRect(QRectF(left + 120, top - 9, 110, 14), 5, 5);

    // Body: a long box with a rounded roof and a sloped front on the right.
    QPainterPath body;
    body.moveTo(left + 14, bottom);
    body.lineTo(left, bottom - 12);
    body.lineTo(left, top + 18);
    body.quadTo(left, top, left + 18, top);
    body.lineTo(right - 36, top);
    body.quadTo(right - 12, top, right - 8, top + 22);
    body.lineTo(right, bottom - 16);
    body.quadTo(right, bottom, right - 14, bottom);
    body.closeSubpath();
    // Wheel arches cut out of the skirt.
    QPainterPath arches;
    // The arches have radius 31 against the tyre's 25, which leaves a 6-unit dark ring around each
    // wheel.
    for (const QPointF& w : wheels)
        arches.addEllipse(w, 31, 31);
    // The wheel wells are dark, not see-through.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x14, 0x19, 0x20));
    // The dark wells are painted from the overlap of body and arches before the arches are cut
    // away, so the sky does not show through.
    p.drawPath(body.intersected(arches));
    body = body.subtracted(arches);

    QLinearGradient paint(0, top, 0, bottom);
    paint.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
    paint.setColorAt(0.55, QColor(0xe9, 0xee, 0xf3));
    paint.setColorAt(1.0, QColor(0xc4, 0xcd, 0xd6));
    p.setPen(QPen(QColor(0x33, 0x3d, 0x4a), 1.2));
    p.setBrush(paint);
    p.drawPath(body);

    // Livery: an orange sweep and a blue skirt line, clipped to the body.
    p.save();
    // The clip keeps the orange sweep and the blue skirt line inside the body outline and out of
    // the arches. save and restore then remove the clip again.
    p.setClipPath(body);
    p.setPen(Qt::NoPen);
    QLinearGradient orange(left, 0, right, 0);
    orange.setColorAt(0.0, QColor(0xf3, 0x8b, 0x1c));
    orange.setColorAt(1.0, QColor(0xfb, 0xc0, 0x2d));
    p.setBrush(orange);
    QPainterPath sweep;
    sweep.moveTo(left, bottom - 46);
    sweep.cubicTo(left + 140, bottom - 46, right - 170, bottom - 32, right, bottom - 60);
    sweep.lineTo(right, bottom - 42);
    sweep.cubicTo(right - 170, bottom - 16, left + 140, bottom - 28, left, bottom - 28);
    sweep.closeSubpath();
    p.drawPath(sweep);
    p.setBrush(QColor(0x0f, 0x5c, 0x8c));
    p.drawRect(QRectF(left, bottom - 22, right - left, 10));
    p.restore();

    // Glass: side windows, the door, and the driver's window running into
    // the windscreen at the sloped front.
    const qreal winTop = top + 16, winBottom = top + 62;
    const qreal paneW = 50, gap = 6;
    // Four 50-unit panes with 6-unit gaps start at x 132, so the door starts at 132 + 4 × 56 =
    // 356. The front glass starts 46 units later, at 402.
    const qreal doorX = left + 14 + 4 * (paneW + gap);
    const qreal frontX = doorX + 46;
    QPainterPath glassPath;
    for (int i = 0; i < 4; ++i)
        glassPath.addRoundedRect(QRectF(left + 14 + i * (paneW + gap), winTop, paneW, winBottom - winTop), 4, 4);
    glassPath.addRoundedRect(QRectF(doorX, winTop, 40, bottom - 16 - winTop), 3, 3);
    QPainterPath front;
    front.moveTo(frontX, winTop);
    front.lineTo(right - 30, winTop);
    front.quadTo(right - 16, winTop, right - 13, winTop + 14);
    front.lineTo(right - 7, winBottom + 16);
    front.lineTo(frontX, winBottom + 16);
    front.closeSubpath();
    glassPath.addPath(front);

    QLinearGradient glass(0, winTop, 0, bottom);
    glass.setColorAt(0.0, QColor(0x3b, 0x5e, 0x80));
    glass.setColorAt(0.5, QColor(0x10, 0x24, 0x3a));
    glass.setColorAt(1.0, QColor(0x0a, 0x18, 0x28));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawPath(glassPath);
    // The door's two leaves.
    p.setPen(QPen(QColor(0xc4, 0xcd, 0xd6), 2));
    // A single vertical line through the middle of the 40-wide door splits it into two leaves.
    p.drawLine(QPointF(doorX + 20, winTop + 2), QPointF(doorX + 20, bottom - 18));
    p.setPen(Qt::NoPen);
    // Sheen across the glass.
    p.save();
    // The sheen is clipped to the glass path, so the white band shows only on the windows.
    p.setClipPath(glassPath);
    p.setBrush(QColor(255, 255, 255, 38));
    QPainterPath sheen;
    sheen.moveTo(left, winBottom);
    sheen.lineTo(left + 90, winTop - 10);
    sheen.lineTo(right, winTop - 10);
    sheen.lineTo(right, winTop + 6);
    sheen.lineTo(left + 40, winBottom + 30);
    sheen.closeSubpath();
    p.drawPath(sheen);
    p.restore();

    // Destination sign over the driver.
    const QRectF sign(frontX + 4, top + 3, right - frontX - 40, 11);
    p.setBrush(QColor(0x11, 0x11, 0x11));
    p.drawRoundedRect(sign, 2, 2);
    // Lit LED segments rather than words: the picture carries no text but
    // the system's own.
    p.setBrush(QColor(0xff, 0xb3, 0x2e));
    for (qreal x = sign.left() + 6; x < sign.right() - 8; x += 9)
        p.drawRoundedRect(QRectF(x, sign.top() + 4, 6, 3), 1, 1);

    // Headlight and tail light.
    QRadialGradient lamp(QPointF(right - 4, bottom - 26), 12);
    lamp.setColorAt(0.0, QColor(255, 255, 230, 230));
    lamp.setColorAt(1.0, QColor(255, 220, 120, 0));
    p.setBrush(lamp);
    p.drawEllipse(QPointF(right - 4, bottom - 26), 12, 12);
    p.setBrush(QColor(0xff, 0xf7, 0xd6));
    p.drawRoundedRect(QRectF(right - 10, bottom - 30, 8, 7), 2, 2);
    p.setBrush(QColor(0xd6, 0x2b, 0x2b));
    p.drawRoundedRect(QRectF(left + 1, bottom - 44, 6, 14), 2, 2);

    for (const QPointF& w : wheels)
        drawWheel(p, w);
}

// A ticketing card with the contactless waves, beside the name.
void drawCard(QPainter& p, QPointF at)
{
    // The card is drawn in its own coordinates: its corner is moved to at, then it is turned 12
    // degrees anticlockwise.
    p.save();
    p.translate(at);
    p.rotate(-12);
    QLinearGradient face(0, 0, 70, 44);
    face.setColorAt(0.0, QColor(0xfb, 0xc0, 0x2d));
    face.setColorAt(1.0, QColor(0xf3, 0x8b, 0x1c));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(0, 0, 70, 44), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0xd4, 0x8a));
    p.drawRoundedRect(QRectF(9, 14, 14, 11), 2, 2);
    p.setPen(QPen(QColor(255, 255, 255, 230), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const qreal r = 6 + i * 6;
        // Angles are in sixteenths of a degree, so each arc runs from -45 to +45 degrees and faces
        // right. Radii of 6, 12 and 18 around (40, 22) give the three waves.
        p.drawArc(QRectF(40 - r, 22 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    p.restore();
}

// A dark translucent copy offset by (1.5, 2) is drawn first, and the text in its own colour goes
// over it.
void drawShadowedText(QPainter& p, const QRectF& box, int flags, const QString& text, const QColor& colour)
{
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(box.translated(1.5, 2), flags, text);
    p.setPen(colour);
    p.drawText(box, flags, text);
}

void drawTexts(QPainter& p)
{
    p.setFont(dejaVu(22));
    drawShadowedText(p, QRectF(0, 34, W, 32), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("Sistema de Apoio a Bilhetagem"), QColor(0xdc, 0xe9, 0xf5));

    QFont big = dejaVu(78, QFont::Bold);
    big.setLetterSpacing(QFont::PercentageSpacing, 98);
    p.setFont(big);
    const QRectF nameBox(0, 70, W, 100);
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(nameBox.translated(2, 3), Qt::AlignCenter, QStringLiteral("Zarcovia"));
    QLinearGradient letters(0, nameBox.top() + 20, 0, nameBox.bottom() - 10);
    letters.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
    letters.setColorAt(1.0, QColor(0xff, 0xd5, 0x80));
    // drawText fills glyphs with the pen, so a pen built from the gradient brush gives letters
    // that shade from white to warm yellow.
    p.setPen(QPen(QBrush(letters), 1));
    p.drawText(nameBox, Qt::AlignCenter, QStringLiteral("Zarcovia"));

    // A thin rule under the name.
    QLinearGradient rule(W / 2 - 150, 0, W / 2 + 150, 0);
    rule.setColorAt(0.0, QColor(255, 255, 255, 0));
    rule.setColorAt(0.5, QColor(255, 255, 255, 170));
    rule.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(W / 2 - 150, 176, 300, 1.5), rule);

    p.setFont(dejaVu(15));
    // The version string is taken as Latin-1 text.
    drawShadowedText(p, QRectF(0, 184, W, 24), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Versão ") + QLatin1StringView(core::kVersion),
                     QColor(0xdc, 0xe9, 0xf5));
}

} // namespace

namespace {

// The scale factors for width and height are set separately, so a size whose aspect differs from
// 648:464 stretches the scene. The painter is ended before the image is returned.
QImage drawnPicture(const QSize& size, bool withTexts, QPointF cardAt = QPointF(548, 78))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size.width() / W, size.height() / H);
    drawSky(p);
    drawSkyline(p);
    drawRoad(p);
    drawBus(p);
    drawCard(p, cardAt);
    if (withTexts)
        drawTexts(p);
    p.end();
    return image;
}

} // namespace

QPixmap splashPicture(const QSize& size, bool withTexts)
{
    return QPixmap::fromImage(drawnPicture(size, withTexts));
}

QImage programIcon(int side)
{
    // The bus spans x 118..532 of the 648 x 464 picture: a 464 square from
    // x 92 holds it whole, with the card moved into the square's sky.
    const int scale = std::max(1, (side + 463) / 464);
    // scale is side divided by 464, rounded up, and at least 1, so the crop is never smaller than
    // the icon. Example: side 256 gives scale 1. Side 1024 gives (1024 + 463) / 464 = 3, so the
    // scene is drawn at 1944 x 1392, a 1392 square is cropped from x 276, and that square is
    // shrunk to 1024.
    const QImage full = drawnPicture(QSize(648, 464) * scale, false, QPointF(440, 80));
    return full.copy(92 * scale, 0, 464 * scale, 464 * scale)
        .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace ui
