// Totals, differences and the consultation over the three voucher tables,
// plus the credits and the ListaLog import, on each dialect.
#include "vouchers/credits.h"
#include "vouchers/listalog.h"
#include "vouchers/reconciliation.h"
#include "vouchers/voucher_builders.h"

#include "support/initialized_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace voucher_test;
using db::Money;
using garage_test::RecordingFeedback;
using testing_support::InitializedDatabaseTest;
using namespace vouchers;

namespace {

// Every row the tests insert is dated from this day, so the windows kDay..kDay+3 below run from
// Friday to Monday.
const QDate kDay(2024, 3, 15);   // a Friday

// Turns a decimal literal such as "45.10" into Money, so that inserted and expected amounts read
// as decimals.
Money money(QStringView text)
{
    return *Money::parse(text);
}

// Fixture over an initialized database of the dialect in use. Its helpers write rows straight into
// the collection, reimbursement and garage voucher tables, so each test sets every key and amount
// that the reconciliation reads.
class Reconciliation : public InitializedDatabaseTest {
protected:
    // Adds one collection row for a guide. Line "321", one guide counted and status "0" are fixed.
    // The company defaults to "001", so passing "002" puts a row outside the company the tests
    // query.
    void collected(const QDate& day, int shift, int guide, const QString& vehicle, QStringView value,
                   const QString& company = u"001"_s)
    {
        auto q = database().prepare(u"INSERT INTO PROVT_ARRECADACAO (VTA_EMP, VTA_DAT, VTA_TUR, VTA_NUM, VTA_CAR, "
                                    u"VTA_LIN, VTA_VL1, VTA_QTG, VTA_STA) VALUES (:e, :d, :t, :n, :c, :l, :v, :q, :s)"_s);
        q.bind(u":e"_s, company).bind(u":d"_s, day).bind(u":t"_s, shift).bind(u":n"_s, guide).bind(u":c"_s, vehicle)
            .bind(u":l"_s, u"321"_s).bind(u":v"_s, money(value)).bind(u":q"_s, 1).bind(u":s"_s, u"0"_s);
        q.exec();
    }
    // Adds one reimbursement row with its payment date in VTR_PAG and its competence day in
    // VTR_DAT. The three value parts are expected to be summed, e.g. 40.00 + 0.01 + 0.02 is
    // checked as 40.03.
    void reimbursed(const QDate& paid, const QDate& day, int shift, const QString& vehicle, const QString& seq,
                    QStringView v1, QStringView v2 = u"0", QStringView v3 = u"0", const QString& company = u"001"_s)
    {
        auto q = database().prepare(u"INSERT INTO PROVT_RESSARCIMENTO (VTR_EMP, VTR_PAG, VTR_DAT, VTR_TUR, VTR_CAR, "
                                    u"VTR_SEQ, VTR_LIN, VTR_VL1, VTR_VL2, VTR_VL3, VTR_STA) "
                                    u"VALUES (:e, :p, :d, :t, :c, :s, :l, :v1, :v2, :v3, :st)"_s);
        q.bind(u":e"_s, company).bind(u":p"_s, paid).bind(u":d"_s, day).bind(u":t"_s, shift).bind(u":c"_s, vehicle)
            .bind(u":s"_s, seq).bind(u":l"_s, u"000321"_s).bind(u":v1"_s, money(v1)).bind(u":v2"_s, money(v2))
            .bind(u":v3"_s, money(v3)).bind(u":st"_s, u"0"_s);
        q.exec();
    }
    // Adds one garage row for company "001". The folder date goes to VT_PAS while VT_MAL repeats
    // the competence day, and the folder date is what Reference::Folder is expected to group by
    // below.
    void garage(const QDate& folder, const QDate& day, int shift, const QString& start, const QString& vehicle,
                QStringView value)
    {
        auto q = database().prepare(u"INSERT INTO PROVT (VT_EMP, VT_PAS, VT_DAT, VT_TUR, VT_HOR, VT_CAR, VT_VLR, "
                                    u"VT_STA, VT_MAL, VT_VLR2) VALUES (:e, :p, :d, :t, :h, :c, :v, :s, :m, :v2)"_s);
        q.bind(u":e"_s, u"001"_s).bind(u":p"_s, folder).bind(u":d"_s, day).bind(u":t"_s, shift).bind(u":h"_s, start)
            .bind(u":c"_s, vehicle).bind(u":v"_s, money(value)).bind(u":s"_s, u"0"_s).bind(u":m"_s, day)
            .bind(u":v2"_s, Money());
        q.exec();
    }

    // Flattens match rows to "shift|vehicle|value" with two decimals, so a whole list is compared
    // in one expectation. collectedSide picks the collected or the reimbursed amount.
    static QStringList shown(const std::vector<MatchRow>& rows, bool collectedSide)
    {
        QStringList out;
        for (const MatchRow& r : rows)
            out << u"%1|%2|%3"_s.arg(r.shift).arg(r.vehicle,
                                                    (collectedSide ? r.collected : r.reimbursed).toDecimalString(2));
        return out;
    }
};

TEST_P(Reconciliation, TotalsPerDayByReferenceAndDifference)
{
    collected(kDay, 1, 10, u"01234"_s, u"45.00");
    collected(kDay, 2, 11, u"01234"_s, u"0.10");
    collected(kDay, 1, 12, u"09999"_s, u"7.00", u"002"_s);   // another company
    garage(kDay.addDays(1), kDay, 1, u"06:00:00"_s, u"01234"_s, u"50.00");
    garage(kDay.addDays(1), kDay, 2, u"13:00:00"_s, u"01234"_s, u"0.20");
    reimbursed(kDay.addDays(3), kDay, 1, u"01234"_s, u"1"_s, u"40.00", u"0.01", u"0.02");

    // By competence, company 001 collected 45.00 + 0.10 = 45.10 on kDay, and the 7.00 of company
    // 002 is left out. The garage holds 50.00 + 0.20 = 50.20, so the garage difference is 50.20 -
    // 45.10 = 5.10.
    Totals t = totalize(database(), u"001"_s, kDay, kDay.addDays(3), Reference::Competence, Difference::Garage);
    // The range is inclusive of both ends, which gives four day rows; row 2 is the Sunday.
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(weekdayShort(t.rows[0].day), u"Sex"_s);
    EXPECT_EQ(weekdayShort(t.rows[2].day), u"Dom"_s);
    EXPECT_EQ(t.rows[0].collection, money(u"45.10"));
    EXPECT_EQ(t.rows[0].garage, money(u"50.20"));
    EXPECT_EQ(t.rows[0].reimbursement, money(u"40.03"));
    EXPECT_EQ(t.rows[0].difference, money(u"5.10"));
    // Row 1 has no data, and both cell formatters are expected to give empty text for a zero
    // amount rather than "0.00".
    EXPECT_EQ(differenceCell(t.rows[1].difference), QString());
    EXPECT_EQ(positiveCell(t.rows[1].garage), QString());
    EXPECT_EQ(t.difference, money(u"5.10"));

    // By folder, the garage moves to its folder day kDay+1 and the reimbursement to its payment
    // day kDay+3, while the collection stays on kDay. The reimbursement difference on row 0 is
    // therefore 0 - 45.10, and over the whole period it is 40.03 - 45.10 = -5.07.
    t = totalize(database(), u"001"_s, kDay, kDay.addDays(3), Reference::Folder, Difference::Reimbursement);
    EXPECT_EQ(t.rows[0].garage, Money());
    EXPECT_EQ(t.rows[1].garage, money(u"50.20"));
    EXPECT_EQ(t.rows[3].reimbursement, money(u"40.03"));
    EXPECT_EQ(t.rows[0].difference, money(u"-45.10"));
    EXPECT_EQ(differenceCell(t.rows[0].difference), u"-45.10"_s);
    EXPECT_EQ(t.reimbursement, money(u"40.03"));
    EXPECT_EQ(t.difference, money(u"-5.07"));

    // The breakdown splits the reimbursements of competence kDay by payment day, which here gives
    // one payment of 40.03 on kDay+3.
    const auto byPayment = breakdown(database(), u"001"_s, kDay, Reference::Competence);
    ASSERT_EQ(byPayment.size(), 1u);
    EXPECT_EQ(byPayment[0].day, kDay.addDays(3));
    EXPECT_EQ(byPayment[0].value, money(u"40.03"));
    // With the folder reference, the title carries "Malote" and the day as dd/MM/yyyy.
    EXPECT_EQ(breakdownTitle(kDay, Reference::Folder), u" Ressarcimento  (Malote 15/03/2024) "_s);
}

// Only unmatched rows are expected back. A vehicle whose collected and reimbursed totals are equal
// leaves nothing on either side, even when no single value matches one to one.
TEST_P(Reconciliation, DifferencesMatchExactlyAndSettleBalancedVehicles)
{
    // 01234: two guides of 10.00, one reimbursement of 10.00: one is left.
    collected(kDay, 1, 10, u"01234"_s, u"10.00");
    collected(kDay, 2, 11, u"01234"_s, u"10.00");
    reimbursed(kDay.addDays(2), kDay, 1, u"01234"_s, u"A1"_s, u"10.00");
    // 05555: 6.00 + 4.00 against 10.00: no exact match, but it balances.
    collected(kDay, 1, 20, u"05555"_s, u"6.00");
    collected(kDay, 2, 21, u"05555"_s, u"4.00");
    reimbursed(kDay.addDays(2), kDay, 1, u"05555"_s, u"B1"_s, u"7.00", u"3.00");
    // 07777: reimbursed 3.33 with nothing collected.
    reimbursed(kDay.addDays(2), kDay, 2, u"07777"_s, u"C1"_s, u"3.33");

    const DifferencesResult r = differences(database(), u"001"_s, kDay);
    // The failure text is printed when the run does not finish, so a dialect error shows up in the
    // test output.
    ASSERT_TRUE(r.finished) << r.failure.toStdString();
    EXPECT_EQ(shown(r.collectedOnly, true), QStringList{u"2|01234|10.00"_s});
    EXPECT_EQ(shown(r.reimbursedOnly, false), QStringList{u"2|07777|3.33"_s});

    // A new run over the same day gives the same.
    const DifferencesResult again = differences(database(), u"001"_s, kDay);
    EXPECT_EQ(shown(again.collectedOnly, true), QStringList{u"2|01234|10.00"_s});
    // currentDifferences is expected to give the same reimbursed-only row for the day.
    const DifferencesResult current = currentDifferences(database(), u"001"_s, kDay);
    EXPECT_EQ(shown(current.reimbursedOnly, false), QStringList{u"2|07777|3.33"_s});
}

// Guide 10 appears on both shifts. Only its shift 2 row of 5.00 is taken by the reimbursement, so
// the 8.00 of shift 1 must stay collected only.
TEST_P(Reconciliation, AMatchMarksOnlyTheRowFoundNotTheGuidesOtherShift)
{
    // One guide number on both shifts; the reimbursement matches shift 2.
    collected(kDay, 1, 10, u"01234"_s, u"8.00");
    collected(kDay, 2, 10, u"01234"_s, u"5.00");
    reimbursed(kDay.addDays(1), kDay, 2, u"01234"_s, u"S"_s, u"5.00");
    const DifferencesResult r = differences(database(), u"001"_s, kDay);
    ASSERT_TRUE(r.finished) << r.failure.toStdString();
    EXPECT_EQ(shown(r.collectedOnly, true), QStringList{u"1|01234|8.00"_s});
    EXPECT_TRUE(r.reimbursedOnly.empty());
}

TEST_P(Reconciliation, ConsultationListsBothSourcesOfThePeriod)
{
    collected(kDay, 2, 11, u"01234"_s, u"1.00");
    collected(kDay, 1, 10, u"05555"_s, u"2.00");
    collected(kDay.addDays(5), 1, 12, u"01234"_s, u"3.00");
    reimbursed(kDay.addDays(1), kDay, 1, u"01234"_s, u"1"_s, u"1.00", u"0.50");
    // The window kDay..kDay+1 leaves out the collection on kDay+5, and an empty vehicle filter
    // returns the rows of both vehicles.
    Consultation c = consult(database(), u"001"_s, kDay, kDay.addDays(1), QString());
    ASSERT_EQ(c.collection.size(), 2u);
    EXPECT_EQ(c.collection[0].vehicle, u"01234"_s);
    EXPECT_EQ(c.collection[0].guide, 11);
    ASSERT_EQ(c.reimbursement.size(), 1u);
    // The reimbursement value is the sum of its parts, 1.00 + 0.50, and paid is its payment date.
    EXPECT_EQ(c.reimbursement[0].value, money(u"1.50"));
    EXPECT_EQ(c.reimbursement[0].paid, kDay.addDays(1));
    // Filtering on 01234 over ten days picks up its rows on kDay and on kDay+5.
    c = consult(database(), u"001"_s, kDay, kDay.addDays(9), u"01234"_s);
    EXPECT_EQ(c.collection.size(), 2u);
}

TEST_P(Reconciliation, CreditsInsertFindUpdateRemoveAndOrder)
{
    Credits credits(database(), u"001"_s);
    credits.insert({kDay, money(u"12.34"), u"primeiro"_s});
    credits.insert({kDay.addDays(1), money(u"5.00"), u"segundo"_s});
    // Credits are keyed by date within a company, so a second insert on kDay throws db::Error.
    EXPECT_THROW(credits.insert({kDay, money(u"1.00"), {}}), db::Error);
    EXPECT_EQ(credits.find(kDay)->value, money(u"12.34"));
    // The default order is expected to put the later date first. Value order puts 5.00 before
    // 12.34, and Remarks order puts "primeiro" before "segundo".
    EXPECT_EQ(credits.list().front().date, kDay.addDays(1));
    EXPECT_EQ(credits.list(Credits::Order::Value).front().date, kDay.addDays(1));
    EXPECT_EQ(credits.list(Credits::Order::Remarks).front().remarks, u"primeiro"_s);
    // update replaces the value and remarks of the row with the same date. After remove, find
    // returns an empty result.
    credits.update({kDay, money(u"99.99"), u"alterado"_s});
    EXPECT_EQ(credits.find(kDay)->remarks, u"alterado"_s);
    credits.remove(kDay);
    EXPECT_FALSE(credits.find(kDay));
    // Credits of company "001" are not visible through company "002".
    EXPECT_TRUE(Credits(database(), u"002"_s).list().empty());
}

// Builds a ListaLog line with each field at a fixed column: vehicle at 17, shift "1" at 27, date
// at 32, time at 44, quantity at 60, value at 75 and file name at 82.
QByteArray listaLogLine(QByteArrayView vehicle, QByteArrayView date, QByteArrayView time, QByteArrayView quantity,
                        QByteArrayView value, QByteArrayView file = "VT0001.BIN")
{
    return Line("LOG").at(17, vehicle).at(27, "1").at(32, date).at(44, time).at(60, quantity).at(75, value)
        .at(82, file).bytes();
}

TEST_P(Reconciliation, ListaLogListsTotalsAndMarksRejectedRows)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/LISTALOG.TXT"_s;
    // The first line is a heading and is not listed. Of the four data lines, the 31/02 one has an
    // invalid date and the last one has an empty value.
    writeLines(path, {"Relatorio ListaLog", listaLogLine("1234", "15/03/2024", "06:10", " 12", "12,34"),
                      listaLogLine("5555", "15/03/2024", "07:00", "3", "  1234"),
                      listaLogLine("7777", "31/02/2024", "08:00", "1", "100"),   // no such date
                      listaLogLine("8888", "15/03/2024", "09:00", "1", "")});
    RecordingFeedback listOnly;
    ListaLogImport import(database(), u"INT"_s);
    // With writing off, the file is only listed. "12,34" and "  1234" both read as 12.34, so the
    // total is 24.68; the bad-date row adds nothing and is marked "r", and the empty value shows
    // as 0.00.
    auto r = import.run(path, false, listOnly);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.total, money(u"24.68"));
    ASSERT_EQ(r.lines.size(), 4u);
    // The quantity " 12" is listed trimmed as "12", and the value is listed with a point.
    EXPECT_EQ(r.lines[0].cells, (QStringList{u"15/03/2024"_s, u"1"_s, u"06:10"_s, u"1234"_s, u"12"_s, u"12.34"_s,
                                             u"VT0001.BIN"_s}));
    EXPECT_EQ(r.lines[2].mark, u"r"_s);
    EXPECT_EQ(r.lines[3].cells.value(5), u"0.00"_s);
    EXPECT_EQ(listOnly.messages, QStringList{u"Importação realizada com sucesso !"_s});

    RecordingFeedback written;
    // Writing stores the three rows that have a valid date. A second write stores none and lists
    // each of them twice, the second copy marked "r", plus the bad row once: 3 × 2 + 1 = 7 lines.
    r = import.run(path, true, written);
    EXPECT_EQ(r.written, 3);
    RecordingFeedback twice;
    r = import.run(path, true, twice);
    EXPECT_EQ(r.written, 0);
    ASSERT_EQ(r.lines.size(), 7u);   // three listed again marked, the bad one once
    EXPECT_EQ(r.lines[1].mark, u"r"_s);
    EXPECT_EQ(r.lines[1].cells, r.lines[0].cells);

    RecordingFeedback none;
    // An empty path does not finish and reports only the missing-file message.
    EXPECT_FALSE(import.run(QString(), false, none).finished);
    EXPECT_EQ(none.messages, QStringList{u"Arquivo texto não informado."_s});
}

// The expected values drop the separators and read the digits as cents: "1234" gives 12.34 and
// "1.234,5" gives 123.45, while empty or non-digit text gives zero.
TEST(ListaLogValue, DigitsAreCents)
{
    for (auto [text, expected] : {std::pair{u"12,34", u"12.34"}, {u"12.34", u"12.34"}, {u"1234", u"12.34"},
                                  {u"", u"0"}, {u"abc", u"0"}, {u"0", u"0"}, {u"1.234,5", u"123.45"}})
        EXPECT_EQ(listaLogValue(text), money(expected)) << QString::fromUtf16(text).toStdString();
}

// Instantiates the TEST_P cases above; gtest runs none of them without an instantiation.
ZARCOVIA_DIALECTS(Reconciliation);

} // namespace
