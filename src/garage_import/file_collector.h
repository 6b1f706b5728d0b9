#pragma once

#include "garage_import/garage_file.h"
#include "platform/db/clock_time.h"
#include "platform/db/money.h"
#include "session/date_pattern.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace core { class Feedback; }

namespace garage {

class FareList;

// What a run hands the collector; fixed for the whole run.
struct CollectorSettings {
    enum class Listing { None, States, Applications };

    QString configuredCompany;    // replaces an empty file company at a trip start
    QChar companyMode = u'A';     // 'L': a trip start takes its line's company
    bool fraVt = false;           // P_FRA_VT "S": the second part of a split payment counts too
    bool cardUsesChecked = false; // kind 1: card uses are collected
    Listing listing = Listing::None;
    QString displayDateFormat = QStringLiteral("dd/mm/yyyy");
    const FareList* fares = nullptr;
};

// A trip as the state changes build it.
struct TripSlot {
    QString driver;
    QString conductor;
    int numberInGroup = 1;
    QChar direction = u'I';
    QDate startDate;
    db::ClockTime startTime;
    bool ended = false;
    QDate endDate;
    db::ClockTime endTime;
    QString line;
    QString groupCode;
};

// Passages of one application within one trip slot.
struct ApplicationTally {
    int slot = 0;
    QString application;
    int passages = 0;
    db::Money value;        // four decimals
    int splits = 0;
};

struct PlacaMark {
    bool set = false;
    QDate date;
    db::ClockTime time;
    QString line;
};

struct CardUse {
    QString application;
    QDate date;
    db::ClockTime time;
    QString card;
    QString firstCrew;      // collected, never stored
    QString driver;         // as the transaction records them
    QString conductor;
    QString line;           // current line and direction when read
    QChar direction;
    QString sequence;
    qint64 valueCents = 0;  // the six-digit value field, split parts added

    QString valueField() const;   // six digits, leading zeros
};

// A turnstile time-out or a rejected card; the line and crew are those of
// the current trip slot, blank when it holds no trip.
struct CardEvent {
    QDate date;
    db::ClockTime time;
    QString application;
    QString line;
    QString driver;
    QString conductor;
    QString card;
    QString rejectionCode;  // rejected cards only
};

struct CrewEntry {
    QString code;
    bool clockedIn = false;
    QDate inDate;
    db::ClockTime inTime;
    bool clockedOut = false;
    QDate outDate;
    db::ClockTime outTime;
    QString function;       // "1" driver, "2" conductor, empty until a clock-in
};

// Everything one garage file leaves in memory between reading it and
// writing its rows: trip slots and their application tallies, card uses,
// time-outs, rejected cards, crew, checkpoints, pickups and the reading
// listing. Call reset() before each file; nothing of an earlier file
// survives it.
//
// Transactions read while the current slot holds no trip (before the file's
// first "Comercial", or after a "Placa") are tallied under the current slot
// number as usual; if no trip ever takes that slot, the writer makes a
// placeholder trip of it at the last "Placa" mark or, in a file without a
// "Placa", at the first such transaction's date and time with line "00000".
class FileCollector {
public:
    explicit FileCollector(CollectorSettings settings);

    const CollectorSettings& settings() const { return m_settings; }

    void reset();
    // The header: the file's company (the session's) and its vehicle.
    void startFile(const QString& company, const QString& vehicle);

    // One decoded line after the header. Reports the line's conversion
    // messages (error line, and the log where they go there too), then
    // collects the record. Headers, free passes and unknown types are
    // ignored here.
    void add(const DecodedLine& line, core::Feedback& feedback);

    // State after reading, for the writers.
    const QList<TripSlot>& tripSlots() const { return m_slots; }
    int currentSlot() const { return m_currentSlot; }
    const QString& currentLine() const { return m_currentLine; }
    QChar currentDirection() const { return m_currentDirection; }
    const PlacaMark& lastPlaca() const { return m_placa; }
    // Date and time of the first transaction tallied while its slot held no
    // trip: where a placeholder goes in a file without a "Placa".
    bool hasUnplacedMoment() const { return m_unplacedSet; }
    QDate unplacedDate() const { return m_unplacedDate; }
    db::ClockTime unplacedTime() const { return m_unplacedTime; }
    const QList<ApplicationTally>& tallies() const { return m_tallies; }
    int previousTransactionTime() const { return m_previousTime; }
    db::Money halfFare() const { return m_halfFare; }
    db::Money quarterFare() const { return m_quarterFare; }
    const QString& company() const { return m_company; }
    const QString& vehicle() const { return m_vehicle; }
    const QList<CardUse>& cardUses() const { return m_cardUses; }
    const QList<CardEvent>& timeOuts() const { return m_timeOuts; }
    const QList<CardEvent>& rejected() const { return m_rejected; }
    const QList<CrewEntry>& crew() const { return m_crew; }
    const QList<CheckpointRecord>& checkpoints() const { return m_checkpoints; }
    const QList<PickupRecord>& pickups() const { return m_pickups; }

    // The reading listing's per-record lines, in record order; the collector
    // never logs them. The run logs them under listingHeaders(), the new ones
    // after each add(), so they keep their place among the messages.
    const QStringList& listing() const { return m_listing; }

private:
    void stateChange(const StateChangeRecord& r, core::Feedback& feedback);
    void transaction(const TransactionRecord& r, core::Feedback& feedback);
    void crewClock(const CrewClockRecord& r);
    CardEvent cardEvent(QDate date, db::ClockTime time, const QString& application, const QString& card) const;
    ApplicationTally& tally(const QString& application);
    db::Money passageValue(const TransactionRecord& r);
    QString dateText(QDate date) const;

    CollectorSettings m_settings;
    session::DatePattern m_datePattern;
    QList<TripSlot> m_slots;
    int m_currentSlot = 0;
    QString m_currentLine;
    QChar m_currentDirection;
    PlacaMark m_placa;
    bool m_unplacedSet = false;
    QDate m_unplacedDate;
    db::ClockTime m_unplacedTime;
    QList<ApplicationTally> m_tallies;
    int m_previousTime = 0;
    db::Money m_halfFare;
    db::Money m_quarterFare;
    QString m_company;
    QString m_vehicle;
    QList<CardUse> m_cardUses;
    QList<CardEvent> m_timeOuts;
    QList<CardEvent> m_rejected;
    QList<CrewEntry> m_crew;
    QList<CheckpointRecord> m_checkpoints;
    QList<PickupRecord> m_pickups;
    QStringList m_listing;
};

// What reading one garage file into the collector gave.
struct FileReading {
    bool hasHeader = false;  // the file counts as read
    int records = 0;         // records after the header handed to the collector
    // Set when nothing of the file may be written: it could not be opened,
    // is too large, has a line past the bound or no record at all, or its
    // first line is a record other than a header. Already reported.
    bool refused = false;
};

// A garage file is under 1 MB; anything past these is not one.
inline constexpr qint64 kMaxGarageFileBytes = 256LL * 1024 * 1024;
inline constexpr qsizetype kMaxGarageLineBytes = 64 * 1024;

// Reads the lines of `in` (CR, LF or CRLF ends) into the collector after
// reset(): the first line must be a header or an unknown type; the header
// sets the file's company and vehicle (`nameVehicle` wins when not empty).
// Each record's listing lines go to the log after it; `beforeRecord` runs
// before each record is handed over. `path` names the file in messages.
FileReading readGarageLines(QIODevice& in, const QString& path, const QString& company, const QString& nameVehicle,
                            FileCollector& collector, core::Feedback& feedback,
                            const std::function<void()>& beforeRecord = {});

// Opens the file and reads it as above; a file that cannot be opened, is
// not a regular file or is larger than kMaxGarageFileBytes is refused with a
// message.
FileReading readGarageFile(const QString& path, const QString& company, const QString& nameVehicle,
                           FileCollector& collector, core::Feedback& feedback,
                           const std::function<void()>& beforeRecord = {});

// The two header lines the run logs before a listing; none for None.
QStringList listingHeaders(CollectorSettings::Listing listing);

// "Ler Aplicações": the summary appended to the log after the listing. Each
// application counts its listing lines in order of first appearance, except
// a line whose time equals that of the log line just before it; only lines
// from the fifth on, not starting with "-" and with ":" as 46th character.
QStringList applicationSummary(const QStringList& logLines);

// "Total de Viagens: " and the number of log lines containing "Comercial";
// empty when there is none.
QString tripTotalLine(const QStringList& logLines);

} // namespace garage
