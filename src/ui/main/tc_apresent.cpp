/*
 * Shows the splash picture borderless and centred on the screen's free area. showNow paints it at
 * once, so start-up can go on without the event loop. The pixmap is cached per pixel size.
 */
#include "ui/main/tc_apresent.h"

#include "ui/main/splash_picture.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

Tc_apresent::Tc_apresent(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Tc_apresent"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(648, 464);
    // With no screen of its own, the primary screen is used. With neither, the widget is not
    // moved.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void Tc_apresent::showNow()
{
    show();
    raise();
    repaint();
    QApplication::processEvents();
}

void Tc_apresent::paintEvent(QPaintEvent*)
{
    // Drawn for the screen's pixel density, so it stays sharp when scaled.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // The picture is regenerated only when the size or the pixel ratio changes.
    if (m_picture.size() != pixels) {
        m_picture = ui::splashPicture(pixels);
        m_picture.setDevicePixelRatio(dpr);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}
