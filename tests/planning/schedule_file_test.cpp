// The schedule file as records and planned guides: columns from the
// untrimmed line, the guide key, short and blank lines.
#include "planning/schedule_file.h"
#include "schedule_builder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace planning;
using planning_test::Rec;

namespace {

TEST(ScheduleRecord, FieldsComeFromTheUntrimmedLine)
{
    // A default Rec: the trip text joins direction, departure, arrival and line code, and the
    // service keeps its trailing blanks from columns 47-50.
    const auto records = scheduleRecords(planning_test::file({Rec()}));
    ASSERT_EQ(records.size(), 1);
    const ScheduleRecord& r = records.first();
    EXPECT_EQ(r.tripText(), u"I 05:30 06:15 00123"_s);
    EXPECT_EQ(r.service(), u"1A  "_s);
    EXPECT_EQ(r.lineCode(), u"00123"_s);
    EXPECT_EQ(r.departure(), u"05:30"_s);
    EXPECT_EQ(r.dayType(), u'U');
}

TEST(ScheduleRecord, BlankAndShortLines)
{
    // LF ends, a blank line and one of blanks only, a short last line
    // without an end of line.
    QByteArray bytes = Rec().text().toLatin1() + "\n\n      \n" + Rec().text().left(68).toLatin1();
    const auto records = scheduleRecords(bytes);
    // Only the first record and the 68-column one count; the empty line and the blanks-only line
    // are dropped.
    ASSERT_EQ(records.size(), 2);
    const ScheduleRecord& shortOne = records.at(1);
    // The departure reads columns 66-70, but the line ends after column 68, so only "05:" is
    // there. Arrival and shift lie past the end, so arrival is empty, shift is a blank, and the
    // trip text leaves the empty arrival out.
    EXPECT_EQ(shortOne.departure(), u"05:"_s);
    EXPECT_EQ(shortOne.arrival(), QString());
    EXPECT_EQ(shortOne.shift(), u' ');
    EXPECT_EQ(shortOne.tripText(), u"I 05: 00123"_s);
}

TEST(ScheduleRecord, Latin1Bytes)
{
    QByteArray bytes = Rec().text().toLatin1();
    bytes[10] = char(0xC7);   // "Ç" in a column nobody reads
    const auto records = scheduleRecords(bytes + "\r\n");
    ASSERT_EQ(records.size(), 1);
    // Bytes are read as Latin-1: 0xC7 comes back as QChar 0xC7, and later columns keep their
    // places.
    EXPECT_EQ(records.first().line.at(10), QChar(0xC7));
    EXPECT_EQ(records.first().lineCode(), u"00123"_s);
}

// One table row: the records, the company name given to isNorvaCompany, and the record count of
// each guide in order.
struct SplitCase {
    const char* name;
    QList<Rec> records;
    QString company;
    QList<int> guideSizes;
};

TEST(ScheduleGuides, SplitByKey)
{
    const QList<SplitCase> cases{
        {"same key one guide", {Rec(), Rec().dir('V'), Rec()}, u"VIACAO SUL"_s, {3}},
        {"column 80 starts a guide", {Rec().c80('1'), Rec().c80('2')}, u"VIACAO SUL"_s, {1, 1}},
        {"column 82 starts a guide", {Rec(), Rec().c82('2')}, u"VIACAO SUL"_s, {1, 1}},
        {"service starts a guide", {Rec().svc(u"1A"_s), Rec().svc(u"1B"_s), Rec().svc(u"1A"_s)}, u"VIACAO SUL"_s,
         {1, 1, 1}},
        {"line code starts a guide", {Rec().lin(u"00123"_s), Rec().lin(u"00456"_s)}, u"VIACAO SUL"_s, {1, 1}},
        {"only 58-60 of the line count", {Rec().lin(u"00123"_s), Rec().lin(u"00199"_s)}, u"VIACAO SUL"_s, {2}},
        {"NORVA keeps lines together", {Rec().lin(u"00123"_s), Rec().lin(u"00456"_s)}, u"EMPRESA NORVA LTDA"_s,
         {2}},
        {"NORVA still splits by column 80", {Rec().lin(u"00123"_s), Rec().lin(u"00456"_s).c80('2')},
         u"EMPRESA NORVA LTDA"_s, {1, 1}},
    };
    // A new guide starts when column 80, column 82, the service or columns 58-60 change from the
    // previous record. "00123" and "00199" share "001" and stay together, while "1A 1B 1A" gives
    // three guides. For a NORVA company, only the line code stops splitting.
    for (const SplitCase& c : cases) {
        QList<ScheduleRecord> records;
        for (const Rec& r : c.records)
            records.append(ScheduleRecord{r.text()});
        QList<int> sizes;
        for (const PlannedGuide& g : splitGuides(records, isNorvaCompany(c.company)))
            sizes.append(int(g.records.size()));
        EXPECT_EQ(sizes, c.guideSizes) << c.name;
    }
}

} // namespace
