#include "session/login.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "session/text_helpers.h"

#include <optional>

namespace session {
namespace {

struct UserRow {
    QString name;
    QString password;
    QString released;
    QString access;
    QString group;
};

QString userKey(const QString& typed)
{
    return typed.trimmed().toUpper();
}

// Trailing blanks of the code are not significant: the key goes in trimmed
// and the database layer pads it to the column.
std::optional<UserRow> readUser(db::Database& database, const QString& code)
{
    auto q = database.prepare(QStringLiteral(
        "SELECT U_COD, U_NOM, U_SEN, U_LIB, U_SI10, U_GRU FROM USUARIOS WHERE U_COD = :cod"));
    q.bind(QStringLiteral(":cod"), code).exec();
    if (!q.next())
        return std::nullopt;
    return UserRow{q.text(QStringLiteral("U_NOM")), q.text(QStringLiteral("U_SEN")), q.text(QStringLiteral("U_LIB")),
                   q.text(QStringLiteral("U_SI10")), q.text(QStringLiteral("U_GRU"))};
}

bool isReleased(const UserRow& row)
{
    return row.released == u"S";
}

} // namespace

QString normalizedPassword(const QString& typed)
{
    return text::zeroFill(typed.trimmed(), 10);
}

bool accessGranted(const QString& accessString, int position)
{
    if (position < 1 || position > accessString.size())
        return false;
    return accessString.at(position - 1).unicode() > u'0';
}

namespace {

// The steps both user fields share: a blank code stops, an unknown one and
// a blocked one are told apart from a released one, whose row is handed out.
LookupResult lookUp(db::Database& database, const QString& typedCode, UserRow* found)
{
    LookupResult r;
    const QString code = userKey(typedCode);
    if (code.isEmpty())
        return r;
    r.paddedCode = text::padBlank(code, 10);
    const auto row = readUser(database, code);
    if (!row) {
        r.kind = LookupResult::NotFound;
    } else if (!isReleased(*row)) {
        r.kind = LookupResult::Blocked;
        r.message = loginText::UserNotReleased;
    } else {
        r.kind = LookupResult::Found;
        r.name = row->name;
        *found = *row;
    }
    return r;
}

} // namespace

LookupResult lookUpUser(db::Database& database, Session& session, const QString& typedCode)
{
    session.userGroup.clear();
    UserRow row;
    const LookupResult r = lookUp(database, typedCode, &row);
    switch (r.kind) {
    case LookupResult::Blank:
    case LookupResult::NotFound:
        session.storedPassword.clear();
        break;
    case LookupResult::Blocked:
        break;
    case LookupResult::Found:
        session.storedPassword = row.password.left(10);
        session.accessString = row.access.left(160);
        session.userGroup = row.group.left(1);
        break;
    }
    return r;
}

ConfirmResult confirmLogin(db::Database& database, Session& session, const QString& usuText, bool userShown,
                           const QString& typedPassword, LineCache* cacheOut)
{
    if (!userShown)
        return {ConfirmResult::UserNotFound, loginText::UserNotFound};

    // Read again: the user may have been blocked since the lookup. A row
    // removed meanwhile is no more released than a blocked one.
    const QString code = userKey(usuText);
    const auto row = readUser(database, code);
    if (!row || !isReleased(*row))
        return {ConfirmResult::Blocked, loginText::PasswordBlocked};

    // Against the password kept at lookup, exactly; no attempt is counted.
    if (normalizedPassword(typedPassword) != session.storedPassword)
        return {ConfirmResult::WrongPassword, loginText::WrongPassword};

    if (cacheOut)
        *cacheOut = LineCache::load(database);
    session.userCode = text::padBlank(code, 10);
    return {ConfirmResult::LoggedIn, {}};
}

LookupResult lookUpUserForChange(db::Database& database, Session& session, const QString& typedCode)
{
    session.storedPassword.clear();
    UserRow row;
    const LookupResult r = lookUp(database, typedCode, &row);
    if (r.kind == LookupResult::Found)
        session.storedPassword = row.password.left(10);
    return r;
}

PasswordChangeResult changePassword(db::Database& database, Session& session, const QString& usuCode,
                                    const QString& current, const QString& newPw, const QString& confirmPw)
{
    if (normalizedPassword(current) != session.storedPassword)
        return {PasswordChangeResult::WrongCurrent, loginText::WrongCurrentPassword};
    const QString fresh = normalizedPassword(newPw);
    if (fresh != normalizedPassword(confirmPw))
        return {PasswordChangeResult::Mismatch, loginText::ConfirmationMismatch};

    try {
        db::Transaction t(database);
        auto q = database.prepare(QStringLiteral("UPDATE USUARIOS SET U_SEN = :sen WHERE U_COD = :cod"));
        q.bind(QStringLiteral(":sen"), fresh).bind(QStringLiteral(":cod"), userKey(usuCode)).exec();
        t.commit();
    } catch (const db::Error& e) {
        // The transaction is rolled back when `t` leaves the scope above.
        return {PasswordChangeResult::DatabaseError, e.text()};
    }
    // The row now holds the new password; keep the session in step with it.
    session.storedPassword = fresh;
    return {PasswordChangeResult::Changed, loginText::PasswordChanged};
}

} // namespace session
