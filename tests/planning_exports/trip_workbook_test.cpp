// The trip workbook: row placement and cycles as tables, and one real
// workbook read back from its XML.

#include "export_fixture.h"
#include "planning/exports/trip_workbook.h"
#include "support/initialized_database.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace exports_test;
using planning::SheetRow;

namespace {

// Builds one trip for vehicle `car`. `dep` gains ":00" seconds, and `minutes` becomes "HH:MM:00"
// (50 gives "00:50:00", 70 gives "01:10:00"). Driver and date are the same for every trip.
planning::TripRow leg(const QString& car, const QString& start, const QString& dir, const QString& dep,
                      int minutes = 50, int pass = 10, int free = 1)
{
    planning::TripRow t;
    t.car = car;
    t.start = start;
    t.direction = dir;
    t.departure = dep + u":00"_s;
    // Hours and minutes are each zero-padded to two digits, so 45 minutes gives "00:45:00".
    t.duration = u"%1:%2:00"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
    t.passengers = pass;
    t.free = free;
    t.driver = u"0000000111"_s;
    t.date1 = QDate(2010, 3, 15);
    return t;
}

// Each row as "order:G/L" for placement.
QStringList shape(const std::vector<SheetRow>& rows)
{
    QStringList out;
    for (const SheetRow& r : rows)
        out << u"%1:%2/%3"_s.arg(r.order).arg(r.departureOut, r.departureBack);
    return out;
}

// Trips are given in order, and each case lists the rows expected from them. As the cases show,
// "I" trips fill the outbound half and "V" trips the return half. A change of `start` or of
// vehicle begins a new order count.
TEST(TripWorkbook, Placement)
{
    // The two vehicles differ only in their digits, so the last case checks that rows are kept
    // apart by vehicle, not by `start`.
    const QString a = u"0000012345"_s, b = u"0000054321"_s;
    struct Case {
        const char* name;
        std::vector<planning::TripRow> trips;
        QStringList rows;
    } cases[] = {
        {"out, back, out, back: two rows",
         {leg(a, u"06:00:00"_s, u"I"_s, u"06:00"_s), leg(a, u"06:00:00"_s, u"V"_s, u"06:55"_s),
          leg(a, u"06:00:00"_s, u"I"_s, u"07:50"_s), leg(a, u"06:00:00"_s, u"V"_s, u"08:45"_s)},
         {u"1:06:00/06:55"_s, u"2:07:50/08:45"_s}},
        {"a duty that starts with a return leaves the outbound half empty",
         {leg(a, u"06:00:00"_s, u"V"_s, u"06:00"_s), leg(a, u"06:00:00"_s, u"I"_s, u"06:55"_s),
          leg(a, u"06:00:00"_s, u"V"_s, u"07:50"_s)},
         {u"1:/06:00"_s, u"2:06:55/07:50"_s}},
        {"two returns in a row",
         {leg(a, u"06:00:00"_s, u"V"_s, u"06:00"_s), leg(a, u"06:00:00"_s, u"V"_s, u"07:00"_s)},
         {u"1:/06:00"_s, u"2:/07:00"_s}},
        {"a new duty restarts the order",
         {leg(a, u"06:00:00"_s, u"I"_s, u"06:00"_s), leg(a, u"14:00:00"_s, u"I"_s, u"14:00"_s)},
         {u"1:06:00/"_s, u"1:14:00/"_s}},
        {"two vehicles starting in the same second do not share rows",
         {leg(a, u"06:00:00"_s, u"I"_s, u"06:00"_s), leg(b, u"06:00:00"_s, u"V"_s, u"06:10"_s)},
         {u"1:06:00/"_s, u"1:/06:10"_s}},
    };
    // The case name goes into the failure message, so a failing case can be told from the others.
    for (const Case& c : cases)
        EXPECT_EQ(shape(planning::placeTrips(c.trips, false)), c.rows) << c.name;
}

// Every expected number comes from the four legs below. Cycles are departure-to-departure gaps. A
// layover is the cycle minus the trip time. Passenger counts subtract the free riders.
TEST(TripWorkbook, Cycles)
{
    const QString a = u"0000012345"_s, b = u"0000054321"_s;
    // Same vehicle: out 06:00 (50), back 06:55 (45), out 07:50 (50), back 08:45 (40).
    auto rows = planning::placeTrips({leg(a, u"06:00:00"_s, u"I"_s, u"06:00"_s, 50, 10, 1),
                                      leg(a, u"06:00:00"_s, u"V"_s, u"06:55"_s, 45, 20, 2),
                                      leg(a, u"06:00:00"_s, u"I"_s, u"07:50"_s, 50, 30, 3),
                                      leg(a, u"06:00:00"_s, u"V"_s, u"08:45"_s, 40, 40, 4)},
                                     true);
    // `computeCycles` fills the cycle, layover and total fields of the placed rows in place, so it
    // must run after `placeTrips`.
    planning::computeCycles(rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cycleOut, 55);     // J1 06:00 -> 06:55
    EXPECT_EQ(rows[0].layoverBack, 5);   // K1 = J1 - I1
    EXPECT_EQ(rows[0].cycleBack, 55);    // O1 06:55 -> 07:50
    EXPECT_EQ(rows[1].layoverOut, 10);   // F2 = O1 - N1
    // Nothing follows the 08:45 return, so there is no next departure to measure to, and
    // `cycleBack` stays at the trip's own 40 minutes.
    EXPECT_EQ(rows[1].cycleBack, 40);    // the last return keeps its trip time
    EXPECT_EQ(rows[0].layoverOut, std::nullopt);
    EXPECT_EQ(rows[0].passOut, 9);       // paying only
    // 55 + 55: the outbound cycle plus the return cycle measured to the 07:50 departure.
    EXPECT_EQ(rows[0].cycleTotal, 110);  // R = J + O after O was replaced
    // (10 − 1) + (20 − 2): the paying passengers of both halves of the first row.
    EXPECT_EQ(rows[0].passTotal, 9 + 18);
    EXPECT_EQ(rows[0].payingTotal, 27);
    EXPECT_EQ(rows[0].freeTotal, 3);
    // 50 + 45: the trip times of the two legs in the first row.
    EXPECT_EQ(rows[0].timeTotal, 95);

    // Past midnight: 23:40 out, 00:25 back is a 45-minute cycle.
    auto night = planning::placeTrips({leg(a, u"22:00:00"_s, u"I"_s, u"23:40"_s, 40),
                                       leg(a, u"22:00:00"_s, u"V"_s, u"00:25"_s, 30)},
                                      false);
    // 23:40 is 1420 minutes. The gap to 00:25 wraps the day: 1440 − 1420 + 25 = 45. The layover is
    // then 45 − 40 = 5.
    planning::computeCycles(night);
    EXPECT_EQ(night[0].cycleOut, 45);
    EXPECT_EQ(night[0].layoverBack, 5);

    // A layover that would be negative is written as 0.
    auto tight = planning::placeTrips({leg(a, u"06:00:00"_s, u"I"_s, u"06:00"_s, 70),
                                       leg(a, u"06:00:00"_s, u"V"_s, u"06:30"_s, 30)},
                                      false);
    // The cycle is 30 minutes and the trip 70, so the raw layover of −40 is clamped.
    planning::computeCycles(tight);
    EXPECT_EQ(tight[0].layoverBack, 0);

    // Different vehicles: the first row's return cycle stays its trip time.
    auto two = planning::placeTrips({leg(a, u"06:00:00"_s, u"V"_s, u"06:00"_s, 45),
                                     leg(b, u"06:00:00"_s, u"I"_s, u"07:00"_s, 50)},
                                    false);
    // Row 0 holds only vehicle a's return, and row 1 only vehicle b's outbound. No cycle is
    // measured across the two vehicles.
    planning::computeCycles(two);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].cycleBack, 45);
    // Row 1's outbound layover is taken against row 0's return: the return cycle (45) minus the
    // return trip time (45).
    EXPECT_EQ(two[1].layoverOut, 45 - 45);
}

// Cell reference -> (type attribute, style attribute, value), from sheet1.xml.
struct Cell {
    QString type, style, value;
};

// `unzip -p` writes one archive member to standard output. All `t` elements of the shared strings
// are appended in document order, so a list position matches the index a cell refers to.
QHash<QString, Cell> readSheet(const QString& xlsx, QStringList* shared)
{
    auto unzip = [&](const QString& member) {
        QProcess p;
        p.start(u"unzip"_s, {u"-p"_s, xlsx, member});
        // The wait is bounded at 30 seconds, and whatever output arrived is returned.
        p.waitForFinished(30000);
        return p.readAllStandardOutput();
    };
    QXmlStreamReader strings(unzip(u"xl/sharedStrings.xml"_s));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"t"_s)
            *shared << strings.readElementText();
    QHash<QString, Cell> cells;
    QXmlStreamReader sheet(unzip(u"xl/worksheets/sheet1.xml"_s));
    QString ref;
    Cell cell;
    while (!sheet.atEnd()) {
        const auto token = sheet.readNext();
        if (token == QXmlStreamReader::StartElement && sheet.name() == u"c"_s) {
            ref = sheet.attributes().value(u"r"_s).toString();
            // The cell is reset at every `c` element, so no type, style or value carries over from
            // the previous cell.
            cell = {sheet.attributes().value(u"t"_s).toString(), sheet.attributes().value(u"s"_s).toString(), {}};
        } else if (token == QXmlStreamReader::StartElement && sheet.name() == u"v"_s) {
            cell.value = sheet.readElementText();
            // A cell is recorded only when it has a `v` element. `contains()` being false
            // therefore means the cell has no value.
            cells.insert(ref, cell);
        }
    }
    return cells;
}

// `ZARCOVIA_DIALECTS` at the end runs this fixture once per database dialect.
class TripWorkbookFile : public testing_support::InitializedDatabaseTest {};

TEST_P(TripWorkbookFile, WrittenAndReadBack)
{
    insertLine(database(), 805, u"Centro"_s, u"805"_s);
    Trip out;
    out.passengers = 12;
    out.free = 2;
    out.start = u"13:00:00"_s;
    insertTrip(database(), out);
    Trip back = out;
    back.seq = 2;
    back.direction = u"V"_s;
    back.departure = u"07:10:00"_s;
    back.duration = u"00:40:00"_s;
    back.passengers = 5;
    back.free = 0;
    insertTrip(database(), back);
    Trip otherLine = out;
    otherLine.seq = 3;
    otherLine.line = u"00900"_s;
    insertTrip(database(), otherLine);

    QTemporaryDir folder;
    planning::TripExportRequest r;
    r.layout = planning::Layout::Solenta;
    r.companyCode = u"001"_s;
    r.from = r.to = QDate(2010, 3, 15);
    r.folder = folder.path();
    r.lines = {u"805"_s};
    RecordingFeedback fb;
    const auto result = planning::runTripExport(database(), r, fb);
    ASSERT_TRUE(result) << fb.messages.join(u'|').toStdString();
    // The name holds both dates as ddMMyy (15/03/2010 gives "150310") and the line padded to five
    // digits ("00805").
    const QString path = folder.filePath(u"150310-150310-00805.xlsx"_s);
    EXPECT_EQ(result->files, QStringList{path});
    EXPECT_EQ(fb.messages, QStringList{path});
    EXPECT_TRUE(fb.statuses.contains(u"Aguarde... Gerando Planilha Excel."_s));
    EXPECT_TRUE(fb.statuses.contains(u"Aguarde... Calculando ciclo."_s));

    QStringList shared;
    const auto cells = readSheet(path, &shared);
    // `text` resolves shared-string cells and returns empty for anything else. `number` accepts
    // only untyped cells with a value and returns "(none)" otherwise, so a missing cell never
    // equals an expected number.
    auto text = [&](const QString& ref) {
        const Cell c = cells.value(ref);
        return c.type == u"s"_s ? shared.value(c.value.toInt()) : QString();
    };
    auto number = [&](const QString& ref) {
        const Cell c = cells.value(ref);
        return c.type.isEmpty() && !c.value.isEmpty() ? c.value : u"(none)"_s;
    };
    // Row 1 holds the 25 titles in columns A through Y.
    for (int c = 0; c < 25; ++c)
        EXPECT_EQ(text(QChar(u'A' + c) + u"1"_s), QString::fromUtf16(planning::sheetTitles[c]));
    EXPECT_EQ(number(u"A2"_s), u"40252"_s);   // 15/03/2010 as a date cell
    // A non-empty style attribute means the serial number is formatted rather than written as a
    // plain number.
    EXPECT_FALSE(cells.value(u"A2"_s).style.isEmpty());
    EXPECT_EQ(text(u"B2"_s), u"12345"_s);
    EXPECT_EQ(text(u"C2"_s), u"000111"_s);
    EXPECT_EQ(text(u"D2"_s), u"T"_s);
    EXPECT_EQ(number(u"E2"_s), u"1"_s);
    // F2 is absent because the first row has no earlier return to measure an outbound layover
    // from.
    EXPECT_FALSE(cells.contains(u"F2"_s));
    EXPECT_EQ(text(u"G2"_s), u"06:10"_s);
    EXPECT_EQ(number(u"H2"_s), u"12"_s);
    EXPECT_EQ(number(u"I2"_s), u"50"_s);
    // 07:10 − 06:10 = 60 minutes of outbound cycle. K2 is then 60 − 50 = 10.
    EXPECT_EQ(number(u"J2"_s), u"60"_s);
    EXPECT_EQ(number(u"K2"_s), u"10"_s);
    EXPECT_EQ(text(u"L2"_s), u"07:10"_s);
    EXPECT_EQ(number(u"O2"_s), u"40"_s);
    EXPECT_EQ(number(u"P2"_s), u"17"_s);
    // R2 is the sum of both cycles, 60 + 40. The row ends with no next outbound, so the return
    // cycle stays its trip time.
    EXPECT_EQ(number(u"R2"_s), u"100"_s);
    // U2 counts the paying passengers of both halves: (12 − 2) + (5 − 0). X2 counts the free ones:
    // 2 + 0.
    EXPECT_EQ(number(u"U2"_s), u"15"_s);
    EXPECT_EQ(number(u"X2"_s), u"2"_s);
    EXPECT_FALSE(cells.contains(u"Y2"_s));
    EXPECT_FALSE(cells.contains(u"A3"_s));   // the other line is not chosen

    // A day without trips writes nothing.
    r.from = r.to = QDate(2010, 3, 20);
    fb.messages.clear();
    EXPECT_FALSE(planning::runTripExport(database(), r, fb));
    EXPECT_EQ(fb.messages, QStringList{u"Nenhuma viagem encontrada."_s});
    EXPECT_FALSE(QFile::exists(folder.filePath(u"200310-200310-00805.xlsx"_s)));
}

} // namespace

ZARCOVIA_DIALECTS(TripWorkbookFile);
