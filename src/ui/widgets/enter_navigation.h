#pragma once

class QWidget;

namespace ui {

// Enter (or Return) in an entry field inside `root` — line edit, masked
// edit, spin box, combo box — moves the focus on as Tab does, the way every
// entry field of the system behaves. Buttons keep Enter as a click. Fields
// added to `root` later are covered too. Call once per root.
void installEnterNavigation(QWidget* root);

} // namespace ui
