/*
 * Builds the Solenta workbook for a single day. placeTrips turns trips, ordered by car, guide
 * start and sequence, into sheet rows that each hold at most one outbound and one return leg.
 * computeCycles then fills the cycle and layover times between consecutive legs and the row
 * totals. writeTripWorkbook writes a title row and one row per SheetRow to the sheet Plan1.
 * Optional values that were never set are left as blank cells.
 */
#include "planning/exports/trip_workbook.h"

#include "planning/exports/export_file.h"
#include "planning/exports/messages.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/xlsx/workbook.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace planning {

const char16_t* const sheetTitles[25] = {
    u"Data", u"Carro", u"Mot", u"Tur", u"Ord", u"Pto_Ida", u"Sai_Ida", u"Pax_Ida", u"Viag_Ida",
    u"Ciclo_Ida", u"Pto_Vol", u"Sai_Vol", u"Pax_Vol", u"Viag_Vol", u"Ciclo_Vol", u"Pax_Tot",
    u"Viag_Tot", u"Ciclo_Tot", u"Pax_Ida_Pg", u"Pax_Vol_Pg", u"Pax_Tot_Pg", u"Pax_Ida_Gr",
    u"Pax_Vol_Gr", u"Pax_Tot_Gr", u"Dobra"};

std::vector<SheetRow> placeTrips(const std::vector<TripRow>& trips, bool paying)
{
    std::vector<SheetRow> rows;
    const TripRow* previous = nullptr;
    for (const TripRow& t : trips) {
        const bool outbound = t.direction == u"I"_s;
        // previous points into `trips`, which does not change during the loop.
        if (!previous || previous->car != t.car || previous->start != t.start) {
            rows.push_back({});
            rows.back().order = 1;
        } else {
            SheetRow& cur = rows.back();
            const bool taken = outbound ? (!cur.departureOut.isEmpty() || !cur.departureBack.isEmpty())
                                        : !cur.departureBack.isEmpty();
            if (taken) {
                const int order = cur.order + 1;
                rows.push_back({});
                rows.back().order = order;
            }
        }
        previous = &t;
        SheetRow& row = rows.back();
        row.date = t.date1;
        row.car = t.car.mid(5, 5);
        row.driver = t.driver.mid(4, 6);
        // The comparison is on text: a start after "12:00:00" is the afternoon shift T, and
        // "12:00:00" itself is M.
        row.shift = t.start > u"12:00:00"_s ? u"T"_s : u"M"_s;
        // Only the passenger column follows "Somente Pagantes". The paying and free columns are
        // always filled.
        const int pass = int(paying ? t.passengers - t.free : t.passengers);
        const int minutes = minutesOf(t.duration);
        if (outbound) {
            row.departureOut = t.departure.left(5);
            row.passOut = pass;
            // Cycle starts as the trip's own duration. computeCycles replaces it once the next
            // departure is known.
            row.timeOut = minutes;
            row.cycleOut = minutes;
            row.payingOut = int(t.passengers - t.free);
            row.freeOut = int(t.free);
        } else {
            row.departureBack = t.departure.left(5);
            row.passBack = pass;
            row.timeBack = minutes;
            row.cycleBack = minutes;
            row.payingBack = int(t.passengers - t.free);
            row.freeBack = int(t.free);
        }
    }
    return rows;
}

namespace {

// Minutes from one clock time to another on the same service day: a later
// time that reads earlier lies after midnight.
int minutesBetween(const QString& from, const QString& to)
{
    // Both times are folded into one day. Example: from "23:40" to "00:10" gives 10 − 1420 =
    // −1410, then +1440 = 30 minutes.
    int d = minutesOf(to) % 1440 - minutesOf(from) % 1440;
    if (d < 0)
        d += 1440;
    return d;
}

int atLeastZero(int v) { return v < 0 ? 0 : v; }
int orZero(const std::optional<int>& v) { return v.value_or(0); }

} // namespace

// An outbound cycle runs from the row's outbound departure to its return departure. A return cycle
// runs from a row's return departure to the next row's outbound departure, but only for the same
// car. layoverOut of a row is the previous row's return cycle minus its return time. layoverBack
// is the row's own outbound cycle minus its outbound time. Both have a floor of zero, and a return
// cycle is updated before the next row reads it.
void computeCycles(std::vector<SheetRow>& rows)
{
    for (size_t n = 0; n < rows.size(); ++n) {
        SheetRow& row = rows[n];
        if (!row.departureOut.isEmpty() && !row.departureBack.isEmpty())
            row.cycleOut = minutesBetween(row.departureOut, row.departureBack);
        if (n > 0) {
            SheetRow& prev = rows[n - 1];
            if (!prev.departureBack.isEmpty() && !row.departureOut.isEmpty() && prev.car == row.car)
                prev.cycleBack = minutesBetween(prev.departureBack, row.departureOut);
            if (prev.cycleBack && prev.timeBack)
                row.layoverOut = atLeastZero(*prev.cycleBack - *prev.timeBack);
        }
        if (row.cycleOut && row.timeOut)
            row.layoverBack = atLeastZero(*row.cycleOut - *row.timeOut);
    }
    // The sums take the final values (a return cycle is set by the next row).
    for (SheetRow& row : rows) {
        row.passTotal = orZero(row.passOut) + orZero(row.passBack);
        row.timeTotal = orZero(row.timeOut) + orZero(row.timeBack);
        row.cycleTotal = orZero(row.cycleOut) + orZero(row.cycleBack);
        row.payingTotal = orZero(row.payingOut) + orZero(row.payingBack);
        row.freeTotal = orZero(row.freeOut) + orZero(row.freeBack);
    }
}

std::optional<ExportResult> writeTripWorkbook(db::Database& database, const TripExportRequest& r,
                                              core::Feedback& feedback)
{
    feedback.status(msg::writingSheet);
    std::vector<TripRow> trips;
    {
        // Only the start date is read, whatever the end date holds.
        auto q = tripQuery(database, r.tripTable, r.companyCode, r.from, r.from, r.lines,
                           u"PV_EMP, PV_DAT, PV_CAR, PV_HOR, PV_SEQ"_s);
        while (q.next())
            trips.push_back(readTrip(q));
    }
    // With no trips, a message is shown and no workbook is created.
    if (trips.empty()) {
        feedback.status({});
        feedback.message(msg::noTrips);
        return std::nullopt;
    }
    std::vector<SheetRow> rows = placeTrips(trips, r.paying);
    feedback.status(msg::computingCycles);
    computeCycles(rows);

    // The file is named after the first trip's line, for example "010310-010310-00012.xlsx".
    const QString path = pathIn(r.folder, exportFileName(r.from, r.from, trips.front().line, u"xlsx"_s));
    xlsx::Workbook book(path);
    // A sheet failure has its own message. Every other failure shows the workbook message.
    switch (book.open(u"Plan1"_s)) {
    case xlsx::Workbook::Failure::None:
        break;
    case xlsx::Workbook::Failure::Sheet:
        feedback.status({});
        feedback.message(msg::sheetFailed);
        return std::nullopt;
    default:
        feedback.status({});
        feedback.message(msg::workbookFailed);
        return std::nullopt;
    }
    for (int c = 0; c < 25; ++c)
        book.text(0, c, QString::fromUtf16(sheetTitles[c]));
    int line = 1;
    // Both helpers capture `line` by reference, so they always write to the row currently being
    // filled.
    auto number = [&](int column, const std::optional<int>& v) {
        if (v)
            book.number(line, column, *v);
    };
    auto text = [&](int column, const QString& v) {
        if (!v.isEmpty())
            book.text(line, column, v);
    };
    for (const SheetRow& row : rows) {
        // Date, order and the five totals are always written. The other cells only when they hold
        // a value.
        book.date(line, 0, row.date);
        text(1, row.car);
        text(2, row.driver);
        text(3, row.shift);
        book.number(line, 4, row.order);
        number(5, row.layoverOut);
        text(6, row.departureOut);
        number(7, row.passOut);
        number(8, row.timeOut);
        number(9, row.cycleOut);
        number(10, row.layoverBack);
        text(11, row.departureBack);
        number(12, row.passBack);
        number(13, row.timeBack);
        number(14, row.cycleBack);
        book.number(line, 15, row.passTotal);
        book.number(line, 16, row.timeTotal);
        book.number(line, 17, row.cycleTotal);
        number(18, row.payingOut);
        number(19, row.payingBack);
        book.number(line, 20, row.payingTotal);
        number(21, row.freeOut);
        number(22, row.freeBack);
        book.number(line, 23, row.freeTotal);
        ++line;
    }
    QString why;
    // A failed save reports the native path and the reason given by the workbook.
    if (!book.save(&why)) {
        feedback.status({});
        feedback.message(msg::cannotWrite + QDir::toNativeSeparators(path) + u": "_s + why);
        return std::nullopt;
    }
    // The closing message is just the native path of the saved workbook.
    return ExportResult{{path}, QDir::toNativeSeparators(path)};
}

} // namespace planning
