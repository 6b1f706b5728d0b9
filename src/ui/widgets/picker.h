#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class QListWidget;
class QObject;

class QWidget;

namespace session { class Session; }

// The picker protocol between report requests and register screens. A
// caller registers, once, the field each of its picker codes fills; its
// lookup button then aims the picker at a code and opens the register. The
// register, when a row is double-clicked, hands the row's value to the field
// registered for the session's code and moves the caller's focus.
//
// Caller:
//     ui::registerPickTarget(u'K', car1, car2);             // in its constructor
//     ui::aimPicker(session, u'K');                         // lookup button
//     car1->setFocus();
//     Tc_veiculos(db, session, this).exec();
//
// The session's picker code is kept as the mirror of the aimed code (the
// register screens and the main window read it there); the register never
// resets it. Targets hold their widgets weakly: a caller that is gone
// receives nothing. UI thread only.
namespace ui {

struct PickTarget {
    QLineEdit* field = nullptr;   // receives the value as text
    QWidget* next = nullptr;      // gets the focus afterwards; none: the focus stays
    // Applied to the register's value before it is written; none: as is.
    std::function<QString(const QString&)> transform;
    // Runs after the value is written (a caller that checks the code it got).
    std::function<void()> delivered;
};

// Registers (or replaces) the target of `code`. Codes are the one-character
// picker target codes; "0" is maintenance and cannot be registered.
void registerPickTarget(QChar code, const PickTarget& target);
void registerPickTarget(QChar code, QLineEdit* field, QWidget* next,
                        std::function<QString(const QString&)> transform = {});
void forgetPickTarget(QChar code);
bool hasPickTarget(QChar code);

// Sets the session's picker code before a register is opened as a picker.
void aimPicker(session::Session& session, QChar code);

// Register side: whether the screen was opened as a picker (code set and
// not "0"), and the hand-back. False when no live target is registered for
// the session's code; nothing is written then.
bool pickerMode(const session::Session& session);
bool handBack(const session::Session& session, const QString& value);

} // namespace ui

// The caller's side of the multiple pick: the line list that receives the
// line selection list for a picker code. A caller registers it once (a report
// request for its `lins`), aims the picker at the code and opens the consult.
// Held weakly through `owner`: a caller that is gone receives nothing.
namespace ui {

void registerLineListTarget(QChar code, QObject* owner, std::function<void(const QStringList& items)> receive);
// The usual target: the list's items are replaced; `next`, when given, gets the focus.
void registerLineListTarget(QChar code, QListWidget* lins, QWidget* next = nullptr);
void forgetLineListTarget(QChar code);
bool hasLineListTarget(QChar code);
// The consult's side: hands the list to the target of the session's code;
// false when none is alive.
bool handLinesBack(const session::Session& session, const QStringList& items);

} // namespace ui
