#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

namespace ui {

// The picture of the splash and about screens, drawn in code: a bus on an
// evening street with the system's name and version. Drawn for 648 x 464 and
// scaled to `size`. Without texts it is the main window's background, where
// the login panel stands in front of them.
QPixmap splashPicture(const QSize& size = {648, 464}, bool withTexts = true);

// The program's icon: the square of that picture around the bus, without
// texts, `side` pixels wide (the window icon and the desktop entry's).
QImage programIcon(int side);

} // namespace ui
