#include "ui/widgets/enter_navigation.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace ui {
namespace {

// Check boxes and radio buttons are entry fields too (Enter moves on rather
// than toggling); push buttons keep Enter as their click.
bool isEntryField(QObject* o)
{
    return qobject_cast<QLineEdit*>(o) || qobject_cast<QAbstractSpinBox*>(o) || qobject_cast<QComboBox*>(o)
           || qobject_cast<QCheckBox*>(o) || qobject_cast<QRadioButton*>(o);
}

bool isEnter(const QKeyEvent* k)
{
    const auto mods = k->modifiers() & ~Qt::KeypadModifier;
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

// Watches every widget under the root. Key events go to the focused widget
// only, so each one is watched rather than the root; widgets created later
// are picked up as they are added (their type is checked when a key comes,
// since at ChildAdded they are not fully built yet).
class EnterNavigation : public QObject {
public:
    explicit EnterNavigation(QWidget* root) : QObject(root) { watch(root); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded: {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                watch(static_cast<QWidget*>(child));
            break;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (!isEnter(k) || !isEntryField(watched))
                break;
            // Synthesized Tab, so the focus chain and any focus-out handling
            // run exactly as for the real key.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(watched, &tab);
            return true;
        }
        case QEvent::KeyRelease:
            if (isEnter(static_cast<QKeyEvent*>(event)) && isEntryField(watched))
                return true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void watch(QWidget* w)
    {
        w->installEventFilter(this);
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            watch(child);
    }
};

} // namespace

void installEnterNavigation(QWidget* root)
{
    new EnterNavigation(root);
}

} // namespace ui
