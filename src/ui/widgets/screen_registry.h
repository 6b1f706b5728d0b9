#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace db { class Database; }
namespace session { class LineCache; class Session; }

namespace ui {

class ScreenRegistry;

// What every screen is made with; the main window owns all of it and
// outlives every screen.
struct ScreenContext {
    db::Database& db;
    session::Session& session;
    const QStringList& companies;           // the main window's company list
    const session::LineCache& lineCache;
    const ScreenRegistry* screens = nullptr; // to open other screens (pickers)
};

// Resident screens are created once, at start, and kept; per-use screens are
// created for one opening, shown modally and freed.
enum class ScreenLifetime { Resident, PerUse };

// Every screen of the program by its name. Each room of src/ui fills it with
// its own screens (registerRegisterScreens, registerRequestScreens, …), so a
// new screen touches its room's registry.cpp and nothing else.
class ScreenRegistry {
public:
    using Factory = std::function<QWidget*(const ScreenContext&, QWidget* parent)>;

    struct Entry {
        QString name;
        ScreenLifetime lifetime;
        Factory create;
    };

    void add(const QString& name, ScreenLifetime lifetime, Factory create);

    // A per-use screen whose constructor takes (ScreenContext, parent).
    template <class Screen>
    void addPerUse(const QString& name)
    {
        add(name, ScreenLifetime::PerUse,
            [](const ScreenContext& c, QWidget* parent) -> QWidget* { return new Screen(c, parent); });
    }
    // A per-use screen whose constructor takes (database, session, parent).
    template <class Screen>
    void addPerUseOnSession(const QString& name)
    {
        add(name, ScreenLifetime::PerUse, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
            return new Screen(c.db, c.session, parent);
        });
    }

    const Entry* find(const QString& name) const;
    const std::vector<Entry>& entries() const { return m_entries; }

    // Creates the screen; null when none has that name.
    QWidget* create(const QString& name, const ScreenContext& context, QWidget* parent) const;
    // Creates a per-use screen, runs it modally and frees it; false when
    // there is none by that name. Errors thrown by the screen pass through.
    bool runModal(const QString& name, const ScreenContext& context, QWidget* parent) const;

private:
    std::vector<Entry> m_entries;
};

} // namespace ui
