#pragma once

#include <QString>

namespace db { class Database; }

namespace session {

class LineCache;
class Session;

// Texts of the login panel and of the password-change screen.
namespace loginText {
inline const QString UserNotReleased = QStringLiteral("Atenção !  Usuário não encontra-se liberado para acesso");
inline const QString UserNotFound = QStringLiteral("Atenção !  Usuario não Encontrado");
inline const QString PasswordBlocked =
    QStringLiteral("Atenção !  Por medida de segurança, sua senha") + u'\n' + QStringLiteral(" encontra-se bloqueada");
inline const QString WrongPassword = QStringLiteral("Atenção !  Sua senha não Confere");
inline const QString WrongCurrentPassword = QStringLiteral("Atenção !  Sua senha não Confere.");
inline const QString ConfirmationMismatch = QStringLiteral("Atenção !  Confirmação Senha divergente.");
inline const QString PasswordChanged = QStringLiteral("Senha alterada com sucesso !");
} // namespace loginText

// The form passwords are compared and stored in, shared with TORVELO:
// trimmed, then "0" prepended up to ten characters ("ABC" -> "0000000ABC").
QString normalizedPassword(const QString& typed);

// Position 1..160 of the access string grants its command when the
// character there sorts after "0"; "0", a blank or a position beyond the end
// denies.
bool accessGranted(const QString& accessString, int position);

struct LookupResult {
    enum Kind { Blank, NotFound, Blocked, Found };
    Kind kind = Blank;
    QString paddedCode;   // goes back into the user field
    QString name;         // U_NOM, only when found
    QString message;      // to show, when not empty
};

// Leaving the login panel's user field. Empties the user group first; a
// blank or unknown code empties the stored password; a blocked user changes
// nothing else; a released one leaves its password, access string and group
// in the session. Throws db::Error.
LookupResult lookUpUser(db::Database& database, Session& session, const QString& typedCode);

struct ConfirmResult {
    enum Kind { UserNotFound, Blocked, WrongPassword, LoggedIn };
    Kind kind = UserNotFound;
    QString message;      // empty when logged in
};

// "&Seguir". `userShown` tells whether the lookup showed a name; the row is
// read again so a block set since the lookup still stops the login. On
// success the session's user code is set and, when `cacheOut` is given, the
// line cache rebuilt into it. Nothing is written on failure. Throws db::Error.
ConfirmResult confirmLogin(db::Database& database, Session& session, const QString& usuText, bool userShown,
                           const QString& typedPassword, LineCache* cacheOut);

// Leaving the password-change screen's user field: always empties the stored
// password first; an unknown code is silent, a blocked one warns, a released
// one leaves only its password in the session. Throws db::Error.
LookupResult lookUpUserForChange(db::Database& database, Session& session, const QString& typedCode);

struct PasswordChangeResult {
    enum Kind { WrongCurrent, Mismatch, Changed, DatabaseError };
    Kind kind = WrongCurrent;
    QString message;      // the database's text on DatabaseError
};

// "&Trocar": checks the current password against the one looked up and the
// confirmation, then writes the new one in its normalized form in a
// transaction of its own, which a database error rolls back.
PasswordChangeResult changePassword(db::Database& database, Session& session, const QString& usuCode,
                                    const QString& current, const QString& newPw, const QString& confirmPw);

} // namespace session
