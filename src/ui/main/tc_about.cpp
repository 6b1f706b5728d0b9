/*
 * Shows the splash picture in a fixed-size modal dialog and caches the scaled pixmap, so most
 * repaints only draw it.
 */
#include "ui/main/tc_about.h"

#include "ui/main/splash_picture.h"

#include <QPainter>

Tc_about::Tc_about(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Tc_about"));
    setWindowTitle(QStringLiteral("Sobre o Sistema"));
    setModal(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(648, 464);
}

void Tc_about::paintEvent(QPaintEvent*)
{
    // Drawn for the screen's pixel density, so it stays sharp when scaled.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // The picture is rebuilt only when the size or density changes. At ratio 1.5 the 648 x 464
    // dialog needs a 972 x 696 picture.
    if (m_picture.size() != pixels) {
        m_picture = ui::splashPicture(pixels);
        m_picture.setDevicePixelRatio(dpr);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}
