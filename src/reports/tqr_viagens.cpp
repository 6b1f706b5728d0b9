/*
 * Builds the one-day report of trips carried out: a page per line, with outbound trips on the left
 * half and return trips on the right. readLines supplies each line's group, names and kilometres
 * per direction. The trips are read in line order and cut into runs of one line. Within a run each
 * trip passes through a Direction, which lists the trips the condition keeps and, when averages
 * are asked for, inserts an average row after each hourly band. The two lists are then printed row
 * by row in parallel, each side keeping its own previous departure for the headway.
 */
#include "reports/tqr_viagens.h"

#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/number_format.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "reports/lookups.h"
#include "reports/query_filter.h"
#include "reports/trip_common.h"
#include "session/session.h"

#include <QDateTime>
#include <QHash>
#include <cmath>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

constexpr report::TextStyle Small{7};
constexpr report::TextStyle Bold{8, true};
constexpr double SideWidth = 138.5;

struct LineInfo {
    QString group, officialNumber, description;
    double kmOut = 0, kmBack = 0;
};

// Keys are L_CODM zero-padded to five digits, so 42 becomes "00042", the form trip line codes are
// looked up by; L_DESC2 fills officialNumber and L_DESC1 description, following LineInfo's field
// order.
QHash<QString, LineInfo> readLines(db::Database& db)
{
    QHash<QString, LineInfo> lines;
    auto q = db.prepare(u"SELECT L_CODM, L_GRUPO, L_DESC1, L_DESC2, L_KMI, L_KMV FROM LINHAS"_s);
    q.exec();
    while (q.next())
        lines.insert(u"%1"_s.arg(q.integer(u"L_CODM"_s), 5, 10, QChar(u'0')),
                     {q.text(u"L_GRUPO"_s), q.text(u"L_DESC2"_s), q.text(u"L_DESC1"_s),
                      q.money(u"L_KMI"_s).toDouble(), q.money(u"L_KMV"_s).toDouble()});
    return lines;
}

// One printed row of a side: either a listed trip or, when average is set, a band's average, where
// only minutes and passengers are used.
struct Entry {
    bool average = false;
    QString line, vehicle, departure, arrival, tripTime;
    QDateTime departs;
    qint64 minutes = 0;
    qint64 passengers = 0;
    double km = 0;
};

// The trips of one direction with the averages of its hourly bands.
class Direction {
public:
    explicit Direction(bool averages) : m_averages(averages) {}

    // Every trip of the direction in departure order, listed or not: the
    // band follows them all.
    void pass(const QString& hour)
    {
        // Without averages no band is tracked. The first hour seen opens a band, and a different
        // hour closes the current one, emitting its average, and opens the next. Because pass runs
        // before the trip is listed, an average always follows the last listed trip of its hour.
        if (!m_averages)
            return;
        if (!m_band) {
            m_band = hour;
        } else if (*m_band != hour) {
            closeBand();
            m_band = hour;
        }
    }
    // Adds the trip to the running band totals and appends it; only closeBand reads and resets
    // those totals.
    void list(Entry entry)
    {
        m_minutes += entry.minutes;
        m_passengers += entry.passengers;
        ++m_trips;
        entries.push_back(std::move(entry));
    }
    void finish()
    {
        // Closes the last band only when it holds listed trips, so a direction with nothing listed
        // since the last band change ends without an average row.
        if (m_averages && m_trips > 0)
            closeBand();
    }

    std::vector<Entry> entries;

private:
    void closeBand()
    {
        // Appends the integer averages of the band's listed trips and resets the totals: three
        // trips of 40, 45 and 50 minutes give 135 / 3 = 45. A band change with no listed trips
        // still appends a row, with 0 from the guarded divisions.
        Entry e;
        e.average = true;
        e.minutes = m_trips ? m_minutes / m_trips : 0;
        e.passengers = m_trips ? m_passengers / m_trips : 0;
        entries.push_back(e);
        m_minutes = m_passengers = m_trips = 0;
    }

    bool m_averages;
    // Two-character hour of the open band; empty until the first trip passes.
    std::optional<QString> m_band;
    qint64 m_minutes = 0, m_passengers = 0, m_trips = 0;
};

struct Side {
    report::Column line, vehicle, departure, arrival, time, passengers, headway, km, ipk, speed;

    // Offsets within one half of the landscape page; the outbound side starts at x 0 and the
    // return side at SideWidth.
    explicit Side(double x)
        : line{u"LINHA"_s, x, 12}, vehicle{u"VEÍCULO"_s, x + 12.5, 17, report::Align::Right},
          departure{u"PARTIDA"_s, x + 31, 14, report::Align::Center},
          arrival{u"CHEGADA"_s, x + 45.5, 14, report::Align::Center}, time{u"TEMPO"_s, x + 60, 11, report::Align::Center},
          passengers{u"PASSAG"_s, x + 71.5, 13, report::Align::Right},
          headway{u"INTERV"_s, x + 85, 12, report::Align::Center}, km{u"KM"_s, x + 97.5, 12, report::Align::Right},
          ipk{u"I.P.K"_s, x + 110, 12, report::Align::Right}, speed{u"KM/Hr"_s, x + 122.5, 12, report::Align::Right}
    {
    }
    std::vector<report::Column> all() const
    {
        return {line, vehicle, departure, arrival, time, passengers, headway, km, ipk, speed};
    }
};

QString averageTime(qint64 minutes)
{
    // Formats minutes as zero-padded hours and minutes: 95 gives "01:35".
    return u"%1:%2"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

void print(report::Band& band, const Side& side, const std::vector<Entry>& list, std::size_t n,
           std::optional<QDateTime>& previousDeparture)
{
    // A side with fewer entries than the other leaves its half of the band empty.
    if (n >= list.size())
        return;
    const Entry& e = list[n];
    // Average rows print only the label, time and passengers and leave previousDeparture
    // untouched, so the next headway is measured from the last real trip.
    if (e.average) {
        band.text(side.line, u"MEDIA"_s, Small)
            .text(side.time, averageTime(e.minutes), Small)
            .text(side.passengers, QString::number(e.passengers), Small);
        return;
    }
    band.text(side.line, e.line, Small)
        .text(side.vehicle, e.vehicle, Small)
        .text(side.departure, e.departure, Small)
        .text(side.arrival, e.arrival, Small)
        .text(side.time, e.tripTime, Small)
        .text(side.passengers, QString::number(e.passengers), Small);
    const QDateTime departs = e.departs.isValid() ? e.departs : QDateTime::currentDateTime();
    // A side's first trip in a line has no headway; each later trip shows the time since the
    // previous printed departure on the same side.
    if (previousDeparture)
        band.text(side.headway, timeOfDay(previousDeparture->secsTo(departs)), Small);
    previousDeparture = departs;
    // Kilometres of 0, as for a line missing from LINHAS, leave the km, passengers-per-km and
    // speed cells blank.
    if (e.km > 0)
        band.number(side.km, e.km, u"#,##0.0", Small);
    if (e.km > 0 && e.passengers > 0)
        band.number(side.ipk, double(e.passengers) / e.km, u"#,##0.0", Small);
    // Whole hours plus the remaining minutes as a fraction: 95 minutes give 1 + 35 / 60 ≈ 1.58 h,
    // and 19 km over that prints 12 km/h.
    const double hours = double(e.minutes / 60) + double(e.minutes % 60) / 60;
    if (e.tripTime != u"00:00"_s && e.km > 0 && hours > 0)
        band.number(side.speed, e.km / hours, u"#0", Small);
}

} // namespace

report::Report trecViagens(const ReportContext& context, const RequestValues& values)
{
    const session::Session& session = context.session;
    const QDate day = values.requiredDate(u"dat1"_s, session);
    // The pagantes option defaults to on and media to off.
    const bool paying = values.checked(u"pagantes"_s, true);
    const bool averages = values.checked(u"media"_s, false);
    const TripCondition condition = TripCondition::read(values, false);
    const QString firstVehicle = values.text(u"car1"_s), lastVehicle = values.text(u"car2"_s);

    const Side out(0), back(SideWidth);
    report::Report r;
    r.page = report::PageSetup::landscape();
    r.title = u"Viagens Realizadas"_s;
    QString title = u"Viagens Realizadas em "_s + values.text(u"dat1"_s);
    if (paying)
        title += u" ( somente pagantes)"_s;
    // The IDA and VOLTA group titles each span SideWidth - 1, leaving a gap between the two
    // halves.
    r.pageHeader = report::standardPageHeader(
        r.page, session.companyName, title,
        {{u"IDA"_s, 0, SideWidth - 1, report::Align::Center}, {u"VOLTA"_s, SideWidth, SideWidth - 1, report::Align::Center}});
    std::vector<report::Column> titles = out.all();
    for (const report::Column& c : back.all())
        titles.push_back(c);
    report::addColumnTitles(r.pageHeader, r.page, titles);

    const QHash<QString, LineInfo> lines = readLines(context.db);
    QueryFilter f;
    // One company and one day, optionally narrowed to chosen lines and a vehicle range.
    f.equals(u"PV_EMP"_s, session.companyCode)
        .equals(u"PV_DAT"_s, day)
        .lines(u"PV_LIN"_s, values.lineIds)
        .range(u"PV_CAR"_s, RangeKind::Vehicle, firstVehicle, lastVehicle);
    // In line order; within a line the trips again by departure date and time.
    std::vector<TripRow> trips =
        readTrips(context.db, session.tripTable(), f, u"PV_EMP, PV_LIN, PV_DAT, PV_DAT1, PV_HOR1"_s);

    // Trips arrive sorted by line, so each line's trips form one contiguous run from first up to
    // end.
    for (std::size_t first = 0; first < trips.size();) {
        const QString lineCode = trips[first].line;
        std::size_t end = first;
        while (end < trips.size() && trips[end].line == lineCode)
            ++end;
        // A line absent from LINHAS yields a default LineInfo with empty names and zero
        // kilometres.
        const LineInfo info = lines.value(lineCode);

        report::Band header(report::BandKind::GroupHeader, 6);
        // Each line starts a new page, and its header repeats when its rows run onto further
        // pages.
        header.newPageBefore = true;
        header.repeatOnEachPage = true;
        header.add(report::Label{u"LINHA: "_s + lineCode + u" - "_s + info.officialNumber + u" - "_s + info.description
                                     + u"   GRUPO: "_s + info.group,
                                 0, 1, r.page.bodyWidth(), report::Align::Left, Bold});
        r.add(std::move(header));

        Direction outbound(averages), inbound(averages);
        for (std::size_t i = first; i < end; ++i) {
            const TripRow& t = trips[i];
            Direction& d = t.outbound() ? outbound : inbound;
            // pass runs for every trip, before the condition filter, so hourly bands follow the
            // full timetable even where trips are hidden; the first two characters of the
            // departure time form the band key.
            d.pass(t.departureTime.left(2));
            if (!condition.holds(t))
                continue;
            Entry e;
            e.line = lineLabel(context.lineCache, t.line).trimmed();
            e.vehicle = t.vehicle.trimmed();
            e.departure = t.departureTime;
            e.arrival = t.arrivalTime;
            e.tripTime = t.duration.left(5);
            e.minutes = minutesOf(t.duration);
            e.passengers = paying ? t.paying() : t.passengers;
            // The moment is added as seconds to a fixed base date so consecutive departures can be
            // compared with secsTo; a trip without a moment keeps an invalid departs.
            if (const auto at = momentOf(t.departureDay, t.departureTime))
                e.departs = QDateTime(QDate(2000, 1, 1), QTime(0, 0)).addSecs(*at);
            e.km = t.outbound() ? info.kmOut : info.kmBack;
            d.list(std::move(e));
        }
        outbound.finish();
        inbound.finish();

        std::optional<QDateTime> previousOut, previousBack;
        // Row n pairs the nth outbound entry with the nth return entry; the two are not matched
        // trips.
        const std::size_t rows = std::max(outbound.entries.size(), inbound.entries.size());
        for (std::size_t n = 0; n < rows; ++n) {
            report::Band band(report::BandKind::Detail, report::DetailHeight);
            print(band, out, outbound.entries, n, previousOut);
            print(band, back, inbound.entries, n, previousBack);
            r.add(std::move(band));
        }
        first = end;
    }

    report::Band summary = report::standardSummary(r.page);
    // Every label of the standard summary is overwritten with the same closing text.
    for (report::Label& l : summary.labels)
        l.text = u"Fim de relatório"_s;
    r.add(std::move(summary));
    return r;
}

} // namespace reports
