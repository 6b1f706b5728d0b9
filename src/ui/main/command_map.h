#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace ui {

// How a command opens its screen.
enum class OpenMode {
    None,            // submenus, separators, commands without an action
    ResidentShow,    // created at start-up, shown non-modally
    ResidentModal,   // created at start-up, shown modally
    PerUse,          // created by the command, modal, freed on close
    Special,         // handled by the main window itself (logoff, updater …)
};

// One item of the main menu. The table in command_map.cpp is the one place
// that says which command opens which screen.
struct MenuItem {
    QString parent;       // objectName of the menu it hangs in
    QString name;         // objectName; empty for a separator
    QString caption;
    int gate = 0;         // access-string position, 0 when not gated
    bool submenu = false;
    QString screen;       // class of the screen it opens (or the special action)
    OpenMode mode = OpenMode::None;
    QChar pickerCode;     // picker target code set before opening, when not null
    QKeySequence shortcut;

    bool isSeparator() const { return name.isEmpty(); }
};

struct MainMenu {
    QString name;      // "menu100" …
    QString caption;   // "Auxiliares" …
};

const QList<MainMenu>& mainMenus();
const QList<MenuItem>& commandMap();
const MenuItem* findCommand(const QString& name);

// The gate that applies to an item: its own, or the nearest gated submenu's.
int effectiveGate(const MenuItem& item);

// Resident screens in the order they are created at start-up.
const QStringList& residentScreens();

} // namespace ui
