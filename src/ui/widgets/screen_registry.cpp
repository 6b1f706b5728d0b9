/*
 * Keeps screens by name in the order they were added and builds them through their stored
 * factories. add refuses a repeated name, find scans the list, create hands the new widget to the
 * caller, and runModal owns what it creates and frees it when it returns.
 */
#include "ui/widgets/screen_registry.h"

#include <QDialog>
#include <memory>
#include <stdexcept>

namespace ui {

void ScreenRegistry::add(const QString& name, ScreenLifetime lifetime, Factory create)
{
    // A name registered twice is a wiring fault found at start, not a
    // screen that silently opens as the other one.
    if (find(name))
        throw std::logic_error("tela registrada duas vezes: " + name.toStdString());
    m_entries.push_back({name, lifetime, std::move(create)});
}

const ScreenRegistry::Entry* ScreenRegistry::find(const QString& name) const
{
    for (const Entry& e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

QWidget* ScreenRegistry::create(const QString& name, const ScreenContext& context, QWidget* parent) const
{
    const Entry* e = find(name);
    return e ? e->create(context, parent) : nullptr;
}

bool ScreenRegistry::runModal(const QString& name, const ScreenContext& context, QWidget* parent) const
{
    const Entry* e = find(name);
    if (!e)
        return false;
    std::unique_ptr<QWidget> screen(e->create(context, parent));
    if (auto* dialog = qobject_cast<QDialog*>(screen.get())) {
        // With delete-on-close off, the unique_ptr stays the only owner and frees the dialog when
        // runModal returns; a widget that is not a QDialog is created and freed without being
        // shown, and the result is still true.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->exec();
    }
    return true;
}

} // namespace ui
