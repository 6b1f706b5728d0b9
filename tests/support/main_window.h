#pragma once

// The main window's login panel as a person fills it.

#include "session/startup.h"
#include "ui/main/tmenuprinc.h"

#include <QLineEdit>
#include <QString>
#include <gtest/gtest.h>

namespace testing_support {

// Types the user and password and confirms; the outcome is the caller's to check.
inline void logIn(TMenuPrinc& w, const QString& user, const QString& password)
{
    w.findChild<QLineEdit*>(QStringLiteral("usu"))->setText(user);
    w.usuExit();
    w.findChild<QLineEdit*>(QStringLiteral("sen"))->setText(password);
    w.confirmarClick();
}

// The started window, shown, with the fixtures' administrator logged in.
// Call through ASSERT_NO_FATAL_FAILURE.
inline void logInAsAdmin(TMenuPrinc& w)
{
    ASSERT_EQ(w.startup().outcome, session::StartupResult::Outcome::Ready);
    w.show();
    logIn(w, QStringLiteral("ADMIN"), QStringLiteral("ABC"));
    ASSERT_TRUE(w.loggedIn());
}

} // namespace testing_support
