#pragma once

namespace ui {

class ScreenRegistry;

// The report requests, by name.
void registerRequestScreens(ScreenRegistry& screens);

} // namespace ui
