/*
 * Loads, splits, deletes and rewrites ticketing trip guides. A guide is the set of trip rows and
 * revenue rows that share company, vehicle, date and hour, stored in one of two trip tables and
 * one of two revenue tables. TicketGuides lists guides, loads one with its revenue and PROTIMEO
 * time-outs, divides one at a trip and deletes one; reads use its own connection and writes use
 * the writer passed in. GuidePanel keeps a loaded guide as editable text rows, validates each
 * typed cell, can recount passengers from PROUTILI uses, and on confirm logs the change to
 * PROALTERA and replaces the guide's rows under the new key in one transaction.
 */
#include "guides/ticket_guides.h"

#include "guides/messages.h"
#include "platform/db/clock_time.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "reports/query_filter.h"
#include "session/session.h"
#include "session/text_helpers.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace guides {
namespace {

// Key clauses used by every statement that touches a single guide; both use the same four
// placeholder names, so bindKey serves either table.
const QString kKeyTrips = u"PV_EMP = :emp AND PV_CAR = :car AND PV_DAT = :dat AND PV_HOR = :hor"_s;
const QString kKeyRevenue = u"PR_EMP = :emp AND PR_CAR = :car AND PR_DAT = :dat AND PR_HOR = :hor"_s;

// Binds the four key fields; the statement must contain all four placeholders.
void bindKey(db::Query& q, const GuideKey& key)
{
    q.bind(u":emp"_s, key.company).bind(u":car"_s, key.vehicle).bind(u":dat"_s, key.date).bind(u":hor"_s, key.hour);
}

// Day-first text used for the communication line and the panel's date; newKey parses this same
// pattern back.
QString dateText(const QDate& date)
{
    return date.toString(u"dd/MM/yyyy"_s);
}

// Returns false for an empty string, so a blank cell fails any check that requires digits; only
// ASCII 0 to 9 count.
bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "7:5:3" -> "07:05:03"; nullopt when it is not a time of day.
std::optional<QString> normalisedTime(const QString& text)
{
    // Exactly three colon-separated parts are required. A part may be empty and then reads as 0,
    // so "7::" becomes "07:00:00".
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        const QString p = parts[i].trimmed();
        // Rejects any part longer than two characters or containing a non-digit; an empty part
        // passes.
        if (p.size() > 2 || (!p.isEmpty() && !allDigits(p)))
            return std::nullopt;
        values[i] = p.toInt();
    }
    // Range check per field: "24:00:00" and "12:60:00" are both rejected.
    if (values[0] > 23 || values[1] > 59 || values[2] > 59)
        return std::nullopt;
    return u"%1:%2:%3"_s.arg(values[0], 2, 10, QChar(u'0')).arg(values[1], 2, 10, QChar(u'0')).arg(values[2], 2, 10,
                                                                                                    QChar(u'0'));
}

// A count typed in a three-digit cell; nullopt when it is not one.
std::optional<qint64> smallCount(const QString& text)
{
    // Accepts 0 to 999 only; blank text fails because allDigits rejects the empty string.
    const QString t = text.trimmed();
    if (t.size() > 3 || !allDigits(t))
        return std::nullopt;
    return t.toLongLong();
}

qint64 countOf(const QString& cell)
{
    // A blank or non-numeric cell counts as 0, because toLongLong returns 0 when it fails.
    return cell.trimmed().toLongLong();
}

// The moment a second after a trip's arrival.
std::pair<QDate, QString> secondAfter(const QDate& date, const QString& hour)
{
    // An unparseable hour gives second 0, midnight of the same date. The loop carries into the
    // next day: "23:59:59" becomes 86400 seconds, which turns into second 0 of the following date.
    const auto clock = db::ClockTime::parse(hour);
    int seconds = clock ? clock->totalSeconds() + 1 : 0;
    QDate day = date;
    while (seconds >= 86400) {
        seconds -= 86400;
        day = day.addDays(1);
    }
    return {day, db::ClockTime::fromSeconds(seconds).text()};
}

} // namespace

// ---- line lists and parameters ----

ConsoleLines ConsoleLines::read(db::Database& database)
{
    // Builds two sets of entries. m_entries holds "code label" for lookups. m_filterEntries and
    // m_filterCodes stay index-aligned, starting with the all-lines entry paired with an empty
    // code.
    ConsoleLines lines;
    lines.m_filterEntries << msg::allLines.toString();
    lines.m_filterCodes << QString();
    auto q = database.prepare(u"SELECT L_CODM, L_DESC1, L_DESC2 FROM LINHAS ORDER BY L_CODM"_s);
    q.exec();
    // The filter entry is the label cut or padded to five characters, a space, L_DESC1 cut or
    // padded to 70, a space, and then the code. That puts 77 characters before the code.
    while (q.next()) {
        const QString code = session::text::zeroFill(QString::number(q.integer(u"L_CODM"_s)), 5);
        const QString label = q.text(u"L_DESC2"_s);
        // labelOf and codeOf read the code as the first five characters and the label as the five
        // characters after the space, so the code must fill exactly five.
        lines.m_entries << code + u' ' + label;
        // The code sits in characters 78-82, where the console reads it back.
        lines.m_filterEntries << label.left(5).leftJustified(5) + u' ' + q.text(u"L_DESC1"_s).leftJustified(70, u' ', true)
                                     + u' ' + code;
        lines.m_filterCodes << code;
    }
    return lines;
}

// Linear scan over m_entries. The label returned is at most five characters, so a longer L_DESC2
// comes back cut. An unknown code is returned as passed in, without trimming.
QString ConsoleLines::labelOf(const QString& code) const
{
    const QString wanted = code.trimmed();
    for (const QString& entry : m_entries)
        if (entry.left(5) == wanted)
            return entry.mid(6, 5).trimmed();
    return code;
}

// Reverse of labelOf. A blank label gives nullopt, and if two lines share the same five-character
// label, the first one in code order wins.
std::optional<QString> ConsoleLines::codeOf(const QString& label) const
{
    const QString wanted = label.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const QString& entry : m_entries)
        if (entry.mid(6, 5).trimmed() == wanted)
            return entry.left(5);
    return std::nullopt;
}

// Reads only the parameter row for company "001"; when that row is missing, the struct's defaults
// are kept.
ConsoleParameters ConsoleParameters::read(db::Database& database)
{
    ConsoleParameters p;
    auto q = database.prepare(u"SELECT P_GPS_EMP, P_ALT_GUIA FROM PROPARAM WHERE P_EMP = :emp"_s);
    q.bind(u":emp"_s, u"001"_s).exec();
    if (q.next()) {
        p.gpsService = int(q.integer(u"P_GPS_EMP"_s));
        // Edits are allowed only when the trimmed value is exactly "S".
        p.editsAllowed = q.text(u"P_ALT_GUIA"_s).trimmed() == u"S";
    }
    return p;
}

QString GuideDetails::communication() const
{
    // A guide without trips shows only the prefix.
    return msg::communication.toString() + (trips.empty() ? QString() : dateText(trips.front().log));
}

// A stored row whose quantity is unchanged keeps its stored value, even for a free pass. Otherwise
// a free pass is worth zero, and any other application is priced by unit times quantity, rounded
// to 2 places. The unit is derived from the stored row when that gives a non-zero amount, else it
// is the line fare. With no stored row, fare 4.40 and quantity 3 give 13.20.
db::Money revenueValue(const Revenue* stored, qint64 quantity, db::Money fare, bool freePass)
{
    if (stored && stored->quantity == quantity)
        return stored->value;
    if (freePass)
        return {};
    db::Money unit = fare;
    if (stored && stored->quantity != 0) {
        const db::Money own = stored->value.scaled(1, stored->quantity, 4);
        if (!own.isZero())
            unit = own;
    }
    return (unit * quantity).rounded(2);
}

// Returns empty if either time fails to parse. An arrival that sorts before the departure is on
// the next day: 23:30:00 to 00:15:00 gives -83700 + 86400 = 2700 seconds, that is 00:45:00. The
// plain string comparison works because normalisedTime pads every field to two digits.
QString tripDuration(const QString& departure, const QString& arrival)
{
    const auto a = db::ClockTime::parse(departure);
    const auto b = db::ClockTime::parse(arrival);
    if (!a || !b)
        return {};
    int seconds = *b - *a;
    if (departure > arrival)
        seconds += 86400;
    return db::ClockTime::fromSeconds(seconds).text();
}

// n is the 1-based trip that starts the second guide: n = 4 and last = 9 ask for trips 1 to 3 and
// 4 to 9.
QString divideQuestion(int n, int last)
{
    return QStringList{msg::divideQuestion.toString(), msg::dividePart1.toString() + QString::number(n - 1),
                       msg::dividePart2.toString() + QString::number(n) + msg::divideUntil.toString()
                           + QString::number(last)}
        .join(u'\n');
}

// ---- reading and rewriting guides ----

TicketGuides::TicketGuides(db::Database& database, QString tripTable, QString revenueTable)
    : m_db(database), m_trips(std::move(tripTable)), m_revenue(std::move(revenueTable))
{
    // Table names come from the session's fixed set only.
    if (m_trips != QString::fromUtf16(session::Session::GpsTrips))
        m_trips = QString::fromUtf16(session::Session::PlainTrips);
    // Any other revenue name falls back to the plain table, so the table names spliced into SQL in
    // this file are always one of the session's constants.
    if (m_revenue != QString::fromUtf16(session::Session::GpsRevenue))
        m_revenue = QString::fromUtf16(session::Session::PlainRevenue);
}

// confirm uses this to store a zero trip fare for GPS trips.
bool TicketGuides::isGpsTable() const
{
    return m_trips == QString::fromUtf16(session::Session::GpsTrips);
}

// Returns one summary per key, with its trip count. Each optional bound is added to the SQL and
// bound only when it is non-empty, so the two checks must stay paired.
std::vector<GuideSummary> TicketGuides::list(const GuideFilter& filter)
{
    QString sql = u"SELECT PV_EMP, PV_CAR, PV_DAT, PV_HOR, COUNT(*) AS VIAG FROM "_s + m_trips
                  + u" WHERE PV_EMP = :emp AND PV_DAT >= :d1 AND PV_DAT <= :d2"_s;
    const QString car1 = reports::rangeBound(reports::RangeKind::Vehicle, filter.car1);
    const QString car2 = reports::rangeBound(reports::RangeKind::Vehicle, filter.car2);
    if (!car1.isEmpty())
        sql += u" AND PV_CAR >= :c1"_s;
    if (!car2.isEmpty())
        sql += u" AND PV_CAR <= :c2"_s;
    if (!filter.line.isEmpty())
        sql += u" AND PV_LIN = :lin"_s;
    sql += u" GROUP BY PV_EMP, PV_CAR, PV_DAT, PV_HOR ORDER BY PV_EMP, PV_CAR, PV_DAT, PV_HOR"_s;
    auto q = m_db.prepare(sql);
    q.bind(u":emp"_s, filter.company).bind(u":d1"_s, filter.from).bind(u":d2"_s, filter.to);
    if (!car1.isEmpty())
        q.bind(u":c1"_s, car1);
    if (!car2.isEmpty())
        q.bind(u":c2"_s, car2);
    if (!filter.line.isEmpty())
        q.bind(u":lin"_s, filter.line);
    q.exec();
    std::vector<GuideSummary> rows;
    while (q.next())
        rows.push_back({{q.text(u"PV_EMP"_s), q.text(u"PV_CAR"_s), q.date(u"PV_DAT"_s), q.text(u"PV_HOR"_s)},
                        int(q.integer(u"VIAG"_s))});
    return rows;
}

// Three reads: the trips in PV_SEQ order, the revenue with running totals, and the PROTIMEO
// time-outs. Returns nullopt when the key has no trips, so a guide with only revenue rows cannot
// be loaded.
std::optional<GuideDetails> TicketGuides::details(const GuideKey& key)
{
    GuideDetails d;
    d.key = key;
    {
        auto q = m_db.prepare(u"SELECT "_s + reports::tripRecordColumns() + u" FROM "_s + m_trips + u" WHERE "_s
                              + kKeyTrips + u" ORDER BY PV_SEQ"_s);
        bindKey(q, key);
        q.exec();
        while (q.next())
            d.trips.push_back(reports::readTripRecord(q));
    }
    if (d.trips.empty())
        return std::nullopt;
    {
        // Rows of an application missing from the register are shown too:
        // confirming rewrites them, so they must not be hidden.
        auto q = m_db.prepare(u"SELECT PR_APL, A_DESC, PR_QTD, PR_VLR FROM "_s + m_revenue
                              + u" LEFT JOIN APLICACOES ON A_COD = PR_APL WHERE "_s + kKeyRevenue
                              + u" ORDER BY PR_APL"_s);
        bindKey(q, key);
        q.exec();
        while (q.next()) {
            Revenue r{int(q.integer(u"PR_APL"_s)), q.text(u"A_DESC"_s), q.integer(u"PR_QTD"_s), q.money(u"PR_VLR"_s)};
            d.totalQuantity += r.quantity;
            d.totalValue += r.value;
            d.revenue.push_back(r);
        }
    }
    {
        // Date and time are compared apart, as the console always has.
        const Trip& first = d.trips.front();
        // The time-out window runs from the first trip's departure to the last trip's arrival.
        const Trip& last = d.trips.back();
        auto q = m_db.prepare(u"SELECT T_DAT, T_HOR, A_COD, A_DESC, T_CARTAO, T_SWI, T_CAR FROM PROTIMEO "
                              u"JOIN APLICACOES ON A_COD = T_APL WHERE T_EMP = :emp AND T_CAR = :car "
                              u"AND T_DAT >= :d1 AND T_DAT <= :d2 AND T_HOR >= :h1 AND T_HOR <= :h2 "
                              u"ORDER BY T_DAT, T_HOR, T_CAR"_s);
        q.bind(u":emp"_s, key.company)
            .bind(u":car"_s, key.vehicle)
            .bind(u":d1"_s, first.date1)
            .bind(u":d2"_s, last.date2)
            .bind(u":h1"_s, first.hour1)
            .bind(u":h2"_s, last.hour2)
            .exec();
        while (q.next())
            d.timeOuts.push_back({q.date(u"T_DAT"_s), q.text(u"T_HOR"_s), int(q.integer(u"A_COD"_s)),
                                  q.text(u"A_DESC"_s), q.text(u"T_CARTAO"_s), q.text(u"T_SWI"_s)});
    }
    return d;
}

// Returns zero when the code is not numeric or the line does not exist; the fare is kept to 4
// decimals.
db::Money TicketGuides::fareOf(const QString& lineCode)
{
    bool ok = false;
    const int code = lineCode.trimmed().toInt(&ok);
    if (!ok)
        return {};
    auto q = m_db.prepare(u"SELECT L_TARIFA FROM LINHAS WHERE L_CODM = :cod"_s);
    q.bind(u":cod"_s, code).exec();
    return q.next() ? q.money(u"L_TARIFA"_s).rounded(4) : db::Money();
}

// The query filters by whole days only. The loop then drops uses before fromHour on the first day
// and after toHour on the last day; both checks apply when the two dates are equal. byApplication
// counts every use, while registered and free count only applications found in APLICACOES.
UseCount TicketGuides::countUses(const QString& company, const QString& vehicle, const QDate& fromDate,
                                 const QString& fromHour, const QDate& toDate, const QString& toHour)
{
    UseCount count;
    auto q = m_db.prepare(u"SELECT PU_DAT, PU_HOR, PU_APL, A_COD, A_GRAT FROM PROUTILI "
                          u"LEFT JOIN APLICACOES ON A_COD = PU_APL WHERE PU_EMP = :emp AND PU_VEI = :vei "
                          u"AND PU_DAT >= :d1 AND PU_DAT <= :d2"_s);
    q.bind(u":emp"_s, company).bind(u":vei"_s, vehicle).bind(u":d1"_s, fromDate).bind(u":d2"_s, toDate).exec();
    while (q.next()) {
        const QDate day = q.date(u"PU_DAT"_s);
        const QString hour = q.text(u"PU_HOR"_s);
        if (day == fromDate && hour < fromHour)
            continue;
        if (day == toDate && hour > toHour)
            continue;
        count.byApplication[int(q.integer(u"PU_APL"_s))] += 1;
        if (!q.isNull(u"A_COD"_s)) {
            ++count.registered;
            if (q.text(u"A_GRAT"_s).trimmed() == u"S")
                ++count.free;
        }
    }
    return count;
}

// n is the 1-based trip that starts the second guide. The guide is reread through a TicketGuides
// on the writer, so the read happens inside the transaction. The call rolls back and returns false
// for a missing guide, a single trip, n of 1 or less, or n past the last trip.
bool TicketGuides::divide(db::Database& writer, const GuideKey& key, int n)
{
    TicketGuides w(writer, m_trips, m_revenue);
    db::Transaction tx(writer);
    const auto d = w.details(key);
    if (!d || n <= 1 || d->trips.size() <= 1 || n > int(d->trips.size())) {
        tx.rollback();
        return false;
    }
    const Trip& first = d->trips.front();
    // With 5 trips and n = 3, trips[1] ends the first guide. Trips 3 to 5 move to a key made from
    // trip 2's arrival date and hour, renumbered 1 to 3.
    const Trip& endOfFirst = d->trips[n - 2];
    const Trip& last = d->trips.back();
    const GuideKey second{key.company, key.vehicle, endOfFirst.date2, endOfFirst.hour2};

    auto move = writer.prepare(u"UPDATE "_s + m_trips + u" SET PV_DAT = :ndat, PV_HOR = :nhor, PV_SEQ = :nseq WHERE "_s
                               + kKeyTrips + u" AND PV_SEQ = :seq"_s);
    // Each row is matched by the old key and its old sequence number, then given the new key and
    // sequence number.
    for (int i = n - 1, seq = 1; i < int(d->trips.size()); ++i, ++seq) {
        bindKey(move, key);
        move.bind(u":ndat"_s, second.date).bind(u":nhor"_s, second.hour).bind(u":nseq"_s, seq);
        move.bind(u":seq"_s, d->trips[i].seq).exec();
    }

    // The second part starts a second after the first ends, so no use counts twice.
    const UseCount part1 = w.countUses(key.company, key.vehicle, first.date1, first.hour1, endOfFirst.date2,
                                       endOfFirst.hour2);
    const auto [startDate, startHour] = secondAfter(endOfFirst.date2, endOfFirst.hour2);
    const UseCount part2 = w.countUses(key.company, key.vehicle, startDate, startHour, last.date2, last.hour2);

    // The old revenue is deleted once, and only when some part has a positive count. If neither
    // part found any use, the original revenue rows stay on the first key unchanged.
    bool deleted = false;
    auto insert = writer.prepare(u"INSERT INTO "_s + m_revenue
                                 + u" (PR_EMP, PR_CAR, PR_DAT, PR_HOR, PR_APL, PR_QTD, PR_VLR, PR_LOG) "
                                   u"VALUES (:emp, :car, :dat, :hor, :apl, :qtd, :vlr, :log)"_s);
    // The first part keeps the original key and the second gets the new one. Rows are inserted
    // with a zero value and the part's date as log.
    for (const auto& [part, counts] : {std::pair{key, &part1}, std::pair{second, &part2}}) {
        for (auto it = counts->byApplication.cbegin(); it != counts->byApplication.cend(); ++it) {
            if (it.value() <= 0)
                continue;
            if (!deleted) {
                auto del = writer.prepare(u"DELETE FROM "_s + m_revenue + u" WHERE "_s + kKeyRevenue);
                bindKey(del, key);
                del.exec();
                deleted = true;
            }
            bindKey(insert, part);
            insert.bind(u":apl"_s, it.key())
                .bind(u":qtd"_s, it.value())
                .bind(u":vlr"_s, db::Money())
                .bind(u":log"_s, part.date)
                .exec();
        }
    }
    tx.commit();
    return true;
}

// Revenue rows are deleted before trip rows, both in one transaction.
void TicketGuides::remove(db::Database& writer, const GuideKey& key)
{
    db::Transaction tx(writer);
    auto revenue = writer.prepare(u"DELETE FROM "_s + m_revenue + u" WHERE "_s + kKeyRevenue);
    bindKey(revenue, key);
    revenue.exec();
    auto trips = writer.prepare(u"DELETE FROM "_s + m_trips + u" WHERE "_s + kKeyTrips);
    bindKey(trips, key);
    trips.exec();
    tx.commit();
}

// ---- the edit panel ----

GuidePanel::GuidePanel(TicketGuides& guides, const ConsoleLines& lines, const ConsoleParameters& parameters,
                       const GuideDetails& details, int selectedTrip)
    : m_guides(guides), m_lines(lines), m_parameters(parameters), m_details(details)
{
    // The fare comes from the selected trip's line, with the index clamped into the trip range.
    const int selected = std::clamp(selectedTrip, 0, int(details.trips.size()) - 1);
    m_fare = m_guides.fareOf(details.trips.at(selected).line);
    vehicle = details.key.vehicle;
    date = dateText(details.key.date);
    hour = details.key.hour;
    for (const Trip& t : details.trips) {
        trips.push_back({QString::number(t.seq), m_lines.labelOf(t.line), t.driver, t.conductor, t.hour1, t.hour2,
                         t.duration, t.direction, QString::number(t.passengers), QString::number(t.free)});
        // m_pas1 keeps the passenger total as loaded; confirm logs it next to the edited total.
        m_pas1 += t.passengers;
    }
    for (const Revenue& r : details.revenue)
        revenue.push_back({QString::number(r.application), r.description, QString::number(r.quantity),
                           r.value.isZero() ? QString() : r.value.format(u"#0.00")});
    // Map of every registered application to its description and free-pass flag, used to validate
    // and price revenue rows.
    auto q = m_guides.database().prepare(u"SELECT A_COD, A_DESC, A_GRAT FROM APLICACOES"_s);
    q.exec();
    while (q.next())
        m_applications.insert(int(q.integer(u"A_COD"_s)),
                              {q.text(u"A_DESC"_s), q.text(u"A_GRAT"_s).trimmed() == u"S"});
}

// Sums the passenger cells as currently typed; blank cells count as 0. gra1 and pas3 work the same
// way for free passengers and revenue quantities.
qint64 GuidePanel::pas2() const
{
    qint64 sum = 0;
    for (const TripRow& t : trips)
        sum += countOf(t.passengers);
    return sum;
}

qint64 GuidePanel::gra1() const
{
    qint64 sum = 0;
    for (const TripRow& t : trips)
        sum += countOf(t.free);
    return sum;
}

qint64 GuidePanel::pas3() const
{
    qint64 sum = 0;
    for (const RevenueRow& r : revenue)
        sum += countOf(r.quantity);
    return sum;
}

// Each case returns false on bad input and leaves the cell blank, except passengers and free,
// which are refused unchanged when edits are not allowed. The message pointer is not used here.
bool GuidePanel::setTripCell(int row, TripColumn column, const QString& text, QString* message)
{
    Q_UNUSED(message);
    TripRow& t = trips.at(row);
    switch (column) {
    case TripColumn::Line:
        // Only a label known to ConsoleLines is accepted.
        if (m_lines.codeOf(text)) {
            t.line = text.trimmed();
            return true;
        }
        t.line.clear();
        return false;
    case TripColumn::Driver:
    case TripColumn::Conductor: {
        QString& cell = column == TripColumn::Driver ? t.driver : t.conductor;
        const QString typed = text.trimmed();
        if (typed.size() > 10 || !allDigits(typed)) {
            cell.clear();
            return false;
        }
        // Up to ten digits are accepted and stored zero-filled to ten characters.
        cell = session::text::zeroFill(typed, 10);
        return true;
    }
    case TripColumn::Departure:
    case TripColumn::Arrival: {
        QString& cell = column == TripColumn::Departure ? t.departure : t.arrival;
        const auto time = normalisedTime(text);
        if (!time) {
            cell.clear();
            return false;
        }
        cell = *time;
        // Only once both times hold eight characters is the duration recomputed, and, with a GPS
        // service and edits allowed, the passenger counts refilled from uses.
        if (t.departure.size() == 8 && t.arrival.size() == 8) {
            t.duration = tripDuration(t.departure, t.arrival);
            if (m_parameters.gpsService != 0 && m_parameters.editsAllowed)
                recount(row);
        }
        return true;
    }
    case TripColumn::Direction: {
        const QString d = text.trimmed().toUpper();
        // The direction is upper-cased first, so "i" and "v" are accepted.
        if (d == u"I" || d == u"V") {
            t.direction = d;
            return true;
        }
        t.direction.clear();
        return false;
    }
    case TripColumn::Passengers:
    case TripColumn::Free: {
        if (!m_parameters.editsAllowed)
            return false;
        QString& cell = column == TripColumn::Passengers ? t.passengers : t.free;
        const auto n = smallCount(text);
        if (!n) {
            cell.clear();
            return false;
        }
        cell = QString::number(*n);
        return true;
    }
    }
    return false;
}

// Accepts a numeric code of up to three characters that no other row already uses and that exists
// in APLICACOES. Any failure blanks both code and description; only a duplicate sets the message.
bool GuidePanel::setRevenueCode(int row, const QString& text, QString* message)
{
    if (!m_parameters.editsAllowed)
        return false;
    RevenueRow& r = revenue.at(row);
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    if (ok && text.trimmed().size() <= 3) {
        for (int i = 0; i < int(revenue.size()); ++i) {
            if (i != row && !revenue[i].code.trimmed().isEmpty() && revenue[i].code.trimmed().toInt() == code) {
                if (message)
                    *message = msg::applicationRepeated.toString();
                r.code.clear();
                r.description.clear();
                return false;
            }
        }
        if (const auto it = m_applications.constFind(code); it != m_applications.constEnd()) {
            r.code = QString::number(code);
            r.description = it->description;
            return true;
        }
    }
    r.code.clear();
    r.description.clear();
    return false;
}

// Prices the row as confirm would, but always as a paying application. When several stored rows
// share the code, the last one is used.
QString GuidePanel::shownValue(int row) const
{
    const RevenueRow& r = revenue.at(row);
    const int code = r.code.trimmed().toInt();
    const Revenue* stored = nullptr;
    for (const Revenue& s : m_details.revenue)
        if (s.application == code)
            stored = &s;
    const db::Money value = revenueValue(stored, countOf(r.quantity), m_fare, false);
    return value.isZero() ? QString() : value.format(u"#0.00");
}

bool GuidePanel::setRevenueQuantity(int row, const QString& text)
{
    if (!m_parameters.editsAllowed)
        return false;
    RevenueRow& r = revenue.at(row);
    const auto n = smallCount(text);
    if (!n) {
        r.quantity.clear();
        return false;
    }
    r.quantity = QString::number(*n);
    const int code = r.code.trimmed().toInt();
    const bool stored = std::any_of(m_details.revenue.begin(), m_details.revenue.end(),
                                    [code](const Revenue& s) { return s.application == code; });
    // The value is refreshed only when the row already shows one and its code has a stored row.
    if (!r.value.isEmpty() && stored)
        r.value = shownValue(row);
    return true;
}

void GuidePanel::setVehicle(const QString& text)
{
    vehicle = reports::rangeBound(reports::RangeKind::Vehicle, text);
}

void GuidePanel::renumber()
{
    for (int i = 0; i < int(trips.size()); ++i)
        trips[i].seq = QString::number(i + 1);
}

// The new row copies line, driver and conductor from the reference row. It goes at row when above,
// otherwise at row + 1, clamped, so row 2 of 3 rows gives position 3, the end.
void GuidePanel::insertTrip(int row, bool above)
{
    TripRow fresh;
    if (row >= 0 && row < int(trips.size())) {
        fresh.line = trips[row].line;
        fresh.driver = trips[row].driver;
        fresh.conductor = trips[row].conductor;
    }
    const int at = trips.empty() ? 0 : std::clamp(above ? row : row + 1, 0, int(trips.size()));
    trips.insert(trips.begin() + at, fresh);
    renumber();
}

void GuidePanel::removeTrip(int row)
{
    if (row < 0 || row >= int(trips.size()))
        return;
    // The last remaining row is blanked instead of erased, so the panel always keeps at least one
    // trip.
    if (trips.size() == 1)
        trips[0] = TripRow{};
    else
        trips.erase(trips.begin() + row);
    renumber();
}

void GuidePanel::insertRevenue(int row, bool above)
{
    if (!m_parameters.editsAllowed)
        return;
    const int at = revenue.empty() ? 0 : std::clamp(above ? row : row + 1, 0, int(revenue.size()));
    revenue.insert(revenue.begin() + at, RevenueRow{});
}

void GuidePanel::removeRevenue(int row)
{
    if (!m_parameters.editsAllowed || row < 0 || row >= int(revenue.size()))
        return;
    revenue.erase(revenue.begin() + row);
}

// The count window starts at the previous trip's arrival when that is known, else at this trip's
// departure, so uses made between trips fall into the next trip. Both dates are based on the last
// stored trip's departure day.
void GuidePanel::recount(int row)
{
    TripRow& t = trips.at(row);
    const QString start = row > 0 && !trips[row - 1].arrival.isEmpty() ? trips[row - 1].arrival : t.departure;
    const QString end = t.arrival;
    const QDate startDate = m_details.trips.back().date1;
    // A trip departing 23:55:00 and arriving 00:20:00 ends on the next day.
    const QDate endDate = t.departure > t.arrival ? startDate.addDays(1) : startDate;
    const UseCount count = start > end
                               ? m_guides.countUses(m_details.key.company, m_details.key.vehicle, startDate, start,
                                                    endDate, end)
                               : m_guides.countUses(m_details.key.company, m_details.key.vehicle, startDate, start,
                                                    startDate, end);
    // The typed counts are replaced by registered uses and free uses.
    t.passengers = QString::number(count.registered);
    t.free = QString::number(count.free);
}

GuideKey GuidePanel::newKey() const
{
    // The date must be exactly "dd/dd/dddd"; anything else gives an invalid date, which check
    // reports.
    static const QRegularExpression datePattern(u"^\\d{2}/\\d{2}/\\d{4}$"_s);
    const QDate d = datePattern.match(date.trimmed()).hasMatch() ? QDate::fromString(date.trimmed(), u"dd/MM/yyyy"_s)
                                                                 : QDate();
    return {m_details.key.company, vehicle.trimmed(), d, hour};
}

// Returns the first failure found, in this order, or nullopt. Along the way it fills in defaults:
// a blank conductor becomes ten zeros, and blank passenger or free cells become "0". confirm
// writes these filled rows.
std::optional<QString> GuidePanel::check()
{
    for (const TripRow& t : trips)
        if (t.line.trimmed().isEmpty())
            return msg::noLine.toString();
    for (const TripRow& t : trips)
        if (t.driver.trimmed().isEmpty())
            return msg::noDriver.toString();
    for (TripRow& t : trips)
        if (t.conductor.trimmed().isEmpty())
            t.conductor = u"0000000000"_s;
    for (const TripRow& t : trips)
        if (t.departure.trimmed().isEmpty())
            return msg::noDeparture.toString();
    for (const TripRow& t : trips)
        if (t.arrival.trimmed().isEmpty())
            return msg::noArrival.toString();
    for (const TripRow& t : trips)
        if (t.direction != u"I" && t.direction != u"V")
            return msg::noDirection.toString();
    for (TripRow& t : trips) {
        if (t.passengers.trimmed().isEmpty())
            t.passengers = u"0"_s;
        if (t.free.trimmed().isEmpty())
            t.free = u"0"_s;
    }
    for (const TripRow& t : trips)
        if (countOf(t.free) > countOf(t.passengers))
            return msg::freeOverTotal.toString();
    // "/  /" is the date mask left empty.
    if (date.trimmed().isEmpty() || date.trimmed() == u"/  /")
        return msg::noDate.toString();
    if (hour.trimmed().isEmpty())
        return msg::noHour.toString();
    if (vehicle.trimmed().isEmpty())
        return msg::noVehicle.toString();
    // The sum runs over all rows so far, so a row without a code fails once any row at or above it
    // has a quantity. A row with code 1 and quantity 5 followed by a blank row with quantity 0
    // fails.
    qint64 running = 0;
    for (const RevenueRow& r : revenue) {
        running += countOf(r.quantity);
        if (running > 0 && r.code.trimmed().isEmpty())
            return msg::undefinedApplication.toString();
    }
    // Trip passengers must equal revenue quantities.
    if (pas2() != pas3())
        return QStringList{msg::revenueDiffers.toString(), msg::tripSum.toString() + QString::number(pas2()),
                           msg::revenueSum.toString() + QString::number(pas3())}
            .join(u'\n');
    const GuideKey key = newKey();
    if (!key.date.isValid())
        return u"Data de competência inválida: "_s + date;
    // Keeping the same key is allowed; moving to a key that already holds trips is refused.
    if (!(key == m_details.key) && m_guides.details(key))
        return msg::keyExists.toString();
    return std::nullopt;
}

// Runs check first. The log row gets the new key with the original and edited passenger totals.
// Revenue and trips are then deleted under the old key and reinserted under the new one. A
// db::Error returns its text before commit.
std::optional<QString> GuidePanel::confirm(db::Database& writer, const QString& user, const QDateTime& now)
{
    if (auto failed = check())
        return failed;
    const GuideKey oldKey = m_details.key;
    const GuideKey key = newKey();
    const Trip& lastTrip = m_details.trips.back();
    const bool gps = m_guides.isGpsTable();
    try {
        db::Transaction tx(writer);
        auto log = writer.prepare(u"INSERT INTO PROALTERA (A_USU, A_HJ1, A_HJ2, A_EMP, A_CAR, A_DAT, A_HOR, A_PAS1, "
                                  u"A_PAS2) VALUES (:usu, :hj1, :hj2, :emp, :car, :dat, :hor, :pas1, :pas2)"_s);
        log.bind(u":usu"_s, user)
            .bind(u":hj1"_s, now.date())
            .bind(u":hj2"_s, now.time().toString(u"HH:mm:ss"_s))
            .bind(u":emp"_s, key.company)
            .bind(u":car"_s, key.vehicle)
            .bind(u":dat"_s, key.date)
            .bind(u":hor"_s, key.hour)
            .bind(u":pas1"_s, m_pas1)
            .bind(u":pas2"_s, pas2())
            .exec();

        auto delRevenue = writer.prepare(u"DELETE FROM "_s + m_guides.revenueTable() + u" WHERE "_s + kKeyRevenue);
        bindKey(delRevenue, oldKey);
        delRevenue.exec();
        auto insRevenue = writer.prepare(u"INSERT INTO "_s + m_guides.revenueTable()
                                         + u" (PR_EMP, PR_CAR, PR_DAT, PR_HOR, PR_APL, PR_QTD, PR_VLR, PR_LOG) "
                                           u"VALUES (:emp, :car, :dat, :hor, :apl, :qtd, :vlr, :log)"_s);
        for (const RevenueRow& r : revenue) {
            if (r.code.trimmed().isEmpty())
                continue;
            const int code = r.code.trimmed().toInt();
            const Revenue* stored = nullptr;
            for (const Revenue& s : m_details.revenue)
                if (s.application == code)
                    stored = &s;
            // A code missing from the register gets a default-constructed entry.
            const bool freePass = m_applications.value(code).free;
            const qint64 quantity = countOf(r.quantity);
            bindKey(insRevenue, key);
            insRevenue.bind(u":apl"_s, code)
                .bind(u":qtd"_s, quantity)
                .bind(u":vlr"_s, revenueValue(stored, quantity, m_fare, freePass).rounded(2))
                .bind(u":log"_s, lastTrip.log)
                .exec();
        }

        auto delTrips = writer.prepare(u"DELETE FROM "_s + m_guides.tripTable() + u" WHERE "_s + kKeyTrips);
        bindKey(delTrips, oldKey);
        delTrips.exec();
        auto insTrip = writer.prepare(
            u"INSERT INTO "_s + m_guides.tripTable()
            + u" (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, PV_DAT1, PV_HOR1, PV_DAT2, PV_HOR2, "
              u"PV_CHOR, PV_PASS, PV_SENT, PV_SUBL, PV_KMRO, PV_GRAT, PV_TAR, PV_LOG) VALUES (:emp, :car, :dat, "
              u":hor, :seq, :lin, :mot, :cob, :dat1, :hor1, :dat2, :hor2, :chor, :pass, :sent, :subl, :kmro, "
              u":grat, :tar, :log)"_s);
        // The trips' own dates run on from the first trip's departure day,
        // which under an operating day past midnight is not the key's date.
        QDate running = m_details.trips.front().date1;
        // Each time that sorts before the previous one moves to the next day. With a first
        // departure date of the 10th, trips 22:00-23:30 and 23:45-00:30 give the second trip date1
        // on the 10th and date2 on the 11th, and a third trip leaving at 00:40 stays on the 11th.
        QString runningTime = u"00:00:00"_s;
        for (const TripRow& t : trips) {
            if (runningTime > t.departure)
                running = running.addDays(1);
            runningTime = t.departure;
            const QDate date1 = running;
            if (runningTime > t.arrival)
                running = running.addDays(1);
            runningTime = t.arrival;
            const QDate date2 = running;
            const qint64 passengers = countOf(t.passengers);
            const qint64 free = countOf(t.free);
            // Paying passengers times the fare: 30 passengers with 5 free at 4.40 gives 110.00;
            // GPS trips store zero.
            const db::Money tripFare = gps ? db::Money() : (m_fare * (passengers - free)).rounded(2);
            bindKey(insTrip, key);
            // Line labels are stored back as codes; a label without a match is stored as typed.
            insTrip.bind(u":seq"_s, t.seq.toInt())
                .bind(u":lin"_s, m_lines.codeOf(t.line).value_or(t.line))
                .bind(u":mot"_s, t.driver)
                .bind(u":cob"_s, t.conductor)
                .bind(u":dat1"_s, date1)
                .bind(u":hor1"_s, t.departure)
                .bind(u":dat2"_s, date2)
                .bind(u":hor2"_s, t.arrival)
                .bind(u":chor"_s, t.duration)
                .bind(u":pass"_s, passengers)
                .bind(u":sent"_s, t.direction)
                .bind(u":subl"_s, u"00000"_s)
                .bind(u":kmro"_s, db::Money())
                .bind(u":grat"_s, free)
                .bind(u":tar"_s, tripFare)
                .bind(u":log"_s, lastTrip.log)
                .exec();
        }
        tx.commit();
    } catch (const db::Error& e) {
        return e.text();
    }
    return std::nullopt;
}

} // namespace guides
