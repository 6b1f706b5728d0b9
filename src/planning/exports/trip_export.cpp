/*
 * Exports realized trips in one of five layouts. runTripExport checks the request with refusal,
 * rejects any table other than the session's trip tables, reads the line list and hands the work
 * to one writer per layout: writeTripRecords for Wplex and MAS, writeTecmic for Tecmic,
 * writeSurveys for OferBus and writeTripWorkbook for Solenta. The text writers build each record
 * as one line of an ExportFile and call commit once every line is written. Each writer returns the
 * paths it produced and a closing message. The Feedback object carries the running status line and
 * the final message, and export or database errors become a message and nullopt.
 */
#include "planning/exports/trip_export.h"

#include "planning/exports/export_file.h"
#include "planning/exports/line_list.h"
#include "planning/exports/messages.h"
#include "planning/exports/trip_rows.h"
#include "planning/exports/trip_workbook.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/text_helpers.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;
using session::text::padBlank;

namespace planning {

// Each of the five enumerators has its own message; any other value falls out of the switch and
// gets an empty caption.
QString layoutCaption(Layout layout)
{
    switch (layout) {
    case Layout::Wplex: return msg::layoutWplex;
    case Layout::OferBus: return msg::layoutOferBus;
    case Layout::Mas: return msg::layoutMas;
    case Layout::Solenta: return msg::layoutSolenta;
    case Layout::Tecmic: return msg::layoutTecmic;
    }
    return {};
}

// The test is a case-sensitive substring match, so only names containing the upper-case text
// qualify.
bool modalFareShown(const QString& companyName) { return companyName.contains(u"NORVA"_s); }
bool payingAllowed(Layout layout) { return layout != Layout::Mas; }

// An empty result means the run may start. The internal code must be one to three ASCII letters or
// digits, so "" and "0001" are both refused. For Solenta, storedLineCodes drops blank entries, so
// a list holding only blanks counts as no line chosen.
QString refusal(const TripExportRequest& r)
{
    // The code goes into file names and fixed-width records.
    static const QRegularExpression code(u"^[A-Za-z0-9]{1,3}$"_s);
    if (!code.match(r.internalCode).hasMatch())
        return msg::internalCodeMissing;
    if (r.layout == Layout::Solenta && storedLineCodes(r.lines).isEmpty())
        return msg::chooseLinesForSheet;
    return {};
}

// Example: from 1 March 2010 to 31 March 2010, with suffix "001" and extension "TXT", this gives
// "010310-310310-001.TXT".
QString exportFileName(const QDate& from, const QDate& to, const QString& suffix, const QString& extension)
{
    return from.toString(u"ddMMyy"_s) + u'-' + to.toString(u"ddMMyy"_s) + u'-' + suffix + u'.' + extension;
}

namespace {

// fiveLeft both pads and cuts to five, so "123456" becomes "12345". fiveRight only pads, so a
// count of 123456 keeps all six digits.
QString fiveLeft(const QString& s) { return s.leftJustified(5, u' ', true); }
QString fiveRight(qint64 n) { return QString::number(n).rightJustified(5, u' '); }
QString ddmmyyyy(const QDate& d) { return d.toString(u"ddMMyyyy"_s); }

// The first five characters of a trip time, plus 24 hours when the guide
// started later on the clock (the trip ran past midnight).
QString serviceClock(const QString& time, const QString& guideStart)
{
    // The comparison is on text, which orders correctly for zero-padded "HH:MM". For example, a
    // guide start of "22:30" and a time of "01:10" give "25:10" through plus24.
    const QString hhmm = time.left(5);
    return guideStart.left(5) > hhmm ? plus24(hhmm) : hhmm;
}

// Decides whether a Wplex trip gets a 'T' after its line code. The car text must parse as a
// number. Some MANCARRO row for that number must have the colour PRATA. Some PROUTILI use for the
// company, vehicle and PV_DAT1 date within the trip's times must have PU_APL 100 and a positive
// value no higher, in whole units, than the modal fare. Each call runs two queries.
class ModalFareTest {
public:
    ModalFareTest(db::Database& db, const TripExportRequest& r) : m_db(db), m_company(r.companyCode)
    {
        // Integer division by Money::Scale drops the fraction. The use values at 146 are cut the
        // same way, so only whole units are compared.
        m_fareWhole = r.modalFare.units() / db::Money::Scale;
    }

    bool passes(const TripRow& t)
    {
        bool ok = false;
        const qint64 ticketing = t.car.trimmed().toLongLong(&ok);
        // A car text that is not a number fails the test before any query runs.
        if (!ok)
            return false;
        auto car = m_db.prepare(u"SELECT C_COR FROM MANCARRO WHERE C_BIL = :bil"_s);
        car.bind(u":bil"_s, ticketing).exec();
        bool silver = false;
        // One row with the colour PRATA is enough, even when other rows for the same number have a
        // different colour.
        while (car.next())
            silver = silver || car.text(u"C_COR"_s).trimmed() == u"PRATA"_s;
        if (!silver)
            return false;
        // An arrival that sorts before the departure means the trip crossed midnight. The window
        // then ends at 23:59:00 on the same date.
        const QString until = t.arrival < t.departure ? u"23:59:00"_s : t.arrival;
        auto uses = m_db.prepare(u"SELECT PU_VLR FROM PROUTILI WHERE PU_EMP = :emp AND PU_VEI = :vei AND PU_DAT = :dat "
                                 u"AND PU_HOR >= :h1 AND PU_HOR <= :h2 AND PU_APL = 100"_s);
        uses.bind(u":emp"_s, m_company).bind(u":vei"_s, t.car.trimmed()).bind(u":dat"_s, t.date1)
            .bind(u":h1"_s, t.departure).bind(u":h2"_s, until).exec();
        while (uses.next()) {
            const db::Money v = uses.money(u"PU_VLR"_s);
            if (v > db::Money() && v.units() / db::Money::Scale <= m_fareWhole)
                return true;
        }
        return false;
    }

private:
    db::Database& m_db;
    QString m_company;
    qint64 m_fareWhole = 0;
};

// Running sums over every trip written. They feed only the closing message.
struct Totals {
    qint64 total = 0;
    qint64 free = 0;
};

// Wplex and MAS: one record per trip, in line, day and departure order.
ExportResult writeTripRecords(db::Database& db, const TripExportRequest& r, const LineList& lines,
                              core::Feedback& fb)
{
    // MAS puts a header first and writes every field of each trip. Wplex writes a running counter
    // per vehicle instead of the trip's own counts.
    const bool mas = r.layout == Layout::Mas;
    const QString path = pathIn(r.folder, exportFileName(r.from, r.to, r.internalCode));
    ExportFile file(path);
    if (mas)
        file.line(msg::masHeader);

    // The fare test runs only for Wplex, only for companies whose name has NORVA, and only when
    // the fare is above zero.
    const bool modal = !mas && modalFareShown(r.companyName) && r.modalFare > db::Money();
    std::optional<ModalFareTest> modalTest;
    if (modal)
        modalTest.emplace(db, r);

    // The counter keeps running from one record of a vehicle to the next, across lines and days,
    // in query order. Example: a vehicle with 30 and then 20 counted passengers gets the ranges
    // 0–30 and then 30–50.
    QHash<QString, qint64> counters;   // by vehicle, across lines and days
    Totals totals;
    auto write = [&](const TripRow& t) {
        // Characters 4 to 9 of the stored ten-character car field. This depends on readTrip
        // keeping the raw width.
        const QString vehicle = t.car.mid(4, 6);
        QString line = fiveLeft(lines.officialNumber(t.line));
        totals.total += t.passengers;
        totals.free += t.free;
        fb.status(line.trimmed() + u" / "_s + vehicle);
        if (mas) {
            const QString cob = t.conductor;
            // A conductor is printed only when the field is not blank, differs from the driver and
            // is not all zeros. Otherwise seven spaces, six for the field and one for the
            // separator, keep later columns in place.
            const bool conductor = !cob.trimmed().isEmpty() && cob != t.driver && cob != u"0000000000"_s;
            // MAS dates the record with PV_DAT1 and prints departure and arrival as stored. The
            // last three numbers are total, free and paying passengers.
            file.line(r.internalCode + u' ' + ddmmyyyy(t.date1) + u' ' + line + u' ' + padBlank(vehicle, 6) + u' '
                      + padBlank(t.driver.mid(4, 6), 6) + u' '
                      + (conductor ? padBlank(cob.mid(4, 6), 6) + u' ' : u"       "_s) + t.departure.left(5) + u' '
                      + t.arrival.left(5) + u' ' + t.direction + u' ' + fiveRight(t.passengers) + u' '
                      + fiveRight(t.free) + u' ' + fiveRight(t.passengers - t.free));
            return;
        }
        // With the 'T' added, the line field is six characters wide instead of five.
        if (modalTest && modalTest->passes(t))
            line += u'T';
        qint64& counter = counters[vehicle];
        const qint64 before = counter;
        // With "Somente Pagantes" set, free passengers are left out of the count. Otherwise every
        // passenger counts.
        counter += r.paying ? t.passengers - t.free : t.passengers;
        // Wplex dates the record with PV_DAT, prints the line field twice, and shifts times past
        // midnight by 24 hours through serviceClock.
        file.line(r.internalCode + u' ' + ddmmyyyy(t.date) + u' ' + line + u' ' + line + u' ' + t.direction + u' '
                  + padBlank(vehicle, 6) + u' ' + serviceClock(t.departure, t.start) + u' '
                  + serviceClock(t.arrival, t.start) + u' ' + fiveRight(before) + u' ' + fiveRight(counter));
    };

    // Sorting on line first, then dates and departure, fixes the order in which each vehicle's
    // counter grows.
    const QString order = u"PV_EMP, PV_LIN, PV_DAT, PV_DAT1, PV_HOR1"_s;
    if (modal) {
        // The per-trip lookups need the main result read through first.
        std::vector<TripRow> rows;
        {
            auto q = tripQuery(db, r.tripTable, r.companyCode, r.from, r.to, r.lines, order);
            while (q.next())
                rows.push_back(readTrip(q));
        }
        for (const TripRow& t : rows)
            write(t);
    } else {
        // Without the fare test, rows are written while the query is still being read.
        auto q = tripQuery(db, r.tripTable, r.companyCode, r.from, r.to, r.lines, order);
        while (q.next())
            write(readTrip(q));
    }
    file.commit();

    // MAS closes with total, free and paying passengers. Wplex shows paying passengers when
    // "Somente Pagantes" is set, and the total otherwise.
    QString closing = msg::fileWritten + u'\n';
    if (mas)
        closing += msg::totalPassengers + QString::number(totals.total) + u'\n' + msg::freePassengers
                   + QString::number(totals.free) + u'\n' + msg::payingPassengers
                   + QString::number(totals.total - totals.free);
    else if (r.paying)
        closing += msg::payingPassengers + QString::number(totals.total - totals.free);
    else
        closing += msg::totalPassengers + QString::number(totals.total);
    return {{path}, closing};
}

// Tecmic -> Wplex.
struct TecmicTrip {
    // Kept unpadded and untrimmed because parts of it are cut out by position at 310 and 322.
    QString car;          // TE_CAR as stored
    QString line;         // TE_LIN trimmed
    QString direction;
    QDateTime departure;  // to the minute
    QDateTime arrival;
};

// Turns Tecmic trips into Wplex-style records. Trips come from TRATECMIC, ordered by car and
// departure. Each trip's passengers are counted from PROUTILI uses of the vehicle. The counting
// window runs from just after the same car's previous counted arrival to this trip's arrival. The
// counter restarts whenever the car changes.
ExportResult writeTecmic(db::Database& db, const TripExportRequest& r, core::Feedback& fb)
{
    const QString path = pathIn(r.folder, exportFileName(r.from, r.to, r.internalCode));
    ExportFile file(path);
    const QStringList chosen = storedLineCodes(r.lines);

    std::vector<TecmicTrip> trips;
    {
        auto q = db.prepare(u"SELECT TE_CAR, TE_LIN, TE_SEN, TE_DA1, TE_DA2 FROM TRATECMIC WHERE TE_EMP = :emp "
                            u"AND TE_DA1 >= :d1 AND TE_DA1 <= :d2 ORDER BY TE_EMP, TE_CAR, TE_DA1"_s);
        // The company column is matched against the internal code, not the session company. The
        // range covers whole days, from 00:00:00 on the first day to 23:59:59 on the last.
        q.bind(u":emp"_s, r.internalCode)
            .bind(u":d1"_s, QDateTime(r.from, QTime(0, 0, 0)))
            .bind(u":d2"_s, QDateTime(r.to, QTime(23, 59, 59)))
            .exec();
        // Seconds are dropped so that durations and printed times work to the minute.
        auto toMinute = [](QDateTime t) {
            const QTime c = t.time();
            t.setTime(QTime(c.hour(), c.minute(), 0));
            return t;
        };
        while (q.next()) {
            TecmicTrip t;
            t.line = q.text(u"TE_LIN"_s).trimmed();
            // The line filter is applied here in code, against the zero-filled stored codes. An
            // empty choice keeps every line.
            if (!chosen.isEmpty() && !chosen.contains(session::text::zeroFill(t.line, 5)))
                continue;
            t.car = q.raw(u"TE_CAR"_s);
            t.direction = q.text(u"TE_SEN"_s);
            t.departure = toMinute(q.dateTime(u"TE_DA1"_s));
            t.arrival = toMinute(q.dateTime(u"TE_DA2"_s));
            trips.push_back(t);
        }
    }

    // Counts uses of a vehicle from `from` to `to`, both ends included. Date and time are separate
    // columns, so a use matches when its date lies strictly between the two dates, or when it
    // falls on a boundary date with a time on the right side of that bound. freeOnly keeps only
    // applications marked A_GRAT = 'S'. No result row gives 0.
    auto uses = [&](const QString& vehicle, const QDateTime& from, const QDateTime& to, bool freeOnly) {
        QString sql = u"SELECT COUNT(*) AS N FROM PROUTILI, APLICACOES WHERE A_COD = PU_APL AND PU_EMP = :emp "
                      u"AND PU_VEI = :vei AND (PU_DAT > :d1 OR (PU_DAT = :d1b AND PU_HOR >= :h1)) "
                      u"AND (PU_DAT < :d2 OR (PU_DAT = :d2b AND PU_HOR <= :h2))"_s;
        if (freeOnly)
            sql += u" AND A_GRAT = 'S'"_s;
        auto q = db.prepare(sql);
        // The ticketing company of the Tecmic installations is fixed.
        q.bind(u":emp"_s, u"010"_s).bind(u":vei"_s, vehicle)
            .bind(u":d1"_s, from.date()).bind(u":d1b"_s, from.date()).bind(u":h1"_s, from.time().toString(u"HH:mm:ss"_s))
            .bind(u":d2"_s, to.date()).bind(u":d2b"_s, to.date()).bind(u":h2"_s, to.time().toString(u"HH:mm:ss"_s))
            .exec();
        return q.next() ? q.integer(u"N"_s) : 0;
    };

    QString previousCar;
    bool first = true;
    qint64 counter = 0;
    QDateTime windowEnd;
    for (const TecmicTrip& t : trips) {
        // A negative value means the arrival was stored on the departure's date. For example,
        // 23:50 to 00:20 gives -1410 + 1440 = 30 minutes.
        qint64 minutes = t.departure.secsTo(t.arrival) / 60;
        if (minutes < 0)
            minutes += 1440;   // arrival after midnight, stored on the departure's date
        // Trips of 14 minutes or less produce no record and leave the counting window and the
        // counter unchanged.
        if (minutes <= 14)
            continue;
        if (first || t.car.trimmed() != previousCar) {
            counter = 0;
            windowEnd = QDateTime();
        }
        first = false;
        previousCar = t.car.trimmed();
        // This arrival is rebuilt from the departure, so a trip past midnight ends on the
        // following date. The stored arrival would still carry the departure's date.
        const QDateTime arrival = t.departure.addSecs(minutes * 60);
        // The first counted trip of a car counts from midnight of its departure date. Each later
        // trip starts one second after the previous arrival, so no use is counted twice.
        const QDateTime from = windowEnd.isValid() ? windowEnd.addSecs(1) : QDateTime(t.departure.date(), QTime(0, 0));
        // Characters 1 to 5 of the car, trimmed and zero-filled to ten, form the vehicle key
        // matched in PROUTILI.
        const QString vehicle = session::text::zeroFill(t.car.mid(1, 5).trimmed(), 10);
        fb.status(t.line + u" / "_s + t.car.trimmed());
        qint64 passengers = uses(vehicle, from, arrival, false);
        // Free uses are counted in the same window and subtracted.
        if (r.paying)
            passengers -= uses(vehicle, from, arrival, true);
        const QString dep = t.departure.time().toString(u"HH:mm"_s);
        QString arr = t.arrival.time().toString(u"HH:mm"_s);
        // A text arrival earlier than the departure is shown past 24 hours, for example "00:20"
        // becomes "24:20".
        if (arr < dep)
            arr = plus24(arr);
        const QString line = fiveLeft(t.line);
        const qint64 before = counter;
        counter += passengers;
        file.line(r.internalCode + u' ' + ddmmyyyy(t.departure.date()) + u' ' + line + u' ' + line + u' '
                  + t.direction + u' ' + padBlank(t.car.left(6), 6) + u' ' + dep + u' ' + arr + u' '
                  + fiveRight(before) + u' ' + fiveRight(counter));
        // The window advances only for trips that were written.
        windowEnd = arrival;
    }
    file.commit();
    return {{path}, msg::fileWritten};
}

// OferBus: one survey file per day and line.
QString weekdayText(const QDate& d)
{
    // Qt numbers days of the week from Monday as 1, so 7 is Sunday and 6 is Saturday. All other
    // days count as working days.
    switch (d.dayOfWeek()) {
    case 7: return u"Dia Típico: Domingo"_s;
    case 6: return u"Dia Típico: Sábado"_s;
    default: return u"Dia Típico: Dia Útil"_s;
    }
}

QString surveyDeparture(const QString& time)
{
    const QString hhmm = time.left(5);
    // Only the 00 hour is moved, for example "00:15:00" becomes "24:15". "01:15" stays as it is.
    return hhmm.startsWith(u"00"_s) ? u"24"_s + hhmm.mid(2) : hhmm;
}

// Writes one tab-separated survey file per day and line that has trips. Each file has a fixed
// header, then outbound trips (direction "I") and all other trips side by side in rows. Totals run
// across every file.
ExportResult writeSurveys(db::Database& db, const TripExportRequest& r, const LineList& lines, core::Feedback& fb)
{
    // (day, line) pairs first: each file then reads its own trips.
    struct Pair {
        QDate day;
        QString line;
    };
    std::vector<Pair> pairs;
    {
        const QStringList codes = storedLineCodes(r.lines);
        QString sql = u"SELECT DISTINCT PV_DAT, PV_LIN FROM "_s + r.tripTable
                      + u" WHERE PV_EMP = :emp AND PV_DAT >= :d1 AND PV_DAT <= :d2"_s;
        sql += lineCondition(codes);
        sql += u" ORDER BY PV_DAT, PV_LIN"_s;
        auto q = db.prepare(sql);
        q.bind(u":emp"_s, r.companyCode).bind(u":d1"_s, r.from).bind(u":d2"_s, r.to);
        bindLines(q, codes);
        q.exec();
        while (q.next())
            pairs.push_back({q.date(u"PV_DAT"_s), q.text(u"PV_LIN"_s).trimmed()});
    }

    Totals totals;
    ExportResult result;
    for (const Pair& p : pairs) {
        struct Leg {
            QString departure;
            qint64 passengers;
            int minutes;
        };
        std::vector<Leg> out, back;
        {
            // One day and one line. The line code goes through storedLineCodes inside tripQuery
            // and is zero-filled there.
            auto q = tripQuery(db, r.tripTable, r.companyCode, p.day, p.day, {p.line},
                               u"PV_DAT1, PV_HOR1"_s);
            while (q.next()) {
                const TripRow t = readTrip(q);
                totals.total += t.passengers;
                totals.free += t.free;
                (t.direction == u"I"_s ? out : back)
                    .push_back({surveyDeparture(t.departure), t.passengers, minutesOf(t.duration)});
            }
        }
        fb.status(p.line + u" / "_s + p.day.toString(u"dd/MM/yyyy"_s));
        // The file is named after the day twice and the line code, for example
        // "010310-010310-00012.TXT".
        const QString path = pathIn(r.folder, exportFileName(p.day, p.day, p.line));
        ExportFile file(path);
        file.line(u"Levantamento da Demanda Diária"_s);
        file.line({});
        // The line's name and number are written only when the line list knows the code.
        if (const LineList::Entry* e = lines.find(p.line))
            file.line(u"Nome da Linha: "_s + e->desc1.trimmed().left(34) + u'\t' + u"Número ou Código da Linha: "_s
                      + e->desc2.left(5));
        file.line(u"Empresa Operadora: "_s + r.companyName.left(30).trimmed());
        file.line(u"Cidade / Estado: Rio de Janeiro / RJ"_s);
        file.line({});
        file.line({});
        file.line(u"Data do Levantamento: "_s + p.day.toString(u"dd/MM/yyyy"_s));
        file.line(weekdayText(p.day));
        file.line(u"Tempo de Viagem Expresso: 00"_s);
        file.line(u"                          00"_s);
        file.line({});
        file.line(u"Levantamento das Viagens"_s);
        file.line({});
        file.line(u"Horário\tPassag.\tTempo\t\t\t\tHorário\tPassag.\tTempo"_s);
        // The shorter column runs out first. A missing outbound trip becomes six tabs, matching
        // the three values and tabs of a full outbound part, so return values stay under their own
        // headings.
        const size_t rows = std::max(out.size(), back.size());
        for (size_t k = 0; k < rows; ++k) {
            QString row;
            if (k < out.size())
                row = out[k].departure + u'\t' + QString::number(out[k].passengers) + u'\t'
                      + QString::number(out[k].minutes) + u"\t\t\t\t"_s;
            else
                row = u"\t\t\t\t\t\t"_s;
            if (k < back.size())
                row += back[k].departure + u'\t' + QString::number(back[k].passengers) + u'\t'
                       + QString::number(back[k].minutes);
            file.line(row);
        }
        file.commit();
        result.files << path;
    }
    // Paying and free passengers are always listed. The total line shows paying passengers when
    // "Somente Pagantes" is set, and all passengers otherwise.
    const qint64 paying = totals.total - totals.free;
    result.closingMessage = msg::fileWritten + u'\n' + msg::surveyPaying + QString::number(paying) + u'\n'
                            + msg::surveyFree + QString::number(totals.free) + u"\n\n"_s + msg::surveyTotal
                            + QString::number(r.paying ? paying : totals.total);
    return result;
}

} // namespace

std::optional<ExportResult> runTripExport(db::Database& database, const TripExportRequest& request,
                                          core::Feedback& feedback)
{
    // A refusal is reported before anything is read.
    if (const QString why = refusal(request); !why.isEmpty()) {
        feedback.message(why);
        return std::nullopt;
    }
    TripExportRequest r = request;
    // This check sits outside the try block, so the invalid_argument reaches the caller instead of
    // becoming a message.
    if (!isTripTable(r.tripTable))
        throw std::invalid_argument("trip table");
    // The Solenta sheet covers a single day, the start date.
    if (r.layout == Layout::Solenta)
        r.to = r.from;
    // Only ExportError and db::Error are turned into messages. Any other exception reaches the
    // caller.
    try {
        feedback.status(msg::readingLines);
        const LineList lines = LineList::read(database);
        ExportResult result;
        switch (r.layout) {
        case Layout::OferBus:
            result = writeSurveys(database, r, lines, feedback);
            break;
        case Layout::Solenta: {
            auto sheet = writeTripWorkbook(database, r, feedback);
            // writeTripWorkbook has already shown its own message, so none is added here.
            if (!sheet)
                return std::nullopt;
            result = *sheet;
            break;
        }
        case Layout::Tecmic:
            feedback.status(msg::writingText);
            result = writeTecmic(database, r, feedback);
            break;
        default:
            feedback.status(msg::writingText);
            result = writeTripRecords(database, r, lines, feedback);
            break;
        }
        // The status line is cleared before the closing message is shown.
        feedback.status({});
        feedback.message(result.closingMessage);
        return result;
    } catch (const ExportError& e) {
        feedback.status({});
        feedback.message(e.text());
    } catch (const db::Error& e) {
        feedback.status({});
        feedback.message(e.text());
    }
    return std::nullopt;
}

} // namespace planning
