/*
 * Tests the decoding of fixed-position garage-file lines, the rules for garage file names and the
 * search for garage files in date folders. Lines are built with Line by writing each field at its
 * 1-based byte position, then passed to decodeLine. decodeAs extracts the typed record from the
 * result and fails the test if any issue is reported. The decode-error tests share the datedTypes
 * table, which gives each dated record type its date and time positions and its date message. The
 * GarageFinder fixture builds a temporary tree of empty files in SetUp, and the finder tests
 * search that tree.
 */
#include "garage_import/garage_file.h"
#include "garage_import/garage_builder.h"
#include "garage_import/garage_finder.h"
#include "support/test_databases.h" // PrintTo(QString)

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace garage;
using db::ClockTime;

namespace garage {
// Lets gtest print a DecodeIssue as its message and log flag when a comparison of issue lists
// fails; it sits in namespace garage so that argument-dependent lookup finds it.
inline void PrintTo(const DecodeIssue& i, std::ostream* os)
{
    *os << '{' << '"' << i.message.toStdString() << "\", log=" << i.alsoToLog << '}';
}
} // namespace garage

namespace {

using garage_test::cardFields;
using garage_test::Line;

// Decodes a line that should decode cleanly and returns its record as R. Any issue, or a record of
// another type, fails the test, and a default R is returned so that the caller can go on checking.
template <typename R>
R decodeAs(const QByteArray& line)
{
    const DecodedLine decoded = decodeLine(line);
    // The streamed message is built only when the expectation fails, that is when issues has at
    // least one element, so first() is never reached on an empty list.
    EXPECT_TRUE(decoded.issues.isEmpty()) << decoded.issues.first().message.toStdString();
    if (const R* record = std::get_if<R>(&decoded.record))
        return *record;
    ADD_FAILURE() << "line decoded as another record: " << line.toStdString();
    return R{};
}

// Returns the time member of any record alternative that has one and nullopt for the rest; the
// requires check is made at compile time for each alternative of the variant.
std::optional<ClockTime> timeOf(const Record& record)
{
    return std::visit(
        [](const auto& r) -> std::optional<ClockTime> {
            if constexpr (requires { r.time; })
                return r.time;
            else
                return std::nullopt;
        },
        record);
}

// Dates are day counts after 31/12/2002. For example, 2003 through 2011 span nine years with two
// leap days, so 03287 gives 31/12/2011. A leading blank, a sign, a letter or an empty field gives
// no date, but a four-digit field still reads.
TEST(GarageFields, DatesAreDaysAfterTheLastDayOf2002)
{
    const struct {
        QByteArray field;
        std::optional<QDate> date;
    } cases[] = {
        {"00001", QDate(2003, 1, 1)},
        {"03287", QDate(2011, 12, 31)},
        {"00000", QDate(2002, 12, 31)},
        {"00060", QDate(2003, 3, 1)},
        {"2920", QDate(2010, 12, 29)}, // a short field still reads
        {"0000A", std::nullopt},
        {" 0001", std::nullopt},
        {"-0001", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        EXPECT_EQ(decodeDate(c.field), c.date);
    }
}

// Times are seconds after midnight and are not folded into one day. For example, 90000 is 25:00:00
// and 99999 is 27:46:39, since 97200 + 2760 + 39 = 99999. A trailing blank or a colon gives no
// time.
TEST(GarageFields, TimesAreSecondsAfterMidnightAndRunPastADay)
{
    const struct {
        QByteArray field;
        std::optional<QString> text;
    } cases[] = {
        {"14400", u"04:00:00"_s},
        {"00059", u"00:00:59"_s},
        {"90000", u"25:00:00"_s},
        {"86399", u"23:59:59"_s},
        {"86400", u"24:00:00"_s},
        {"45296", u"12:34:56"_s},
        {"99999", u"27:46:39"_s},
        {"1440 ", std::nullopt},
        {"12:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const std::optional<ClockTime> time = decodeTime(c.field);
        ASSERT_EQ(time.has_value(), c.text.has_value());
        if (time) {
            EXPECT_EQ(time->text(), *c.text);
        }
    }
}

// field takes a 1-based position and a length and stops at the end of the line. For example,
// positions 7 to 11 of this ten-byte line give only 4567, and a start past the end gives an empty
// field. withoutLineEnd removes only CRLF or LF and keeps the trailing blank.
TEST(GarageFields, FieldsPastTheEndOfTheLineAreShortOrEmpty)
{
    const QByteArray line = "0021234567";
    EXPECT_EQ(field(line, 1, 3), "002");
    EXPECT_EQ(field(line, 7, 5), "4567");
    EXPECT_EQ(field(line, 10, 5), "7");
    EXPECT_EQ(field(line, 11, 5), "");
    EXPECT_EQ(field(line, 400, 5), "");
    EXPECT_EQ(field("", 1, 3), "");
    EXPECT_EQ(withoutLineEnd("002 \r\n"), "002 ");
    EXPECT_EQ(withoutLineEnd("002 \n"), "002 ");
    EXPECT_EQ(withoutLineEnd("002 "), "002 ");
}

// The thirteen card digits split two, two, eight and one, and a fourteenth byte is ignored. A
// short card keeps its separators with empty groups. Code 0100 becomes 0499 only together with
// sub-code 001; every other pair in the table keeps its code, including an empty sub-code.
TEST(GarageFields, CardNumberJoinsFourFieldsAndApplicationMapsThe0100SubCode001)
{
    EXPECT_EQ(cardNumber(Line("002").at(18, cardFields).bytes(), 18), u"12.34.00012345-7"_s);
    // nothing after the check digit belongs to the card
    EXPECT_EQ(cardNumber(Line("011").at(41, "9876543210123X").bytes(), 41), u"98.76.54321012-3"_s);
    EXPECT_EQ(cardNumber(Line("002").at(18, "1234").bytes(), 18), u"12.34.-"_s);

    const struct {
        QByteArray code;
        QByteArray subCode;
        QString application;
    } cases[] = {
        {"0100", "001", u"0499"_s},
        {"0100", "002", u"0100"_s},
        {"0400", "001", u"0400"_s},
        {"0592", "000", u"0592"_s},
        {"0100", "", u"0100"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString() + "/" + c.subCode.toStdString());
        EXPECT_EQ(application(Line("002").at(51, c.code).at(55, c.subCode).bytes()), c.application);
    }
}

// A transaction whose fixed fields all carry distinct values.
Line transaction(int length)
{
    // Lengths under 130 cut off the split flag, and lengths under 75 cut off the value as well.
    return Line("002")
        .at(7, "03287")
        .at(12, "45296")
        .at(18, cardFields)
        .at(51, "0100")
        .at(55, "001")
        .at(58, "00042")
        .at(75, "000450")
        .at(130, "1")
        .length(length);
}

// A length of 184 is one of the known layouts. The application is mapped from 0100 with sub-code
// 001 to 0499, while rawApplication keeps 0100. 45296 is 12 * 3600 + 34 * 60 + 56.
TEST(GarageTransaction, FixedFields)
{
    const TransactionRecord t = decodeAs<TransactionRecord>(transaction(184).bytes());
    EXPECT_EQ(t.date, QDate(2011, 12, 31));
    EXPECT_EQ(t.time.text(), u"12:34:56"_s);
    EXPECT_EQ(t.time.totalSeconds(), 45296);
    EXPECT_EQ(t.card, u"12.34.00012345-7"_s);
    EXPECT_EQ(t.application, u"0499"_s);
    EXPECT_EQ(t.rawApplication, u"0100"_s);
    EXPECT_EQ(t.sequence, u"00042"_s);
    EXPECT_EQ(t.valueField, u"000450"_s);
    EXPECT_EQ(t.valueCents, 450);
    EXPECT_EQ(t.splitFlag, u"1"_s);
    EXPECT_TRUE(t.countsAsSplit());
}

// Each family of lengths places the status at its own byte, the first crew member one byte later,
// the driver 24 bytes later and the conductor 47 bytes later. Status 2 reads as rejected.
TEST(GarageTransaction, LineLengthSelectsStatusAndCrewPositions)
{
    const struct {
        QList<int> lengths;
        int status;
        int firstCrew;
        int driver;
        int conductor;
    } families[] = {
        {{167, 174, 182}, 81, 82, 105, 128},
        {{184, 190, 204, 206, 214, 216, 222, 228}, 97, 98, 121, 144},
        {{200, 244, 246, 262}, 109, 110, 133, 156},
    };
    for (const auto& f : families) {
        for (int length : f.lengths) {
            // Every line is also tried with LF and with CRLF, so the length that picks the layout
            // is measured without the line end.
            for (const QByteArray& lineEnd : {QByteArray(), QByteArray("\n"), QByteArray("\r\n")}) {
                SCOPED_TRACE(length);
                SCOPED_TRACE(lineEnd.size());
                // The fields are written after transaction has placed the split flag, so in the
                // 167-byte family the conductor at 128 overwrites byte 130. length then cuts the
                // line back to its own size.
                const QByteArray line = transaction(length)
                                            .at(f.status, "2")
                                            .at(f.firstCrew, "0000000011")
                                            .at(f.driver, "0000000022")
                                            .at(f.conductor, "0000000033")
                                            .length(length)
                                            .bytes()
                    + lineEnd;
                const TransactionRecord t = decodeAs<TransactionRecord>(line);
                EXPECT_TRUE(t.knownLength);
                EXPECT_EQ(t.status, u"2"_s);
                EXPECT_TRUE(t.isRejected());
                EXPECT_EQ(t.firstCrew, u"0000000011"_s);
                EXPECT_EQ(t.driver, u"0000000022"_s);
                EXPECT_EQ(t.conductor, u"0000000033"_s);
            }
        }
    }

    // any other length: no status (accepted), no crew
    for (int length : {130, 170, 183, 185, 263}) {
        SCOPED_TRACE(length);
        const TransactionRecord t =
            decodeAs<TransactionRecord>(transaction(length).at(81, "1").at(97, "1").at(109, "1").bytes());
        EXPECT_FALSE(t.knownLength);
        EXPECT_TRUE(t.status.isEmpty());
        EXPECT_FALSE(t.isTimeOut());
        EXPECT_FALSE(t.isRejected());
        EXPECT_TRUE(t.driver.isEmpty());
        EXPECT_TRUE(t.conductor.isEmpty());
    }
}

// A value field with a letter, blanks or a sign drops the record. The line keeps its Transaction
// type and reports no issue.
TEST(GarageTransaction, ValueThatIsNotANumberSkipsTheRecordSilently)
{
    for (const QByteArray& value : {QByteArray("00045X"), QByteArray("      "), QByteArray("-00450")}) {
        SCOPED_TRACE(value.toStdString());
        const DecodedLine d = decodeLine(transaction(184).at(75, value).bytes());
        EXPECT_EQ(d.type, RecordType::Transaction);
        EXPECT_FALSE(d.hasRecord());
        EXPECT_TRUE(d.issues.isEmpty());
    }
    // a line that ends before its value has none either
    const DecodedLine shortLine = decodeLine(transaction(74).bytes());
    EXPECT_FALSE(shortLine.hasRecord());
    EXPECT_TRUE(shortLine.issues.isEmpty());
}

// Each record type is checked with distinct values at its own positions. In the header,
// vehicleNumber is the vehicle without its two leading zeros.
TEST(GarageRecords, FieldPositionsOfEachRecordType)
{
    const HeaderRecord h = decodeAs<HeaderRecord>(Line("100").at(7, "042").at(10, "0012345678").bytes());
    EXPECT_EQ(h.companyCode, u"042"_s);
    EXPECT_EQ(h.vehicle, u"0012345678"_s);
    EXPECT_EQ(h.vehicleNumber, u"12345678"_s);

    // 02920 gives 29/12/2010 and 21600 is 06:00:00; direction 000 reads as I.
    const StateChangeRecord s = decodeAs<StateChangeRecord>(Line("001")
                                                                .at(10, "0000001234")
                                                                .at(20, "005")
                                                                .at(23, "02920")
                                                                .at(28, "21600")
                                                                .at(46, "0000000111")
                                                                .at(69, "0000000222")
                                                                .at(79, "00321")
                                                                .at(92, "000")
                                                                .at(95, "3")
                                                                .bytes());
    EXPECT_EQ(s.vehicle, u"0000001234"_s);
    EXPECT_EQ(s.stateCode, u"005"_s);
    EXPECT_EQ(s.date, QDate(2010, 12, 29));
    EXPECT_EQ(s.time.text(), u"06:00:00"_s);
    EXPECT_EQ(s.driver, u"0000000111"_s);
    EXPECT_EQ(s.conductor, u"0000000222"_s);
    EXPECT_EQ(s.line, u"00321"_s);
    EXPECT_EQ(s.direction, u'I');
    EXPECT_EQ(s.groupCode, u"3"_s);

    // the time-out's time (14-18) and card (18-30) share byte 18
    const TimeOutRecord t =
        decodeAs<TimeOutRecord>(Line("004").at(9, "00001").at(14, "0005").at(18, cardFields).bytes());
    EXPECT_EQ(t.date, QDate(2003, 1, 1));
    EXPECT_EQ(t.time.text(), u"00:00:51"_s);
    EXPECT_EQ(t.card, u"12.34.00012345-7"_s);
    EXPECT_EQ(t.application, u"0100"_s);

    // The rejected card uses the same application mapping as a transaction: 0100 with sub-code 001
    // gives 0499.
    const RejectedRecord r = decodeAs<RejectedRecord>(
        Line("005").at(7, "00002").at(12, "00060").at(18, cardFields).at(51, "0100").at(55, "001").at(58, "00017").bytes());
    EXPECT_EQ(r.date, QDate(2003, 1, 2));
    EXPECT_EQ(r.time.text(), u"00:01:00"_s);
    EXPECT_EQ(r.card, u"12.34.00012345-7"_s);
    EXPECT_EQ(r.application, u"0499"_s);
    EXPECT_EQ(r.rejectionCode, u"00017"_s);

    const CrewClockRecord c =
        decodeAs<CrewClockRecord>(Line("010").at(23, "0000004321").at(43, "00003").at(48, "18000").at(53, "004").bytes());
    EXPECT_EQ(c.code, u"0000004321"_s);
    EXPECT_EQ(c.date, QDate(2003, 1, 3));
    EXPECT_EQ(c.time.text(), u"05:00:00"_s);
    EXPECT_EQ(c.event, u"004"_s);

    // 04500 seconds is 01:15:00, and the card, at 41, is read just as in a transaction.
    const CheckpointRecord k = decodeAs<CheckpointRecord>(Line("011")
                                                              .at(20, "0000000555")
                                                              .at(30, "00004")
                                                              .at(35, "04500")
                                                              .at(41, cardFields)
                                                              .at(75, "0000000666")
                                                              .at(97, "0000000777")
                                                              .at(120, "0000000888")
                                                              .bytes());
    EXPECT_EQ(k.person, u"0000000555"_s);
    EXPECT_EQ(k.date, QDate(2003, 1, 4));
    EXPECT_EQ(k.time.text(), u"01:15:00"_s);
    EXPECT_EQ(k.card, u"12.34.00012345-7"_s);
    EXPECT_EQ(k.furtherCode, u"0000000666"_s);
    EXPECT_EQ(k.driver, u"0000000777"_s);
    EXPECT_EQ(k.conductor, u"0000000888"_s);

    // The operation is kept as the raw text written, here P.
    const PickupRecord p = decodeAs<PickupRecord>(Line("030")
                                                      .at(7, "002")
                                                      .at(23, "0000000999")
                                                      .at(33, "0000001234")
                                                      .at(43, "00005")
                                                      .at(48, "43200")
                                                      .at(55, "P")
                                                      .bytes());
    EXPECT_EQ(p.function, u"002"_s);
    EXPECT_EQ(p.inspector, u"0000000999"_s);
    EXPECT_EQ(p.vehicle, u"0000001234"_s);
    EXPECT_EQ(p.date, QDate(2003, 1, 5));
    EXPECT_EQ(p.time.text(), u"12:00:00"_s);
    EXPECT_EQ(p.operation, u"P"_s);

    // A bare 032 decodes as a free pass with no issues, so this record type reads no fields.
    decodeAs<FreePassRecord>("032");
}

// Only direction code 000 reads as I; any other code, blanks included, reads as V. State codes 001
// to 005 have names, and any other code, empty included, has none.
TEST(GarageRecords, DirectionAndStateNames)
{
    const struct {
        QByteArray code;
        QChar direction;
    } directions[] = {{"000", u'I'}, {"001", u'V'}, {"100", u'V'}, {"   ", u'V'}};
    for (const auto& c : directions) {
        SCOPED_TRACE(c.code.toStdString());
        // Each line gets a valid date and time so that decodeAs sees no issues.
        const QByteArray line = Line("001").at(23, "00001").at(28, "00000").at(92, c.code).at(95, "1").bytes();
        EXPECT_EQ(decodeAs<StateChangeRecord>(line).direction, c.direction);
    }

    const struct {
        QString code;
        QString name;
    } states[] = {{u"001"_s, u"Fechado"_s}, {u"002"_s, u"Liberado"_s}, {u"003"_s, u"Ocioso"_s},
                  {u"004"_s, u"Placa"_s},   {u"005"_s, u"Comercial"_s}, {u"006"_s, QString()},
                  {u"000"_s, QString()},    {u""_s, QString()}};
    for (const auto& c : states) {
        EXPECT_EQ(stateName(c.code), c.name) << c.code.toStdString();
    }
}

// The type is the first three bytes, so 1000 is still a header. A leading blank, fewer than three
// bytes or an unknown code gives Other, with no record and no issue.
TEST(GarageRecords, TypeIsTheFirstThreeCharactersAndOthersAreSkipped)
{
    const struct {
        QByteArray line;
        RecordType type;
    } cases[] = {
        {"100", RecordType::Header},        {"001", RecordType::StateChange}, {"002", RecordType::Transaction},
        {"004", RecordType::TimeOut},       {"005", RecordType::Rejected},    {"010", RecordType::CrewClock},
        {"011", RecordType::Checkpoint},    {"030", RecordType::Pickup},      {"032", RecordType::FreePass},
        {"003 00001", RecordType::Other},   {"031", RecordType::Other},       {"1000", RecordType::Header},
        {"10", RecordType::Other},          {"", RecordType::Other},          {" 100", RecordType::Other},
        {"\r\n", RecordType::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const DecodedLine d = decodeLine(c.line);
        EXPECT_EQ(d.type, c.type);
        if (c.type == RecordType::Other) {
            EXPECT_FALSE(d.hasRecord());
            EXPECT_TRUE(d.issues.isEmpty());
        }
    }
}

// In 10000004212 the vehicle field starting at 10 holds only 12, and vehicleNumber is then empty.
// A checkpoint that ends inside its card gives the partial card and an empty driver.
TEST(GarageRecords, ShortLinesGiveShortFieldsWithoutCrashing)
{
    const HeaderRecord h = decodeAs<HeaderRecord>("10000004212");
    EXPECT_EQ(h.companyCode, u"042"_s);
    EXPECT_EQ(h.vehicle, u"12"_s);
    EXPECT_EQ(h.vehicleNumber, QString());

    const CheckpointRecord k = decodeAs<CheckpointRecord>(Line("011").at(30, "00001").at(35, "00000").at(41, "1234").bytes());
    EXPECT_EQ(k.card, u"12.34.-"_s);
    EXPECT_TRUE(k.driver.isEmpty());
}

// Where each record type keeps its date and time, and the date's message.
struct DatedType {
    QByteArray type;
    int datePos;
    int timePos;
    QString dateMessage;
    bool dateAlsoToLog;
};

const DatedType datedTypes[] = {
    {"001", 23, 28, u"Erro fatal 2 (Conversão de data) "_s, true},
    {"002", 7, 12, u"Erro fatal 20 (Conversão de data) "_s, false},
    {"004", 9, 14, u"Erro fatal 6 (Conversão de data) "_s, false},
    {"005", 7, 12, u"Erro fatal 40 (Conversão de data) "_s, false},
    {"010", 43, 48, u"Erro fatal 7 (Conversão de data) "_s, false},
    {"011", 30, 35, u"Erro fatal 8 (Conversão de data) "_s, false},
    {"030", 43, 48, u"Erro fatal 21 (Conversão de data) "_s, false},
};

// A line of the type that decodes cleanly (a known transaction length).
Line datedLine(const DatedType& t, QByteArrayView date, QByteArrayView time)
{
    // A transaction is replaced by a 184-byte one, so the date and time are written over its own.
    Line line(t.type);
    if (t.type == "002")
        line = transaction(184);
    return line.at(t.datePos, date).at(t.timePos, time);
}

// A bad date drops the record and reports one issue: the type's message followed by the raw field.
TEST(GarageDecodeErrors, DateThatIsNotANumberSkipsTheRecordWithItsMessage)
{
    for (const DatedType& t : datedTypes) {
        SCOPED_TRACE(t.type.toStdString());
        EXPECT_TRUE(decodeLine(datedLine(t, "00001", "14400").bytes()).hasRecord());

        for (const QByteArray& date : {QByteArray("12X45"), QByteArray("     ")}) {
            const DecodedLine d = decodeLine(datedLine(t, date, "14400").bytes());
            EXPECT_FALSE(d.hasRecord());
            const QList<DecodeIssue> expected{{t.dateMessage + QString::fromLatin1(date), t.dateAlsoToLog}};
            EXPECT_EQ(d.issues, expected);
        }
        // a bad date ends the record before its time is looked at
        EXPECT_EQ(decodeLine(datedLine(t, "12X45", "ABCDE").bytes()).issues.size(), 1);
    }

    // a line that ends inside the date reports the part it has
    const DecodedLine cut = decodeLine("002   1X");
    EXPECT_EQ(cut.issues, QList<DecodeIssue>({{u"Erro fatal 20 (Conversão de data) 1X"_s, false}}));
    EXPECT_FALSE(cut.hasRecord());
}

// A bad time keeps the record with ClockTime() and reports one issue, the same message for every
// type, which also goes to the log.
TEST(GarageDecodeErrors, TimeThatIsNotANumberIsReportedLoggedAndReadAsMidnight)
{
    for (const DatedType& t : datedTypes) {
        SCOPED_TRACE(t.type.toStdString());
        const DecodedLine d = decodeLine(datedLine(t, "00001", "1440X").bytes());
        ASSERT_TRUE(d.hasRecord());
        EXPECT_EQ(timeOf(d.record), ClockTime());
        EXPECT_EQ(d.issues, QList<DecodeIssue>({{u"Erro fatal 1 (Conversão de hora) 1440X"_s, true}}));
    }

    // the time is reported even when the transaction is then dropped for its value
    const DecodedLine d = decodeLine(transaction(184).at(12, "  :  ").at(75, "ABCDEF").bytes());
    EXPECT_FALSE(d.hasRecord());
    EXPECT_EQ(d.issues, QList<DecodeIssue>({{u"Erro fatal 1 (Conversão de hora)   :  "_s, true}}));
}

// A TGS or TGM prefix in any letter case, with blanks after it, becomes TG, and trailing blanks
// are cut from the name. The vehicle follows a "_" at character 6 or character 13 of the
// normalised name and is zero-padded to ten digits. The collection date is read after the fifth
// "_", and a date that does not parse gives none.
TEST(GarageFileName, NormalisationVehicleAndCollectionDate)
{
    const struct {
        QString onDisk;
        QString normalised;
        QString vehicle;
        QDate collected;
    } cases[] = {
        {u"TGS_1_2_3_4_20100917_x.TXT"_s, u"TG_1_2_3_4_20100917_x.TXT"_s, QString(), QDate(2010, 9, 17)},
        {u"TGM_1_2_3_4_20100917_x.TXT"_s, u"TG_1_2_3_4_20100917_x.TXT"_s, QString(), QDate(2010, 9, 17)},
        {u"tgs_1_2_3_4_20100917.txt"_s, u"TG_1_2_3_4_20100917.txt"_s, QString(), QDate(2010, 9, 17)},
        {u"TGS  _1_2_3_4_20100917.TXT "_s, u"TG_1_2_3_4_20100917.TXT"_s, QString(), QDate(2010, 9, 17)},
        {u"TG_1_2_3_4_20100917_x.TXT"_s, u"TG_1_2_3_4_20100917_x.TXT"_s, QString(), QDate(2010, 9, 17)},
        // vehicle after character 6
        {u"TG001_04567_A_B_C_20110105.TXT"_s, u"TG001_04567_A_B_C_20110105.TXT"_s, u"0000004567"_s, QDate(2011, 1, 5)},
        // after character 13; the second rule wins when both hold
        {u"TG1234567890_12345.TXT"_s, u"TG1234567890_12345.TXT"_s, u"0000012345"_s, QDate()},
        {u"TG123_456789_11223.TXT"_s, u"TG123_456789_11223.TXT"_s, u"0000011223"_s, QDate()},
        // the positions are those of the normalised name
        {u"TGS001_04567.TXT"_s, u"TG001_04567.TXT"_s, u"0000004567"_s, QDate()},
        // five "_" but no date after the fifth
        {u"TG_1_2_3_4_2011133.TXT"_s, u"TG_1_2_3_4_2011133.TXT"_s, QString(), QDate()},
        {u"TG_1_2_3_4_20111301.TXT"_s, u"TG_1_2_3_4_20111301.TXT"_s, QString(), QDate()},
        // the fifth "_", not the last
        {u"TG_1_2_3_4_20100917_20991231.TXT"_s, u"TG_1_2_3_4_20100917_20991231.TXT"_s, QString(), QDate(2010, 9, 17)},
        {u"TG.TXT"_s, u"TG.TXT"_s, QString(), QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onDisk.toStdString());
        const GarageFileName name = GarageFileName::parse(c.onDisk);
        EXPECT_EQ(name.onDisk, c.onDisk);
        EXPECT_EQ(name.normalised, c.normalised);
        EXPECT_EQ(name.vehicle, c.vehicle);
        EXPECT_EQ(name.collectionDate, c.collected);
    }
}

// The last eight characters of the folder name, ignoring a trailing slash, must form a valid date.
// 20110229 fails because 2011 is not a leap year, and a date in a parent folder does not count.
TEST(GarageFileName, FolderDateIsTheLastEightCharactersOfTheFolderName)
{
    const struct {
        QString folder;
        std::optional<QDate> date;
    } cases[] = {
        {u"/dados/udp/20110105"_s, QDate(2011, 1, 5)},
        {u"/dados/udp/LOTE_20110105"_s, QDate(2011, 1, 5)},
        {u"/dados/udp/20110105/"_s, QDate(2011, 1, 5)},
        {u"20120229"_s, QDate(2012, 2, 29)},
        {u"/dados/udp/20110229"_s, std::nullopt},
        {u"/dados/udp/20110105x"_s, std::nullopt},
        {u"/dados/udp/2011015"_s, std::nullopt},
        {u"/dados/udp/diversos"_s, std::nullopt},
        {u"/dados/20110105/udp"_s, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(folderDate(c.folder), c.date);
    }
}

// A folder tree with date folders, folders that are not, and names of every
// letter case.
class GarageFinder : public ::testing::Test {
protected:
    // mkpath creates each parent folder; opening a file for writing creates it empty.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const QString& relative : {
                 u"TG_root.TXT"_s,
                 u"20110105/TGS_a.TXT"_s,
                 u"20110105/tg_b.txt"_s,
                 u"20110105/Tg_c.Txt"_s,
                 u"20110105/TGX.DAT"_s,
                 u"20110105/OUTRO.TXT"_s,
                 u"20110105/XTG_d.TXT"_s,
                 u"20110106/TG_e.TXT"_s,
                 u"20110106/sub/TG_f.TXT"_s,
                 u"diversos/TG_g.TXT"_s,
                 u"diversos/20110107/TG_h.TXT"_s,
                 u"lote_20110108/TG_i.TXT"_s,
             }) {
            const QString path = m_root.filePath(relative);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    QStringList names(QDate from, QDate to, bool descending) const
    {
        QStringList out;
        for (const FoundFile& f : findGarageFiles(m_root.path(), from, to, descending))
            out.append(f.fileName);
        return out;
    }

    QTemporaryDir m_root;
};

// Files are found directly inside folders whose names end in a date, including a date folder under
// a folder that is not one. Files in the root, in diversos and in sub are not found, and neither
// are TGX.DAT, OUTRO.TXT and XTG_d.TXT. With descending set, the order is the exact reverse.
TEST_F(GarageFinder, ReadsOnlyDateFoldersInListingOrderOrDescendingByPath)
{
    EXPECT_EQ(names(QDate(), QDate(), false),
              QStringList({u"tg_b.txt"_s, u"Tg_c.Txt"_s, u"TGS_a.TXT"_s, u"TG_e.TXT"_s, u"TG_h.TXT"_s, u"TG_i.TXT"_s}));
    EXPECT_EQ(names(QDate(), QDate(), true),
              QStringList({u"TG_i.TXT"_s, u"TG_h.TXT"_s, u"TG_e.TXT"_s, u"TGS_a.TXT"_s, u"Tg_c.Txt"_s, u"tg_b.txt"_s}));

    const QList<FoundFile> found = findGarageFiles(m_root.path(), QDate(), QDate(), false);
    ASSERT_EQ(found.size(), 6);
    // The fourth file in the listing is reported with its full path, its folder's date and both
    // forms of its name.
    EXPECT_EQ(found[2].path, m_root.filePath(u"20110105/TGS_a.TXT"_s));
    EXPECT_EQ(found[2].folderDate, QDate(2011, 1, 5));
    EXPECT_EQ(found[2].name.onDisk, u"TGS_a.TXT"_s);
    EXPECT_EQ(found[2].name.normalised, u"TG_a.TXT"_s);
    EXPECT_EQ(found[5].folderDate, QDate(2011, 1, 8));
}

// Both ends of the period are inclusive, and a null QDate leaves that end open. A period before
// every folder, or a root that does not exist, gives an empty list.
TEST_F(GarageFinder, PeriodFiltersOnTheFolderDate)
{
    EXPECT_EQ(names(QDate(2011, 1, 6), QDate(2011, 1, 6), false), QStringList({u"TG_e.TXT"_s}));
    EXPECT_EQ(names(QDate(2011, 1, 6), QDate(2011, 1, 7), true), QStringList({u"TG_h.TXT"_s, u"TG_e.TXT"_s}));
    EXPECT_EQ(names(QDate(2011, 1, 8), QDate(), false), QStringList({u"TG_i.TXT"_s}));
    EXPECT_EQ(names(QDate(), QDate(2011, 1, 4), false), QStringList());
    EXPECT_TRUE(findGarageFiles(m_root.filePath(u"nao_existe"_s), QDate(), QDate(), false).isEmpty());
}

} // namespace
