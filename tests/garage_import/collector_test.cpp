// Collecting one garage file in memory: trip slots, application tallies,
// card records, crew, the reading listings and their summary.
#include "garage_import/fare_list.h"
#include "garage_import/file_collector.h"
#include "garage_import/garage_builder.h"
#include "support/test_databases.h" // PrintTo(QString)

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace garage;
using namespace garage_test;
using db::Money;

namespace {

// The date every record built here carries; the listing tests print it as 05/03/2011, or as
// 05-03-2011 under the dash date format.
const QDate kDay(2011, 3, 5);

// Turns a decimal literal such as "4.25" into Money for expected values. The parse result is
// dereferenced without a check, so each caller passes an amount the parser accepts.
Money money(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Line 00321 costs 4.25 and belongs to company 002; line 00500 has no fare.
const FareList& fares()
{
    static const FareList list({{u"00321"_s, money("4.25"), u"002"_s},
                                {u"00500"_s, Money(), u"003"_s},
                                {u"00321"_s, money("9.99"), u"009"_s}});
    return list;
}

// The base settings that each test copies and changes. Company mode, fraVt and listing are left as
// CollectorSettings sets them.
CollectorSettings settings()
{
    CollectorSettings s;
    // The company the collector falls back to when the header gives none, as the cases with an
    // empty header company show.
    s.configuredCompany = u"000"_s;
    // Without this no card uses are kept; CardUseTakesTheRecordAndTheTripInProgress turns it off
    // and gets an empty list.
    s.cardUsesChecked = true;
    s.fares = &fares();
    return s;
}

// A Comercial (state 005) starts a trip. Two calls with the defaults share driver and group, so
// the second trip's number in the group goes up by one. The trip's line is left at the State
// default, which the tests read back as 00321.
State comercial(QString time, QByteArray driver = "0000000111", QByteArray group = "1")
{
    return State{.code = "005", .date = kDay, .time = std::move(time), .driver = std::move(driver),
                 .group = std::move(group)};
}

State placa(QString time)
{
    return State{.code = "004", .date = kDay, .time = std::move(time), .line = "00777"};
}

// A transaction on kDay. The default value 000450 reads as 4.50 in tallies and listings.
Txn txn(QByteArray application, QString time, QByteArray value = "000450")
{
    return Txn{.application = std::move(application), .date = kDay, .time = std::move(time), .value = std::move(value)};
}

// A collector that has read the header and `lines`.
struct Collected {
    // The header sets company 001 and vehicle 0000001234 before any line is read; that vehicle is
    // what the States listing prints. collector is declared before feedback, so both exist by the
    // time the body runs.
    explicit Collected(const QList<QByteArray>& lines, CollectorSettings s = settings()) : collector(std::move(s))
    {
        collector.startFile(u"001"_s, u"0000001234"_s);
        collect(collector, lines, feedback);
    }

    // Linear search by slot and application. nullptr means no tally was opened for that pair, so
    // tests that can reach that case check before dereferencing.
    const ApplicationTally* tally(int slot, const QString& application) const
    {
        for (const ApplicationTally& t : collector.tallies()) {
            if (t.slot == slot && t.application == application)
                return &t;
        }
        return nullptr;
    }

    FileCollector collector;
    // Keeps errorLines and logLines, which the tests compare with the exact messages.
    RecordingFeedback feedback;
};

TEST(CollectorTrips, ComercialStartsAndPlacaEndsTripsOfOneGroup)
{
    // Trace: trip 1 runs from 06:00 to 07:05 in slot 0 and trip 2 from 07:10 to 08:00 in slot 1,
    // each with one 0400 passage. Both share crew and group, so they are numbered 1 and 2.
    const Collected c({comercial(u"06:00:00"_s).bytes(), txn("0400", u"06:10:00"_s).bytes(),
                       placa(u"07:05:00"_s).bytes(), comercial(u"07:10:00"_s).bytes(),
                       txn("0400", u"07:20:00"_s).bytes(), placa(u"08:00:00"_s).bytes()});
    const QList<TripSlot>& trips = c.collector.tripSlots();
    ASSERT_EQ(trips.size(), 2);
    EXPECT_EQ(trips[0].numberInGroup, 1);
    EXPECT_EQ(trips[1].numberInGroup, 2);
    // startTime comes from the Comercial and endTime from the Placa that closed the trip.
    EXPECT_EQ(trips[0].startTime.text(), u"06:00:00"_s);
    EXPECT_TRUE(trips[0].ended);
    EXPECT_EQ(trips[0].endTime.text(), u"07:05:00"_s);
    EXPECT_EQ(trips[1].endTime.text(), u"08:00:00"_s);
    EXPECT_EQ(trips[1].line, u"00321"_s);
    EXPECT_EQ(trips[1].direction, u'I');
    // each trip's passage under its own slot; after the last Placa the next
    // slot is current
    EXPECT_EQ(c.tally(0, u"0400"_s)->passages, 1);
    EXPECT_EQ(c.tally(1, u"0400"_s)->passages, 1);
    // Two trips have ended, so current slot 2 is one past the last slot and equals
    // tripSlots().size().
    EXPECT_EQ(c.collector.currentSlot(), 2);
    EXPECT_EQ(c.collector.lastPlaca().time.text(), u"08:00:00"_s);
    EXPECT_EQ(c.collector.lastPlaca().line, u"00777"_s);
    EXPECT_EQ(c.collector.currentLine(), u"00321"_s);
}

TEST(CollectorTrips, NumberInGroupFollowsDriverConductorAndGroupCode)
{
    const struct {
        const char* what;
        State second;
        int number;
    } cases[] = {
        {"same crew and group", comercial(u"07:00:00"_s), 2},
        {"other driver", comercial(u"07:00:00"_s, "0000000999"), 1},
        {"other group code", comercial(u"07:00:00"_s, "0000000111", "2"), 1},
        {"other conductor", State{.code = "005", .date = kDay, .time = u"07:00:00"_s, .conductor = "0000000999"}, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts a fresh collector with a Comercial at 06:00 that uses the default crew
        // and group, followed by the case's second state. Only an unchanged crew and group
        // continue the count.
        const Collected c({comercial(u"06:00:00"_s).bytes(), k.second.bytes()});
        ASSERT_EQ(c.collector.tripSlots().size(), 2);
        EXPECT_EQ(c.collector.tripSlots()[1].numberInGroup, k.number);
    }
    // a return trip ("001" direction) keeps counting and reads "V"
    const Collected back({comercial(u"06:00:00"_s).bytes(),
                          State{.code = "005", .date = kDay, .time = u"07:00:00"_s, .direction = "001"}.bytes()});
    // Direction "001" gives 'V'; the default direction of comercial() gives 'I', as the first test
    // shows.
    EXPECT_EQ(back.collector.tripSlots()[1].direction, u'V');
    EXPECT_EQ(back.collector.currentDirection(), u'V');
}

TEST(CollectorTrips, WhichSlotTransactionsCountFor)
{
    // Before any trip and after a Placa the current slot holds no trip; the
    // next Comercial takes that very slot.
    const Collected c({txn("0400", u"05:50:00"_s).bytes(), comercial(u"06:00:00"_s).bytes(),
                       txn("0400", u"06:10:00"_s).bytes(), placa(u"07:00:00"_s).bytes(),
                       txn("0400", u"07:01:00"_s).bytes(), comercial(u"07:10:00"_s).bytes(),
                       txn("0400", u"07:20:00"_s).bytes(),
                       // Fechado, Liberado and Ocioso change nothing; any
                       // other code sends transactions back to slot 0
                       State{.code = "001", .date = kDay, .time = u"07:30:00"_s}.bytes(),
                       txn("0400", u"07:31:00"_s).bytes(),
                       State{.code = "006", .date = kDay, .time = u"07:40:00"_s}.bytes(),
                       txn("0400", u"07:41:00"_s).bytes()});
    // Trace: slot 0 gets 05:50 (before any trip), 06:10 (trip 1) and 07:41 (after state 006). Slot
    // 1 gets 07:01 (after the Placa), 07:20 (trip 2) and 07:31 (state 001 changed nothing). That
    // makes three in each slot.
    EXPECT_EQ(c.tally(0, u"0400"_s)->passages, 3);
    EXPECT_EQ(c.tally(1, u"0400"_s)->passages, 3);
    EXPECT_EQ(c.collector.tripSlots().size(), 2);
    // where a placeholder would go in a file without Placa
    EXPECT_TRUE(c.collector.hasUnplacedMoment());
    // The time of the first transaction read before any trip, 05:50.
    EXPECT_EQ(c.collector.unplacedTime().text(), u"05:50:00"_s);

    // a Placa before any trip leaves slot 0 current
    const Collected early({placa(u"05:00:00"_s).bytes(), txn("0400", u"05:10:00"_s).bytes()});
    // No trip was open, so the Placa moves nothing and the 05:10 transaction counts in slot 0.
    EXPECT_EQ(early.collector.currentSlot(), 0);
    EXPECT_EQ(early.tally(0, u"0400"_s)->passages, 1);
}

TEST(CollectorTrips, CompanyFromTheLineInModeLAndTheConfiguredOneWhenEmpty)
{
    const struct {
        QChar mode;
        QString headerCompany;
        QByteArray line;
        QString company;
    } cases[] = {
        {u'A', u"001"_s, "00321", u"001"_s},
        {u'L', u"001"_s, "00321", u"002"_s}, // the first entry of the line
        {u'L', u"001"_s, "00999", u"001"_s}, // not in the list: unchanged
        {u'A', QString(), "00321", u"000"_s},
        {u'L', QString(), "00999", u"000"_s},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line.toStdString() + " " + k.headerCompany.toStdString());
        CollectorSettings s = settings();
        s.companyMode = k.mode;
        FileCollector collector(s);
        // Mode A keeps the header company. Mode L replaces it with the line's company from the
        // fare list when the line is listed there.
        collector.startFile(k.headerCompany, u"0000001234"_s);
        RecordingFeedback feedback;
        collect(collector, {State{.code = "005", .date = kDay, .time = u"06:00:00"_s, .line = k.line}.bytes()},
                feedback);
        // An empty header company ends as the configured 000, whether or not the line is listed.
        EXPECT_EQ(collector.company(), k.company);
    }
}

TEST(CollectorTrips, ANumberInGroupPastThreeDigitsIsReportedAndNoSlotTaken)
{
    QList<QByteArray> lines;
    // 1000 identical Comercials. The count in the group reaches 999 after 999 slots, and the
    // thousandth would need four digits.
    for (int i = 0; i < 1000; ++i)
        lines << comercial(u"06:00:00"_s).bytes();
    lines << txn("0400", u"08:00:00"_s).bytes();
    const Collected c(lines);
    EXPECT_EQ(c.collector.tripSlots().size(), 999);
    EXPECT_EQ(c.collector.tripSlots().last().numberInGroup, 999);
    // Reported once, and no slot is added for the refused Comercial.
    EXPECT_EQ(c.feedback.errorLines, QStringList{u"Erro fatal 3 (Lançamento 001-2)"_s});
    // After the refused Comercial, current slot is 0, and the 08:00 transaction is counted there.
    EXPECT_EQ(c.collector.currentSlot(), 0);
}

TEST(CollectorPassages, GapsTellNewPassagesFromSplitPayments)
{
    const struct {
        const char* what;
        bool fraVt;
        QList<Txn> txns;
        int passages;
        const char* value;
        int splits;
        QStringList cardUseValues;
    } cases[] = {
        {"0400 one second apart: one passage, the card use takes both parts; no split counted",
         false,
         {txn("0400", u"06:10:00"_s, "000250"),
          Txn{.application = "0400", .date = kDay, .time = u"06:10:01"_s, .value = "000200", .split = "1"}},
         1, "2.50", 0, {u"000450"_s}},
        {"with P_FRA_VT the second part counts too, at the value so far over the new count",
         true,
         {txn("0400", u"06:10:00"_s, "000250"),
          Txn{.application = "0400", .date = kDay, .time = u"06:10:01"_s, .value = "000200", .split = "1"}},
         2, "3.75", 1, {u"000450"_s}},
        {"a split flag 0 is not counted",
         true,
         {txn("0400", u"06:10:00"_s), txn("0400", u"06:10:01"_s)},
         2, "6.75", 0, {u"000900"_s}},
        {"one second back is a split too",
         false,
         {txn("0400", u"06:10:01"_s), txn("0400", u"06:10:00"_s)},
         1, "4.50", 0, {u"000900"_s}},
        {"the same second",
         false,
         {txn("0400", u"06:10:00"_s), txn("0400", u"06:10:00"_s)},
         1, "4.50", 0, {u"000900"_s}},
        {"two seconds either way are new passages",
         false,
         {txn("0400", u"06:10:02"_s), txn("0400", u"06:10:00"_s), txn("0400", u"06:10:02"_s)},
         3, "13.50", 0, {u"000450"_s, u"000450"_s, u"000450"_s}},
        {"0100 always counts a passage of its own",
         false,
         {txn("0100", u"06:10:00"_s, "000000"), txn("0100", u"06:10:01"_s, "000000")},
         2, "0.00", 0, {u"000000"_s, u"000000"_s}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CollectorSettings s = settings();
        s.fraVt = k.fraVt;
        // Every case opens one trip at 06:00, so all of its passages fall in slot 0.
        QList<QByteArray> lines{comercial(u"06:00:00"_s).bytes()};
        for (const Txn& t : k.txns)
            lines << t.bytes();
        const Collected c(lines, s);
        // The tally is looked up under the first record's application, which every record of a
        // case shares.
        const ApplicationTally* t = c.tally(0, QString::fromLatin1(k.txns.first().application));
        ASSERT_NE(t, nullptr);
        // With fraVt the second part adds the value so far divided by the new count: 2.50 + 2.50/2
        // = 3.75 over 2 passages, and split flag 0 gives 4.50 + 4.50/2 = 6.75 with no split
        // counted. Without fraVt the part adds nothing, so two records give 4.50. Parts always
        // join in one card use: 000250 + 000200 = 000450.
        EXPECT_EQ(t->passages, k.passages);
        // On failure this prints the value to four places, which shows any cut-off digits.
        EXPECT_EQ(t->value, money(k.value)) << t->value.toDecimalString(4).toStdString();
        EXPECT_EQ(t->splits, k.splits);
        QStringList values;
        for (const CardUse& u : c.collector.cardUses())
            values << u.valueField();
        EXPECT_EQ(values, k.cardUseValues);
        EXPECT_TRUE(c.feedback.errorLines.isEmpty());
    }
}

TEST(CollectorPassages, ValueOfAPassageByApplicationAndFare)
{
    const struct {
        QByteArray application;
        QByteArray value;
        QByteArray line;
        const char* tally;
    } cases[] = {
        {"0400", "000450", "00321", "4.50"},
        {"0599", "000450", "00321", "4.50"},
        {"0600", "000450", "00321", "0.00"}, // from 0600 on a passage carries no money
        {"0592", "000300", "00321", "3.00"}, // a value on the record is taken as it is
        {"0592", "000000", "00321", "2.12"}, // half of 4.25, cut down
        {"0594", "000000", "00321", "1.06"}, // a quarter, cut down
        {"0499", "000000", "00321", "4.25"},
        {"0400", "000000", "00321", "0.00"},
        {"0592", "000000", "00999", "0.00"}, // line not in the list
        {"0592", "000000", "00500", "0.00"}, // fare not above 0
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.application.toStdString() + " " + k.value.toStdString() + " " + k.line.toStdString());
        // "0499" is written as 0100 with sub-code 001
        const bool card = k.application == "0499";
        // The record carries 0100 with sub-code 001 for "0499" and 000 for the others, yet the
        // tally is read under k.application.
        const Txn t{.application = card ? "0100" : k.application, .date = kDay, .time = u"06:10:00"_s,
                    .value = k.value, .subCode = card ? "001" : "000"};
        // The Comercial sets the trip's line, and the line picks the fare: 4.25 for 00321, nothing
        // for 00999, and the empty fare for 00500.
        const State start{.code = "005", .date = kDay, .time = u"06:00:00"_s, .line = k.line};
        const Collected c({start.bytes(), t.bytes()});
        const ApplicationTally* tally = c.tally(0, QString::fromLatin1(k.application));
        ASSERT_NE(tally, nullptr);
        EXPECT_EQ(tally->value, money(k.tally)) << tally->value.toDecimalString(4).toStdString();
    }

    // The exact half and quarter stay for the revenue, whatever was cut.
    const Collected c({comercial(u"06:00:00"_s).bytes(), txn("0592", u"06:10:00"_s, "000000").bytes(),
                       txn("0592", u"06:20:00"_s, "000000").bytes(), txn("0592", u"06:30:00"_s, "000000").bytes(),
                       txn("0594", u"06:40:00"_s, "000000").bytes()});
    // Each 0592 adds 2.125 cut to 2.12, so three give 6.36. The 0594 passage goes to its own
    // tally.
    EXPECT_EQ(c.tally(0, u"0592"_s)->value, money("6.36"));
    // halfFare and quarterFare keep 4.25/2 and 4.25/4 without cutting.
    EXPECT_EQ(c.collector.halfFare(), money("2.125"));
    EXPECT_EQ(c.collector.quarterFare(), money("1.0625"));
}

TEST(CollectorPassages, StatusDecidesTimeOutsAndSkips)
{
    const struct {
        const char* what;
        Txn txn;
        QString application;
        int passages;
        int timeOuts;
        int cardUses;
    } cases[] = {
        {"accepted", Txn{.date = kDay, .time = u"06:10:00"_s}, u"0400"_s, 1, 0, 1},
        {"time-out of 0400: time-out, card use and passenger",
         Txn{.date = kDay, .time = u"06:10:00"_s, .status = "1"}, u"0400"_s, 1, 1, 1},
        {"time-out of 0100: nothing",
         Txn{.application = "0100", .date = kDay, .time = u"06:10:00"_s, .status = "1"}, u"0100"_s, 0, 0, 0},
        {"time-out of 0100 sub-code 001: the raw field decides",
         Txn{.application = "0100", .date = kDay, .time = u"06:10:00"_s, .status = "1", .subCode = "001"},
         u"0499"_s, 0, 0, 0},
        {"rejected: nothing", Txn{.date = kDay, .time = u"06:10:00"_s, .status = "2"}, u"0400"_s, 0, 0, 0},
        {"status in layout 167", Txn{.date = kDay, .time = u"06:10:00"_s, .status = "1", .length = 167},
         u"0400"_s, 1, 1, 1},
        {"status in layout 262", Txn{.date = kDay, .time = u"06:10:00"_s, .status = "2", .length = 262},
         u"0400"_s, 0, 0, 0},
        {"a length without status is accepted, but gives no card use",
         Txn{.date = kDay, .time = u"06:10:00"_s, .status = "2", .length = 170}, u"0400"_s, 1, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // One second later: a split when the first record set the previous
        // transaction time, a passage of its own when it was skipped.
        const Collected c({comercial(u"06:00:00"_s).bytes(), k.txn.bytes(), txn("0500", u"06:10:01"_s).bytes()});
        // Null when a skipped record opened no tally, which reads as 0 passages.
        const ApplicationTally* t = c.tally(0, k.application);
        EXPECT_EQ(t ? t->passages : 0, k.passages);
        EXPECT_EQ(c.collector.timeOuts().size(), k.timeOuts);
        qsizetype uses = 0;
        for (const CardUse& u : c.collector.cardUses())
            uses += u.application == k.application ? 1 : 0;
        EXPECT_EQ(uses, k.cardUses);
        const bool skipped = k.passages == 0;
        // A tally for 0500 exists in both outcomes; it has 0 passages when the record was a split
        // of the one before it.
        EXPECT_EQ(c.tally(0, u"0500"_s)->passages, skipped ? 1 : 0);
    }
}

TEST(CollectorCardRecords, CardUseTakesTheRecordAndTheTripInProgress)
{
    // The default Txn fields give application 0400, the default card, and the crew 0000000333,
    // 0000000440 and 0000000555, which card uses copy from the record.
    const Txn before{.date = kDay, .time = u"05:50:00"_s, .sequence = "00007"};
    const Txn during{.application = "0100", .date = kDay, .time = u"06:10:00"_s, .value = "000000",
                     .subCode = "001", .sequence = "00008", .card = "9876000000011"};
    // The first record comes before any trip and the second during a return trip.
    const Collected c({before.bytes(),
                       State{.code = "005", .date = kDay, .time = u"06:00:00"_s, .direction = "001"}.bytes(),
                       during.bytes()});
    ASSERT_EQ(c.collector.cardUses().size(), 2);
    const CardUse& first = c.collector.cardUses()[0];
    EXPECT_EQ(first.application, u"0400"_s);
    EXPECT_EQ(first.date, kDay);
    EXPECT_EQ(first.time.text(), u"05:50:00"_s);
    // The card number comes back in the grouped form with dots and a dash.
    EXPECT_EQ(first.card, u"12.34.00012345-7"_s);
    EXPECT_EQ(first.firstCrew, u"0000000333"_s);
    EXPECT_EQ(first.driver, u"0000000440"_s);
    EXPECT_EQ(first.conductor, u"0000000555"_s);
    EXPECT_EQ(first.line, u"00000"_s); // before the file's first trip
    // Direction '0' before any trip, the same value reset() restores.
    EXPECT_EQ(first.direction, u'0');
    EXPECT_EQ(first.sequence, u"00007"_s);
    EXPECT_EQ(first.valueField(), u"000450"_s);
    const CardUse& second = c.collector.cardUses()[1];
    EXPECT_EQ(second.application, u"0499"_s);
    EXPECT_EQ(second.card, u"98.76.00000001-1"_s);
    EXPECT_EQ(second.line, u"00321"_s);
    EXPECT_EQ(second.direction, u'V');
    // the card use keeps the file's value even where the tally used the fare
    EXPECT_EQ(second.valueField(), u"000000"_s);
    EXPECT_EQ(c.tally(0, u"0499"_s)->value, money("4.25"));

    CollectorSettings unchecked = settings();
    unchecked.cardUsesChecked = false;
    // With the check off, neither record gives a card use, whatever its application.
    const Collected none({during.bytes(), txn("0400", u"06:10:01"_s).bytes()}, unchecked);
    EXPECT_TRUE(none.collector.cardUses().isEmpty());
}

TEST(CollectorCardRecords, ASplitThatWouldOverflowTheCardUseIsReportedAndLeft)
{
    // Trace: 06:10 with 000001 is passage 1 and 06:20:00 with 999999 is passage 2. The 06:20:01
    // part would make 1000000, seven digits, so it is reported and dropped. 06:20:02 is measured
    // against 06:20:00 and becomes passage 3.
    const Collected c({comercial(u"06:00:00"_s).bytes(), txn("0400", u"06:10:00"_s, "000001").bytes(),
                       txn("0400", u"06:20:00"_s, "999999").bytes(), txn("0400", u"06:20:01"_s, "000001").bytes(),
                       // two seconds after the last record that went through: a passage
                       txn("0400", u"06:20:02"_s, "000100").bytes()});
    EXPECT_EQ(c.feedback.errorLines, QStringList{u"Erro fatal 4b 1"_s});
    // The same message goes to the log as to the error feedback.
    EXPECT_EQ(c.feedback.logLines, QStringList{u"Erro fatal 4b 1"_s});
    ASSERT_EQ(c.collector.cardUses().size(), 3);
    // The card use keeps 999999, untouched by the dropped part.
    EXPECT_EQ(c.collector.cardUses()[1].valueField(), u"999999"_s);
    EXPECT_EQ(c.tally(0, u"0400"_s)->passages, 3);
}

TEST(CollectorCardRecords, TimeOutsAndRejectionsTakeTheCurrentSlotsTrip)
{
    // a time-out's time ends on the card's first digit
    const Collected c({timeOut(kDay, u"05:00:01"_s),
                       comercial(u"06:00:00"_s).bytes(),
                       timeOut(kDay, u"06:05:09"_s, "9876000000011"),
                       Txn{.date = kDay, .time = u"06:06:00"_s, .status = "1"}.bytes(),
                       rejected(kDay, u"06:07:00"_s),
                       rejected(kDay, u"06:07:00"_s),
                       Txn{.date = kDay, .time = u"06:08:00"_s, .status = "2"}.bytes(),
                       placa(u"07:00:00"_s).bytes(),
                       rejected(kDay, u"07:01:00"_s, "0100", "00099")});
    // Three time-outs: the helper record before any trip, the one with a card at 06:05:09, and the
    // 0400 transaction with status 1. The status 2 transaction adds to neither list.
    const QList<CardEvent>& t = c.collector.timeOuts();
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0].time.text(), u"05:00:01"_s);
    EXPECT_EQ(t[0].application, u"0100"_s);
    // Before any trip the line and crew are empty strings, unlike card uses, which show 00000
    // there.
    EXPECT_EQ(t[0].line, QString());
    EXPECT_EQ(t[0].driver, QString());
    EXPECT_EQ(t[1].card, u"98.76.00000001-1"_s);
    EXPECT_EQ(t[1].line, u"00321"_s);
    EXPECT_EQ(t[1].driver, u"0000000111"_s);    // the trip's crew, not the record's
    EXPECT_EQ(t[1].conductor, u"0000000222"_s);
    EXPECT_EQ(t[2].application, u"0400"_s);
    EXPECT_EQ(t[2].time.text(), u"06:06:00"_s);

    // repeated rejections are all kept; a rejected transaction gives none
    const QList<CardEvent>& r = c.collector.rejected();
    // Both rejections at 06:07:00 are kept, plus the 0100 one after the Placa.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].rejectionCode, u"00017"_s);
    EXPECT_EQ(r[0].line, u"00321"_s);
    EXPECT_EQ(r[1].time, r[0].time);
    EXPECT_EQ(r[2].application, u"0100"_s);
    EXPECT_EQ(r[2].rejectionCode, u"00099"_s);
    EXPECT_EQ(r[2].line, QString()); // after Placa the current slot holds no trip
}

TEST(CollectorCrew, ClockInsAndOutsPerCrewCode)
{
    const QByteArray a = "0000000010", b = "0000000020";
    const struct {
        const char* what;
        QList<QByteArray> lines;
        // Expected fields in order: code, clocked in, in-date, in-time, clocked out, out-date,
        // out-time, function.
        QList<CrewEntry> expected;
    } cases[] = {
        {"a driver's shift",
         {crewClock(a, kDay, u"05:00:00"_s, "001"), crewClock(a, kDay, u"13:30:00"_s, "004")},
         {{QString::fromLatin1(a), true, kDay, db::ClockTime::fromHms(5, 0, 0), true, kDay,
           db::ClockTime::fromHms(13, 30, 0), u"1"_s}}},
        {"the later clock-in wins; the first one set the function",
         {crewClock(a, kDay, u"05:00:00"_s, "002"), crewClock(a, kDay, u"06:00:00"_s, "003"),
          crewClock(a, kDay, u"14:00:00"_s, "006")},
         {{QString::fromLatin1(a), true, kDay, db::ClockTime::fromHms(6, 0, 0), true, kDay,
           db::ClockTime::fromHms(14, 0, 0), u"2"_s}}},
        {"in order of first appearance; other events only make the entry",
         {crewClock(b, kDay, u"04:00:00"_s, "009"), crewClock(a, kDay, u"05:00:00"_s, "003"),
          crewClock(b, kDay, u"12:00:00"_s, "005")},
         {{QString::fromLatin1(b), false, {}, {}, true, kDay, db::ClockTime::fromHms(12, 0, 0), QString()},
          {QString::fromLatin1(a), true, kDay, db::ClockTime::fromHms(5, 0, 0), false, {}, {}, u"1"_s}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const Collected c(k.lines);
        const QList<CrewEntry>& crew = c.collector.crew();
        ASSERT_EQ(crew.size(), k.expected.size());
        for (qsizetype i = 0; i < crew.size(); ++i) {
            const CrewEntry& got = crew[i];
            const CrewEntry& want = k.expected[i];
            EXPECT_EQ(got.code, want.code);
            EXPECT_EQ(got.clockedIn, want.clockedIn);
            EXPECT_EQ(got.clockedOut, want.clockedOut);
            // In-date and in-time are compared only when a clock-in is expected, because the
            // expected entry leaves them default otherwise.
            if (want.clockedIn) {
                EXPECT_EQ(got.inDate, want.inDate);
                EXPECT_EQ(got.inTime, want.inTime);
            }
            if (want.clockedOut) {
                EXPECT_EQ(got.outDate, want.outDate);
                EXPECT_EQ(got.outTime, want.outTime);
            }
            // The function comes from the first clock-in, so an entry with only other events and a
            // clock-out keeps it empty.
            EXPECT_EQ(got.function, want.function);
        }
    }
}

TEST(CollectorInput, ConversionMessagesAreReportedAndTheRecordSkipped)
{
    // Raw records built field by field at fixed offsets. The first carries an unreadable date and
    // the third an unreadable time.
    const Collected c({Line("001").at(23, "0X001").bytes(), Txn{.date = kDay, .time = u"06:10:00"_s}.bytes(),
                       Line("002").at(7, "00001").at(12, "1X000").at(75, "000450").length(184).bytes()});
    // Each message names the failed conversion and quotes the raw field.
    EXPECT_EQ(c.feedback.errorLines, QStringList({u"Erro fatal 2 (Conversão de data) 0X001"_s,
                                                 u"Erro fatal 1 (Conversão de hora) 1X000"_s}));
    EXPECT_EQ(c.feedback.logLines, c.feedback.errorLines);
    // The state record with the bad date was skipped, so no trip was opened.
    EXPECT_TRUE(c.collector.tripSlots().isEmpty());
    // the record with the unreadable time is kept at midnight
    EXPECT_EQ(c.collector.cardUses().size(), 2);
}

TEST(CollectorInput, ResetLeavesNothingOfTheFileBefore)
{
    // One record of each kind, so reset() has every list and every running value to clear.
    Collected c({comercial(u"06:00:00"_s).bytes(), txn("0592", u"06:10:00"_s, "000000").bytes(),
                 txn("0594", u"06:10:30"_s, "000000").bytes(), timeOut(kDay, u"06:11:00"_s),
                 rejected(kDay, u"06:12:00"_s), crewClock("0000000010", kDay, u"05:00:00"_s, "001"),
                 checkpoint("0000000050", kDay, u"06:30:00"_s),
                 pickup("0000000060", "0000001234", kDay, u"06:40:00"_s), placa(u"07:00:00"_s).bytes()});
    // Clears what startFile set as well, so company and vehicle end up empty.
    c.collector.reset();
    const FileCollector& f = c.collector;
    EXPECT_TRUE(f.tripSlots().isEmpty());
    EXPECT_EQ(f.currentSlot(), 0);
    // Line and direction return to 00000 and '0', the values a card use gets before the first
    // trip.
    EXPECT_EQ(f.currentLine(), u"00000"_s);
    EXPECT_EQ(f.currentDirection(), u'0');
    EXPECT_FALSE(f.lastPlaca().set);
    EXPECT_FALSE(f.hasUnplacedMoment());
    EXPECT_TRUE(f.tallies().isEmpty());
    // Back to 0, so the next file's first record is not measured against this file's last
    // transaction.
    EXPECT_EQ(f.previousTransactionTime(), 0);
    EXPECT_EQ(f.halfFare(), Money());
    EXPECT_EQ(f.quarterFare(), Money());
    EXPECT_TRUE(f.company().isEmpty());
    EXPECT_TRUE(f.vehicle().isEmpty());
    EXPECT_TRUE(f.cardUses().isEmpty());
    EXPECT_TRUE(f.timeOuts().isEmpty());
    EXPECT_TRUE(f.rejected().isEmpty());
    EXPECT_TRUE(f.crew().isEmpty());
    EXPECT_TRUE(f.checkpoints().isEmpty());
    EXPECT_TRUE(f.pickups().isEmpty());
    EXPECT_TRUE(f.listing().isEmpty());
}

TEST(CollectorListing, StateChangesOneLinePerRecord)
{
    CollectorSettings s = settings();
    s.listing = CollectorSettings::Listing::States;
    const Collected c({comercial(u"06:00:00"_s).bytes(), txn("0400", u"06:10:00"_s).bytes(),
                       placa(u"07:05:00"_s).bytes(), State{.code = "002", .date = kDay, .time = u"07:06:00"_s}.bytes(),
                       State{.code = "009", .date = kDay, .time = u"07:07:00"_s, .vehicle = "0000005678"}.bytes()},
                      s);
    // One line per state record and none for the transaction: date, time, vehicle and the state's
    // name. State 009 has no name here and prints its own vehicle, 0000005678, instead of the
    // header's.
    EXPECT_EQ(c.collector.listing(), QStringList({
                                         u"05/03/2011 06:00:00 0000001234 Comercial"_s,
                                         u"05/03/2011 07:05:00 0000001234 Placa"_s,
                                         u"05/03/2011 07:06:00 0000001234 Liberado"_s,
                                         u"05/03/2011 07:07:00 0000005678 "_s,
                                     }));
    EXPECT_EQ(listingHeaders(CollectorSettings::Listing::States),
              QStringList({u"DATA       HORA     VEICULO    STATUS"_s, u"-------------------------------------"_s}));
    // Mode None has no header lines.
    EXPECT_TRUE(listingHeaders(CollectorSettings::Listing::None).isEmpty());
}

TEST(CollectorListing, TransactionsOfAKnownLengthWithTheirStatus)
{
    CollectorSettings s = settings();
    s.listing = CollectorSettings::Listing::Applications;
    s.displayDateFormat = u"dd-mm-yyyy"_s;
    const Collected c({txn("0400", u"05:59:00"_s, "123456").bytes(), comercial(u"06:00:00"_s).bytes(),
                       Txn{.date = kDay, .time = u"06:10:00"_s, .split = "1"}.bytes(),
                       Txn{.application = "0100", .date = kDay, .time = u"06:11:00"_s, .value = "000000",
                           .status = "1", .subCode = "001"}
                           .bytes(),
                       Txn{.date = kDay, .time = u"06:12:00"_s, .status = "2", .length = 262}.bytes(),
                       Txn{.date = kDay, .time = u"06:13:00"_s, .length = 170}.bytes()},
                      s);
    // Trace: the 123456 value prints as 1,234.56, and the others are right-aligned in six places.
    // The split record shows 1, and the 0100 sub-code 001 time-out is listed as 0499. Status 2 at
    // length 262 prints the rejection, and the length 170 record gets no line.
    EXPECT_EQ(c.collector.listing(), QStringList({
        u"0400 1,234.56 12.34.00012345-7 05-03-2011 05:59:00 0 00000> "_s,
        u"0400   4.50 12.34.00012345-7 05-03-2011 06:10:00 1 00321> "_s,
        u"0499   0.00 12.34.00012345-7 05-03-2011 06:11:00 0 00321> time-out"_s,
        u"0400   4.50 12.34.00012345-7 05-03-2011 06:12:00 0 00321> Cartão rejeitado"_s,
    }));
    const QStringList headers = listingHeaders(CollectorSettings::Listing::Applications);
    ASSERT_EQ(headers.size(), 2);
    EXPECT_EQ(headers[0], u"APLI  VALOR CARTAO           DATA       HORA       LINHA  STATUS"_s);
    EXPECT_EQ(headers[1], QString(64, u'-'));
    // the columns sit under their headers
    EXPECT_EQ(c.collector.listing()[1].indexOf(u"06:10:00"_s), headers[0].indexOf(u"HORA"_s));
    EXPECT_EQ(c.collector.listing()[1].indexOf(u"00321"_s), headers[0].indexOf(u"LINHA"_s));
}

TEST(CollectorListing, ApplicationSummaryCountsPassagesNotParts)
{
    const QString date = u"05/03/2011"_s;
    // Builds a listing line the way Applications mode prints it, for a given application and time.
    auto line = [&](const char* app, const char* time) {
        return QString::fromLatin1(app) + u"   4.50 12.34.00012345-7 "_s + date + u' ' + QString::fromLatin1(time)
            + u" 0 00321> "_s;
    };
    // The first four lines stand for the file path, a blank line and the two header lines.
    const QStringList log{
        u"/dados/20110305/TG_x.TXT"_s,
        QString(),
        u"APLI  VALOR CARTAO           DATA       HORA       LINHA  STATUS"_s,
        QString(64, u'-'),
        line("0400", "06:10:00"),
        line("0400", "06:10:00"), // the other part of the same passage
        line("0400", "06:10:01"),
        line("0100", "06:10:01"), // an application's first line always counts
        line("0400", "06:11:00"),
        u"Erro fatal 1 (Conversão de hora) 1X000"_s, // not a listing line
        line("0400", "06:11:00"), // the line before it is the message: counts
        u"-"_s + line("0400", "07:00:00").mid(1),
        line("0592", "06:12:00"),
    };
    // Trace for 0400: 06:10:00 counts and its repeat does not. 06:10:01 and 06:11:00 count, and
    // the second 06:11:00 counts because it follows the message, which makes 4. With 0100 and 0592
    // the total is 6. The line starting with "-" is not counted, and applications appear in order
    // of first appearance.
    EXPECT_EQ(applicationSummary(log), QStringList({
                                           u"-------------------------------------------------------"_s,
                                           u"0400   004"_s,
                                           u"0100   001"_s,
                                           u"0592   001"_s,
                                           u"TOTAL  6"_s,
                                       }));
    // lines before the fifth are never counted
    EXPECT_EQ(applicationSummary(log.mid(0, 4) + QStringList{line("0400", "06:10:00")}).last(), u"TOTAL  1"_s);
    // A lone line at index 0 falls before the fifth line, so the total is 0.
    EXPECT_EQ(applicationSummary(QStringList{line("0400", "06:10:00")}).last(), u"TOTAL  0"_s);

    // Two lines name Comercial after date, time and vehicle, so the total is 2; the bare "Placa"
    // and "a" add nothing.
    EXPECT_EQ(tripTotalLine({u"a"_s, u"05/03/2011 06:00:00 0000001234 Comercial"_s, u"Placa"_s,
                             u"05/03/2011 07:10:00 0000001234 Comercial"_s}),
              u"Total de Viagens: 2"_s);
    // No Comercial gives an empty string, not a zero total.
    EXPECT_EQ(tripTotalLine({u"05/03/2011 07:05:00 0000001234 Placa"_s}), QString());
}

} // namespace
