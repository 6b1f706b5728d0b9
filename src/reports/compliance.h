#pragma once

#include "reports/request.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace reports {

// Planned against realized departures and passengers of one day, per line,
// hour band (0-47: trips departing after midnight fall in 24-47) and
// direction (0 outbound, 1 return).
struct BandFigures {
    std::array<qint64, 2> plannedDepartures{}, realizedDepartures{};
    std::array<qint64, 2> plannedPassengers{}, realizedPassengers{};

    bool any() const;
    BandFigures& operator+=(const BandFigures& o);
};

inline constexpr int kComplianceBands = 48;

struct LineCompliance {
    qint64 code = 0;
    QString official, description, group;
    std::array<BandFigures, kComplianceBands> bands{};

    bool any() const;
    BandFigures total() const;
};

// "%": realized / planned × 100 rounded to four decimals, never above 100;
// nothing when planned is 0 (realized 0 against a plan is 0).
std::optional<double> compliancePercent(qint64 realized, qint64 planned);
// The "%" as printed: no decimals, half away from zero; blank for nothing.
QString compliancePercentText(qint64 realized, qint64 planned);
// Realized passengers per realized departure; 0 without departures.
double passengersPerTrip(qint64 passengers, qint64 departures);
QString passengersPerTripText(qint64 passengers, qint64 departures);
// A band as its clock hour: band 24 prints "00:00".
QString bandText(int band);

struct ComplianceCriteria {
    QDate date;
    bool payingOnly = true;
    // Only these lines (L_CODM) when set; every line otherwise.
    std::optional<QList<qint64>> lines;
    bool positiveCodesOnly = false;   // the chart lists lines with L_CODM above 0
};

// The lines with any value, ordered by L_DESC2. Throws db::Error.
QList<LineCompliance> complianceFigures(const ReportContext& context, const ComplianceCriteria& criteria);

} // namespace reports
