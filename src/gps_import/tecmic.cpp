/*
 * Reads a transport company's Tecmic trips for one day from TRATECMIC and turns each row into
 * departure and arrival times of day, a derived duration and the trip's text fields. The same
 * SELECT text serves both paths: readTecmicTrips fills its three slots with bind names and binds
 * dates, while tecmicStatementText fills them with quoted literal values to show the statement as
 * run.
 */
#include "gps_import/tecmic.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

using namespace Qt::StringLiterals;

namespace gps {
namespace {

// The slots take the company, the day and the next day, so TE_DA1 falls in a half-open day range
// and trips come back ordered by vehicle and then by departure.
const QString kSelect = uR"(SELECT TE_EMP, TE_DA1, TE_DA2, TE_SEN, TE_LIN, TE_SER, TE_CAR, TE_COD FROM TRATECMIC
 WHERE TE_EMP = %1 AND TE_DA1 >= %2 AND TE_DA1 < %3 ORDER BY TE_EMP, TE_CAR, TE_DA1)"_s;

// The time of day of a TIMESTAMP however the driver hands it back.
QString timeOfDay(const QVariant& value)
{
    // A null gives ":", the same mask as an unparsable value, which tecmicDuration then treats as
    // blank and turns into "00:00".
    if (value.isNull())
        return u":"_s;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time().toString(u"HH:mm:ss"_s);
    const QString text = value.toString().trimmed();
    // ISO text is tried first; failing that, only the first 19 characters are read with a space
    // separator, which drops any fractional seconds the driver appends.
    QDateTime d = QDateTime::fromString(text, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(text.left(19), u"yyyy-MM-dd HH:mm:ss"_s);
    return d.isValid() ? d.time().toString(u"HH:mm:ss"_s) : u":"_s;
}

} // namespace

// Reads hours from characters 1–2 and minutes from 4–5, ignoring seconds; e.g. 23:50:00 to
// 00:20:00 gives 20−1430 = −1410, plus 1440 = 30, so "00:30".
QString tecmicDuration(const QString& departure, const QString& arrival)
{
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    const int h1 = departure.mid(0, 2).toInt(&ok1), m1 = departure.mid(3, 2).toInt(&ok2);
    const int h2 = arrival.mid(0, 2).toInt(&ok3), m2 = arrival.mid(3, 2).toInt(&ok4);
    if (!(ok1 && ok2 && ok3 && ok4))
        return u"00:00"_s;
    int minutes = (h2 * 60 + m2) - (h1 * 60 + m1);
    if (minutes < 0)
        minutes += 1440;
    if (minutes <= 0)
        return u"00:00"_s;
    return u"%1:%2"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

// Dates are written as dd/MM/yyyy literals, and simplified() folds the statement's line break into
// one line.
QString tecmicStatementText(const QString& integrationCompany, const QDate& date)
{
    auto quoted = [](const QString& v) { return u"'"_s + v + u"'"_s; };
    return kSelect.arg(quoted(integrationCompany), quoted(date.toString(u"dd/MM/yyyy"_s)),
                       quoted(date.addDays(1).toString(u"dd/MM/yyyy"_s)))
        .simplified();
}

std::vector<TecmicTrip> readTecmicTrips(db::Database& database, const QString& integrationCompany,
                                        const QDate& date)
{
    // Dates are bound as values here, not as the dd/MM/yyyy text the displayed statement uses.
    auto q = database.prepare(kSelect.arg(u":emp"_s, u":de"_s, u":ate"_s));
    q.bind(u":emp"_s, integrationCompany).bind(u":de"_s, date).bind(u":ate"_s, date.addDays(1)).exec();
    std::vector<TecmicTrip> trips;
    while (q.next()) {
        TecmicTrip t;
        t.departure = timeOfDay(q.value(u"TE_DA1"_s));
        t.arrival = timeOfDay(q.value(u"TE_DA2"_s));
        t.duration = tecmicDuration(t.departure, t.arrival);
        t.direction = q.text(u"TE_SEN"_s);
        t.line = q.text(u"TE_LIN"_s);
        t.service = q.text(u"TE_SER"_s);
        t.vehicle = q.text(u"TE_CAR"_s);
        t.driver = q.text(u"TE_COD"_s);
        trips.push_back(std::move(t));
    }
    return trips;
}

} // namespace gps
