#pragma once

#include "platform/db/clock_time.h"

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The validators' garage files as the import reads them: file names, folder
// dates and one decoded record per line. Pure functions, no I/O.
//
// The files are single-byte text: lines stay bytes, positions are 1-based
// byte positions, and text fields are read as Latin-1.
namespace garage {

// How a garage file's name is read. Positions refer to the normalised name;
// the registry of imported files keeps the name as found on disk.
struct GarageFileName {
    QString onDisk;
    QString normalised;     // "TGS…"/"TGM…" read as "TG…"
    QString vehicle;        // zero-filled to ten; empty when the name has none
    QDate collectionDate;   // after the fifth "_"; invalid when absent

    static GarageFileName parse(const QString& fileName);
};

// The date a folder is named after: the last eight characters of its name as
// yyyymmdd. Only files in such folders are read.
std::optional<QDate> folderDate(const QString& folderPath);

// The line without its "\n" or "\r\n".
QByteArrayView withoutLineEnd(QByteArrayView line);

// The field at 1-based `pos` of `len` bytes; short or empty past the end of
// the line.
QByteArrayView field(QByteArrayView line, int pos, int len);
QString fieldText(QByteArrayView line, int pos, int len);

// Days after 31/12/2002; nullopt when the field is not a number.
std::optional<QDate> decodeDate(QByteArrayView field);
// Seconds after midnight; may run past 24 hours. Nullopt when not a number.
std::optional<db::ClockTime> decodeTime(QByteArrayView field);
// Fields at p, p+2, p+4 and p+12 as "12.34.00012345-7".
QString cardNumber(QByteArrayView line, int p);
// The four digits at 51, except that "0100" with sub-code "001" reads "0499".
QString application(QByteArrayView line);

// "Fechado", "Liberado", "Ocioso", "Placa", "Comercial"; empty for other codes.
QString stateName(QStringView stateCode);

enum class RecordType {
    Other,        // skipped
    Header,       // "100"
    StateChange,  // "001"
    Transaction,  // "002"
    TimeOut,      // "004"
    Rejected,     // "005"
    CrewClock,    // "010"
    Checkpoint,   // "011"
    Pickup,       // "030"
    FreePass,     // "032": recognised, nothing kept
};

RecordType recordType(QByteArrayView line);

struct HeaderRecord {
    QString companyCode;    // 7,3
    QString vehicle;        // 10,10: the validator's ticketing number
    QString vehicleNumber;  // 12,8: the vehicle's last eight characters
};

struct StateChangeRecord {
    QString vehicle;
    QString stateCode;
    QDate date;
    db::ClockTime time;
    QString driver;
    QString conductor;
    QString line;
    QChar direction;        // 'I' for code "000", otherwise 'V'
    QString groupCode;
};

struct TransactionRecord {
    QDate date;
    db::ClockTime time;     // its totalSeconds() is the raw time field
    QString card;
    QString application;    // after the "0499" rule
    QString rawApplication; // the four characters at 51 as written
    QString sequence;       // 58,5
    QString valueField;     // 75,6 as written
    qint64 valueCents = 0;
    QString splitFlag;      // 130,1
    // Status and crew fields lie where the line's length says; a line of any
    // other length has neither and counts as accepted.
    bool knownLength = false;
    QString status;         // "0" accepted, "1" time-out, "2" rejected; empty when unknown length
    QString firstCrew;
    QString driver;
    QString conductor;

    bool isTimeOut() const { return status == u"1"; }
    bool isRejected() const { return status == u"2"; }
    bool countsAsSplit() const { return splitFlag != u"0"; }
};

struct TimeOutRecord {
    QDate date;
    db::ClockTime time;
    QString card;
    QString application;    // always "0100"
};

struct RejectedRecord {
    QDate date;
    db::ClockTime time;
    QString card;
    QString application;
    QString rejectionCode;
};

struct CrewClockRecord {
    QString code;
    QDate date;
    db::ClockTime time;
    QString event;
};

struct CheckpointRecord {
    QString person;         // inspector, dispatcher or traffic assistant
    QDate date;
    db::ClockTime time;
    QString card;
    QString furtherCode;    // not stored
    QString driver;
    QString conductor;
};

struct PickupRecord {
    QString function;
    QString inspector;
    QString vehicle;        // as recorded, not the file's vehicle
    QDate date;
    db::ClockTime time;
    QString operation;
};

struct FreePassRecord {};

using Record = std::variant<std::monostate, HeaderRecord, StateChangeRecord, TransactionRecord,
                            TimeOutRecord, RejectedRecord, CrewClockRecord, CheckpointRecord,
                            PickupRecord, FreePassRecord>;

// A conversion message for the screen's error line; some also go to the log.
struct DecodeIssue {
    QString message;
    bool alsoToLog = false;

    friend bool operator==(const DecodeIssue&, const DecodeIssue&) = default;
};

struct DecodedLine {
    RecordType type = RecordType::Other;  // known even when the record is skipped
    Record record;                        // monostate when skipped
    QList<DecodeIssue> issues;

    bool hasRecord() const { return !std::holds_alternative<std::monostate>(record); }
};

// One line, with or without its line end. A date that is not a number skips
// the record with a message; a time that is not a number is reported and read
// as 00:00:00; a transaction whose value is not a number is skipped silently.
DecodedLine decodeLine(QByteArrayView line);

} // namespace garage
