#pragma once

#include <QString>

namespace ui {

// The titles of the program's message boxes.
inline const QString kTitle = QStringLiteral("Zarcovia");
// The register family's yes/no questions.
inline const QString kQuestionTitle = QStringLiteral("Torvelo");

} // namespace ui
