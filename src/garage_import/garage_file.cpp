/*
 * Decodes one fixed-width garage line, given as bytes, into a typed record. The three-character
 * type at position 1 picks a decoder, and each decoder reads Latin-1 fields by one-based position
 * and length through field(). Dates are five-digit day counts from a fixed base and times are
 * second counts. A date that is not a number drops the record, while a bad time reads as midnight.
 * Both leave a DecodeIssue that decodeLine returns beside the record. File and folder names are
 * parsed here too, for the vehicle and the collection date.
 */
#include "garage_import/garage_file.h"

#include "garage_import/messages.h"
#include "session/text_helpers.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace garage {

namespace {

// Only ASCII digits; a Latin-1 digit-like byte is not one.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Unsigned decimal digits only: no sign, no blanks. The widest field is six
// digits, so an int never overflows.
std::optional<int> unsignedNumber(QByteArrayView text)
{
    // Nine digits at most reach 999,999,999, well under the int limit of 2,147,483,647. An empty
    // field, as past the line's end, is not a number.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Reads the text as year, month and day. QDate rejects impossible values such as month 13.
std::optional<QDate> eightDigitDate(QStringView text)
{
    if (text.size() != 8)
        return std::nullopt;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const QDate date(text.first(4).toInt(), text.sliced(4, 2).toInt(), text.sliced(6, 2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Latin-1 maps each byte to one character, so text positions match byte positions.
QString latin1(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

// Where a transaction's status and crew fields lie, by the line's length.
struct TransactionLayout {
    int status;
    int firstCrew;
    int driver;
    int conductor;
};

// Lengths are those without the line end. Any other length gives no layout: the transaction is
// still read, but with blank status and crew and knownLength false.
std::optional<TransactionLayout> transactionLayout(qsizetype length)
{
    switch (length) {
    case 167: case 174: case 182:
        return TransactionLayout{81, 82, 105, 128};
    case 184: case 190: case 204: case 206: case 214: case 216: case 222: case 228:
        return TransactionLayout{97, 98, 121, 144};
    case 200: case 244: case 246: case 262:
        return TransactionLayout{109, 110, 133, 156};
    default:
        return std::nullopt;
    }
}

// Decodes one line's fields, collecting the conversion messages.
class LineReader {
public:
    // Keeps only a view, so the line's bytes must outlive the reader.
    explicit LineReader(QByteArrayView line) : m_line(line) {}

    QString text(int pos, int len) const { return fieldText(m_line, pos, len); }
    QString card(int pos) const { return cardNumber(m_line, pos); }

    // Nullopt (after the message) when the date is not a number: the record
    // is then skipped.
    std::optional<QDate> date(int pos, QStringView message, bool alsoToLog = false)
    {
        const QByteArrayView f = field(m_line, pos, 5);
        std::optional<QDate> date = decodeDate(f);
        // The message carries the raw field, so a blank or short field shows as such.
        if (!date)
            issues.append({message.toString() + latin1(f), alsoToLog});
        return date;
    }

    // A time that is not a number is reported and read as midnight.
    db::ClockTime time(int pos)
    {
        const QByteArrayView f = field(m_line, pos, 5);
        const std::optional<db::ClockTime> time = decodeTime(f);
        if (!time) {
            // Time problems always go to the log as well as the error line.
            issues.append({msg::timeConversion.toString() + latin1(f), true});
            return db::ClockTime();
        }
        return *time;
    }

    QList<DecodeIssue> issues;

private:
    QByteArrayView m_line;
};

Record header(LineReader& r)
{
    // A header has no date or time, so it never carries an issue.
    return HeaderRecord{r.text(7, 3), r.text(10, 10), r.text(12, 8)};
}

Record stateChange(LineReader& r)
{
    StateChangeRecord rec;
    const std::optional<QDate> date = r.date(23, msg::stateChangeDate, true);
    if (!date)
        return {};
    rec.date = *date;
    rec.time = r.time(28);
    rec.vehicle = r.text(10, 10);
    rec.stateCode = r.text(20, 3);
    rec.driver = r.text(46, 10);
    rec.conductor = r.text(69, 10);
    rec.line = r.text(79, 5);
    // Anything other than "000", a blank from a short line included, reads as 'V'.
    rec.direction = r.text(92, 3) == u"000" ? u'I' : u'V';
    rec.groupCode = r.text(95, 1);
    return rec;
}

Record transaction(LineReader& r, QByteArrayView line)
{
    TransactionRecord rec;
    const std::optional<QDate> date = r.date(7, msg::transactionDate);
    if (!date)
        return {};
    rec.date = *date;
    rec.time = r.time(12);
    const QByteArrayView value = field(line, 75, 6);
    const std::optional<int> cents = unsignedNumber(value);
    // A value field that is not a number drops the transaction without adding any message.
    if (!cents)
        return {};
    rec.valueField = latin1(value);
    rec.valueCents = *cents;
    rec.card = r.card(18);
    // application() may turn 0100 into 0499, and rawApplication keeps the field as written for the
    // time-out check.
    rec.application = application(line);
    rec.rawApplication = r.text(51, 4);
    rec.sequence = r.text(58, 5);
    rec.splitFlag = r.text(130, 1);
    if (const std::optional<TransactionLayout> layout = transactionLayout(line.size())) {
        rec.knownLength = true;
        rec.status = r.text(layout->status, 1);
        rec.firstCrew = r.text(layout->firstCrew, 10);
        rec.driver = r.text(layout->driver, 10);
        rec.conductor = r.text(layout->conductor, 10);
    }
    return rec;
}

Record timeOut(LineReader& r)
{
    const std::optional<QDate> date = r.date(9, msg::timeOutDate);
    if (!date)
        return {};
    // A time-out record's application is always 0100.
    return TimeOutRecord{*date, r.time(14), r.card(18), u"0100"_s};
}

Record rejected(LineReader& r, QByteArrayView line)
{
    const std::optional<QDate> date = r.date(7, msg::rejectedDate);
    if (!date)
        return {};
    // The rejection code sits where a transaction keeps its sequence number.
    return RejectedRecord{*date, r.time(12), r.card(18), application(line), r.text(58, 5)};
}

Record crewClock(LineReader& r)
{
    const std::optional<QDate> date = r.date(43, msg::crewClockDate);
    if (!date)
        return {};
    return CrewClockRecord{r.text(23, 10), *date, r.time(48), r.text(53, 3)};
}

Record checkpoint(LineReader& r)
{
    const std::optional<QDate> date = r.date(30, msg::checkpointDate);
    if (!date)
        return {};
    return CheckpointRecord{r.text(20, 10), *date,           r.time(35),      r.card(41),
                            r.text(75, 10), r.text(97, 10), r.text(120, 10)};
}

Record pickup(LineReader& r)
{
    const std::optional<QDate> date = r.date(43, msg::pickupDate);
    if (!date)
        return {};
    return PickupRecord{r.text(7, 3), r.text(23, 10), r.text(33, 10), *date, r.time(48), r.text(55, 1)};
}

} // namespace

GarageFileName GarageFileName::parse(const QString& fileName)
{
    GarageFileName name;
    // Only '/' is taken as a separator, so the path must use forward slashes.
    name.onDisk = fileName.sliced(fileName.lastIndexOf(u'/') + 1);
    // The match on "TG*.TXT" ignores case, so the prefix check does too.
    if (name.onDisk.startsWith(u"TGS", Qt::CaseInsensitive) || name.onDisk.startsWith(u"TGM", Qt::CaseInsensitive))
        name.normalised = u"TG"_s + name.onDisk.sliced(3).trimmed();
    else
        name.normalised = name.onDisk;

    const QString& n = name.normalised;
    std::optional<QString> vehicle;
    // An underscore at index 12 wins over one at index 5. The five characters after it are
    // zero-filled to ten, so "12345" becomes "0000012345".
    if (n.size() > 5 && n[5] == u'_')
        vehicle = n.mid(6, 5);
    if (n.size() > 12 && n[12] == u'_')
        vehicle = n.mid(13, 5);
    if (vehicle)
        name.vehicle = session::text::zeroFill(*vehicle, 10);

    int underscores = 0;
    for (qsizetype i = 0; i < n.size(); ++i) {
        // The eight characters after the fifth underscore are the date. A name with fewer
        // underscores, or bad digits, gives a null date.
        if (n[i] == u'_' && ++underscores == 5) {
            name.collectionDate = eightDigitDate(QStringView(n).mid(i + 1, 8)).value_or(QDate());
            break;
        }
    }
    return name;
}

std::optional<QDate> folderDate(const QString& folderPath)
{
    const QString name = QDir(folderPath).dirName();
    if (name.size() < 8)
        return std::nullopt;
    // Only the last eight characters of the folder's own name count, so a prefix before the date
    // is allowed.
    return eightDigitDate(QStringView(name).last(8));
}

QByteArrayView withoutLineEnd(QByteArrayView line)
{
    // LF goes first and then CR, so CRLF, LF and CR endings all come off.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

QByteArrayView field(QByteArrayView line, int pos, int len)
{
    // Positions are one-based. A position past the end gives an empty view, and a field running
    // past the end is clipped: a 100-byte line at position 95, length 10, yields 6 bytes.
    if (pos < 1 || len <= 0 || pos > line.size())
        return {};
    return line.sliced(pos - 1, qMin<qsizetype>(len, line.size() - (pos - 1)));
}

QString fieldText(QByteArrayView line, int pos, int len)
{
    return latin1(field(line, pos, len));
}

std::optional<QDate> decodeDate(QByteArrayView f)
{
    const std::optional<int> days = unsignedNumber(f);
    if (!days)
        return std::nullopt;
    // Up to nine digits are accepted here, though the line's fields are five wide.
    return QDate(2002, 12, 31).addDays(*days);
}

std::optional<db::ClockTime> decodeTime(QByteArrayView f)
{
    const std::optional<int> seconds = unsignedNumber(f);
    if (!seconds)
        return std::nullopt;
    return db::ClockTime::fromSeconds(*seconds);
}

QString cardNumber(QByteArrayView line, int p)
{
    // Builds the 13 digits as nn.nn.nnnnnnnn-n. On a short line the separators stay while the
    // parts come out blank or shorter.
    return fieldText(line, p, 2) + u'.' + fieldText(line, p + 2, 2) + u'.' + fieldText(line, p + 4, 8) + u'-'
        + fieldText(line, p + 12, 1);
}

QString application(QByteArrayView line)
{
    const QByteArrayView code = field(line, 51, 4);
    // 0100 followed by 001 becomes application 0499, the passage passageValue charges the line's
    // full fare for.
    if (code == "0100" && field(line, 55, 3) == "001")
        return u"0499"_s;
    return latin1(code);
}

QString stateName(QStringView stateCode)
{
    if (stateCode == u"001")
        return u"Fechado"_s;
    if (stateCode == u"002")
        return u"Liberado"_s;
    if (stateCode == u"003")
        return u"Ocioso"_s;
    if (stateCode == u"004")
        return u"Placa"_s;
    if (stateCode == u"005")
        return u"Comercial"_s;
    // Any other code has no name, so its listing line ends in a blank.
    return {};
}

RecordType recordType(QByteArrayView line)
{
    const QByteArrayView type = field(line, 1, 3);
    if (type == "100")
        return RecordType::Header;
    if (type == "001")
        return RecordType::StateChange;
    if (type == "002")
        return RecordType::Transaction;
    if (type == "004")
        return RecordType::TimeOut;
    if (type == "005")
        return RecordType::Rejected;
    if (type == "010")
        return RecordType::CrewClock;
    if (type == "011")
        return RecordType::Checkpoint;
    if (type == "030")
        return RecordType::Pickup;
    if (type == "032")
        return RecordType::FreePass;
    return RecordType::Other;
}

DecodedLine decodeLine(QByteArrayView rawLine)
{
    // The transaction layout goes by the length without the line end.
    const QByteArrayView line = withoutLineEnd(rawLine);
    DecodedLine decoded;
    decoded.type = recordType(line);
    LineReader r(line);
    switch (decoded.type) {
    case RecordType::Other:
        break;
    case RecordType::Header:
        decoded.record = header(r);
        break;
    case RecordType::StateChange:
        decoded.record = stateChange(r);
        break;
    case RecordType::Transaction:
        decoded.record = transaction(r, line);
        break;
    case RecordType::TimeOut:
        decoded.record = timeOut(r);
        break;
    case RecordType::Rejected:
        decoded.record = rejected(r, line);
        break;
    case RecordType::CrewClock:
        decoded.record = crewClock(r);
        break;
    case RecordType::Checkpoint:
        decoded.record = checkpoint(r);
        break;
    case RecordType::Pickup:
        decoded.record = pickup(r);
        break;
    case RecordType::FreePass:
        decoded.record = FreePassRecord{};
        break;
    }
    // Issues are handed back even when the decoder dropped its record, so add() still reports
    // them.
    decoded.issues = r.issues;
    return decoded;
}

} // namespace garage
