// The common request machinery: criteria values as controls hold them, the
// stored form of range bounds, and the composed WHERE clause run on every
// database.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "reports/lookups.h"
#include "reports/query_filter.h"
#include "reports/request.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "support/initialized_database.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace reports;
using testing_support::InitializedDatabaseTest;

namespace {

// Each case pairs what a control holds with the form rangeBound returns. Vehicle and Crew trim and
// pad digit-only input to ten places ("123" becomes "0000000123"). Input with a letter, such as
// "A12", stays as typed. A blank or mask-only card becomes empty, Number drops leading zeros
// ("010" becomes "10"), and Text is trimmed.
TEST(RangeBound, StoredFormPerKind)
{
    const struct { RangeKind kind; QString typed, stored; } cases[] = {
        // A picked vehicle arrives unpadded; the tables hold ten digits.
        {RangeKind::Vehicle, u"123"_s, u"0000000123"_s},
        {RangeKind::Vehicle, u" 0000000123 "_s, u"0000000123"_s},
        {RangeKind::Vehicle, u"A12"_s, u"A12"_s},
        {RangeKind::Vehicle, u""_s, u""_s},
        {RangeKind::Crew, u"123456"_s, u"0000123456"_s},
        {RangeKind::Crew, u"  "_s, u""_s},
        {RangeKind::Card, u"  .  .        - "_s, u""_s},
        {RangeKind::Card, u"01.02.00001234-5"_s, u"01.02.00001234-5"_s},
        {RangeKind::Number, u"010"_s, u"10"_s},
        {RangeKind::Text, u" ab "_s, u"ab"_s},
    };
    // The typed value is streamed into the failure message so a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(rangeBound(c.kind, c.typed), c.stored) << c.typed.toStdString();
    // A Number bound that is not a whole number throws RequestError instead of yielding a bound.
    EXPECT_THROW(rangeBound(RangeKind::Number, u"1a"_s), RequestError);
}

TEST(QueryFilter, ClausesInOrderJoinedWithAnd)
{
    QueryFilter f;
    // Clauses come out in call order with placeholders numbered from :f0. A period gives two
    // comparisons and the line list gives one parenthesised OR group. A range with an empty upper
    // bound gives only the lower comparison, and a card range whose bounds are both bare masks
    // adds nothing.
    f.equals(u"T_EMP"_s, u"001"_s)
        .period(u"T_DAT"_s, QDate(2024, 10, 7), QDate(2024, 10, 8))
        .lines(u"T_LIN"_s, {u"00012"_s, u"00031"_s, u"00040"_s})
        .range(u"T_CAR"_s, RangeKind::Vehicle, u"100"_s, u""_s)
        .range(u"T_CARTAO"_s, RangeKind::Card, u"  .  .        - "_s, u"  .  .        - "_s);
    EXPECT_EQ(f.where(), u" WHERE T_EMP = :f0 AND T_DAT >= :f1 AND T_DAT <= :f2 AND "
                         "(T_LIN = :f3 OR T_LIN = :f4 OR T_LIN = :f5) AND T_CAR >= :f6"_s);

    QueryFilter none;
    // An empty line list adds no clause, so the filter stays empty and where() is an empty string
    // that a caller can append to any SELECT.
    none.lines(u"T_LIN"_s, {});
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.where(), QString());
}

TEST(RequestValues, ControlsAsTheScreenHoldsThem)
{
    session::Session s;
    RequestValues v;
    // Dates are read as dd/MM/yyyy. A bare mask gives an invalid date that date() accepts and only
    // requiredDate rejects, while an impossible day such as 31/02 throws with the typed text
    // quoted in the message.
    v.set(u"dat1"_s, u"07/10/2024"_s);
    v.set(u"dat2"_s, u"  /  /    "_s);
    v.set(u"dat3"_s, u"31/02/2024"_s);
    v.set(u"o2"_s, u"1"_s);
    v.set(u"f1"_s, u"0"_s);
    EXPECT_EQ(v.date(u"dat1"_s, s), QDate(2024, 10, 7));
    EXPECT_FALSE(v.date(u"dat2"_s, s).isValid());
    EXPECT_THROW(v.requiredDate(u"dat2"_s, s), RequestError);
    try {
        v.date(u"dat3"_s, s);
        ADD_FAILURE() << "an impossible date must stop the run";
    } catch (const RequestError& e) {
        EXPECT_EQ(e.message(), u"\"31/02/2024\" não é uma data válida."_s);
    }
    // choice gives the first listed control whose value is "1", and the first listed control when
    // none is set. checked is false both for "0" and for a control never set.
    EXPECT_EQ(v.choice({u"o1"_s, u"o2"_s, u"o3"_s}), u"o2"_s);
    EXPECT_EQ(v.choice({u"x1"_s, u"x2"_s}), u"x1"_s);
    EXPECT_FALSE(v.checked(u"f1"_s));
    EXPECT_FALSE(v.checked(u"absent"_s));
}

TEST(Lookups, HoursMinutesAndLineLabels)
{
    // Hours are not wrapped at 24 nor zero-padded: 24 * 60 + 45 = 1485 minutes prints "24:45", and
    // 5 minutes prints "0:05".
    EXPECT_EQ(hoursMinutes(24 * 60 + 45), u"24:45"_s);
    EXPECT_EQ(hoursMinutes(5), u"0:05"_s);
    EXPECT_EQ(hoursMinutes(130 * 60), u"130:00"_s);

    // The cached row is laid out in fixed fields: code, official code padded to ten, a space, a
    // forty-wide description and the fare. lineLabel gives "012A " for the cached line and falls
    // back to the bare code for a line not in the cache.
    const QString line12 = u"00012 "_s + u"012A      "_s + u" "_s + u"CENTRO"_s.leftJustified(40) + u" "_s + u"4.50"_s;
    const session::LineCache cache({line12});
    EXPECT_EQ(lineLabel(cache, u"00012"_s), u"012A "_s);
    EXPECT_EQ(lineLabel(cache, u"00031"_s), u"00031"_s);
    EXPECT_EQ(registrationOf(u"0000123456"_s), u"123456"_s);
}

// The composed clause as the servers see it: bound values, text comparison
// of the stored forms, the OR group.
class QueryFilterOnDatabase : public InitializedDatabaseTest {};

TEST_P(QueryFilterOnDatabase, SelectsByStoredForms)
{
    auto insert = database().prepare(
        u"INSERT INTO PROTIMEO (T_EMP, T_CAR, T_DAT, T_HOR, T_APL, T_LIN, T_MOT, T_COB, T_CARTAO, T_SWI) "
        "VALUES (:emp, :car, :dat, :hor, :apl, :lin, :mot, :cob, :cartao, '')"_s);
    // The rows differ by vehicle, day, line, application and crew so that each filter below picks
    // a distinct subset. The last row belongs to company 002 and must never appear.
    const struct { const char16_t* emp; const char16_t* car; int day; const char16_t* lin; int apl; const char16_t* mot; } rows[] = {
        {u"001", u"0000000099", 7, u"00012", 100, u"0000000001"},
        {u"001", u"0000000100", 7, u"00031", 400, u"0000000002"},
        {u"001", u"0000000123", 8, u"00040", 592, u"0000000003"},
        {u"001", u"0000000124", 9, u"00012", 600, u"0000000004"},
        {u"002", u"0000000100", 7, u"00012", 100, u"0000000001"},
    };
    for (const auto& r : rows)
        insert.bind(u":emp"_s, r.emp).bind(u":car"_s, r.car).bind(u":dat"_s, QDate(2024, 10, r.day))
            .bind(u":hor"_s, u"10:00:00"_s).bind(u":apl"_s, r.apl).bind(u":lin"_s, r.lin)
            .bind(u":mot"_s, r.mot).bind(u":cob"_s, r.mot).bind(u":cartao"_s, u"01.02.00001234-5"_s).exec();

    // The filter's values are bound after prepare and before exec, since the placeholders only
    // exist in the prepared text. The last three digits of each vehicle are returned in vehicle
    // order.
    const auto cars = [&](const QueryFilter& f) {
        auto q = database().prepare(u"SELECT T_CAR FROM PROTIMEO"_s + f.where() + u" ORDER BY T_CAR"_s);
        f.bind(q);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.text(u"T_CAR"_s).right(3);
        return out;
    };
    const auto company = [] { QueryFilter f; f.equals(u"T_EMP"_s, u"001"_s); return f; };

    EXPECT_EQ(cars(company()), (QStringList{u"099"_s, u"100"_s, u"123"_s, u"124"_s}));
    {
        auto f = company();
        // "100" is padded to "0000000100", so the text comparison keeps 100, 123 and 124 and drops
        // 099.
        f.range(u"T_CAR"_s, RangeKind::Vehicle, u"100"_s, u""_s);
        EXPECT_EQ(cars(f), (QStringList{u"100"_s, u"123"_s, u"124"_s}));
    }
    {
        auto f = company();
        f.period(u"T_DAT"_s, QDate(2024, 10, 7), QDate(2024, 10, 8)).lines(u"T_LIN"_s, {u"00012"_s, u"00040"_s});
        EXPECT_EQ(cars(f), (QStringList{u"099"_s, u"123"_s}));
    }
    {
        auto f = company();
        // Applications 400 to 600 (typed "0600") keep 100, 123 and 124. The crew upper bound "3"
        // pads to "0000000003" and drops 124, whose crew is 4, while the empty lower bound adds no
        // clause.
        f.range(u"T_APL"_s, RangeKind::Number, u"400"_s, u"0600"_s)
            .range(u"T_MOT"_s, RangeKind::Crew, u""_s, u"3"_s);
        EXPECT_EQ(cars(f), (QStringList{u"100"_s, u"123"_s}));
    }
    {
        auto f = company();
        // A card range with equal bounds matches every row's card, so only the equality on day 9
        // narrows the result, to vehicle 124.
        f.range(u"T_CARTAO"_s, RangeKind::Card, u"01.02.00001234-5"_s, u"01.02.00001234-5"_s)
            .equals(u"T_DAT"_s, QDate(2024, 10, 9));
        EXPECT_EQ(cars(f), (QStringList{u"124"_s}));
    }
}

// Instantiates the test for each database dialect.
ZARCOVIA_DIALECTS(QueryFilterOnDatabase);

} // namespace
