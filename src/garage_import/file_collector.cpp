/*
 * Collects the decoded records of one garage file into memory, so that writers can turn them into
 * rows afterwards. readGarageFile checks and opens the file, and readGarageLines decodes each line
 * with decodeLine. Each record goes to FileCollector::add, which sends it to a handler by its
 * variant type. "Comercial" state changes open trip slots and "Placa" ones close them.
 * Transactions are tallied per slot and application, using the current slot, line and previous
 * transaction time that earlier records left, so records must arrive in file order.
 * applicationSummary and tripTotalLine later read the log lines back to count applications and
 * trips.
 */
#include "garage_import/file_collector.h"

#include "garage_import/fare_list.h"
#include "garage_import/messages.h"
#include "platform/core/feedback.h"
#include "platform/io/line_reader.h"
#include "session/text_helpers.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace garage {

namespace {

// What the movement tables can hold: a number in group fits PV_SEQ
// NUMBER(3,0), a passage count PR_QTD NUMBER(5,0), a value PR_VLR
// NUMBER(12,2), a card use's value its six-digit field. A record that would
// go past them is reported and left, as a value that cannot be converted.
constexpr int kMaxNumberInGroup = 999;
constexpr int kMaxPassages = 99999;
constexpr db::Money kMaxValue = db::Money::fromInteger(9'999'999'999);
constexpr qint64 kMaxCardCents = 999'999;

// Sends the same text to the error line, the log and the message.
void report(core::Feedback& feedback, const QString& text)
{
    feedback.errorLine(text);
    feedback.log(text);
    feedback.message(text);
}

// Callers pass the totals as they would be after the passage is added, not the current ones.
bool fits(int passages, db::Money value)
{
    return passages <= kMaxPassages && value <= kMaxValue;
}

} // namespace

QString CardUse::valueField() const
{
    // rightJustified does not cut a longer number, but a field value or a merged sum never goes
    // past kMaxCardCents, so the result is six digits.
    return QString::number(valueCents).rightJustified(6, u'0');
}

// m_settings is declared before m_datePattern, so it is already filled when the pattern reads it.
// The moved-from argument must not be used here.
FileCollector::FileCollector(CollectorSettings settings)
    : m_settings(std::move(settings)), m_datePattern(m_settings.displayDateFormat)
{
    // reset() also sets the "00000" line and '0' direction that hold until the first trip starts.
    reset();
}

void FileCollector::reset()
{
    m_slots.clear();
    m_currentSlot = 0;
    m_currentLine = u"00000"_s;
    m_currentDirection = u'0';
    m_placa = {};
    m_unplacedSet = false;
    m_unplacedDate = {};
    m_unplacedTime = {};
    m_tallies.clear();
    m_previousTime = 0;
    m_halfFare = {};
    m_quarterFare = {};
    m_company.clear();
    m_vehicle.clear();
    m_cardUses.clear();
    m_timeOuts.clear();
    m_rejected.clear();
    m_crew.clear();
    m_checkpoints.clear();
    m_pickups.clear();
    m_listing.clear();
}

void FileCollector::startFile(const QString& company, const QString& vehicle)
{
    m_company = company;
    m_vehicle = vehicle;
}

void FileCollector::add(const DecodedLine& line, core::Feedback& feedback)
{
    for (const DecodeIssue& issue : line.issues) {
        feedback.errorLine(issue.message);
        if (issue.alsoToLog)
            feedback.log(issue.message);
    }
    if (const auto* r = std::get_if<StateChangeRecord>(&line.record)) {
        stateChange(*r, feedback);
    } else if (const auto* r = std::get_if<TransactionRecord>(&line.record)) {
        transaction(*r, feedback);
    } else if (const auto* r = std::get_if<TimeOutRecord>(&line.record)) {
        m_timeOuts.append(cardEvent(r->date, r->time, r->application, r->card));
    } else if (const auto* r = std::get_if<RejectedRecord>(&line.record)) {
        CardEvent e = cardEvent(r->date, r->time, r->application, r->card);
        e.rejectionCode = r->rejectionCode;
        m_rejected.append(e);
    } else if (const auto* r = std::get_if<CrewClockRecord>(&line.record)) {
        crewClock(*r);
    } else if (const auto* r = std::get_if<CheckpointRecord>(&line.record)) {
        m_checkpoints.append(*r);
    } else if (const auto* r = std::get_if<PickupRecord>(&line.record)) {
        m_pickups.append(*r);
    }
}

QString FileCollector::dateText(QDate date) const
{
    return m_datePattern.format(date);
}

// Every state goes into the States listing, including the three idle ones, which then return
// without touching the current slot.
void FileCollector::stateChange(const StateChangeRecord& r, core::Feedback& feedback)
{
    if (m_settings.listing == CollectorSettings::Listing::States)
        m_listing.append(dateText(r.date) + u' ' + r.time.text() + u' ' + r.vehicle + u' ' + stateName(r.stateCode));

    if (r.stateCode == u"001" || r.stateCode == u"002" || r.stateCode == u"003")
        return;
    // Any other code clears the current slot first. A code outside 004 and 005 leaves slot 0
    // current. A 004 with no slots yet also leaves it at 0, which equals the empty list's size, so
    // that slot holds no trip.
    m_currentSlot = 0;

    if (r.stateCode == u"004") {
        m_placa = {true, r.date, r.time, r.line};
        if (!m_slots.isEmpty()) {
            // The slot one past the last trip holds no trip yet. The next "Comercial" is appended
            // at that same index, so transactions tallied after the "Placa" join it. With three
            // slots, a "Placa" makes slot 3 current and the next trip becomes slot 3.
            m_currentSlot = int(m_slots.size());
            TripSlot& latest = m_slots.last();
            // Only the first "Placa" after a trip sets its end; later ones move m_placa but keep
            // that end time.
            if (!latest.ended) {
                latest.ended = true;
                latest.endDate = r.date;
                latest.endTime = r.time;
            }
        }
        return;
    }
    if (r.stateCode != u"005")
        return;

    TripSlot slot;
    if (!m_slots.isEmpty()) {
        const TripSlot& previous = m_slots.last();
        // The number in group counts on only while driver, conductor and group stay the same. A
        // previous 2 gives 3; any change of crew or group restarts at the default 1.
        if (previous.driver == r.driver && previous.conductor == r.conductor && previous.groupCode == r.groupCode) {
            if (previous.numberInGroup >= kMaxNumberInGroup) {
                report(feedback, msg::tripNumber.toString());
                // At 999 the state change is reported and collected no further: no slot is added
                // and the current line stays as it was.
                return;
            }
            slot.numberInGroup = previous.numberInGroup + 1;
        }
    }
    slot.driver = r.driver;
    slot.conductor = r.conductor;
    slot.groupCode = r.groupCode;
    slot.direction = r.direction;
    slot.startDate = r.date;
    slot.startTime = r.time;
    slot.line = r.line;
    m_currentSlot = int(m_slots.size());
    m_slots.append(slot);
    m_currentLine = r.line;
    m_currentDirection = r.direction;

    // When the line is not in the fare list, the company of the previous trip or of the header
    // stays.
    if (m_settings.companyMode == u'L' && m_settings.fares) {
        if (const FareEntry* fare = m_settings.fares->find(r.line))
            m_company = fare->company;
    }
    if (m_company.trimmed().isEmpty())
        m_company = m_settings.configuredCompany;
}

CardEvent FileCollector::cardEvent(QDate date, db::ClockTime time, const QString& application,
                                   const QString& card) const
{
    // Fields in declaration order: the line, driver and conductor start empty and are filled only
    // from a slot that holds a trip.
    CardEvent e{date, time, application, {}, {}, {}, card, {}};
    if (m_currentSlot < m_slots.size()) {
        const TripSlot& slot = m_slots.at(m_currentSlot);
        e.line = slot.line;
        e.driver = slot.driver;
        e.conductor = slot.conductor;
    }
    return e;
}

// Looks up by slot and application together, so one application gets a tally per trip slot. The
// returned reference is only good until the next append to m_tallies.
ApplicationTally& FileCollector::tally(const QString& application)
{
    for (ApplicationTally& t : m_tallies) {
        if (t.slot == m_currentSlot && t.application == application)
            return t;
    }
    m_tallies.append({m_currentSlot, application, 0, {}, 0});
    return m_tallies.last();
}

db::Money FileCollector::passageValue(const TransactionRecord& r)
{
    // The field is compared as text: a short field such as "000" is not "000000", so it takes this
    // branch and yields a zero value. Four-digit codes compare as text the same way as numbers.
    if (r.valueField != u"000000") {
        // Applications from 0600 on are passages that carry no money.
        return r.application < u"0600" ? db::Money::fromCents(r.valueCents) : db::Money();
    }
    // With a zero value field, only the half and quarter fare applications and the 0499 card
    // passage take a value, from the current line's fare. Every other application is worth zero.
    const bool half = r.application == u"0592";
    const bool quarter = r.application == u"0594";
    if (!half && !quarter && r.application != u"0499")
        return {};
    const FareEntry* entry = m_settings.fares ? m_settings.fares->find(m_currentLine) : nullptr;
    if (!entry || entry->fare <= db::Money())
        return {};
    if (half) {
        // The full-precision share is kept for the writers, and the passage gets it cut down to
        // cents. A 4.45 fare gives 2.225, booked as 2.22; a quarter gives 1.1125, booked as 1.11.
        m_halfFare = entry->fare.scaled(1, 2);
        return m_halfFare.rounded(2, db::Rounding::Truncate);
    }
    if (quarter) {
        m_quarterFare = entry->fare.scaled(1, 4);
        return m_quarterFare.rounded(2, db::Rounding::Truncate);
    }
    return entry->fare;
}

void FileCollector::transaction(const TransactionRecord& r, core::Feedback& feedback)
{
    // Only transactions whose length matches a known layout are listed, since the others carry no
    // status field.
    if (m_settings.listing == CollectorSettings::Listing::Applications && r.knownLength) {
        const QStringView mark = r.isRejected() ? msg::rejectedMark
                                 : r.isTimeOut() ? msg::timeOutMark
                                                 : msg::acceptedMark;
        m_listing.append(r.application + u' ' + session::text::numberText(6, 2, double(r.valueCents) / 100.0)
                         + u' ' + r.card + u' ' + dateText(r.date) + u' ' + r.time.text() + u' ' + r.splitFlag
                         + u' ' + m_currentLine + mark.toString());
    }

    if (r.isRejected())
        return;
    if (r.isTimeOut()) {
        // The raw field is checked because application() turns 0100 into 0499 when 001 follows. A
        // raw 0100 time-out is neither recorded nor tallied.
        if (r.rawApplication == u"0100")
            return;
        m_timeOuts.append(cardEvent(r.date, r.time, r.application, r.card));
    }

    // Only the first such transaction of the file is kept.
    if (m_currentSlot >= m_slots.size() && !m_unplacedSet) {
        m_unplacedSet = true;
        m_unplacedDate = r.date;
        m_unplacedTime = r.time;
    }
    // The tally is taken before passageValue, which only touches the fare fields, so the reference
    // stays valid.
    ApplicationTally& t = tally(r.application);
    const db::Money value = passageValue(r);
    // A card passage is always a passage of its own.
    const int gap = r.application == u"0100" ? 10 : r.time.totalSeconds() - m_previousTime;

    // Two seconds or more apart, in either direction, makes a new passage. With a previous time of
    // 36000, a transaction at 36001 is a second part and one at 36002 is new. m_previousTime
    // starts at 0, so a first transaction at second 0 or 1 counts as a second part.
    if (gap >= 2 || gap <= -2) {
        if (!fits(t.passages + 1, t.value + value)) {
            report(feedback, msg::newPassage.toString());
            // A dropped passage also leaves m_previousTime unchanged, so the next transaction is
            // timed against the one before it.
            return;
        }
        t.passages += 1;
        t.value += value;
        // Card uses come only from known layouts, because the crew fields exist only there.
        if (m_settings.cardUsesChecked && r.knownLength) {
            m_cardUses.append({r.application, r.date, r.time, r.card, r.firstCrew, r.driver, r.conductor,
                               m_currentLine, m_currentDirection, r.sequence, r.valueCents});
        }
    } else {
        // The second part of one passage charged in two transactions.
        const bool mergeCardUse = m_settings.cardUsesChecked && !m_cardUses.isEmpty();
        const int passages = t.passages + 1;
        // The second part adds the tally's average value per passage. With 3 passages worth 12.00,
        // passages becomes 4 and the share 3.00, giving 15.00. A fresh tally adds zero.
        const db::Money share = t.value.scaled(1, passages);
        if (m_settings.fraVt && !fits(passages, t.value + share)) {
            report(feedback, msg::splitPayment.toString());
            return;
        }
        // The value is merged into the last card use collected, whichever slot or application it
        // came from. The message ends with that card use's index.
        if (mergeCardUse && m_cardUses.last().valueCents + r.valueCents > kMaxCardCents) {
            report(feedback, msg::cardUseMerge.toString() + QString::number(m_cardUses.size() - 1));
            return;
        }
        // Without the fraVt setting the second part changes no tally; only the card use merge
        // still happens.
        if (m_settings.fraVt) {
            t.passages = passages;
            t.value += share;
            if (r.countsAsSplit())
                t.splits += 1;
        }
        if (mergeCardUse)
            m_cardUses.last().valueCents += r.valueCents;
    }
    // Reached on both branches, so a run of second parts each times against the one just before
    // it.
    m_previousTime = r.time.totalSeconds();
}

// One entry per crew code, in order of first appearance. A later clock-in or clock-out overwrites
// the earlier date and time. The function comes from the first clock-in only: 002 gives conductor,
// 001 and 003 give driver. Other event codes create the entry and set nothing.
void FileCollector::crewClock(const CrewClockRecord& r)
{
    CrewEntry* entry = nullptr;
    for (CrewEntry& e : m_crew) {
        if (e.code == r.code) {
            entry = &e;
            break;
        }
    }
    if (!entry) {
        m_crew.append(CrewEntry{});
        entry = &m_crew.last();
        entry->code = r.code;
    }
    if (r.event == u"001" || r.event == u"002" || r.event == u"003") {
        entry->clockedIn = true;
        entry->inDate = r.date;
        entry->inTime = r.time;
        if (entry->function.isEmpty())
            entry->function = r.event == u"002" ? u"2"_s : u"1"_s;
    } else if (r.event == u"004" || r.event == u"005" || r.event == u"006") {
        entry->clockedOut = true;
        entry->outDate = r.date;
        entry->outTime = r.time;
    }
}

namespace {

// A file left unread as a whole: the log says why, and the error line too
// unless the reason is the long-standing log-only one.
FileReading refused(core::Feedback& feedback, const QString& text, bool onErrorLine = true)
{
    // A fresh FileReading goes back, with records zero and no header, whatever had been read
    // before.
    if (onErrorLine)
        feedback.errorLine(text);
    feedback.log(text);
    FileReading reading;
    reading.refused = true;
    return reading;
}

} // namespace

FileReading readGarageLines(QIODevice& in, const QString& path, const QString& company, const QString& nameVehicle,
                            FileCollector& collector, core::Feedback& feedback,
                            const std::function<void()>& beforeRecord)
{
    FileReading reading;
    // Until a header says otherwise the file is the session company's and
    // the name's vehicle: a file that starts with an unknown line is read
    // without a header, and nothing of an earlier file may stand in.
    collector.startFile(company, nameVehicle);
    // The reader enforces both the per-line and the per-file byte bounds.
    io::LineReader lines(in, {kMaxGarageLineBytes, kMaxGarageFileBytes});
    // Counts the listing lines already logged; the collector keeps the whole file's listing, so
    // each pass logs only the lines added since.
    qsizetype listed = 0;
    bool anyLine = false;
    while (lines.next()) {
        const DecodedLine line = decodeLine(lines.line());
        // Only the first line of any type is checked. A first record line that is neither a header
        // nor unknown refuses the file in the log only.
        if (!anyLine) {
            anyLine = true;
            if (line.type != RecordType::Other && line.type != RecordType::Header)
                return refused(feedback, msg::fileNotRead.toString() + path, false);
        }
        // Unknown lines are skipped anywhere in the file, without a message.
        if (line.type == RecordType::Other)
            continue;
        if (const auto* h = std::get_if<HeaderRecord>(&line.record)) {
            reading.hasHeader = true;
            // The session company always stands; the header only supplies the vehicle when the
            // name gave none.
            collector.startFile(company, nameVehicle.isEmpty() ? h->vehicle : nameVehicle);
            continue;
        }
        if (beforeRecord)
            beforeRecord();
        ++reading.records;
        collector.add(line, feedback);
        const QStringList& listing = collector.listing();
        for (; listed < listing.size(); ++listed)
            feedback.log(listing.at(listed));
    }
    // A line or file bound hit partway refuses the file even though the collector already holds
    // the earlier records.
    if (lines.error() != io::LineReader::Error::None)
        return refused(feedback, msg::fileRefused.toString() + path + u": "_s + lines.errorText());
    if (!anyLine)
        return refused(feedback, msg::fileNotRead.toString() + path, false);
    // A header with nothing after it is refused, but still reports that it had a header.
    if (reading.records == 0) {
        FileReading none = refused(feedback, msg::noRecords.toString() + path);
        none.hasHeader = reading.hasHeader;
        return none;
    }
    return reading;
}

FileReading readGarageFile(const QString& path, const QString& company, const QString& nameVehicle,
                           FileCollector& collector, core::Feedback& feedback,
                           const std::function<void()>& beforeRecord)
{
    // A device or a pipe under a garage file's name would never end.
    const QFileInfo info(path);
    QFile in(path);
    // Checked before opening, so a device or pipe is never opened. This refusal goes to the
    // message only, not to the log.
    if (!info.isFile() || !in.open(QIODevice::ReadOnly)) {
        feedback.message(msg::readFile.toString() + path);
        FileReading reading;
        reading.refused = true;
        return reading;
    }
    // The size is checked up front; the line reader's own bound still covers what a read then
    // finds.
    if (in.size() > kMaxGarageFileBytes) {
        return refused(feedback,
                       msg::fileRefused.toString() + path + u": "_s + io::LineReader::tooLargeText(kMaxGarageFileBytes));
    }
    return readGarageLines(in, path, company, nameVehicle, collector, feedback, beforeRecord);
}

QStringList listingHeaders(CollectorSettings::Listing listing)
{
    switch (listing) {
    case CollectorSettings::Listing::States:
        return {msg::statesHeader.toString(), msg::statesRule.toString()};
    case CollectorSettings::Listing::Applications:
        return {msg::applicationsHeader.toString(), msg::applicationsRule.toString()};
    case CollectorSettings::Listing::None:
        break;
    }
    return {};
}

QStringList applicationSummary(const QStringList& logLines)
{
    struct Count {
        QString application;
        int count;
    };
    QList<Count> counts;
    // The path, a blank line and the two headers come first.
    for (qsizetype i = 4; i < logLines.size(); ++i) {
        const QString& line = logLines.at(i);
        if (line.startsWith(u'-') || line.size() < 46 || line.at(45) != u':')
            continue;
        const QString application = line.left(4);
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const Count& c) { return c.application == application; });
        // The first line of an application always counts one. Later lines are skipped when
        // characters 41 to 48 equal those of the line just above, whatever that line is.
        if (it == counts.end()) {
            counts.append(Count{application, 1});
        } else if (line.mid(40, 8) != logLines.at(i - 1).mid(40, 8)) {
            // Two lines of one second are the two parts of one passage.
            it->count += 1;
        }
    }
    QStringList out{msg::summaryRule.toString()};
    int total = 0;
    for (const Count& c : counts) {
        out.append(c.application + u"   "_s + session::text::zeroFill(QString::number(c.count), 3));
        total += c.count;
    }
    out.append(msg::summaryTotal.toString() + QString::number(total));
    return out;
}

QString tripTotalLine(const QStringList& logLines)
{
    int trips = 0;
    for (const QString& line : logLines) {
        // Any log line containing the word counts. The count matches trips only when the States
        // listing logged one line per state change.
        if (line.contains(u"Comercial"))
            ++trips;
    }
    return trips > 0 ? msg::tripTotal.toString() + QString::number(trips) : QString();
}

} // namespace garage
