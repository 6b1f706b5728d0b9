/*
 * trecIrregularidades reads one day, the passenger, terminal, trip-time and headway thresholds and
 * the overtaking box. It reads every trip of that day and groups the trips by vehicle and group
 * time to find each trip's terminal time. Trips on the chosen lines go into an outbound or an
 * inbound list, and the two lists print side by side one row at a time, with values past a
 * threshold filled in colour. trecNaoGps lists the day's trips whose line is "00000", with crew,
 * departure and arrival, duration and passenger counts.
 */
#include "reports/tqr_irregularidades.h"

#include "platform/db/database.h"
#include "platform/report/standard_header.h"
#include "reports/lookups.h"
#include "reports/query_filter.h"
#include "reports/trip_common.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "session/text_helpers.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

// Every cell of the side-by-side report uses this 7-point style.
constexpr report::TextStyle Small{7};

// Lime marks trip time, Yellow marks headway, Silver marks terminal time, Aqua with a Blue border
// marks passengers, and Red marks an overtaking vehicle.
const QColor Lime(0, 255, 0);
const QColor Yellow(255, 255, 0);
const QColor Silver(192, 192, 192);
const QColor Aqua(0, 255, 255);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);

// One threshold of the filter: its box, "abaixo de"/"acima de" and value.
struct Threshold {
    // While false, both breaks overloads return false, so an unchecked threshold never colours a
    // cell.
    bool set = false;
    bool above = false;
    QString text;     // "hh:mm" for times
    qint64 number = 0;

    bool breaks(const QString& value) const
    {
        // Plain string order works for times only when both are zero-padded "hh:mm", e.g. "09:30"
        // < "10:00". An equal value never breaks.
        const int cmp = value.compare(text);
        return set && (above ? cmp > 0 : cmp < 0);
    }
    // With above set and number 40, the value 41 breaks and 40 does not.
    bool breaks(qint64 value) const { return set && (above ? value > number : value < number); }
};

// For prefix "via" this reads via0 (box), via1 (direction) and via2 (value). Any direction not
// starting with "acima" means below.
Threshold timeThreshold(const RequestValues& values, const QString& prefix)
{
    Threshold t;
    const QString typed = values.text(prefix + u'2');
    // The threshold is also off when onlyMask is true for the typed text.
    t.set = values.checked(prefix + u'0') && !onlyMask(typed);
    t.above = values.text(prefix + u'1').startsWith(u"acima"_s, Qt::CaseInsensitive);
    t.text = typed;
    return t;
}

// One half-row of the report. departs and arrives hold momentOf's results and may be empty.
struct Entry {
    QString vehicle, trip, line, departure, arrival, tripTime, terminal;
    std::optional<qint64> departs, arrives;
    qint64 passengers = 0;
};

// One direction's columns, offset by x. The widths run from x to x + 92.5.
struct Side {
    report::Column vehicle, trip, line, departure, arrival, tripTime, terminal, headway, passengers;

    explicit Side(double x)
        : vehicle{u"VEÍCULO"_s, x, 15}, trip{u"VIAG"_s, x + 15.5, 6, report::Align::Right},
          line{u"LINHA"_s, x + 22.5, 9}, departure{u"PART"_s, x + 32, 11, report::Align::Center},
          arrival{u"CHEG"_s, x + 43.5, 11, report::Align::Center}, tripTime{u"TEMPO"_s, x + 55, 9, report::Align::Center},
          terminal{u"PLACA"_s, x + 64.5, 9, report::Align::Center}, headway{u"HW"_s, x + 74, 9, report::Align::Center},
          passengers{u"PASS"_s, x + 83.5, 9, report::Align::Right}
    {
    }
    std::vector<report::Column> all() const
    {
        return {vehicle, trip, line, departure, arrival, tripTime, terminal, headway, passengers};
    }
};

// What is remembered of a list from one row to the next.
struct Previous {
    std::optional<qint64> departs, arrives;
};

// Every cell sits at CellTop with the Small style, and callers colour it afterwards.
report::Label cell(const report::Column& c, const QString& text)
{
    return report::Label{text, c.x, report::CellTop, c.width, c.align, Small};
}

} // namespace

report::Report trecIrregularidades(const ReportContext& context, const RequestValues& values)
{
    const session::Session& session = context.session;
    const QDate day = values.requiredDate(u"dat1"_s, session);
    const bool paying = values.checked(u"pagantes"_s, true);

    Threshold passengers;
    passengers.above = values.text(u"pas1"_s).startsWith(u"acima"_s, Qt::CaseInsensitive);
    const QString typedPassengers = values.text(u"pas2"_s);
    bool numeric = false;
    passengers.number = typedPassengers.toLongLong(&numeric);
    // The passenger threshold needs the box checked, a whole number and a non-zero value, so "0"
    // or "abc" turns it off.
    passengers.set = values.checked(u"pas0"_s) && numeric && passengers.number != 0;
    const Threshold terminal = timeThreshold(values, u"pla"_s);
    const Threshold tripTime = timeThreshold(values, u"via"_s);
    const Threshold headway = timeThreshold(values, u"hea"_s);
    const bool overtaking = values.checked(u"ult0"_s);

    // The x values 0 and 95 match the IDA and VOLTA group headings of width 94.
    const Side out(0), back(95);
    report::Report r;
    r.page = report::PageSetup::portrait();
    r.title = u"Irregularidades nas Viagens Realizadas"_s;
    QString title = u"Irregularidades nas Viagens Realizadas em "_s + values.text(u"dat1"_s);
    if (paying)
        title += u" (Somente pagantes)"_s;
    r.pageHeader = report::standardPageHeader(r.page, session.companyName, title);
    // Each label is followed by " - ", including the last one.
    QString lineList = u" LINHAS:  "_s;
    for (const QString& id : values.lineIds)
        lineList += lineLabel(context.lineCache, id).trimmed() + u" - "_s;
    r.pageHeader.add(report::Label{lineList, 0, r.pageHeader.height + 0.4, r.page.bodyWidth(), report::Align::Left,
                                   report::TextStyle{7.5, true}});
    r.pageHeader.height += 4.6;
    report::addColumnTitles(r.pageHeader, r.page,
                            {{u"IDA"_s, 0, 94, report::Align::Center}, {u"VOLTA"_s, 95, 94, report::Align::Center}});
    std::vector<report::Column> titles = out.all();
    for (const report::Column& c : back.all())
        titles.push_back(c);
    report::addColumnTitles(r.pageHeader, r.page, titles);

    // Every trip of the day: the terminal time of a trip looks at its whole
    // group, whatever lines were chosen.
    QueryFilter all;
    all.equals(u"PV_EMP"_s, session.companyCode).equals(u"PV_DAT"_s, day);
    // The query's ORDER BY sets the order of both lists, and therefore which rows face each other.
    std::vector<TripRow> dayTrips =
        readTrips(context.db, session.tripTable(), all, u"PV_EMP, PV_DAT, PV_DAT1, PV_HOR1"_s);
    // Holds pointers into dayTrips, so dayTrips must not grow or be reordered after this loop.
    QHash<QString, std::vector<const TripRow*>> groups;
    for (const TripRow& t : dayTrips)
        groups[t.vehicle + u'|' + t.groupTime].push_back(&t);
    // Orders each group by seq, so the walk below finds the members that came before a trip.
    for (auto& g : groups)
        std::stable_sort(g.begin(), g.end(), [](const TripRow* a, const TripRow* b) { return a->seq < b->seq; });

    // An empty selection keeps every line.
    const QSet<QString> chosen(values.lineIds.begin(), values.lineIds.end());
    std::vector<Entry> outbound, inbound;
    for (const TripRow& t : dayTrips) {
        if (!chosen.isEmpty() && !chosen.contains(t.line))
            continue;
        Entry e;
        e.vehicle = session::text::zeroFill(t.vehicle.trimmed(), 10);
        // Keeps the last two digits, e.g. seq 123 prints "23".
        e.trip = QString::number(t.seq).right(2);
        e.line = lineLabel(context.lineCache, t.line).trimmed();
        e.departure = t.departureTime;
        e.arrival = t.arrivalTime;
        e.tripTime = t.duration.left(5);
        e.departs = momentOf(t.departureDay, t.departureTime);
        e.arrives = momentOf(t.arrivalDay, t.arrivalTime);
        e.passengers = paying ? t.paying() : t.passengers;
        // Stays "00:00" when the trip is first in its group, or when a departure or the previous
        // arrival is missing.
        e.terminal = u"00:00"_s;
        std::optional<qint64> before;
        // before ends up as the arrival of the member just ahead of t in seq order. Example: that
        // arrival is 08:40 and t departs 08:55, so terminal is "00:15".
        for (const TripRow* member : groups.value(t.vehicle + u'|' + t.groupTime)) {
            if (member->seq == t.seq) {
                if (before && e.departs)
                    e.terminal = timeOfDay(*e.departs - *before);
                break;
            }
            before = momentOf(member->arrivalDay, member->arrivalTime);
        }
        (t.outbound() ? outbound : inbound).push_back(std::move(e));
    }

    Previous previousOut, previousBack;
    auto fill = [&](report::Band& band, const Side& side, const std::vector<Entry>& list, std::size_t n,
                    Previous& previous) {
        // The shorter list leaves its half of the later rows empty.
        if (n >= list.size())
            return;
        const Entry& e = list[n];
        report::Label vehicle = cell(side.vehicle, e.vehicle);
        report::Label time = cell(side.tripTime, e.tripTime);
        // Shown only when not "00:00" and below "05" by string order: "04:59" shows and "05:00"
        // does not. The Silver check below still uses the value whether it is shown or not.
        const bool terminalShown = e.terminal != u"00:00"_s && e.terminal.left(2) < u"05"_s;
        report::Label term = cell(side.terminal, terminalShown ? e.terminal : QString());
        report::Label hw = cell(side.headway, {});
        report::Label pass = cell(side.passengers, QString::number(e.passengers));

        if (tripTime.breaks(e.tripTime))
            time.fill = Lime;
        // Headway is this departure minus the previous row's departure in the same list. A zero
        // gap prints blank but is still tested against the threshold.
        if (n > 0 && e.departs && previous.departs) {
            const QString gap = timeOfDay(*e.departs - *previous.departs);
            if (gap != u"00:00"_s)
                hw.text = gap;
            if (headway.breaks(gap))
                hw.fill = Yellow;
        }
        if (terminal.breaks(e.terminal))
            term.fill = Silver;
        if (passengers.breaks(e.passengers)) {
            pass.fill = Aqua;
            pass.border = Blue;
        }
        // The vehicle turns red when it arrives before the trip above it in the same list.
        if (overtaking && n > 0 && e.arrives && previous.arrives && *e.arrives < *previous.arrives)
            vehicle.fill = Red;
        // Updated even when moments are missing, and an empty moment turns off both comparisons
        // for the next row.
        previous = {e.departs, e.arrives};

        band.add(vehicle)
            .add(cell(side.trip, e.trip))
            .add(cell(side.line, e.line))
            .add(cell(side.departure, e.departure))
            .add(cell(side.arrival, e.arrival))
            .add(time)
            .add(term)
            .add(hw)
            .add(pass);
    };

    // The longer list sets the row count.
    const std::size_t rows = std::max(outbound.size(), inbound.size());
    for (std::size_t n = 0; n < rows; ++n) {
        report::Band band(report::BandKind::Detail, report::DetailHeight);
        fill(band, out, outbound, n, previousOut);
        fill(band, back, inbound, n, previousBack);
        r.add(std::move(band));
    }
    return r;
}

report::Report trecNaoGps(const ReportContext& context, const RequestValues& values)
{
    const session::Session& session = context.session;
    const QString typed = values.text(u"dat1"_s);
    const QDate day = values.date(u"dat1"_s, session);
    // An unreadable date raises an error that quotes the text as typed.
    if (!day.isValid())
        throw RequestError(u"\"%1\" não é uma data válida."_s.arg(typed));

    const report::Column vehicle{u"VEÍCULO"_s, 0, 16, report::Align::Right};
    const report::Column driver{u"MOTORISTA"_s, 18, 20};
    const report::Column conductor{u"COBRADOR"_s, 39, 20};
    const report::Column departure{u"PARTIDA"_s, 60, 30};
    const report::Column arrival{u"CHEGADA"_s, 91, 30};
    const report::Column duration{u"TEMPO"_s, 122, 12, report::Align::Center};
    const report::Column total{u"TOTAL"_s, 136, 12, report::Align::Right};
    const report::Column free{u"GRAT"_s, 150, 12, report::Align::Right};
    const report::Column paying{u"PAGANTE"_s, 164, 14, report::Align::Right};
    const report::Column direction{u"SENT"_s, 180, 10, report::Align::Center};

    report::Report r;
    r.page = report::PageSetup::portrait();
    r.title = u"Não conformidades nas Viagens Realizadas (GPS)"_s;
    r.pageHeader = report::standardPageHeader(
        r.page, session.companyName, u"Não conformidades nas Viagens Realizadas (GPS) em "_s + typed,
        {vehicle, driver, conductor, departure, arrival, duration, total, free, paying, direction});

    QueryFilter f;
    // Only trips stored with line "00000" are read.
    f.equals(u"PV_EMP"_s, session.companyCode).equals(u"PV_DAT"_s, day).equals(u"PV_LIN"_s, u"00000"_s);
    // The date is put in front of the time only when the date is valid; otherwise only the time
    // prints.
    const auto when = [&](const QDate& d, const QString& time) {
        return d.isValid() ? session.displayPattern().format(d) + u' ' + time : time;
    };
    for (const TripRow& t :
         readTrips(context.db, session.tripTable(), f, u"PV_EMP, PV_DAT, PV_LIN, PV_DAT1, PV_HOR1"_s)) {
        QString tripTime;
        const auto from = momentOf(t.departureDay, t.departureTime);
        const auto to = momentOf(t.arrivalDay, t.arrivalTime);
        // The duration needs both moments. Both are offsets from the same origin, so durationText
        // gets two datetimes whose difference is the trip length.
        if (from && to) {
            const QDateTime origin(QDate(2000, 1, 1), QTime(0, 0));
            tripTime = session::text::durationText(origin.addSecs(*from), origin.addSecs(*to));
        }
        report::Band band(report::BandKind::Detail, report::DetailHeight);
        band.text(vehicle, t.vehicle.trimmed())
            .text(driver, t.driver.trimmed())
            .text(conductor, t.conductor.trimmed())
            .text(departure, when(t.departureDay, t.departureTime))
            .text(arrival, when(t.arrivalDay, t.arrivalTime))
            .text(duration, tripTime)
            .text(total, QString::number(t.passengers))
            .text(free, QString::number(t.free))
            .text(paying, QString::number(t.paying()))
            .text(direction, t.direction);
        r.add(std::move(band));
    }
    return r;
}

} // namespace reports
