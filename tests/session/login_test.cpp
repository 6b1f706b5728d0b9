// Login, access rights, the line cache and the password change, against a
// real user table on each database.
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "schema/init_db.h"
#include "session/line_cache.h"
#include "session/login.h"
#include "session/session.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using session::ConfirmResult;
using session::LineCache;
using session::LookupResult;
using session::PasswordChangeResult;
using testing_support::DatabaseTest;
using testing_support::InitializedDatabaseTest;

namespace {

// 160 '1' characters, an access string that accessGranted accepts at every position from 1 to 160,
// as the LoginAccess cases show.
const QString kFull160 = QString(160, u'1');

class LoginTest : public InitializedDatabaseTest {
protected:
    QString adminPassword() const override { return u"ADMIN1"_s; }

    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
    }

    // Every row gets the name "Nome de " + code, which the lookups check. storedPassword is
    // written as given; the tests use the ten-character zero-padded form such as "0000000ABC". A
    // released of nullopt is the "missing release flag" case. The default access "S" grants
    // position 1, and the default group is "A".
    void addUser(const QString& code, const QString& storedPassword, const std::optional<QString>& released,
                 const QString& access = u"S"_s, const QString& group = u"A"_s)
    {
        auto q = database().prepare(u"INSERT INTO USUARIOS (U_COD, U_NOM, U_SEN, U_LIB, U_SI10, U_GRU) "
                                    u"VALUES (:cod, :nom, :sen, :lib, :acc, :gru)"_s);
        q.bind(u":cod"_s, code)
            .bind(u":nom"_s, u"Nome de "_s + code)
            .bind(u":sen"_s, storedPassword)
            .bind(u":lib"_s, released)
            .bind(u":acc"_s, access)
            .bind(u":gru"_s, group)
            .exec();
    }

    // Changes U_LIB after a lookup has already run, so confirmLogin has to notice the block by
    // itself.
    void setReleased(const QString& code, const QString& released)
    {
        auto q = database().prepare(u"UPDATE USUARIOS SET U_LIB = :lib WHERE U_COD = :cod"_s);
        q.bind(u":lib"_s, released).bind(u":cod"_s, code).exec();
    }

    QString passwordInTable(const QString& code)
    {
        auto q = database().prepare(u"SELECT U_SEN FROM USUARIOS WHERE U_COD = :cod"_s);
        q.bind(u":cod"_s, code).exec();
        // Returns an empty string when no row has that code.
        return q.next() ? q.raw(u"U_SEN"_s) : QString();
    }

    // Writes the same number to L_CODM and L_CODD, and nullopt for descriptions or group. The
    // tariff is parsed by db::Money::parse and dereferenced, so it must be a parseable amount.
    void addLine(int code, const std::optional<QString>& group, const std::optional<QString>& desc2,
                 const std::optional<QString>& desc1, const QString& tariff)
    {
        auto q = database().prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_GRUPO, L_TARIFA) "
                                    u"VALUES (:codm, :codd, :d1, :d2, :grp, :tar)"_s);
        q.bind(u":codm"_s, code)
            .bind(u":codd"_s, code)
            .bind(u":d1"_s, desc1)
            .bind(u":d2"_s, desc2)
            .bind(u":grp"_s, group)
            .bind(u":tar"_s, *db::Money::parse(tariff))
            .exec();
    }

    // The same session is carried from lookup to confirm or change. Several tests rely on it
    // keeping or clearing fields left by an earlier call.
    session::Session session;
};

TEST_P(LoginTest, LoginCases)
{
    // Block sets U_LIB to "N" between lookUpUser and confirmLogin.
    enum class Between { Nothing, Block };
    const struct {
        const char* what;
        QString code;           // the row's key; empty: no row at all
        QString typedCode;
        std::optional<QString> released;
        Between between;
        QString typedPassword;
        LookupResult::Kind lookup;
        ConfirmResult::Kind confirm;
        QString message;
    } cases[] = {
        {"plain password", u"ANA"_s, u"ANA"_s, u"S"_s, Between::Nothing, u"ABC"_s,
         LookupResult::Found, ConfirmResult::LoggedIn, {}},
        {"password typed with its zero", u"BIA"_s, u"BIA"_s, u"S"_s, Between::Nothing, u"0ABC"_s,
         LookupResult::Found, ConfirmResult::LoggedIn, {}},
        {"password typed with leading blanks", u"CAIO"_s, u"CAIO"_s, u"S"_s, Between::Nothing, u"  ABC"_s,
         LookupResult::Found, ConfirmResult::LoggedIn, {}},
        {"code typed in lower case with blanks", u"DANI"_s, u" dani  "_s, u"S"_s, Between::Nothing, u"ABC"_s,
         LookupResult::Found, ConfirmResult::LoggedIn, {}},
        {"wrong password", u"EVA"_s, u"EVA"_s, u"S"_s, Between::Nothing, u"ABD"_s,
         LookupResult::Found, ConfirmResult::WrongPassword, u"Atenção !  Sua senha não Confere"_s},
        {"passwords compare case-sensitively", u"FABI"_s, u"FABI"_s, u"S"_s, Between::Nothing, u"abc"_s,
         LookupResult::Found, ConfirmResult::WrongPassword, u"Atenção !  Sua senha não Confere"_s},
        {"unknown user", {}, u"NINGUEM"_s, {}, Between::Nothing, u"ABC"_s,
         LookupResult::NotFound, ConfirmResult::UserNotFound, u"Atenção !  Usuario não Encontrado"_s},
        {"blocked user is not shown, so confirm finds nobody", u"GUTO"_s, u"GUTO"_s, u"N"_s, Between::Nothing,
         u"ABC"_s, LookupResult::Blocked, ConfirmResult::UserNotFound, u"Atenção !  Usuario não Encontrado"_s},
        {"blank release flag blocks", u"HUGO"_s, u"HUGO"_s, u" "_s, Between::Nothing, u"ABC"_s,
         LookupResult::Blocked, ConfirmResult::UserNotFound, u"Atenção !  Usuario não Encontrado"_s},
        {"missing release flag blocks", u"IARA"_s, u"IARA"_s, std::nullopt, Between::Nothing, u"ABC"_s,
         LookupResult::Blocked, ConfirmResult::UserNotFound, u"Atenção !  Usuario não Encontrado"_s},
        {"blocked between lookup and confirm", u"JOAO"_s, u"JOAO"_s, u"S"_s, Between::Block, u"ABC"_s,
         LookupResult::Found, ConfirmResult::Blocked,
         u"Atenção !  Por medida de segurança, sua senha\n encontra-se bloqueada"_s},
    };

    // One line in LINHAS, so each successful login loads exactly one cache line, as checked below.
    addLine(10, u"A"_s, u"CENTRO"_s, u"CENTRO - BAIRRO"_s, u"4.50"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every user stores "0000000ABC". So "ABC", "0ABC" and "  ABC" must all be accepted, while
        // "abc" is refused because the comparison keeps case. The "unknown user" case inserts no
        // row.
        if (!c.code.isEmpty())
            addUser(c.code, u"0000000ABC"_s, c.released);
        // Cleared each round so that a code left by the previous LoggedIn case can't pass the
        // empty check below.
        session.userCode.clear();

        const LookupResult found = session::lookUpUser(database(), session, c.typedCode);
        ASSERT_EQ(found.kind, c.lookup);
        // The padded code is the typed code trimmed, upper-cased and padded to 11. For example, "
        // dani  " becomes "DANI" followed by seven blanks, and that is also what confirmLogin
        // receives.
        EXPECT_EQ(found.paddedCode, c.typedCode.trimmed().toUpper().leftJustified(11, u' '));
        if (c.lookup == LookupResult::Blocked)
            EXPECT_EQ(found.message, u"Atenção !  Usuário não encontra-se liberado para acesso"_s);
        else
            EXPECT_TRUE(found.message.isEmpty());
        // Only a Found lookup fills the name. A blocked user's name stays hidden.
        EXPECT_EQ(found.name.isEmpty(), c.lookup != LookupResult::Found);

        if (c.between == Between::Block)
            setReleased(c.code, u"N"_s);

        LineCache cache;
        // The fourth argument says whether the lookup showed a name. Blocked lookups pass false
        // here, and confirm then answers UserNotFound rather than Blocked.
        const ConfirmResult r = session::confirmLogin(database(), session, found.paddedCode,
                                                      !found.name.isEmpty(), c.typedPassword, &cache);
        EXPECT_EQ(r.kind, c.confirm);
        EXPECT_EQ(r.message, c.message);
        if (r.kind == ConfirmResult::LoggedIn) {
            // The session holds the row's code padded to 11, so the typed " dani  " ends as "DANI
            // ".
            EXPECT_EQ(session.userCode, c.code.leftJustified(11, u' '));
            EXPECT_EQ(cache.lines().size(), 1);
        } else {
            EXPECT_TRUE(session.userCode.isEmpty());
            EXPECT_TRUE(cache.lines().isEmpty());
        }
    }
}

TEST_P(LoginTest, LookupKeepsWhatTheSessionNeeds)
{
    // Grants position 2 ('1') and position 4 ('X') in a full 160-character string, so the test can
    // check that the whole string is copied into the session.
    const QString access = u"1S0X"_s + QString(156, u'0');
    addUser(u"MARIA"_s, u"0000SEGRED"_s, u"S"_s, access, u"B"_s);
    addUser(u"PEDRO"_s, u"0000000PED"_s, u"N"_s, kFull160, u"C"_s);
    // A blank group and an empty access string must both reach the session as empty strings.
    addUser(u"SEMGRUPO"_s, u"000000000X"_s, u"S"_s, {}, u" "_s);

    LookupResult r = session::lookUpUser(database(), session, u"MARIA"_s);
    ASSERT_EQ(r.kind, LookupResult::Found);
    EXPECT_EQ(r.paddedCode, u"MARIA      "_s);
    EXPECT_EQ(r.name, u"Nome de MARIA"_s);
    EXPECT_EQ(session.storedPassword, u"0000SEGRED"_s);
    EXPECT_EQ(session.accessString, access);
    EXPECT_EQ(session.userGroup, u"B"_s);

    // A blocked user only empties the group: the rest stays as it was.
    r = session::lookUpUser(database(), session, u"PEDRO"_s);
    ASSERT_EQ(r.kind, LookupResult::Blocked);
    EXPECT_TRUE(session.userGroup.isEmpty());
    EXPECT_EQ(session.storedPassword, u"0000SEGRED"_s);
    EXPECT_EQ(session.accessString, access);

    r = session::lookUpUser(database(), session, u"SEMGRUPO"_s);
    ASSERT_EQ(r.kind, LookupResult::Found);
    EXPECT_TRUE(session.userGroup.isEmpty());
    EXPECT_TRUE(session.accessString.isEmpty());

    // Preset so the test can show that a NotFound lookup clears the group.
    session.userGroup = u"B"_s;
    r = session::lookUpUser(database(), session, u"NINGUEM"_s);
    EXPECT_EQ(r.kind, LookupResult::NotFound);
    EXPECT_TRUE(session.storedPassword.isEmpty());
    EXPECT_TRUE(session.userGroup.isEmpty());

    // MARIA is loaded again so the blank lookup has a stored password and a group to clear.
    session::lookUpUser(database(), session, u"MARIA"_s);
    r = session::lookUpUser(database(), session, u"   "_s);
    EXPECT_EQ(r.kind, LookupResult::Blank);
    EXPECT_TRUE(r.paddedCode.isEmpty());
    EXPECT_TRUE(session.storedPassword.isEmpty());
    EXPECT_TRUE(session.userGroup.isEmpty());
}

TEST_P(LoginTest, LineCacheHoldsOneFixedWidthLinePerRow)
{
    addLine(7, u"B"_s, u"CENTRO"_s, u"CIRCULAR CENTRO"_s, u"0.25"_s);
    addLine(10, u"A"_s, u"CENTRO"_s, u"CENTRO - BAIRRO SAO JOSE"_s, u"4.50"_s);
    addLine(200, std::nullopt, std::nullopt, std::nullopt, u"12345678.25"_s);
    addLine(12345, u" "_s, u"EXPRESSO/A"_s, u"TERMINAL RODOVIARIO - AEROPORTO INTERNAC"_s, u"4.00"_s);

    const LineCache cache = LineCache::load(database());
    // Columns are code 5, group 1, second description 10, a blank, first description 40, a blank,
    // and tariff 10, which makes 68. NULLs become blanks. Tariffs drop trailing zeros ("4.50"
    // becomes "4.5", "4.00" becomes "4"), and 12345678.25 shows only ten characters, "12345678.2".
    const QStringList expected = {
        u"7    BCENTRO     CIRCULAR CENTRO                          0.25      "_s,
        u"10   ACENTRO     CENTRO - BAIRRO SAO JOSE                 4.5       "_s,
        u"200                                                       12345678.2"_s,
        u"12345 EXPRESSO/A TERMINAL RODOVIARIO - AEROPORTO INTERNAC 4         "_s,
    };
    EXPECT_EQ(cache.lines(), expected);
    for (const QString& line : cache.lines())
        EXPECT_EQ(line.size(), 68);

    // Lines 7 and 10 share a label and both stay in the cache.
    EXPECT_EQ(cache.label(7), u"CENTR"_s);
    EXPECT_EQ(cache.label(10), u"CENTR"_s);
    // The label is the five characters after code and group, so it is the start of the second
    // description: "EXPRESSO/A" gives "EXPRE".
    EXPECT_EQ(cache.label(12345), u"EXPRE"_s);
    EXPECT_EQ(cache.lineOf(10), expected[1]);
    // A number with no row gives an empty label and no line.
    EXPECT_EQ(cache.label(1), QString());
    EXPECT_FALSE(cache.lineOf(1).has_value());
}

TEST_P(LoginTest, PasswordChangeLookup)
{
    addUser(u"ANA"_s, u"0000000ABC"_s, u"S"_s);
    addUser(u"BETO"_s, u"0000000BET"_s, u"N"_s);

    // Lower-case input still finds ANA, as in the login lookup.
    LookupResult r = session::lookUpUserForChange(database(), session, u"ana"_s);
    ASSERT_EQ(r.kind, LookupResult::Found);
    EXPECT_EQ(r.name, u"Nome de ANA"_s);
    EXPECT_EQ(session.storedPassword, u"0000000ABC"_s);
    EXPECT_TRUE(r.message.isEmpty());

    const struct {
        QString code;
        LookupResult::Kind kind;
        QString message;
    } misses[] = {
        {u"BETO"_s, LookupResult::Blocked, u"Atenção !  Usuário não encontra-se liberado para acesso"_s},
        {u"NINGUEM"_s, LookupResult::NotFound, {}},
        {u" "_s, LookupResult::Blank, {}},
    };
    for (const auto& m : misses) {
        SCOPED_TRACE(m.code.toStdString());
        // ANA is reloaded before each miss so there is a stored password for the miss to clear.
        session::lookUpUserForChange(database(), session, u"ANA"_s);
        r = session::lookUpUserForChange(database(), session, m.code);
        EXPECT_EQ(r.kind, m.kind);
        EXPECT_EQ(r.message, m.message);
        EXPECT_TRUE(r.name.isEmpty());
        // Whatever the outcome, "&Trocar" must not work with the previous user's password.
        EXPECT_TRUE(session.storedPassword.isEmpty());
    }
}

TEST_P(LoginTest, PasswordChange)
{
    addUser(u"ANA"_s, u"0000000ABC"_s, u"S"_s);
    // All cases run against the stored "0000000ABC". In the last case "0ABC" matches it, and "
    // XYZ" and "0XYZ" count as equal. The new password is stored as "0000000XYZ", padded with
    // zeros to ten characters.
    const struct {
        const char* what;
        QString current, fresh, confirm;
        PasswordChangeResult::Kind kind;
        QString message;
        QString stored;
    } cases[] = {
        {"wrong current password", u"ABD"_s, u"XYZ"_s, u"XYZ"_s, PasswordChangeResult::WrongCurrent,
         u"Atenção !  Sua senha não Confere."_s, u"0000000ABC"_s},
        {"confirmation differs", u"ABC"_s, u"XYZ"_s, u"XYW"_s, PasswordChangeResult::Mismatch,
         u"Atenção !  Confirmação Senha divergente."_s, u"0000000ABC"_s},
        {"changed, stored normalized", u"0ABC"_s, u" XYZ"_s, u"0XYZ"_s, PasswordChangeResult::Changed,
         u"Senha alterada com sucesso !"_s, u"0000000XYZ"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Loads the session's stored password again, since the previous case may have changed the
        // row.
        session::lookUpUserForChange(database(), session, u"ANA"_s);
        const PasswordChangeResult r =
            session::changePassword(database(), session, u"ANA       "_s, c.current, c.fresh, c.confirm);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(passwordInTable(u"ANA"_s), c.stored);
        // Every outcome, failures included, must close any transaction it opened.
        EXPECT_EQ(database().transactionDepth(), 0);
    }

    // The new password is the one the login accepts now.
    const LookupResult found = session::lookUpUser(database(), session, u"ANA"_s);
    // No cache is passed here; the call only checks that "XYZ" now logs in.
    EXPECT_EQ(session::confirmLogin(database(), session, found.paddedCode, true, u"XYZ"_s, nullptr).kind,
              ConfirmResult::LoggedIn);
}

TEST_P(LoginTest, PasswordChangeFailureLeavesNoTransactionOpen)
{
    addUser(u"ANA"_s, u"0000000ABC"_s, u"S"_s);
    session::lookUpUserForChange(database(), session, u"ANA"_s);

    // Closing first lets Firebird drop a table the lookup's statement used.
    database().close();
    // With USUARIOS gone, the change can only fail in the database, which exercises the
    // DatabaseError path.
    database().exec(u"DROP TABLE USUARIOS"_s);

    const PasswordChangeResult r =
        session::changePassword(database(), session, u"ANA"_s, u"ABC"_s, u"XYZ"_s, u"XYZ"_s);
    EXPECT_EQ(r.kind, PasswordChangeResult::DatabaseError);
    EXPECT_FALSE(r.message.isEmpty());
    // The error text must not echo the new password.
    EXPECT_FALSE(r.message.contains(u"XYZ"_s));
    EXPECT_EQ(database().transactionDepth(), 0);
    // A failed change keeps the old stored password in the session.
    EXPECT_EQ(session.storedPassword, u"0000000ABC"_s);

    // The connection is still usable: nothing aborted is left behind.
    auto q = database().prepare(u"SELECT COUNT(*) AS N FROM LINHAS"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(u"N"_s), 0);
}

// Instantiates the TEST_P cases above for the databases this macro names.
ZARCOVIA_DIALECTS(LoginTest);

// Positions count from 1. A position grants only when it lies inside the string and its character
// sorts after '0'. So ':' grants and '/' doesn't, and position 0 or one past the end is refused.
TEST(LoginAccess, PositionGrantsWhenItsCharacterSortsAfterZero)
{
    const struct {
        QString access;
        int position;
        bool granted;
    } cases[] = {
        {u"S"_s, 1, true},
        {u"X"_s, 1, true},
        {u"1"_s, 1, true},
        {u"9"_s, 1, true},
        {u":"_s, 1, true},       // just after "0"
        {u"0"_s, 1, false},
        {u" "_s, 1, false},
        {u"/"_s, 1, false},      // just before "0"
        {u"S"_s, 2, false},      // beyond the end
        {u""_s, 1, false},
        {u"S"_s, 0, false},
        {u"0S0"_s, 2, true},
        {u"S0S"_s, 2, false},
        {QString(54, u'0') + u"1"_s, 55, true},
        {QString(160, u'1'), 160, true},
        {QString(160, u'1'), 161, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(session::accessGranted(c.access, c.position), c.granted)
            << "\"" << c.access.toStdString() << "\" position " << c.position;
}

TEST(LoginLineCache, FirstLineWithTheNumberWins)
{
    // Two rows carry number 5. Lookups take the first, so the label is "UM   ". Number 50 matches
    // only its own row, which shows the code field is read whole and not as a prefix.
    const LineCache cache({
        u"5    AUM        PRIMEIRA"_s,
        u"50   ADOIS      OUTRA"_s,
        u"5    BTRES      SEGUNDA"_s,
    });
    EXPECT_EQ(cache.label(5), u"UM   "_s);
    EXPECT_EQ(cache.lineOf(5), cache.lines().at(0));
    EXPECT_EQ(cache.label(50), u"DOIS "_s);
}

} // namespace
