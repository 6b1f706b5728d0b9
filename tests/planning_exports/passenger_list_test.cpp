// The passenger list from garage files built in the test.

#include "export_fixture.h"
#include "garage_import/garage_builder.h"
#include "planning/exports/passenger_list.h"
#include "support/initialized_database.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using exports_test::fileText;
using exports_test::crlfText;
using garage_test::Txn;

namespace {

class PassengerListTest : public testing_support::InitializedDatabaseTest {
protected:
    QTemporaryDir root, out;
    exports_test::RecordingFeedback feedback;

    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // From the expected output below, passages under application 0100 are written with 0,
        // those under 0400 with 1, and those under 0600 with 2.
        exports_test::insertApplication(database(), 100, u"N"_s, u"N"_s);
        exports_test::insertApplication(database(), 400, u"N"_s, u"S"_s);
        exports_test::insertApplication(database(), 600, u"S"_s, u"N"_s);
    }

    // Creates root/folder as needed and ends each line with CRLF.
    void garageFile(const QString& folder, const QString& name, const QList<QByteArray>& lines)
    {
        QDir(root.path()).mkpath(folder);
        QFile f(root.filePath(folder + u'/' + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QByteArray& l : lines)
            f.write(l + "\r\n");
    }

    // Builds one transaction record, then overwrites byte 84 with status85 and the two bytes at
    // offset 141 with kind; both are blank by default.
    static QByteArray txn(QByteArrayView app, QDate date, const QString& time, char status85 = ' ',
                          QByteArrayView kind = "  ")
    {
        Txn t;
        t.application = app.toByteArray();
        t.date = date;
        t.time = time;
        QByteArray b = t.bytes();
        b[84] = status85;
        b.replace(141, 2, kind.toByteArray());
        return b;
    }

    // Lists company 001 from root into out. The result is empty when the run ends on a fatal
    // error.
    std::optional<planning::PassengerList> run(QDate from, QDate to)
    {
        planning::PassengerListRequest r;
        r.companyCode = u"001"_s;
        r.garageFolder = root.path();
        r.from = from;
        r.to = to;
        r.outFolder = out.path();
        return planning::writePassengerList(database(), r, feedback);
    }
};

TEST_P(PassengerListTest, OneLinePerPassage)
{
    const QDate d{2010, 3, 15}, next{2010, 3, 16};
    QByteArray badTime = txn("0400", d, u"07:30:00"_s);
    // The five bytes at offset 11 no longer parse as a time. The run still succeeds, so this error
    // is not fatal.
    badTime.replace(11, 5, "AB:CD");
    garageFile(u"20100315"_s, u"TG001_01234_01_0001_001_20100315_120000.TXT"_s,
               {garage_test::header("001", "0000012345"),
                txn("0400", d, u"06:10:42"_s),
                txn("0400", d, u"06:10:43"_s),        // a second later: the same passage
                txn("0100", d, u"06:10:44"_s),        // "0100" always counts
                txn("0600", d, u"07:00:00"_s), txn("0600", d, u"07:00:05"_s), txn("0600", d, u"07:00:10"_s),
                txn("0400", d, u"07:10:00"_s, '2'),   // rejected
                txn("0100", d, u"07:11:00"_s, '1'),   // time-out of a common fare
                txn("0400", d, u"07:12:00"_s, ' ', "13"),
                badTime});
    // A record of the day before in the next day's folder; another
    // company's file; a header whose company is not the name's.
    garageFile(u"20100316"_s, u"TG001_01234_01_0001_001_20100316_120000.TXT"_s,
               {garage_test::header("001", "0000012345"), txn("0400", d, u"23:59:00"_s),
                txn("0400", next, u"00:10:00"_s)});
    garageFile(u"20100316"_s, u"TG002_01234_01_0001_001_20100316_120000.TXT"_s,
               {garage_test::header("002", "0000012345"), txn("0400", next, u"05:00:00"_s)});
    garageFile(u"20100316"_s, u"TG001_09999_01_0001_001_20100316_130000.TXT"_s,
               {garage_test::header("003", "0000099999"), txn("0400", next, u"05:00:00"_s)});
    // The vehicle goes into the provider's SQL between apostrophes.
    garageFile(u"20100316"_s, u"TG001_07777_01_0001_001_20100316_140000.TXT"_s,
               {garage_test::header("001", "00001'3456"), txn("0400", next, u"05:00:00"_s)});
    // Out of the period: never read.
    garageFile(u"20100317"_s, u"TG001_01234_01_0001_001_20100317_120000.TXT"_s,
               {garage_test::header("001", "0000012345"), txn("0400", next, u"23:00:00"_s)});

    // The period covers the 15th and 16th, so the 20100317 folder is outside it.
    const auto list = run(d, next);
    ASSERT_TRUE(list) << feedback.messages.join(u'|').toStdString();
    EXPECT_EQ(list->path, out.filePath(u"EMPRESA_1_15032010_16032010.SQL"_s));
    // Each line holds company 1, the application's value, the header's vehicle 0000012345 as its
    // last eight characters 00012345, and the time as MM/dd/yyyy HH:mm:ss.
    const QString v = u"INSERT INTO cadPassageiros VALUES (1,'%1','00012345','%2')"_s;
    // 06:10:43 is missing, being one second after 06:10:42 on 0400, while the three 0600 passages
    // five seconds apart all stay. Kind 13 writes the 07:12 passage with 0. The bad-time record is
    // still written, at 00:00:00. The 23:59 record of the 15th comes from the 16th's folder.
    EXPECT_EQ(fileText(list->path), crlfText({v.arg(u"1"_s, u"03/15/2010 06:10:42"_s),
                                              v.arg(u"0"_s, u"03/15/2010 06:10:44"_s),
                                              v.arg(u"2"_s, u"03/15/2010 07:00:00"_s),
                                              v.arg(u"2"_s, u"03/15/2010 07:00:05"_s),
                                              v.arg(u"2"_s, u"03/15/2010 07:00:10"_s),
                                              v.arg(u"0"_s, u"03/15/2010 07:12:00"_s),
                                              v.arg(u"1"_s, u"03/15/2010 00:00:00"_s),
                                              v.arg(u"1"_s, u"03/15/2010 23:59:00"_s),
                                              v.arg(u"1"_s, u"03/16/2010 00:10:00"_s)}));
    EXPECT_EQ(list->lines, 9);
    EXPECT_EQ(list->filesRead, 5);
    EXPECT_TRUE(feedback.errors.contains(u"Erro Registro 002 => Hora"_s));
    EXPECT_TRUE(feedback.errors.contains(
        u"Veículo inválido no arquivo "_s
        + QDir::toNativeSeparators(root.filePath(u"20100316/TG001_07777_01_0001_001_20100316_140000.TXT"_s))));
    EXPECT_TRUE(feedback.statuses.contains(u"Passageiros: 9"_s));
    EXPECT_TRUE(feedback.statuses.contains(u"Arquivos lidos: 5"_s));
}

// A record dated 31 December in the 1 January folder is kept only when the period starts on 31
// December.
TEST_P(PassengerListTest, TheDayBeforeCountsOnlyWithinThePeriod)
{
    garageFile(u"20110101"_s, u"TG001_01234_01_0001_001_20110101_120000.TXT"_s,
               {garage_test::header("001", "0000012345"), txn("0400", {2010, 12, 31}, u"23:50:00"_s)});
    struct Case {
        QDate from;
        qint64 lines;
    } cases[] = {{{2011, 1, 1}, 0}, {{2010, 12, 31}, 1}};
    for (const Case& c : cases) {
        const auto list = run(c.from, {2011, 1, 1});
        ASSERT_TRUE(list);
        EXPECT_EQ(list->lines, c.lines);
    }
}

TEST_P(PassengerListTest, ABadDateEndsTheRunWithoutAFile)
{
    QByteArray bad = txn("0400", {2010, 3, 15}, u"06:00:00"_s);
    // The five bytes at offset 6 no longer parse as a date, and this error ends the run.
    bad.replace(6, 5, "X1234");
    garageFile(u"20100315"_s, u"TG001_01234_01_0001_001_20100315_120000.TXT"_s,
               {garage_test::header("001", "0000012345"), txn("0400", {2010, 3, 15}, u"05:00:00"_s), bad});
    // The earlier good record must not be left behind either: the out folder stays empty, hidden
    // files included.
    EXPECT_FALSE(run({2010, 3, 15}, {2010, 3, 15}));
    EXPECT_TRUE(feedback.errors.contains(u"Erro Fatal: Registro 002 => Data"_s));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(PassengerListOutcome, SuccessOnlyWhenSent)
{
    // Only a sent file gives the success text; otherwise the message names the generated file's
    // path.
    EXPECT_EQ(planning::passengerListOutcome(true, u"/x/EMPRESA_1.SQL"_s), u"Processo realizado com sucesso."_s);
    EXPECT_EQ(planning::passengerListOutcome(false, u"/x/EMPRESA_1.SQL"_s),
              u"Arquivo gerado, mas não transmitido: /x/EMPRESA_1.SQL"_s);
}

} // namespace

ZARCOVIA_DIALECTS(PassengerListTest);
