#pragma once

namespace ui {

class ScreenRegistry;

// Every screen of the program: each room's, then the main window's own.
const ScreenRegistry& programScreens();

} // namespace ui
