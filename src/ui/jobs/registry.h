#pragma once

namespace ui {

class ScreenRegistry;

// The import, generation and deletion screens, by name.
void registerJobScreens(ScreenRegistry& screens);

} // namespace ui
