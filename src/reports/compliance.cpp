/*
 * Gathers, for one date, planned against realized departures and passengers per line, hour band
 * and direction, plus helpers that print percentages, passengers per trip and band hours.
 * complianceFigures reads the lines, the planned departures from TRAPROGR keyed by L_WPLEX, and
 * the realized trips keyed by PV_LIN. It then merges them per line with planned passengers from
 * planning::readBandTargets, dropping lines whose figures are all zero.
 */
#include "reports/compliance.h"

#include "planning/band_targets.h"
#include "platform/db/database.h"
#include "platform/db/number_format.h"
#include "platform/db/query.h"
#include "session/session.h"
#include "session/text_helpers.h"

#include <QHash>
#include <cmath>

using namespace Qt::StringLiterals;

namespace reports {

bool BandFigures::any() const
{
    for (int d = 0; d < 2; ++d)
        if (plannedDepartures[d] || realizedDepartures[d] || plannedPassengers[d] || realizedPassengers[d])
            return true;
    return false;
}

BandFigures& BandFigures::operator+=(const BandFigures& o)
{
    for (int d = 0; d < 2; ++d) {
        plannedDepartures[d] += o.plannedDepartures[d];
        realizedDepartures[d] += o.realizedDepartures[d];
        plannedPassengers[d] += o.plannedPassengers[d];
        realizedPassengers[d] += o.realizedPassengers[d];
    }
    return *this;
}

bool LineCompliance::any() const
{
    return std::any_of(bands.begin(), bands.end(), [](const BandFigures& b) { return b.any(); });
}

BandFigures LineCompliance::total() const
{
    BandFigures t;
    for (const BandFigures& b : bands)
        t += b;
    return t;
}

std::optional<double> compliancePercent(qint64 realized, qint64 planned)
{
    // A plan of 0 or below yields nothing even with realized trips, so the printed cell stays
    // blank instead of dividing by zero.
    if (planned <= 0)
        return std::nullopt;
    // Rounds to four decimals, then caps. Realized 2 of planned 3 gives 66.666…, times 10000 is
    // 666666.67, rounded to 666667, so 66.6667; realized 7 of 3 gives 233.3333, capped to 100.
    const double value = std::round(double(realized) / double(planned) * 100.0 * 10000.0) / 10000.0;
    return std::min(value, 100.0);
}

QString compliancePercentText(qint64 realized, qint64 planned)
{
    const auto p = compliancePercent(realized, planned);
    return p ? db::formatDouble(u"#0", *p) : QString();
}

double passengersPerTrip(qint64 passengers, qint64 departures)
{
    return departures > 0 ? double(passengers) / double(departures) : 0.0;
}

QString passengersPerTripText(qint64 passengers, qint64 departures)
{
    return db::formatDouble(u"#0", passengersPerTrip(passengers, departures));
}

QString bandText(int band)
{
    // Bands 24-47 wrap back to the clock: band 25 prints "01:00", and band 9 prints "09:00",
    // zero-padded to two digits.
    return u"%1:00"_s.arg(band % 24, 2, 10, QChar(u'0'));
}

namespace {

// The weekday quantities serve Monday to Friday.
char16_t bandDayType(const QDate& date)
{
    // QDate numbers Monday 1 to Sunday 7: Sunday maps to 'D', Saturday to 'S', and every other day
    // to 'U'.
    switch (date.dayOfWeek()) {
    case 7: return u'D';
    case 6: return u'S';
    default: return u'U';
    }
}

struct LineRow {
    qint64 code;
    QString official, description, planningCode, group;
};

} // namespace

QList<LineCompliance> complianceFigures(const ReportContext& context, const ComplianceCriteria& c)
{
    db::Database& database = context.db;
    const session::Session& session = context.session;

    QList<LineRow> lines;
    {
        auto q = database.prepare(
            u"SELECT L_CODM, L_DESC1, L_DESC2, L_WPLEX, L_GRUPO FROM LINHAS ORDER BY L_DESC2, L_CODM"_s);
        q.exec();
        while (q.next()) {
            const qint64 code = q.integer(u"L_CODM"_s);
            // The filters apply while reading, so a line list that is set but empty keeps no line
            // at all.
            if (c.positiveCodesOnly && code <= 0)
                continue;
            if (c.lines && !c.lines->contains(code))
                continue;
            lines.append({code, q.text(u"L_DESC2"_s).trimmed(), q.text(u"L_DESC1"_s).trimmed(),
                          q.text(u"L_WPLEX"_s).trimmed(), q.text(u"L_GRUPO"_s).trimmed()});
        }
    }

    // Planned departures of the date per planning code, band and direction.
    QHash<QString, std::array<std::array<qint64, 2>, kComplianceBands>> planned;
    {
        QStringList columns;
        // Builds the names P_V01 to P_V30; each TRAPROGR row carries up to thirty planned trips as
        // fixed-position text.
        for (int i = 1; i <= 30; ++i)
            columns << u"P_V%1"_s.arg(i, 2, 10, QChar(u'0'));
        auto q = database.prepare(u"SELECT "_s + columns.join(u", "_s)
                                  + u" FROM TRAPROGR WHERE P_EMP = :emp AND P_DAT = :dat"_s);
        q.bind(u":emp"_s, session.integrationCompanyCode).bind(u":dat"_s, c.date).exec();
        while (q.next())
            for (const QString& column : columns) {
                const QString trip = q.raw(column);
                // In a trip text, the first character gives the direction ('I' is outbound),
                // characters 2-3 the band, and characters 14-18 the planning code. An empty code
                // marks an unused slot, and a non-numeric or out-of-range band is skipped.
                const QString code = trip.mid(14, 5).trimmed();
                if (code.isEmpty())
                    continue;
                bool ok = false;
                const int band = trip.mid(2, 2).toInt(&ok);
                if (!ok || band < 0 || band >= kComplianceBands)
                    continue;
                planned[code][band][trip.startsWith(u'I') ? 0 : 1] += 1;
            }
    }

    // Realized departures and passengers per PV_LIN.
    QHash<QString, std::array<BandFigures, kComplianceBands>> realized;
    {
        auto q = database.prepare(u"SELECT PV_LIN, PV_DAT, PV_DAT1, PV_HOR1, PV_SENT, PV_PASS, PV_GRAT FROM "_s
                                  + session.tripTable() + u" WHERE PV_EMP = :emp AND PV_DAT = :dat"_s);
        q.bind(u":emp"_s, session.companyCode).bind(u":dat"_s, c.date).exec();
        while (q.next()) {
            bool ok = false;
            // The band is the hour of PV_HOR1. A departure whose PV_DAT1 is after PV_DAT moves up
            // 24, so "01:15" on the next day lands in band 25.
            int band = q.text(u"PV_HOR1"_s).left(2).toInt(&ok);
            if (!ok)
                continue;
            if (q.date(u"PV_DAT1"_s) > q.date(u"PV_DAT"_s))
                band += 24;
            if (band < 0 || band >= kComplianceBands)
                continue;
            const int direction = q.text(u"PV_SENT"_s) == u"I"_s ? 0 : 1;
            qint64 passengers = q.integer(u"PV_PASS"_s);
            // Paying-only subtracts each trip's gratuities: 40 passengers with 6 free count as 34.
            if (c.payingOnly)
                passengers -= q.integer(u"PV_GRAT"_s);
            BandFigures& b = realized[q.text(u"PV_LIN"_s).trimmed()][band];
            b.realizedDepartures[direction] += 1;
            b.realizedPassengers[direction] += passengers;
        }
    }

    QList<LineCompliance> result;
    const char16_t day = bandDayType(c.date);
    for (const LineRow& l : lines) {
        LineCompliance line{l.code, l.official, l.description, l.group, {}};
        // Realized figures are keyed by the trimmed PV_LIN text, so the numeric L_CODM is looked
        // up as zeroFill renders it at five places. A line without trips keeps zeroed realized
        // bands.
        const auto it = realized.constFind(session::text::zeroFill(QString::number(l.code), 5));
        if (it != realized.constEnd())
            line.bands = *it;
        const planning::BandTargets targets = planning::readBandTargets(database, l.code, planning::BandHour::BandText);
        // Planned passengers come from the targets for the date's day type and fill only bands
        // 0-23; the targets number directions 1 and 2, hence d + 1.
        for (int h = 0; h < 24; ++h)
            for (int d = 0; d < 2; ++d)
                line.bands[h].plannedPassengers[d] = targets[h].of(day, d + 1);
        // Without an L_WPLEX the line gets no planned departures; with one, the matching TRAPROGR
        // counts fill all 48 bands.
        if (!l.planningCode.isEmpty()) {
            const auto p = planned.constFind(l.planningCode);
            if (p != planned.constEnd())
                for (int b = 0; b < kComplianceBands; ++b)
                    for (int d = 0; d < 2; ++d)
                        line.bands[b].plannedDepartures[d] = (*p)[b][d];
        }
        if (line.any())
            result.append(line);
    }
    return result;
}

} // namespace reports
