/*
 * Checks the investigation criteria in-process rather than through the program. Each case ticks
 * criterion rows, fills uses, time-outs and rejections through fixture helpers, runs `process()`,
 * then compares three things: the stored findings in key order, the per-row counts the run
 * returns, and the counts `reloadCounts` rebuilds from stored findings. The cases share one
 * database, so `clear()` resets the tables and the transaction counter before each. Further tests
 * check that periods keep their own findings, that a failing criterion leaves the earlier ones
 * committed, and how grid rows are formatted.
 */
#include "investigation_fixture.h"

#include "investigation/messages.h"

#include <QSqlDatabase>
#include <functional>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;
using testing_support::InvestigationTest;

namespace {

class Criteria : public InvestigationTest {
protected:
    // A fresh database per case would cost a server round of init-db each;
    // the cases clear what they wrote instead.
    void clear()
    {
        // Only the tables the cases write are emptied; every criterion is unticked with threshold
        // 0 until a case sets its own rows.
        for (const QString& t : {u"PROUTILI"_s, u"PROTIMEO"_s, u"PROREJEI"_s, u"PROTEMP_INVEST"_s})
            database().exec(u"DELETE FROM "_s + t);
        database().exec(u"UPDATE PROPARAM2 SET P_SIM = 'N', P_QTD = 0"_s);
        // Resetting the counter lets each case's first automatically numbered use appear as 101 in
        // the expected rows.
        m_tsn = 100;
    }

    // One use per time, all with the same card, day and application.
    void uses(const QString& card, const QDate& day, const QStringList& times, int application = 1)
    {
        for (const QString& t : times)
            use({card, day, t, application});
    }
};

// One scenario: the criterion rows to set, the data to insert, and the three expected results.
struct Case {
    const char* name;
    std::vector<std::tuple<int, bool, int>> criteria;   // seq, ticked, threshold
    std::function<void()> fill;
    QStringList expected;            // findings, key order
    std::map<int, int> counts;       // after processing; the rest 0
    std::map<int, int> reloaded;     // after leaving a date; the rest 0
};

TEST_P(Criteria, FindExactlyWhatTheRulesSay)
{
    // Expected rows come ordered by criterion, then card, as these cards sort a, b, c.
    const QString a = u"1000000000000001"_s, b = u"1000000000000002"_s, c = u"1000000000000003"_s;
    const QStringList five{u"08:00:00"_s, u"09:00:00"_s, u"10:00:00"_s, u"11:00:00"_s, u"12:00:00"_s};
    const std::vector<Case> cases = {
        {"a day's uses above the threshold are flagged, all of that card-day stored",
         {{1, true, 4}},
         [&] {
             // Five application-1 uses are above 4, so the card-day is flagged, and the
             // application-100 and application-2 uses of that day are stored with it.
             uses(a, Day1, five);
             use({a, Day1, u"13:00:00"_s, 100});   // stored, not counted
             use({a, Day1, u"14:00:00"_s, 2});     // another application of the same day
             uses(a, Day2, {u"08:00:00"_s});      // another day stays out
             uses(b, Day1, five.mid(0, 4));        // 4 is not above 4
         },
         {u"1 1000000000000001 101 04 08:00:00 0000000101 1 I"_s, u"1 1000000000000001 102 04 09:00:00 0000000101 1 I"_s,
          u"1 1000000000000001 103 04 10:00:00 0000000101 1 I"_s, u"1 1000000000000001 104 04 11:00:00 0000000101 1 I"_s,
          u"1 1000000000000001 105 04 12:00:00 0000000101 1 I"_s, u"1 1000000000000001 106 04 13:00:00 0000000101 100 I"_s,
          u"1 1000000000000001 107 04 14:00:00 0000000101 2 I"_s},
         {{1, 1}},
         {{1, 1}}},
        {"N + 1: five uses against five find nothing; application 100 does not count",
         {{1, true, 5}},
         [&] {
             // Exactly five counted uses are not above 5, and the application-100 use does not
             // raise the count.
             uses(a, Day1, five);
             use({a, Day1, u"13:00:00"_s, 100});
         },
         {},
         {},
         {}},
        {"categories weigh row 1's groups against their own thresholds, ticked or not",
         {{1, true, 5}, {12, false, 0}, {11, true, 2}},
         [&] {
             // Row 12 is unticked and at 0, yet one application-800 use is above 0 and is stored
             // under 12.
             uses(a, Day1, {u"08:00:00"_s}, 800);           // senior: above 0
             uses(b, Day1, {u"08:00:00"_s, u"09:00:00"_s}, 900);   // student: 2 is not above 2
             // Application 910 is weighed against row 11 like 900: three uses are above 2, so all
             // three are stored under 11.
             uses(c, Day1, {u"08:00:00"_s, u"09:00:00"_s, u"10:00:00"_s}, 910);
             // This application-1 use of card c on Day2 is stored nowhere; row 1's own threshold
             // of 5 is passed by no group.
             uses(c, Day2, {u"08:00:00"_s}, 1);
         },
         {u"11 1000000000000003 104 04 08:00:00 0000000101 910 I"_s,
          u"11 1000000000000003 105 04 09:00:00 0000000101 910 I"_s,
          u"11 1000000000000003 106 04 10:00:00 0000000101 910 I"_s,
          u"12 1000000000000001 101 04 08:00:00 0000000101 800 I"_s},
         {{11, 1}, {12, 1}},
         {{11, 1}, {12, 1}}},
        {"categories run nowhere else: row 1 off finds nothing",
         {{1, false, 5}, {12, true, 0}},
         [&] { uses(a, Day1, {u"08:00:00"_s}, 800); },
         {},
         {},
         {}},
        {"a group count per application, a card count on reload",
         {{1, true, 1}},
         [&] {
             // Card a has two groups on Day1, applications 1 and 2, each with 2 uses above 1. The
             // run counts 2 groups, while reload counts 1 card.
             uses(a, Day1, {u"08:00:00"_s, u"09:00:00"_s}, 1);
             uses(a, Day1, {u"10:00:00"_s, u"11:00:00"_s}, 2);
         },
         {u"1 1000000000000001 101 04 08:00:00 0000000101 1 I"_s, u"1 1000000000000001 102 04 09:00:00 0000000101 1 I"_s,
          u"1 1000000000000001 103 04 10:00:00 0000000101 2 I"_s, u"1 1000000000000001 104 04 11:00:00 0000000101 2 I"_s},
         {{1, 2}},
         {{1, 1}}},
        {"whole minutes between uses: 4 is less than 5, 5 is not; across midnight; app 100 unread",
         {{2, true, 5}},
         [&] {
             // From 14:00:59 to 14:05:00 is 4 min 1 s, or 4 whole minutes, so it is below 5.
             uses(a, Day1, {u"14:00:59"_s, u"14:05:00"_s});
             // Exactly 5 minutes is not below 5.
             uses(b, Day1, {u"14:00:00"_s, u"14:05:00"_s});
             uses(c, Day1, {u"23:58:00"_s});
             // 23:58:00 on Day1 to 00:02:59 on Day2 is 4 min 59 s, 4 whole minutes, so the pair
             // crosses midnight and is flagged.
             uses(c, Day2, {u"00:02:59"_s, u"09:00:00"_s});
             // This use would give card b 2-minute gaps, but application 100 is not read.
             use({b, Day1, u"14:02:00"_s, 100});
         },
         {u"2 1000000000000001 101 04 14:00:59 0000000101 1 I"_s, u"2 1000000000000001 102 04 14:05:00 0000000101 1 I"_s,
          u"2 1000000000000003 105 04 23:58:00 0000000101 1 I"_s, u"2 1000000000000003 106 05 00:02:59 0000000101 1 I"_s},
         {{2, 2}},
         {{2, 2}}},
        {"a chain stores each use, the card counts once",
         {{2, true, 2}},
         [&] { uses(a, Day1, {u"10:00:00"_s, u"10:01:00"_s, u"10:02:30"_s, u"11:00:00"_s}); },
         {u"2 1000000000000001 101 04 10:00:00 0000000101 1 I"_s, u"2 1000000000000001 102 04 10:01:00 0000000101 1 I"_s,
          u"2 1000000000000001 103 04 10:02:30 0000000101 1 I"_s},
         {{2, 1}},
         {{2, 1}}},
        {"same driver: the group above N stores every use with that driver and card; nobody is no driver",
         {{3, true, 2}},
         [&] {
             // Three uses with one driver are above 2, so every use of card a with that driver is
             // stored.
             for (const QString& t : {u"08:00:00"_s, u"09:00:00"_s, u"10:00:00"_s})
                 use({a, Day1, t, 1, 0, u"0000001234"_s});
             use({a, Day2, u"07:00:00"_s, 100, 0, u"0000001234"_s});   // stored, not counted
             use({a, Day2, u"08:00:00"_s, 1, 0, u"0000009999"_s});     // another driver
             // Card b's three uses with driver 0000000000 and three with a blank driver are not
             // stored, as the expected rows show.
             for (const QString& t : {u"08:00:00"_s, u"09:00:00"_s, u"10:00:00"_s})
                 use({b, Day1, t, 1, 0, u"0000000000"_s});
             for (const QString& t : {u"11:00:00"_s, u"12:00:00"_s, u"13:00:00"_s})
                 use({b, Day1, t, 1, 0, u""_s});
             for (const QString& t : {u"08:00:00"_s, u"09:00:00"_s, u"10:00:00"_s})
                 use({u""_s, Day2, t, 1, 0, u"0000001234"_s});   // a blank card is no card
         },
         {u"3 1000000000000001 101 04 08:00:00 0000000101 1 I"_s, u"3 1000000000000001 102 04 09:00:00 0000000101 1 I"_s,
          u"3 1000000000000001 103 04 10:00:00 0000000101 1 I"_s, u"3 1000000000000001 104 05 07:00:00 0000000101 100 I"_s},
         {{3, 1}},
         {{3, 1}}},
        {"same conductor, a group per application",
         {{4, true, 1}},
         [&] {
             // Each application forms its own group of 2 uses above 1, so the run counts 2 and
             // reload counts 1 card; `arg` puts the application in the minutes.
             for (int apl : {1, 2})
                 for (const QString& t : {u"08:0%1:00"_s.arg(apl), u"09:0%1:00"_s.arg(apl)})
                     use({a, Day1, t, apl, 0, u"0000001111"_s, u"0000005555"_s});
         },
         {u"4 1000000000000001 101 04 08:01:00 0000000101 1 I"_s, u"4 1000000000000001 102 04 09:01:00 0000000101 1 I"_s,
          u"4 1000000000000001 103 04 08:02:00 0000000101 2 I"_s, u"4 1000000000000001 104 04 09:02:00 0000000101 2 I"_s},
         {{4, 2}},
         {{4, 1}}},
        {"time-outs above N numbered per card in date, time and vehicle order",
         {{5, true, 2}},
         [&] {
             // Card a has three time-outs against 2, so all are stored and numbered 1 to 3: Day1
             // 09:00 vehicle 100, then vehicle 200, then Day2. The extra "2" shows as the row's
             // last field.
             timeOut(a, Day2, u"08:00:00"_s, u"0000000300"_s);
             timeOut(a, Day1, u"09:00:00"_s, u"0000000200"_s, u"2"_s);
             timeOut(a, Day1, u"09:00:00"_s, u"0000000100"_s);
             // Card b's two time-outs are not above 2.
             timeOut(b, Day1, u"09:00:00"_s, u"0000000400"_s);
             timeOut(b, Day1, u"10:00:00"_s, u"0000000400"_s);
         },
         {u"5 1000000000000001 1 04 09:00:00 0000000100 1 1"_s, u"5 1000000000000001 2 04 09:00:00 0000000200 1 2"_s,
          u"5 1000000000000001 3 05 08:00:00 0000000300 1 1"_s},
         {{5, 1}},
         {{5, 1}}},
        {"rejections by code: 12, 34 and 126 exhaust credit; 78 daily maximum; 80 blocked time",
         {{6, true, 2}, {7, true, 1}, {8, true, 2}},
         [&] {
             // Codes 12, 34 and 126 add up to three for card a under row 6, above 2, numbered 1 to
             // 3 per card.
             rejection(a, Day1, u"08:00:00"_s, 12);
             rejection(a, Day1, u"08:00:00"_s, 34);   // the same second twice is kept twice
             rejection(a, Day2, u"07:00:00"_s, 126);
             // A single code 78 for card a is not above row 7's 1; card b's two are.
             rejection(a, Day2, u"08:00:00"_s, 78);
             rejection(b, Day1, u"08:00:00"_s, 78);
             rejection(b, Day1, u"09:00:00"_s, 78);
             rejection(c, Day1, u"08:00:00"_s, 80);
             rejection(c, Day1, u"09:00:00"_s, 80);
             // Code 81 does not count under row 8, so card c has two 80s, not above 2.
             rejection(c, Day1, u"10:00:00"_s, 81);
         },
         {u"6 1000000000000001 1 04 08:00:00 0000000101 1 -"_s, u"6 1000000000000001 2 04 08:00:00 0000000101 1 -"_s,
          u"6 1000000000000001 3 05 07:00:00 0000000101 1 -"_s, u"7 1000000000000002 1 04 08:00:00 0000000101 1 -"_s,
          u"7 1000000000000002 2 04 09:00:00 0000000101 1 -"_s},
         {{6, 1}, {7, 1}},
         {{6, 1}, {7, 1}}},
        {"two uses of a card with one transaction number: the first in date and time stays",
         {{1, true, 1}},
         [&] {
             // The fifth field sets the transaction number; 0 elsewhere lets the fixture number
             // it.
             use({a, Day2, u"08:00:00"_s, 1, 500});
             use({a, Day2, u"09:00:00"_s, 1, 501});
             // Transaction 501 also occurs on Day2 at 09:00; only this Day1 row, the earlier one,
             // is stored. The run still counts two card-day groups, and reload counts one card.
             use({a, Day1, u"10:00:00"_s, 1, 501});
             use({a, Day1, u"11:00:00"_s, 1, 502});
         },
         {u"1 1000000000000001 500 05 08:00:00 0000000101 1 I"_s, u"1 1000000000000001 501 04 10:00:00 0000000101 1 I"_s,
          u"1 1000000000000001 502 04 11:00:00 0000000101 1 I"_s},
         {{1, 2}},
         {{1, 1}}},
        {"unticked rows and rows at 0 are not evaluated; another company and days outside stay out",
         {{1, false, 1}, {2, true, 0}, {5, true, 1}},
         [&] {
             // Row 1 is unticked, so these five uses find nothing.
             uses(a, Day1, five);
             Use other{b, Day1, u"08:00:00"_s};
             other.company = u"002"_s;
             // Company 002 is not the processed company, so row 2 never sees this use; at
             // threshold 0 it is not evaluated anyway.
             use(other);
             timeOut(a, Day1.addDays(-1), u"08:00:00"_s, u"0000000100"_s);
             timeOut(a, Day2.addDays(1), u"08:00:00"_s, u"0000000100"_s);
             // The time-outs before Day1 and after Day2 are outside the period; the one inside
             // alone is not above 1.
             timeOut(a, Day1, u"08:00:00"_s, u"0000000100"_s);
         },
         {},
         {},
         {}},
    };
    for (const Case& k : cases) {
        // Labels any failure below with the case's name, since one test runs every case.
        SCOPED_TRACE(k.name);
        clear();
        for (const auto& [seq, used, quantity] : k.criteria)
            criterion(seq, used, quantity);
        k.fill();
        const auto result = process();
        // ASSERT returns from the whole test, so the later cases do not run on a failed
        // processing.
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(findings(), k.expected);
        // Every row from 1 to `CriteriaCount` is checked; a row missing from the map must be 0.
        for (int seq = 1; seq <= investigation::CriteriaCount; ++seq) {
            EXPECT_EQ(result.counts[seq], k.counts.count(seq) ? k.counts.at(seq) : 0) << "row " << seq;
        }
        // Rebuilds the counts from what was stored for `period()`, counting cards, which can
        // differ from the run's group counts.
        const auto reloaded = investigation::reloadCounts(database(), period());
        for (int seq = 1; seq <= investigation::CriteriaCount; ++seq)
            EXPECT_EQ(reloaded[seq], k.reloaded.count(seq) ? k.reloaded.at(seq) : 0) << "reloaded row " << seq;
    }
}

// Processing a period replaces its own findings and leaves every other
// period as it was; reloading the first period's dates shows its counts.
TEST_P(Criteria, PeriodsAreKeptApart)
{
    const QString a = u"1000000000000001"_s;
    criterion(1, true, 1);
    uses(a, Day1, {u"08:00:00"_s, u"09:00:00"_s});
    uses(a, Day2, {u"08:00:00"_s, u"09:00:00"_s});
    // Each day has two uses above 1, so each single-day period stores 2 rows and the two-day
    // period stores 4.
    ASSERT_TRUE(process(Day1, Day1).ok);
    ASSERT_TRUE(process(Day2, Day2).ok);
    ASSERT_TRUE(process(Day1, Day2).ok);
    EXPECT_EQ(findings(Day1, Day1).size(), 2);
    EXPECT_EQ(findings(Day2, Day2).size(), 2);
    EXPECT_EQ(findings(Day1, Day2).size(), 4);
    // Reload of Day1's period counts the one card.
    EXPECT_EQ(investigation::reloadCounts(database(), period(Day1, Day1))[1], 1);

    // Processed again with the criterion off: this period empties, the others stay.
    criterion(1, false, 1);
    // Only Day1's own rows are replaced; the Day1-to-Day2 period keeps its 4 rows and its reloaded
    // count.
    const auto again = process(Day1, Day1);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.counts[1], 0);
    EXPECT_TRUE(findings(Day1, Day1).isEmpty());
    EXPECT_EQ(findings(Day1, Day2).size(), 4);
    EXPECT_EQ(investigation::reloadCounts(database(), period(Day1, Day2))[1], 1);
}

// A failure ends the run with its message: the criteria before stay
// committed, the failing one leaves nothing, and no success is announced.
TEST_P(Criteria, AFailureKeepsTheCriteriaBefore)
{
    // Collects every message the run sends, so the test can show that only the error was
    // announced.
    class Recorder : public core::SilentFeedback {
    public:
        void message(const QString& text) override { messages << text; }
        QStringList messages;
    } feedback;
    const QString a = u"1000000000000001"_s;
    criterion(1, true, 1);
    criterion(6, true, 0 + 1);
    uses(a, Day1, {u"08:00:00"_s, u"09:00:00"_s});
    // Criterion 6 reads PROREJEI, so it fails after criterion 1 has already run.
    database().exec(u"DROP TABLE PROREJEI"_s);
    const auto result = investigation::Investigation(period(), registers::Criterion::loadAll(database()))
                            .run(database(), feedback);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    // Exactly one message, the error itself, so no success message followed.
    EXPECT_EQ(feedback.messages, QStringList{result.error});
    // Row 1's count and its 2 stored rows survive the later failure.
    EXPECT_EQ(result.counts[1], 1);
    EXPECT_EQ(findings().size(), 2);
    // No transaction is left open after the failing criterion.
    EXPECT_FALSE(database().inTransaction());
}

TEST_P(Criteria, TheGridRowsAsPrinted)
{
    // Every other row keeps the fixture's settings, unticked at 0, as row 1 shows below.
    criterion(2, true, 7);
    const auto all = registers::Criterion::loadAll(database());
    // The grid has one row per criterion, 15 in all.
    ASSERT_EQ(all.size(), 15);
    // `gridRow` joins seq, S or N for ticked, description, comparison, threshold, unit and the
    // count passed in, here 3.
    EXPECT_EQ(investigation::gridRow(all.at(0), 3).join(u'|'),
              u"1|N|Utilizações de Cartões no dia|Acima de|0|Ocorrências|3"_s);
    EXPECT_EQ(investigation::gridRow(all.at(1), 0).join(u'|'),
              u"2|S|Espaço entre utilização do Cartão|Abaixo de|7|Minutos|0"_s);
}

ZARCOVIA_DIALECTS(Criteria);

} // namespace
