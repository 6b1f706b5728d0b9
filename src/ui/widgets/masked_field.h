#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace ui {

// An entry with an input mask ("99/99/9999", "99:99:99"), as wide as
// `widest` needs, named for the screen's control.
QLineEdit* maskedField(QWidget* parent, const QString& name, const QString& mask, const QString& widest);
// The date entry every screen uses: "99/99/9999" in the display format.
QLineEdit* dateField(QWidget* parent, const QString& name);

// Whether a masked entry shows its mask and nothing typed.
bool showsOnlyMask(const QLineEdit* field);

} // namespace ui
