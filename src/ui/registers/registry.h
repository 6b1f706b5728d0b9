#pragma once

namespace ui {

class ScreenRegistry;

// The register screens and the line consult, by name.
void registerRegisterScreens(ScreenRegistry& screens);

} // namespace ui
