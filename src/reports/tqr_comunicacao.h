#pragma once

#include "platform/report/report.h"
#include "reports/request.h"

#include <QString>

namespace reports {

// "HH:MM" of an interval's end as compared with its start: an end earlier
// than the start crosses midnight, and its hours 00 to 05 read 24 to 29.
QString endAcrossMidnight(const QString& start, const QString& end);

// Whether a trip [tripStart, tripEnd] proves the vehicle communicated during
// the shift [shiftStart, shiftEnd]: it is neither wholly before nor wholly
// after it. All "HH:MM", the midnight rule already applied.
bool tripTouchesShift(const QString& shiftStart, const QString& shiftEnd, const QString& tripStart,
                      const QString& tripEnd);

// "Veículos que não Comunicaram com a Garagem": the cash office's crew
// exchanges of a day for which the trip table holds no trip of the vehicle
// in the same hours.
class Tqr_comunicacao {
public:
    explicit Tqr_comunicacao(const ReportContext& context) : m_context(context) {}
    report::Report build(const QDate& day, const QString& dayText) const;   // throws db::Error

private:
    ReportContext m_context;
};

report::Report trecComunicacao(const ReportContext& context, const RequestValues& values);

} // namespace reports
