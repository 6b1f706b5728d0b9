// Passenger targets spread over the planned departures of the schedule
// folder, and the scratch table the print layout reads.
#include "planning/passenger_targets.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "schedule_builder.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace planning;
using planning_test::Rec;
using testing_support::InitializedDatabaseTest;

namespace {

// Collects every message so tests can assert on the exact texts.
class Messages : public core::SilentFeedback {
public:
    void message(const QString& t) override { messages << t; }
    QStringList messages;
};

class PassengerTargetsTest : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        // Line code 5 has L_DESC2 00123, which is what the stored rows show in M_LIN.
        database().exec(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2) VALUES (5, 5, 'Vila Nova', '00123')"_s);
        // 120 in every direction and day type at 07:00; 60 outbound at 00:00.
        auto q = database().prepare(u"INSERT INTO LINHAS_FAIXAS (LF_CODM, LF_SEQ, LF_FAIXA, LF_Q_DU1, LF_Q_DU2, "
                                    u"LF_Q_SA1, LF_Q_SA2, LF_Q_DO1, LF_Q_DO2) VALUES (5, :seq, :faixa, :q, :q2, :q3, "
                                    u":q4, :q5, :q6)"_s);
        // One band per hour, "00:00" to "23:00". All six quantity columns get the same value, so
        // every day type and both directions share it.
        for (int h = 0; h < 24; ++h) {
            const int v = h == 7 ? 120 : h == 0 ? 60 : 0;
            q.bind(u":seq"_s, h).bind(u":faixa"_s, u"%1:00"_s.arg(h, 2, 10, QChar(u'0')));
            for (const QString& p : {u":q"_s, u":q2"_s, u":q3"_s, u":q4"_s, u":q5"_s, u":q6"_s})
                q.bind(p, v);
            q.exec();
        }
    }

    // A failed open is flagged, but the path is returned anyway.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QStringList stored()
    {
        // The sort gives stored() a fixed order, and fields are printed raw to show the stored
        // padding.
        auto q = database().prepare(u"SELECT * FROM PRO_TEMP_METAS ORDER BY M_LIN, M_DIA, M_TUR, M_SER, M_HOR"_s);
        q.exec();
        QStringList rows;
        while (q.next())
            rows << u"%1 %2 %3 %4 %5 %6 %7/%8 %9/%10"_s.arg(q.raw(u"M_LIN"_s), q.raw(u"M_DIA"_s))
                        .arg(q.integer(u"M_TUR"_s))
                        .arg(q.raw(u"M_SER"_s), q.raw(u"M_HOR"_s), q.raw(u"M_SEN"_s))
                        .arg(q.integer(u"M_VIA1"_s))
                        .arg(q.integer(u"M_PAS1"_s))
                        .arg(q.integer(u"M_VIA2"_s))
                        .arg(q.integer(u"M_PAS2"_s));
        return rows;
    }

    QTemporaryDir m_dir;
};

TEST_P(PassengerTargetsTest, TargetSharedByTheHoursDeparturesOnEveryDayType)
{
    for (char day : {'U', 'S', 'D'}) {
        // Service 14A runs two of the three 07:00 departures, 3B the third.
        const Rec r = Rec().day(day).dep(u"07:10"_s);
        write(u"%1.txt"_s.arg(QLatin1Char(day)),
              planning_test::file({Rec(r).svc(u"14A"_s), Rec(r).svc(u"14A"_s).dep(u"07:40"_s),
                                   Rec(r).svc(u"3B"_s).dep(u"07:50"_s), Rec(r).svc(u"3B"_s).dir('V'),
                                   Rec(r).svc(u"3B"_s).dep(u"24:10"_s),
                                   Rec(r).svc(u"3B"_s).lin(u"00999"_s)}));
    }
    Messages feedback;
    const LineTargets t = computeLineTargets(database(), 5, scheduleFolderFiles(m_dir.path()), feedback);
    EXPECT_TRUE(feedback.messages.isEmpty());
    for (char16_t day : kTargetDays) {
        const DayTargets& d = t.day(QChar(day));
        EXPECT_EQ(d.hours[7].trips1, 3);
        EXPECT_EQ(d.hours[7].passengers1, 40);
        EXPECT_EQ(d.hours[7].trips2, 1);
        EXPECT_EQ(d.hours[7].passengers2, 120);
        EXPECT_EQ(d.hours[0].trips1, 1);   // 24:10 is band 00
        EXPECT_EQ(d.hours[0].passengers1, 60);
        // The services are 14A at 07:00, 3B at 07:00 with both directions, and 3B at 00:00.
        ASSERT_EQ(d.services.size(), 3);
        EXPECT_EQ(d.services[0].service, u"14A"_s);
        EXPECT_EQ(d.services[0].band, u"07:00"_s);
        EXPECT_EQ(d.services[0].counts.trips1, 2);
        EXPECT_EQ(d.services[0].counts.passengers1, 80);
        EXPECT_EQ(d.services[1].counts.trips1, 1);
        EXPECT_EQ(d.services[1].counts.passengers1, 40);
        EXPECT_EQ(d.services[1].counts.trips2, 1);
        EXPECT_EQ(d.services[1].counts.passengers2, 120);
        EXPECT_EQ(d.services[2].band, u"00:00"_s);
    }

    storeTargets(database(), t);
    const QStringList rows = stored();
    // Three services times three day types gives 9 rows. D sorts first, 14A is shift 1, 3B is
    // shift 2 and stored as 03B, and its 00:00 row comes before 07:00.
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows.at(0), u"00123 D 1 14A 07:00 I 2/80 0/0"_s);
    EXPECT_EQ(rows.at(1), u"00123 D 2 03B 00:00 I 1/60 0/0"_s);
    EXPECT_EQ(rows.at(2), u"00123 D 2 03B 07:00 I 1/40 1/120"_s);
    // A second fill replaces the first.
    storeTargets(database(), t);
    EXPECT_EQ(stored(), rows);
}

TEST_P(PassengerTargetsTest, FilesThatGiveNothing)
{
    // No valid date in the first record: the whole file is left out, even
    // records with a date after it.
    const QString undated = write(u"a.TXT"_s, planning_test::file({Rec().dat(u"32132024"_s), Rec()}));
    // Day type outside U/S/D and another line's records.
    const QString other = write(u"b.Txt"_s, planning_test::file({Rec().day('X'), Rec().lin(u"01230"_s)}));
    // Files are listed by a .txt extension in any case, so a.TXT and b.Txt count and c.csv does
    // not.
    write(u"c.csv"_s, planning_test::file({Rec()}));
    EXPECT_EQ(scheduleFolderFiles(m_dir.path()), (QStringList{undated, other}));
    Messages feedback;
    const QString missing = m_dir.filePath(u"gone.TXT"_s);
    const LineTargets t = computeLineTargets(database(), 5, {missing, undated, other}, feedback);
    // Only the missing file produces a message; the undated and foreign files give nothing
    // silently.
    EXPECT_EQ(feedback.messages, (QStringList{u"Erro Lendo Registros no arquivo "_s + missing}));
    for (const DayTargets& d : t.days) {
        EXPECT_TRUE(d.services.isEmpty());
        for (const TripCounts& c : d.hours)
            EXPECT_EQ(c.trips1 + c.trips2, 0);
    }
}

TEST_P(PassengerTargetsTest, ServiceTableGrowsPastTwentyFourRows)
{
    QByteArray bytes;
    // Thirty services share one 07:00 departure band, so each gets 120 / 30 = 4.
    for (int s = 1; s <= 30; ++s)
        bytes += planning_test::file({Rec().svc(u"%1A"_s.arg(s)).dep(u"07:00"_s)});
    write(u"many.txt"_s, bytes);
    Messages feedback;
    const LineTargets t = computeLineTargets(database(), 5, scheduleFolderFiles(m_dir.path()), feedback);
    ASSERT_EQ(t.day(u'U').services.size(), 30);
    EXPECT_EQ(t.day(u'U').services.last().counts.passengers1, 4);   // 120 / 30
    storeTargets(database(), t);
    EXPECT_EQ(stored().size(), 30);
}

ZARCOVIA_DIALECTS(PassengerTargetsTest);

// The shift is 1 for 14A and 2 for 3B. The stored code pads the number to two digits, so 3B
// becomes 03B and 14A stays as it is.
TEST(ServiceCode, ShiftAndStoredCode)
{
    EXPECT_EQ(serviceShift(u"14A"_s), 1);
    EXPECT_EQ(storedService(u"14A"_s), u"14A"_s);
    EXPECT_EQ(serviceShift(u"3B"_s), 2);
    EXPECT_EQ(storedService(u"3B"_s), u"03B"_s);
}

} // namespace
