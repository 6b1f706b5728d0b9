/*
 * Writes the detailed trips export. The trip table name is checked first, then the line register
 * is read and the file is opened with its header line. The distinct guides are counted to size the
 * progress bar. The trips are then walked ordered by vehicle, date, start and sequence, and a new
 * guide number is given whenever one of the first three changes. Each trip becomes one fixed-width
 * record, and the file replaces the target only at commit. Failures are shown through feedback and
 * give nullopt.
 */
#include "planning/exports/detailed_trips.h"

#include "planning/exports/export_file.h"
#include "planning/exports/line_list.h"
#include "planning/exports/messages.h"
#include "planning/exports/trip_rows.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/date_pattern.h"
#include "session/text_helpers.h"

#include <stdexcept>

using namespace Qt::StringLiterals;
using session::text::padBlank;

namespace planning {

// Each date takes six digits in ddMMyy form, and the company code goes in exactly as given.
QString detailedTripsFileName(const QDate& from, const QDate& to, const QString& companyCode)
{
    return u"RECVIAGE_"_s + from.toString(u"ddMMyy"_s) + u'-' + to.toString(u"ddMMyy"_s) + u'-' + companyCode
           + u".TXT"_s;
}

std::optional<QString> runDetailedTrips(db::Database& database, const DetailedTripsRequest& r,
                                        core::Feedback& feedback)
{
    // The table name is spliced into the SQL text, so only names that isTripTable accepts get
    // through. This exception is thrown outside the try and reaches the caller.
    if (!isTripTable(r.tripTable))
        throw std::invalid_argument("trip table");
    try {
        const LineList lines = LineList::read(database);
        const QString path = pathIn(r.folder, detailedTripsFileName(r.from, r.to, r.companyCode));
        ExportFile file(path);
        file.line(msg::detailedHeader);

        int guides = 0;
        {
            // Counts distinct (vehicle, date, start) groups, the same key that starts a new guide
            // below, so the final progress call reaches the total.
            auto q = database.prepare(u"SELECT COUNT(*) AS N FROM (SELECT DISTINCT PV_CAR, PV_DAT, PV_HOR FROM "_s
                                      + r.tripTable
                                      + u" WHERE PV_EMP = :emp AND PV_DAT >= :d1 AND PV_DAT <= :d2) G"_s);
            q.bind(u":emp"_s, r.companyCode).bind(u":d1"_s, r.from).bind(u":d2"_s, r.to).exec();
            if (q.next())
                guides = int(q.integer(u"N"_s));
        }
        feedback.progress(0, guides);

        const session::DatePattern datePattern(r.databaseDateFormat);
        auto q = tripQuery(database, r.tripTable, r.companyCode, r.from, r.to, {},
                           u"PV_CAR, PV_DAT, PV_HOR, PV_SEQ"_s);
        int guide = 0;
        QString car, start;
        QDate date;
        QString dateText;
        while (q.next()) {
            const TripRow t = readTrip(q);
            // Rows arrive ordered by vehicle, date and start, so each guide's trips are adjacent.
            // The date text is rebuilt only when a guide begins.
            if (guide == 0 || t.car != car || t.date != date || t.start != start) {
                if (guide > 0)
                    feedback.progress(guide, guides);
                ++guide;
                car = t.car;
                date = t.date;
                start = t.start;
                dateText = session::text::monthNameConversion(datePattern.format(date));
            }
            const LineList::Entry* entry = lines.find(t.line);
            // For a registered line, L_DESC2 is padded or cut to 10 characters and its first 3 are
            // taken. Otherwise PV_LIN is padded to 5 and characters 3 to 5 are taken, so "00123"
            // gives "123".
            const QString line = entry ? entry->desc2.leftJustified(10, u' ', true).left(3)
                                       : t.line.leftJustified(5, u' ').mid(2, 3);
            // The conductor is written only when it differs from the driver. Otherwise seven
            // blanks keep the record's width: six characters plus the separator.
            const bool conductor = t.conductor != t.driver;
            // The shift digit is "1" when the start's first two characters compare below "12" as
            // text, and "2" otherwise. Driver and conductor codes contribute their characters 5 to
            // 10.
            file.line(r.integrationCode + u' ' + dateText + u' ' + padBlank(QString::number(guide), 8) + u' '
                      + (t.start.left(2) < u"12"_s ? u"1"_s : u"2"_s) + u' ' + padBlank(line, 5) + u' ' + t.car
                      + u' ' + t.driver.mid(4, 6) + u' '
                      + (conductor ? t.conductor.mid(4, 6) + u' ' : u"       "_s) + padBlank(QString::number(t.seq), 5)
                      + u' ' + padBlank(t.departure.left(5), 5) + u' ' + padBlank(t.arrival.left(5), 5) + u' '
                      + padBlank(t.duration.left(5), 5) + u' ' + t.direction + u' '
                      + padBlank(QString::number(t.passengers), 5) + u' ' + padBlank(QString::number(t.free), 5));
        }
        feedback.progress(guide, guides);
        file.commit();
        feedback.message(msg::detailedDone);
        return path;
    } catch (const ExportError& e) {
        feedback.message(e.text());
    } catch (const db::Error& e) {
        feedback.message(e.text());
    }
    return std::nullopt;
}

} // namespace planning
