// The schedule import against real databases: schedule files written here,
// the planned guides and planned trip counts it leaves.
#include "planning/messages.h"
#include "planning/schedule_import.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "schedule_builder.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace planning;
using planning_test::Rec;
using testing_support::InitializedDatabaseTest;

namespace {

// Keeps status and message texts and every question asked. confirm answers with answer, true
// unless a test sets it, and that decides whether a rerun replaces the day's guides.
class Recorder : public core::Feedback {
public:
    void status(const QString& t) override { statuses << t; }
    void errorLine(const QString&) override {}
    void log(const QString&) override {}
    void progress(int, int) override {}
    void message(const QString& t) override { messages << t; }
    bool confirm(const QString& q) override
    {
        questions << q;
        return answer;
    }
    bool stopRequested() override { return false; }
    bool answer = true;
    QStringList statuses, messages, questions;
};

// A Friday, so dayType gives 'U' and the weekday file (LP_DUT) is read unless holiday is set.
const QDate kDate(2024, 3, 15);   // a Friday

class ScheduleImportTest : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        // The path is returned even if the file could not be written; EXPECT_TRUE records the
        // failed open.
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // L_CODM and L_CODD both take code. official goes to L_DESC2 and shows in the status "Gravando
    // Registros... Linha 012". weekdays and holidays are the schedule file paths for LP_DUT and
    // LP_FER.
    void addLine(int code, const QString& wplex, const QString& official, const QString& weekdays,
                 const QString& holidays = {})
    {
        database()
            .prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_WPLEX, LP_DUT, LP_FER) "
                     u"VALUES (:cod, :cod2, :d1, :d2, :wplex, :dut, :fer)"_s)
            .bind(u":cod"_s, code)
            .bind(u":cod2"_s, code)
            .bind(u":d1"_s, u"Linha %1"_s.arg(code))
            .bind(u":d2"_s, official)
            .bind(u":wplex"_s, wplex)
            .bind(u":dut"_s, weekdays)
            .bind(u":fer"_s, holidays)
            .exec();
    }

    // A guide with one trip on another date, used to check where numbering starts.
    void addGuide(const QDate& date, int number)
    {
        database()
            .prepare(u"INSERT INTO TRAPROGR (P_EMP, P_DAT, P_NUM, P_V01) VALUES ('001', :dat, :num, :v)"_s)
            .bind(u":dat"_s, date)
            .bind(u":num"_s, number)
            .bind(u":v"_s, u"I 05:30 06:15 00999"_s)
            .exec();
    }

    ScheduleImport::Result run(Recorder& feedback, QStringList* statuses = nullptr, bool holiday = false,
                               const QString& companyName = u"VIACAO TESTE"_s)
    {
        // Lines come from scheduleLines for the day type of kDate, so the holiday flag makes the
        // LP_FER file be read instead of LP_DUT. Each line's status goes to statuses when a list
        // is given.
        ScheduleImport::Options o{u"001"_s, companyName, kDate, holiday};
        const auto lines = scheduleLines(database(), dayType(kDate, holiday));
        return ScheduleImport(database(), o).run(lines, feedback, [statuses](int, const QString& s) {
            if (statuses)
                *statuses << s;
        });
    }

    // P_NUM, P_TUR, P_LIN, P_SER and the filled trip columns of each guide.
    QStringList guides()
    {
        auto q = database().prepare(u"SELECT * FROM TRAPROGR WHERE P_EMP = '001' AND P_DAT = :dat ORDER BY P_NUM"_s);
        q.bind(u":dat"_s, kDate).exec();
        QStringList rows;
        while (q.next()) {
            int trips = 0;
            int last = 0;
            // Counts the filled P_V01..P_V30 columns and keeps the highest filled index, so "2/2"
            // shows two trips stored without gaps.
            for (int i = 1; i <= 30; ++i)
                if (!q.text(u"P_V%1"_s.arg(i, 2, 10, QChar(u'0'))).isEmpty()) {
                    ++trips;
                    last = i;
                }
            // P_LIN and P_SER are shown raw. With line code "00012", P_LIN is "000", and service
            // "14A" appears as "14A " before the separating space.
            rows << u"%1 %2 %3 %4 %5/%6"_s.arg(q.integer(u"P_NUM"_s))
                        .arg(q.integer(u"P_TUR"_s))
                        .arg(q.raw(u"P_LIN"_s), q.raw(u"P_SER"_s))
                        .arg(trips)
                        .arg(last);
        }
        return rows;
    }

    QStringList plannedTrips()
    {
        auto q = database().prepare(
            u"SELECT VP_LIN, VP_VII, VP_VIV FROM TRAVIAGEMPREV WHERE VP_EMP = '001' AND VP_DAT = :dat"_s);
        q.bind(u":dat"_s, kDate).exec();
        QStringList rows;
        while (q.next())
            rows << u"%1 %2 %3"_s.arg(q.text(u"VP_LIN"_s)).arg(q.integer(u"VP_VII"_s)).arg(q.integer(u"VP_VIV"_s));
        // Sorted so the comparison does not depend on query order.
        rows.sort();
        return rows;
    }

    QTemporaryDir m_dir;
};

TEST_P(ScheduleImportTest, GuidesNumberedFromThePreviousDay)
{
    // Numbering continues from the highest P_NUM of the day before: 140 and 7 give a first number
    // of 141, and 900 two days back is ignored.
    addGuide(kDate.addDays(-1), 140);
    addGuide(kDate.addDays(-1), 7);
    addGuide(kDate.addDays(-2), 900);
    addLine(12, u"00012"_s, u"012"_s,
            write(u"L12.TXT"_s, planning_test::file({Rec().lin(u"00012"_s).svc(u"14A"_s).dep(u"11:00"_s),
                                                      Rec().lin(u"00012"_s).svc(u"14A"_s).dir('V'),
                                                      Rec().lin(u"00012"_s).svc(u"3B"_s).dep(u"11:01"_s).c80('2'),
                                                      Rec().lin(u"00012"_s).svc(u"3B"_s).c82('2'),
                                                      Rec().lin(u"00012"_s).svc(u"3B"_s).dep(u"23:00"_s).c82('1')})));
    Recorder feedback;
    QStringList statuses;
    const auto result = run(feedback, &statuses);
    ASSERT_EQ(result.outcome, ScheduleImport::Outcome::Imported) << result.error.toStdString();
    // Five records make four guides, because the first two share every key field. The third has
    // '2' in column 80, the fourth '2' in column 82 and the fifth '1' in column 82. P_TUR comes
    // out as 1, 2, 2, 1.
    EXPECT_EQ(guides(), (QStringList{u"141 1 000 14A  2/2"_s, u"142 2 000 3B   1/1"_s, u"143 2 000 3B   1/1"_s,
                                     u"144 1 000 3B   1/1"_s}));
    // Four outbound records and one return, all under line code "00012".
    EXPECT_EQ(plannedTrips(), (QStringList{u"00012 4 1"_s}));
    EXPECT_EQ(statuses, (QStringList{u"Ok"_s}));
    EXPECT_TRUE(feedback.questions.isEmpty());
    EXPECT_EQ(feedback.messages, (QStringList{msg::importDone.toString()}));
    EXPECT_TRUE(feedback.statuses.contains(u"Gravando Registros... Linha 012"_s));
}

TEST_P(ScheduleImportTest, ThirtyTripsAGuideAndCountsPastTwenty)
{
    // Guide 1: 35 records (30 stored); guide 2: 12 outbound and 11 return
    // over 23 positions, so positions 21-23 count too.
    QByteArray bytes;
    for (int i = 0; i < 35; ++i)
        bytes += planning_test::file({Rec().lin(u"00077"_s).svc(u"1A"_s).dir(i % 2 ? 'V' : 'I')});
    for (int i = 0; i < 23; ++i)
        bytes += planning_test::file({Rec().lin(u"00077"_s).svc(u"2A"_s).dir(i % 2 ? 'V' : 'I')});
    addLine(77, u"00077"_s, u"077"_s, write(u"l77.txt"_s, bytes));
    addLine(78, u"00078"_s, u"078"_s, QString());
    addLine(79, u"00079"_s, u"079"_s, m_dir.filePath(u"MISSING.TXT"_s));
    Recorder feedback;
    QStringList statuses;
    ASSERT_EQ(run(feedback, &statuses).outcome, ScheduleImport::Outcome::Imported);
    // Guide 1 stores 30 trips and drops records 31-35. Numbering starts at 1, since the day before
    // has no guides.
    EXPECT_EQ(guides(), (QStringList{u"1 1 000 1A   30/30"_s, u"2 1 000 2A   23/23"_s}));
    // 15 + 12 outbound, 15 + 11 return.
    EXPECT_EQ(plannedTrips(), (QStringList{u"00077 27 26"_s}));
    // The lines with codes 77, 78 and 79 each report one status. The line with no file path and
    // the one whose file is missing add no guides and do not stop the import.
    EXPECT_EQ(statuses, (QStringList{u"Ok"_s, u"Ok"_s, u"Arquivo não encontrado"_s}));
}

TEST_P(ScheduleImportTest, RerunAsksAndReplaces)
{
    addLine(12, u"00012"_s, u"012"_s, write(u"a.txt"_s, planning_test::file({Rec(), Rec().dir('V')})));
    Recorder first;
    ASSERT_EQ(run(first).outcome, ScheduleImport::Outcome::Imported);

    Recorder refuse;
    refuse.answer = false;
    // Answering no cancels without writing anything and shows no message.
    EXPECT_EQ(run(refuse).outcome, ScheduleImport::Outcome::Cancelled);
    EXPECT_EQ(refuse.questions, (QStringList{msg::guidesExist.toString()}));
    EXPECT_TRUE(refuse.messages.isEmpty());
    EXPECT_EQ(guides(), (QStringList{u"1 1 001 1A   2/2"_s}));

    Recorder agree;
    ASSERT_EQ(run(agree).outcome, ScheduleImport::Outcome::Imported);
    EXPECT_EQ(agree.questions.size(), 1);
    // Agreeing replaces rather than adds: there is still one guide numbered 1 and one planned-trip
    // row with one trip each way. "001" is columns 58-60 of the default "00123".
    EXPECT_EQ(guides(), (QStringList{u"1 1 001 1A   2/2"_s}));
    EXPECT_EQ(plannedTrips(), (QStringList{u"00123 1 1"_s}));
}

TEST_P(ScheduleImportTest, NorvaAndHolidayFiles)
{
    addLine(12, u"00012"_s, u"012"_s, write(u"u.txt"_s, planning_test::file({Rec()})),
            write(u"f.txt"_s, planning_test::file({Rec().lin(u"00123"_s), Rec().lin(u"00456"_s)})));
    Recorder feedback;
    // holiday makes the day type 'F', so f.txt from LP_FER is read and u.txt is not. The NORVA
    // name keeps both line codes in one guide, while planned trips stay per line code.
    ASSERT_EQ(run(feedback, nullptr, true, u"EMPRESA NORVA"_s).outcome, ScheduleImport::Outcome::Imported);
    EXPECT_EQ(guides(), (QStringList{u"1 1 001 1A   2/2"_s}));
    EXPECT_EQ(plannedTrips(), (QStringList{u"00123 1 0"_s, u"00456 1 0"_s}));
}

TEST_P(ScheduleImportTest, RefusedWhenTheSiblingKeepsTheSchedule)
{
    // False on a freshly initialized database; true once PROPARAM.P_TORVELO is 'S' for company
    // 001.
    EXPECT_FALSE(scheduleKeptBySibling(database()));
    database().exec(u"UPDATE PROPARAM SET P_TORVELO = 'S' WHERE P_EMP = '001'"_s);
    EXPECT_TRUE(scheduleKeptBySibling(database()));
}

TEST_P(ScheduleImportTest, DatabaseErrorKeepsLinesCommittedBefore)
{
    addLine(1, u"00001"_s, u"001"_s, write(u"1.txt"_s, planning_test::file({Rec().lin(u"00001"_s)})));
    // A unique service per date makes the second file's second guide fail:
    // its first guide goes back with it.
    database().exec(u"CREATE UNIQUE INDEX TRAPROGR_TEST ON TRAPROGR (P_EMP, P_DAT, P_SER)"_s);
    addLine(2, u"00002"_s, u"002"_s,
            write(u"2.txt"_s, planning_test::file({Rec().lin(u"00002"_s).svc(u"2A"_s), Rec().lin(u"00002"_s)})));
    addLine(3, u"00003"_s, u"003"_s, write(u"3.txt"_s, planning_test::file({Rec().lin(u"00003"_s).svc(u"3A"_s)})));
    Recorder feedback;
    const auto result = run(feedback);
    EXPECT_EQ(result.outcome, ScheduleImport::Outcome::Failed);
    EXPECT_FALSE(result.error.isEmpty());
    // The error text is also the one message shown.
    EXPECT_EQ(feedback.messages, (QStringList{result.error}));
    EXPECT_EQ(guides(), (QStringList{u"1 1 000 1A   1/1"_s}));
    EXPECT_TRUE(plannedTrips().isEmpty());
    EXPECT_FALSE(database().inTransaction());
}

// TEST_P tests run only once instantiated; this macro supplies that instantiation.
ZARCOVIA_DIALECTS(ScheduleImportTest);

TEST(ScheduleDayType, FromDateAndHoliday)
{
    // 15, 16 and 17 March 2024 are Friday, Saturday and Sunday; the holiday flag turns Saturday
    // into 'F'.
    EXPECT_EQ(dayType(QDate(2024, 3, 15), false), u'U');
    EXPECT_EQ(dayType(QDate(2024, 3, 16), false), u'S');
    EXPECT_EQ(dayType(QDate(2024, 3, 17), false), u'D');
    EXPECT_EQ(dayType(QDate(2024, 3, 16), true), u'F');
}

} // namespace
