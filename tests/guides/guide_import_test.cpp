// The guide report import against real databases: report lines written
// here, the RECTROCA rows they leave, the marks and the messages.
#include "demo_data/guide_report_writer.h"
#include "guide_files.h"
#include "guides/guide_import.h"
#include "guides/messages.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace guides;
using namespace guide_files;
using testing_support::InitializedDatabaseTest;

namespace {

// Keeps only the texts sent to message(), confirms every question and never asks to stop, so each
// test can compare the exact messages of one import run.
class Recorder : public core::Feedback {
public:
    void status(const QString&) override {}
    void errorLine(const QString&) override {}
    void log(const QString&) override {}
    void progress(int, int) override {}
    void message(const QString& t) override { messages << t; }
    bool confirm(const QString&) override { return true; }
    bool stopRequested() override { return false; }
    QStringList messages;
};

// Text and date of the same competence day; run() passes both into the options.
const QString kDay = u"05/03/2025"_s;
const QDate kDate(2025, 3, 5);

// T_NUM T_TUR T_LIN T_CAR T_ROI T_ROF T_PAS T_VIA T_MOT T_COB T_HIN T_HFI T_CHO T_KMS T_C21
using Row = QString;

// SetUp returns early when the base fixture skipped or failed, before any insert.
class GuideImportTest : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto line = database().prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_KMI, L_KMV) "
                                       u"VALUES (:cod, :codd, :d1, :d2, :kmi, :kmv)"_s);
        line.bind(u":cod"_s, 12).bind(u":codd"_s, 12).bind(u":d1"_s, u"CENTRO - BAIRRO"_s).bind(u":d2"_s, u"012A"_s)
            .bind(u":kmi"_s, db::Money::parse(u"10.50").value())
            .bind(u":kmv"_s, db::Money::parse(u"11.25").value())
            .exec();
    }

    // Writes content to GUIAS.TXT, truncating it, so each call imports only its own file, then
    // runs the import for kDate and the given company code, I01 unless stated.
    GuideImport::Result run(const QByteArray& content, GuideLayout layout, Recorder& feedback,
                            const QString& company = u"I01"_s)
    {
        const QString path = m_dir.filePath(u"GUIAS.TXT"_s);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        GuideImport::Options o;
        o.file = path;
        o.date = kDate;
        o.dateText = kDay;
        o.layout = layout;
        o.company = company;
        return GuideImport(database(), o).run(feedback);
    }

    // Every RECTROCA row as text joined by '|', in company and number order: dates as dd/MM/yyyy,
    // T_KMS with 4 decimals, T_C27 with 2 and T_C21 as stored. Index 7 is T_CAR, and 10 and 11 are
    // T_PAS and T_VIA.
    QStringList rows()
    {
        auto q = database().prepare(u"SELECT T_EMP, T_NUM, T_DAT, T_TUR, T_DAA, T_TUA, T_LIN, T_CAR, T_ROI, T_ROF, "
                                    u"T_PAS, T_VIA, T_MOT, T_COB, T_HIN, T_HFI, T_CHO, T_KMS, T_C21, T_C27 "
                                    u"FROM RECTROCA ORDER BY T_EMP, T_NUM"_s);
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList r;
            r << q.text(u"T_EMP"_s) << QString::number(q.integer(u"T_NUM"_s))
              << q.date(u"T_DAT"_s).toString(u"dd/MM/yyyy"_s) << QString::number(q.integer(u"T_TUR"_s))
              << q.date(u"T_DAA"_s).toString(u"dd/MM/yyyy"_s) << QString::number(q.integer(u"T_TUA"_s))
              << q.text(u"T_LIN"_s) << q.text(u"T_CAR"_s) << QString::number(q.integer(u"T_ROI"_s))
              << QString::number(q.integer(u"T_ROF"_s)) << QString::number(q.integer(u"T_PAS"_s))
              << QString::number(q.integer(u"T_VIA"_s)) << q.text(u"T_MOT"_s) << q.text(u"T_COB"_s)
              << q.text(u"T_HIN"_s) << q.text(u"T_HFI"_s) << q.text(u"T_CHO"_s)
              << q.money(u"T_KMS"_s).toDecimalString(4) << q.raw(u"T_C21"_s)
              << q.money(u"T_C27"_s).toDecimalString(2);
            out << r.join(u'|');
        }
        return out;
    }

    // Concatenates the mark of each listed guide in file order: 'i' for an inserted guide, '.' for
    // one already there and 'r' for a refused insert, as the tests below show.
    static QString marks(const GuideImport::Result& r)
    {
        QString m;
        for (const auto& l : r.listed)
            m += l.mark;
        return m;
    }

    QTemporaryDir m_dir;
};

// Crosses both wraps: counter 99990 to 00015 and times 23:30 to 00:10.
const BgmGuide kWrapped{kDay,     u"012A"_s,  u"101"_s,   u"01234"_s, u"000777"_s, u"23:30"_s,
                        u"00:10"_s, u"000888"_s, u"99990"_s, u"00015"_s, u"3"_s};
// Label 999 is not in LINHAS, so its distance is 0; counters 100 to 350 give 250 passengers and
// 05:00 to 13:00 gives 08:00.
const BgmGuide kUnknownLine{kDay,     u"999"_s,   u"102"_s, u"01235"_s, u"000778"_s, u"05:00"_s,
                            u"13:00"_s, u"000889"_s, u"100"_s, u"350"_s, u"12"_s};

struct Case {
    const char* name;
    GuideLayout layout;
    QByteArray file;
    QString marks;
    bool succeeded;
    QStringList messages;
    QStringList rows;
};

TEST_P(GuideImportTest, Layouts)
{
    // The same guide on 06/03 belongs to another day and is not imported, so the first case marks
    // only two guides.
    BgmGuide otherDay = kWrapped;
    otherDay.date = u"06/03/2025"_s;
    BgmGuide badCounter = kUnknownLine;
    badCounter.counterEnd = u"3X0"_s;
    const QString done = msg::importDone.toString();

    // In the first case T_KMS is 3 trips × 10.8750 = 32.6250, T_NUM counts 1 and 2 rather than
    // taking guide numbers 101 and 102, and the second shift header gives the unknown-line guide
    // shift 2. In the news case the guide line before the date header is not imported, and whole
    // 12 with tenth 5 make 12.5 round trips, so 25 trips.
    const Case cases[] = {
        {"wrapped counter, shift over midnight, distance from the line; unknown line gives distance 0",
         GuideLayout::Bgm,
         bgmShift(u"1"_s) + bgm(kWrapped) + bgm(otherDay) + "rodape qualquer\r\n" + bgmShift(u"2"_s) + bgm(kUnknownLine),
         u"ii"_s, true, {done},
         {u"I01|1|05/03/2025|1|05/03/2025|1|012A|01234|99990|15|25|3|000777|000888|23:30|00:10|00:40|32.6250|  :  |0.00"_s,
          u"I01|2|05/03/2025|2|05/03/2025|2|999|01235|100|350|250|12|000778|000889|05:00|13:00|08:00|0.0000|  :  |0.00"_s}},
        {"a counter that is not a number rolls the whole run back and names the line",
         GuideLayout::Bgm, bgmShift(u"1"_s) + bgm(kWrapped) + bgm(badCounter), u""_s, false,
         {u"Erro de conversão na linha 3 do arquivo texto: contador final da roleta não numérico (\"3X0\"). "
          u"Nenhuma guia desta importação foi gravada."_s},
         {}},
        {"a guide line before any shift header has no shift to write",
         GuideLayout::Bgm, bgm(kWrapped), u""_s, false,
         {u"Erro de conversão na linha 1 do arquivo texto: turno não numérico (\"\"). "
          u"Nenhuma guia desta importação foi gravada."_s},
         {}},
        {"news: round trips 12.5 give 25 trips; counters and crew left empty",
         GuideLayout::NewsSystem,
         newsFirst() + news({u"55"_s, u"012"_s, u"1"_s, u"1234"_s, u"99"_s, u"9"_s, u"1"_s}) + newsHeader(kDay)
             + news({u"1001"_s, u"012"_s, u"2"_s, u"  4321"_s, u"12"_s, u"5"_s, u"480"_s}) + "TOTAL\r\n",
         u"i"_s, true, {done},
         {u"I01|1|05/03/2025|2|05/03/2025|2|012|4321|0|480|480|25|000000||00:00|00:00|00:00|0.0000|  :  |0.00"_s}},
        {"news: a first line without the report's name", GuideLayout::NewsSystem,
         "RELATORIO\r\n" + newsHeader(kDay), u""_s, false, {msg::unexpectedLayout.toString()}, {}},
        {"news: a date header that is not a date", GuideLayout::NewsSystem,
         newsFirst() + newsHeader(u"35/13/2025"_s), u""_s, false, {msg::unreadableDate.toString()}, {}},
        {"news: another competence", GuideLayout::NewsSystem,
         newsFirst() + newsHeader(u"04/03/2025"_s) + news({u"1"_s, u"012"_s, u"1"_s, u"1"_s, u"1"_s, u"0"_s, u"5"_s}),
         u""_s, false, {msg::otherDate.toString() + kDay}, {}},
        {"news: a later header of another day stops reading; the rows before it stay", GuideLayout::NewsSystem,
         newsFirst() + newsHeader(kDay) + news({u"1"_s, u"012"_s, u"1"_s, u"77"_s, u"1"_s, u"0"_s, u"5"_s})
             + newsHeader(u"06/03/2025"_s) + news({u"2"_s, u"012"_s, u"1"_s, u"78"_s, u"1"_s, u"0"_s, u"6"_s}),
         u"i"_s, true, {msg::otherDate.toString() + kDay, done},
         {u"I01|1|05/03/2025|1|05/03/2025|1|012|77|0|5|5|2|000000||00:00|00:00|00:00|0.0000|  :  |0.00"_s}},
    };
    // SCOPED_TRACE tags failures with the case name; RECTROCA is emptied and a fresh Recorder made
    // so no case sees another's rows or messages.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database().exec(u"DELETE FROM RECTROCA"_s);
        Recorder feedback;
        const auto result = run(c.file, c.layout, feedback);
        EXPECT_EQ(marks(result), c.marks);
        EXPECT_EQ(result.succeeded, c.succeeded);
        EXPECT_EQ(feedback.messages, c.messages);
        EXPECT_EQ(rows(), c.rows);
    }
}

TEST_P(GuideImportTest, SecondRunOfADateAddsNothing)
{
    const QByteArray file = bgmShift(u"1"_s) + bgm(kWrapped) + bgm(kUnknownLine);
    Recorder first, second;
    EXPECT_EQ(marks(run(file, GuideLayout::Bgm, first)), u"ii"_s);
    const QStringList before = rows();
    const auto again = run(file, GuideLayout::Bgm, second);
    // Guides already imported are marked '.' and the run still succeeds without adding rows.
    EXPECT_EQ(marks(again), u".."_s);
    EXPECT_TRUE(again.succeeded);
    EXPECT_EQ(rows(), before);
    // Another company's rows are its own.
    Recorder other;
    // The same file for company I02 imports both guides again, since existing rows only count
    // within their company.
    EXPECT_EQ(marks(run(file, GuideLayout::Bgm, other, u"I02"_s)), u"ii"_s);
}

TEST_P(GuideImportTest, RefusedInsertIsMarkedAndTheRunGoesOn)
{
    // A rule of the sibling's table: one exchange per vehicle and day.
    database().exec(u"CREATE UNIQUE INDEX RECTROCA_TEST ON RECTROCA (T_EMP, T_DAT, T_CAR)"_s);
    // A second guide of the same vehicle and day, number 103, which breaks the test index.
    BgmGuide again = kWrapped;
    again.guide = u"103"_s;
    Recorder feedback;
    const auto result = run(bgmShift(u"1"_s) + bgm(kWrapped) + bgm(again) + bgm(kUnknownLine), GuideLayout::Bgm,
                            feedback);
    // The refused insert is marked 'r' and the next guide still goes in; it takes T_NUM 2 and
    // shift 1, so the refused guide used no number.
    EXPECT_EQ(marks(result), u"iri"_s);
    EXPECT_TRUE(result.succeeded);
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[1].startsWith(u"I01|2|05/03/2025|1|05/03/2025|1|999|"_s)) << r[1].toStdString();
}

TEST_P(GuideImportTest, RefusalsBeforeReading)
{
    Recorder noCompany;
    // An empty company code is refused before the file is read, and the one message names ET_INT.
    EXPECT_FALSE(run(bgmShift(u"1"_s) + bgm(kWrapped), GuideLayout::Bgm, noCompany, QString()).succeeded);
    ASSERT_EQ(noCompany.messages.size(), 1);
    EXPECT_TRUE(noCompany.messages[0].contains(u"ET_INT"_s));

    // Options without a file give noFile; a path that does not exist gives openFailed followed by
    // that path; neither writes a row.
    GuideImport::Options o;
    o.date = kDate;
    o.dateText = kDay;
    o.company = u"I01"_s;
    Recorder noFile;
    GuideImport(database(), o).run(noFile);
    EXPECT_EQ(noFile.messages, QStringList{msg::noFile.toString()});
    o.file = m_dir.filePath(u"NAO_EXISTE.TXT"_s);
    Recorder missing;
    GuideImport(database(), o).run(missing);
    EXPECT_EQ(missing.messages, QStringList{msg::openFailed.toString() + o.file});
    EXPECT_TRUE(rows().isEmpty());
}

TEST_P(GuideImportTest, WrittenReportsOfADayImportBack)
{
    // Vehicle 10101 has ticketing number 123 in MANCARRO, so the trips of vehicle 0000000123 come
    // out under 10101.
    auto car = database().prepare(u"INSERT INTO MANCARRO (C_EMP, C_COD, C_PLA, C_BIL) VALUES ('I01', :cod, 'AAA0000', :bil)"_s);
    car.bind(u":cod"_s, u"10101"_s).bind(u":bil"_s, 123).exec();
    auto trip = database().prepare(u"INSERT INTO PROVIAGE (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, "
                                   u"PV_DAT1, PV_HOR1, PV_DAT2, PV_HOR2, PV_PASS, PV_SENT) VALUES ('001', :car, :dat, "
                                   u":hor, :seq, '00012', '0000000777', '0000000888', :dat, :h1, :dat, :h2, :pass, 'I')"_s);
    // Two guides of vehicle 123 (05:00 with 30 + 12 passengers over 2 trips, 13:00 with 7 ending
    // at 24:20:00) and one of vehicle 999, which has no register row.
    const struct {
        const char16_t* car;
        const char16_t* hour;
        int seq;
        const char16_t* h1;
        const char16_t* h2;
        int pass;
    } trips[] = {{u"0000000123", u"05:00:00", 1, u"05:00:00", u"05:40:00", 30},
                 {u"0000000123", u"05:00:00", 2, u"05:50:00", u"06:30:00", 12},
                 {u"0000000123", u"13:00:00", 1, u"13:00:00", u"24:20:00", 7},
                 {u"0000000999", u"06:00:00", 1, u"06:00:00", u"06:40:00", 5}};
    for (const auto& t : trips)
        trip.bind(u":car"_s, QString::fromUtf16(t.car)).bind(u":dat"_s, kDate).bind(u":hor"_s, QString::fromUtf16(t.hour))
            .bind(u":seq"_s, t.seq).bind(u":h1"_s, QString::fromUtf16(t.h1)).bind(u":h2"_s, QString::fromUtf16(t.h2))
            .bind(u":pass"_s, t.pass).exec();
    // Writes the day's report in each layout and imports it back; writeGuideReport must return the
    // 3 guides written, and why is printed when it does not.
    for (const bool news : {false, true}) {
        SCOPED_TRACE(news ? "news" : "bgm");
        database().exec(u"DELETE FROM RECTROCA"_s);
        demo::GuideReportOptions o{u"001"_s, u"I01"_s, kDate, u"PROVIAGE"_s, news, m_dir.filePath(u"ESCRITO.TXT"_s)};
        QString why;
        ASSERT_EQ(demo::writeGuideReport(database(), o, &why), 3) << why.toStdString();
        QFile f(o.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        Recorder feedback;
        const auto result = run(f.readAll(), news ? GuideLayout::NewsSystem : GuideLayout::Bgm, feedback);
        EXPECT_EQ(marks(result), u"iii"_s);
        EXPECT_TRUE(result.succeeded);
        // Pairs each row's vehicle (index 7) with its passengers and trips (indexes 10 and 11);
        // the expected order follows the guide hours 05:00, 06:00 and 13:00.
        QStringList passengers;
        for (const QString& row : rows())
            passengers << row.section(u'|', 7, 7) + u'=' + row.section(u'|', 10, 11);
        // The vehicle's fleet number, or its ticketing number when the register has none.
        EXPECT_EQ(passengers, (QStringList{u"10101=42|2"_s, u"999=5|1"_s, u"10101=7|1"_s}));
    }
}

// passengersBetween wraps past the counter's top: (100000 − 99990) + 15 = 25. workedHours crosses
// midnight (23:30 to 00:10 is 00:40) and gives no value for a blank time. perTripDistance takes
// ten-thousandths of a km: (105000 + 112500) / 2 = 108750, that is 10.8750 per trip.
TEST(GuideDerivedValues, Table)
{
    EXPECT_EQ(passengersBetween(99990, 15), 25);
    EXPECT_EQ(passengersBetween(100, 350), 250);
    EXPECT_EQ(passengersBetween(500, 500), 0);
    EXPECT_EQ(workedHours(u"23:30"_s, u"00:10"_s), u"00:40"_s);
    EXPECT_EQ(workedHours(u"05:00"_s, u"13:45"_s), u"08:45"_s);
    EXPECT_EQ(workedHours(u"  :  "_s, u"13:45"_s), std::nullopt);
    EXPECT_EQ(perTripDistance(105000, 112500), 108750);
    EXPECT_EQ(perTripDistance(1, 0), 0);   // half of 0.0001 km rounds to even
    // (3 + 0) / 2 = 1.5 rounds to 2, the even neighbour, as 0.5 rounds to 0 on the line before.
    EXPECT_EQ(perTripDistance(3, 0), 2);
}

} // namespace

// Instantiates the parameterized GuideImportTest; a TEST_P body never runs without it.
ZARCOVIA_DIALECTS(GuideImportTest);
