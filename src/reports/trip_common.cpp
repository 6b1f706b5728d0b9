/*
 * Helpers shared by the trip reports: readTrips loads matching trip rows into TripRow values, the
 * time helpers convert between the table's date plus "HH:MM:SS" text and second counts, and
 * TripCondition turns the request's conditional-expression controls into a per-trip test. read
 * builds the thresholds once and holds only reads them, so one condition serves every row.
 */
#include "reports/trip_common.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "reports/query_filter.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

constexpr qint64 Day = 86400;

QString two(qint64 n)
{
    return u"%1"_s.arg(n, 2, 10, QChar(u'0'));
}

} // namespace

QString tripColumns()
{
    return u"PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, PV_DAT1, PV_HOR1, PV_DAT2, PV_HOR2, "
           "PV_CHOR, PV_PASS, PV_GRAT, PV_SENT"_s;
}

// Builds the statement from tripColumns, the table name and the filter's where text, binds the
// filter's values and copies every row into the vector before returning.
std::vector<TripRow> readTrips(db::Database& db, const QString& table, const QueryFilter& filter,
                               const QString& orderBy)
{
    auto q = db.prepare(u"SELECT "_s + tripColumns() + u" FROM "_s + table + filter.where() + u" ORDER BY "_s
                        + orderBy);
    filter.bind(q);
    q.exec();
    std::vector<TripRow> rows;
    while (q.next()) {
        TripRow t;
        t.vehicle = q.raw(u"PV_CAR"_s);
        t.day = q.date(u"PV_DAT"_s);
        t.groupTime = q.text(u"PV_HOR"_s);
        t.seq = q.integer(u"PV_SEQ"_s);
        t.line = q.text(u"PV_LIN"_s);
        t.driver = q.raw(u"PV_MOT"_s);
        t.conductor = q.raw(u"PV_COB"_s);
        t.departureDay = q.date(u"PV_DAT1"_s);
        t.departureTime = q.text(u"PV_HOR1"_s);
        t.arrivalDay = q.date(u"PV_DAT2"_s);
        t.arrivalTime = q.text(u"PV_HOR2"_s);
        t.duration = q.text(u"PV_CHOR"_s);
        t.passengers = q.integer(u"PV_PASS"_s);
        t.free = q.integer(u"PV_GRAT"_s);
        t.direction = q.text(u"PV_SENT"_s);
        rows.push_back(std::move(t));
    }
    return rows;
}

// Missing seconds count as zero, so "07:30" gives (7×60+30)×60 = 27000; whole days from the fixed
// reference day are then added. Fewer than two fields or any non-numeric field gives nullopt.
std::optional<qint64> momentOf(const QDate& day, const QString& time)
{
    if (!day.isValid())
        return std::nullopt;
    const QStringList parts = time.trimmed().split(u':');
    if (parts.size() < 2)
        return std::nullopt;
    qint64 seconds = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = true;
        const qint64 v = i < parts.size() ? parts[i].trimmed().toLongLong(&ok) : 0;
        if (!ok)
            return std::nullopt;
        seconds = seconds * 60 + v;
    }
    return QDate(2000, 1, 1).daysTo(day) * Day + seconds;
}

// Unlike momentOf, a non-numeric field counts as zero instead of rejecting the text; "07:45:30"
// gives 7×60+45 = 465.
qint64 minutesOf(const QString& time)
{
    const QStringList parts = time.trimmed().split(u':');
    if (parts.size() < 2)
        return 0;
    return parts[0].trimmed().toLongLong() * 60 + parts[1].trimmed().toLongLong();
}

QString timeOfDay(qint64 seconds, bool withSeconds)
{
    // Wraps at whole days: 90000 seconds leaves 3600, giving "01:00", and -3700 gives "01:01".
    const qint64 s = std::llabs(seconds) % Day;
    QString text = two(s / 3600) + u':' + two(s / 60 % 60);
    if (withSeconds)
        text += u':' + two(s % 60);
    return text;
}

QString elapsed(qint64 seconds)
{
    const qint64 s = std::llabs(seconds);
    // No wrap at a day: 90000 seconds gives "25:00:00".
    return two(s / 3600) + u':' + two(s / 60 % 60) + u':' + two(s % 60);
}

QString crewShown(const QString& code)
{
    if (code == u"0000000000"_s)
        return {};
    // Index 4 with length 6 keeps the fifth to tenth characters; a shorter code keeps whatever
    // remains, trimmed.
    return code.mid(4, 6).trimmed();
}

bool norvaCompany(const QString& companyName)
{
    return companyName.contains(u"NORVA"_s);
}

TripCondition TripCondition::read(const RequestValues& values, bool withPlateTime)
{
    // Any choice that does not start with "Menor" means greater than.
    const auto greater = [&](const QString& control) {
        return !values.text(control).startsWith(u"Menor"_s, Qt::CaseInsensitive);
    };
    const auto time = [&](const QString& control) {
        Threshold t;
        const QString typed = values.text(control);
        t.set = !onlyMask(typed);
        // Typed "hh:mm" gains ":00" so it can be compared as text with "HH:MM:SS" durations. With
        // fixed-width, zero-padded fields, text order equals time order, so "01:30:00" sorts above
        // "01:05:00".
        t.text = typed + u":00"_s;
        return t;
    };

    TripCondition c;
    const QString count = values.text(u"pas1"_s);
    c.m_count = count.startsWith(u"Grat"_s, Qt::CaseInsensitive)  ? Count::Free
                : count.startsWith(u"Pag"_s, Qt::CaseInsensitive) ? Count::Paying
                                                                  : Count::Total;
    bool ok = false;
    c.m_passengers.number = values.text(u"pas3"_s).toLongLong(&ok);
    // An empty pas3 is not an error: the number stays 0. Any value of zero or less leaves the
    // passenger test unset.
    if (!values.text(u"pas3"_s).isEmpty() && !ok)
        throw RequestError(u"\"%1\" não é um número de passageiros válido."_s.arg(values.text(u"pas3"_s)));
    c.m_passengers.set = c.m_passengers.number > 0;
    c.m_passengers.greater = greater(u"pas2"_s);

    c.m_tripTime = time(u"via1"_s);
    c.m_tripTime.greater = greater(u"via0"_s);
    if (withPlateTime) {
        c.m_plateTime = time(u"pla1"_s);
        c.m_plateTime.greater = greater(u"pla0"_s);
    }
    c.m_any = values.text(u"se1"_s).compare(u"OU"_s, Qt::CaseInsensitive) == 0;
    return c;
}

bool TripCondition::holds(const TripRow& trip, const std::optional<QString>& plateTime) const
{
    // Each set test adds one result. A set plate-time test fails for a trip that has no plate
    // time.
    std::vector<bool> results;
    if (m_passengers.set) {
        const qint64 n = m_count == Count::Free ? trip.free : m_count == Count::Paying ? trip.paying() : trip.passengers;
        results.push_back(m_passengers.greater ? n > m_passengers.number : n < m_passengers.number);
    }
    if (m_tripTime.set) {
        const int cmp = trip.duration.compare(m_tripTime.text);
        results.push_back(m_tripTime.greater ? cmp > 0 : cmp < 0);
    }
    if (m_plateTime.set) {
        bool ok = false;
        if (plateTime) {
            const int cmp = plateTime->compare(m_plateTime.text);
            ok = m_plateTime.greater ? cmp > 0 : cmp < 0;
        }
        results.push_back(ok);
    }
    // No set condition lists every trip, with either switch.
    if (results.empty())
        return true;
    // With OU the first true result returns true, and with E the first false result returns false.
    // Reaching the end of the list returns the other value.
    for (const bool r : results)
        if (r == m_any)
            return m_any;
    return !m_any;
}

} // namespace reports
