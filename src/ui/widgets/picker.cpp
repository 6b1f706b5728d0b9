/*
 * Keeps two process-wide tables keyed by picker code. One holds single-value targets: a field, a
 * focus widget, an optional transform and a callback. The other holds line-list targets: an owner
 * and a receiver. Callers register their targets and aim the session's pickerTarget. A register or
 * consult then calls handBack or handLinesBack, which look up the session's code and deliver only
 * while the target's widget is still alive. Registering the same code again replaces the earlier
 * entry.
 */
#include "ui/widgets/picker.h"

#include "session/session.h"

#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

namespace ui {
namespace {

struct Registered {
    // QPointer members become null when their widgets are destroyed; that is how stale targets are
    // detected.
    QPointer<QLineEdit> field;
    QPointer<QWidget> next;
    std::function<QString(const QString&)> transform;
    std::function<void()> delivered;
};

QHash<QChar, Registered>& targets()
{
    // A function-local static, created on first use and shared by every screen.
    static QHash<QChar, Registered> all;
    return all;
}

bool isPickerCode(QChar code)
{
    // The null character and '0' both mean that no picker target is set.
    return !code.isNull() && code != u'0';
}

} // namespace

void registerPickTarget(QChar code, const PickTarget& target)
{
    // Codes rejected here are never stored, so handBack can never find them.
    if (!isPickerCode(code))
        return;
    targets().insert(code, Registered{target.field, target.next, target.transform, target.delivered});
}

void registerPickTarget(QChar code, QLineEdit* field, QWidget* next, std::function<QString(const QString&)> transform)
{
    registerPickTarget(code, PickTarget{field, next, std::move(transform), {}});
}

void forgetPickTarget(QChar code)
{
    targets().remove(code);
}

bool hasPickTarget(QChar code)
{
    const auto it = targets().constFind(code);
    // A registered code whose field has been destroyed counts as absent.
    return it != targets().constEnd() && it->field;
}

void aimPicker(session::Session& session, QChar code)
{
    session.pickerTarget = code;
}

bool pickerMode(const session::Session& session)
{
    return isPickerCode(session.pickerTarget);
}

bool handBack(const session::Session& session, const QString& value)
{
    if (!pickerMode(session))
        return false;
    const auto it = targets().constFind(session.pickerTarget);
    if (it == targets().constEnd() || !it->field)
        return false;
    // Copied: `delivered` may register targets anew.
    const Registered target = *it;
    // The value is written first, then the focus moves, then the callback runs, so the callback
    // sees the new text.
    target.field->setText(target.transform ? target.transform(value) : value);
    if (target.next)
        target.next->setFocus(Qt::OtherFocusReason);
    if (target.delivered)
        target.delivered();
    return true;
}

} // namespace ui

namespace ui {
namespace {

struct ListTarget {
    QPointer<QObject> owner;
    std::function<void(const QStringList&)> receive;
};

QHash<QChar, ListTarget>& listTargets()
{
    static QHash<QChar, ListTarget> all;
    return all;
}

} // namespace

void registerLineListTarget(QChar code, QObject* owner, std::function<void(const QStringList&)> receive)
{
    // Unlike single-value targets, any code is accepted here, including '0'.
    listTargets().insert(code, ListTarget{owner, std::move(receive)});
}

void registerLineListTarget(QChar code, QListWidget* lins, QWidget* next)
{
    QPointer<QWidget> focus(next);
    // The lambda holds lins as a raw pointer. It is guarded by the owner check in handLinesBack,
    // because lins is also the registered owner.
    registerLineListTarget(code, lins, [lins, focus](const QStringList& items) {
        lins->clear();
        lins->addItems(items);
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    });
}

void forgetLineListTarget(QChar code)
{
    listTargets().remove(code);
}

bool hasLineListTarget(QChar code)
{
    const auto it = listTargets().constFind(code);
    return it != listTargets().constEnd() && it->owner;
}

} // namespace ui

namespace ui {

bool handLinesBack(const session::Session& session, const QStringList& items)
{
    // Looks up the session's code directly, without the pickerMode check that handBack makes.
    const auto it = listTargets().constFind(session.pickerTarget);
    if (it == listTargets().constEnd() || !it->owner)
        return false;
    // Copied: the receiver may register targets anew.
    const auto receive = it->receive;
    receive(items);
    return true;
}

} // namespace ui
