// The voucher reader of the garage files: which "002" records count, when
// the duplicate guard holds one back, how groups and shifts form.
#include "vouchers/garage_vouchers.h"
#include "vouchers/voucher_builders.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace voucher_test;
using db::Money;
using vouchers::GarageVoucherReader;
using vouchers::VoucherGroup;

namespace {

const QDate kDay(2024, 3, 15);
const QString kFile = u"TG001_01234_01_0001_1_20240316_120000.TXT"_s;

// Six application codes count, and two lines have fares. Any other line code has no fare here.
vouchers::VoucherRules rules()
{
    vouchers::VoucherRules r;
    for (const char* code : {"0400", "0499", "0591", "0592", "0593", "0594"})
        r.applications.insert(code);
    r.fares.insert("00321", *Money::parse(u"4.50"));
    r.fares.insert("00500", *Money::parse(u"5.25"));
    return r;
}

// Each call uses a new reader: file name, header (expected to be accepted), one line record
// choosing the fare, then the body. The default line "00321" prices each counted use at 4.50.
QList<VoucherGroup> read(const QList<QByteArray>& body, QByteArrayView line = "00321")
{
    const auto r = rules();
    GarageVoucherReader reader(r);
    reader.startFile(kFile, u"001"_s);
    EXPECT_TRUE(reader.header(voucherHeader()));
    reader.line(lineRecord(line));
    for (const QByteArray& l : body)
        reader.line(l);
    return reader.groups();
}

// Dereferences the parse result, so the text must be a valid amount.
Money money(const char16_t* text)
{
    return *Money::parse(text);
}

// One table row. name becomes the gtest parameter name, so each name must be unique and usable in
// a test name.
struct UseCase {
    const char* name;
    QList<Use> uses;
    QList<VoucherGroup> expected;
};

class VoucherUses : public ::testing::TestWithParam<UseCase> {};

TEST_P(VoucherUses, CountAsTheRulesSay)
{
    QList<QByteArray> lines;
    for (const Use& u : GetParam().uses)
        lines << u.bytes();
    EXPECT_EQ(read(lines), GetParam().expected);
}

const QDate d = kDay;

// Each expected group lists its date, the time of its first use, its shift and the sum. In
// "MinuteBoundaryIs41ApartAsNumbers", 101600 − 101559 = 41, far above the one-second guard, so
// both uses count and 2 × 4.50 = 9.00. In "GuardedUseStillMovesThePrevious", 10:15:31 is held back
// but becomes the previous use, so 10:15:32 is again one second apart and is held too.
INSTANTIATE_TEST_SUITE_P(
    Table, VoucherUses,
    ::testing::Values(
        UseCase{"OneSecondApartCountsOnce",
                {{d, u"10:15:30"_s}, {d, u"10:15:31"_s}},
                {{d, u"10:15:30"_s, 1, money(u"4.50")}}},
        UseCase{"TwoSecondsApartCountTwice",
                {{d, u"10:15:30"_s}, {d, u"10:15:32"_s}},
                {{d, u"10:15:30"_s, 1, money(u"9.00")}}},
        UseCase{"MinuteBoundaryIs41ApartAsNumbers",
                {{d, u"10:15:59"_s}, {d, u"10:16:00"_s}},
                {{d, u"10:15:59"_s, 1, money(u"9.00")}}},
        UseCase{"GuardedUseStillMovesThePrevious",
                {{d, u"10:15:30"_s}, {d, u"10:15:31"_s}, {d, u"10:15:32"_s}},
                {{d, u"10:15:30"_s, 1, money(u"4.50")}}},
        UseCase{"FirstUseAtMidnightIsGuardedByTheFileStart",
                {{d, u"00:00:01"_s}, {d, u"00:00:05"_s}},
                {{d, u"00:00:01"_s, 1, money(u"4.50")}}},
        UseCase{"ShiftOneBeforeNoon",
                {{d, u"11:59:59"_s}, {d, u"15:00:00"_s}},
                {{d, u"11:59:59"_s, 1, money(u"9.00")}}},
        UseCase{"ShiftTwoAtNoon",
                {{d, u"12:00:00"_s}, {d, u"08:00:00"_s}},
                {{d, u"12:00:00"_s, 2, money(u"9.00")}}},
        UseCase{"NewDateOpensNewGroup",
                {{d, u"07:00:00"_s}, {d.addDays(1), u"13:00:00"_s}, {d, u"14:00:00"_s}},
                {{d, u"07:00:00"_s, 1, money(u"4.50")},
                 {d.addDays(1), u"13:00:00"_s, 2, money(u"4.50")},
                 {d, u"14:00:00"_s, 2, money(u"4.50")}}},
        UseCase{"OtherApplicationsDoNotCountNorOpenGroups",
                {{d, u"06:00:00"_s, "0300"}, {d, u"13:00:00"_s}},
                {{d, u"13:00:00"_s, 2, money(u"4.50")}}},
        UseCase{"Plain0100NeverCounts", {{d, u"06:00:00"_s, "0100"}}, {}},
        UseCase{"0100With001Is0499",
                {{d, u"06:00:00"_s, "0100", "001"}},
                {{d, u"06:00:00"_s, 1, money(u"4.50")}}},
        UseCase{"0100With001AndFlag1IsHeldBack",
                {{d, u"06:00:00"_s, "0100", "001", "1"}}, {}},
        UseCase{"Flag1CountsForOtherApplications",
                {{d, u"06:00:00"_s, "0400", "000", "1"}},
                {{d, u"06:00:00"_s, 1, money(u"4.50")}}},
        UseCase{"Flag2NeverCounts", {{d, u"06:00:00"_s, "0400", "000", "2"}}, {}},
        UseCase{"Flag2At69OnA129Line",
                {{d, u"06:00:00"_s, "0400", "000", "2", "  ", 129}}, {}},
        UseCase{"A129LineReadsItsFlagAt69NotAt85",
                {{d, u"06:00:00"_s, "0400", "000", "0", "  ", 129}},
                {{d, u"06:00:00"_s, 1, money(u"4.50")}}},
        UseCase{"Mark13Is0591", {{d, u"06:00:00"_s, "0300", "000", "0", "13"}},
                {{d, u"06:00:00"_s, 1, money(u"4.50")}}},
        UseCase{"Mark16Is0594", {{d, u"06:00:00"_s, "0100", "000", "0", "16"}},
                {{d, u"06:00:00"_s, 1, money(u"4.50")}}},
        UseCase{"Mark17ChangesNothing", {{d, u"06:00:00"_s, "0300", "000", "0", "17"}}, {}}),
    [](const ::testing::TestParamInfo<UseCase>& info) { return std::string(info.param.name); });

// Each use is priced by the latest line record. The 06:00 use before any line record adds 0, the
// 06:10 use on "00500" adds 5.25, and the 06:20 use on unknown "00999" adds 0. All three share one
// group with sum 5.25.
TEST(VoucherReader, FareOfTheCurrentLineAndZeroForAnUnknownLine)
{
    const auto r = rules();
    GarageVoucherReader reader(r);
    reader.startFile(kFile, u"001"_s);
    ASSERT_TRUE(reader.header(voucherHeader()));
    reader.line(Use{kDay, u"06:00:00"_s}.bytes());   // no line yet: 0
    reader.line(lineRecord("00500"));
    reader.line(Use{kDay, u"06:10:00"_s}.bytes());
    reader.line(lineRecord("00999"));
    reader.line(Use{kDay, u"06:20:00"_s}.bytes());
    EXPECT_EQ(reader.groups(), (QList<VoucherGroup>{{kDay, u"06:00:00"_s, 1, money(u"5.25")}}));
}

// A bad time still yields a use, reported as BadTime. A bad date is reported as BadDate.
TEST(VoucherReader, BadTimeCountsAtMidnightAndBadDateStops)
{
    const auto r = rules();
    GarageVoucherReader reader(r);
    reader.startFile(kFile, u"001"_s);
    ASSERT_TRUE(reader.header(voucherHeader()));
    reader.line(lineRecord("00321"));
    // Read as 00:00:00, which the guard holds back right after the file's
    // start; after another use it counts in that use's group.
    Use badTime{kDay, u"10:00:00"_s};
    badTime.rawTime = "1x345";
    EXPECT_EQ(reader.line(badTime.bytes()), GarageVoucherReader::Outcome::BadTime);
    EXPECT_TRUE(reader.groups().isEmpty());
    reader.line(Use{kDay, u"10:00:00"_s}.bytes());
    EXPECT_EQ(reader.line(badTime.bytes()), GarageVoucherReader::Outcome::BadTime);
    EXPECT_EQ(reader.groups(), (QList<VoucherGroup>{{kDay, u"00:00:00"_s, 1, money(u"9.00")}}));
    Use badDate{kDay, u"10:00:00"_s};
    badDate.rawDate = "ab123";
    EXPECT_EQ(reader.line(badDate.bytes()), GarageVoucherReader::Outcome::BadDate);
}

// The header is rejected when the header's company differs from the one given to startFile, or
// when the record is of another type ("101"). The "TGS" file name is accepted, and the vehicle is
// taken from the header.
TEST(VoucherReader, HeaderMustNameTheCompanyInLineAndName)
{
    const auto r = rules();
    GarageVoucherReader reader(r);
    reader.startFile(kFile, u"001"_s);
    EXPECT_FALSE(reader.header(voucherHeader("002")));
    reader.startFile(u"TGS001_01234_01_0001_1_20240316_120000.TXT"_s, u"001"_s);
    EXPECT_TRUE(reader.header(voucherHeader("001", "07777")));
    EXPECT_EQ(reader.vehicle(), u"07777"_s);
    reader.startFile(kFile, u"002"_s);
    EXPECT_FALSE(reader.header(voucherHeader("001")));
    reader.startFile(kFile, u"001"_s);
    EXPECT_FALSE(reader.header(Line("101").at(7, "001").bytes()));
}

// 51 uses on 51 consecutive days give 51 groups. The last group is on day 50 with one fare.
TEST(VoucherReader, NoCapOnGroups)
{
    QList<QByteArray> lines;
    for (int i = 0; i < 51; ++i)
        lines << Use{kDay.addDays(i), u"07:%1:00"_s.arg(i, 2, 10, QChar(u'0'))}.bytes();
    const QList<VoucherGroup> groups = read(lines);
    ASSERT_EQ(groups.size(), 51);
    EXPECT_EQ(groups.last().date, kDay.addDays(50));
    EXPECT_EQ(groups.last().sum, money(u"4.50"));
}

} // namespace
