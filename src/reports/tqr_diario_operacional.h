#pragma once

#include "platform/db/money.h"
#include "platform/report/report.h"
#include "reports/request.h"

#include <QDate>
#include <QList>
#include <QString>

namespace reports {

// "Relatório Diário Operacional": per line, for one day and for the period
// up to it, planned against realized trips, offer, passengers, gratuities,
// kilometres and the indices derived from them.
class Tqr_diario_operacional {
public:
    struct Criteria {
        QDate day;            // dat0
        QDate from, to;       // dat1, dat2; the day's counters are those of dat2
        QString group;        // gr_grupo: empty for all lines
        bool payingOnly = true;   // "Somente Pagantes:"
    };

    // The counters of one line over a day or a period.
    struct Counters {
        qint64 planned = 0, realized = 0, offer = 0, passengers = 0, gratuities = 0;
        db::Money kilometres;

        qint64 paying() const { return passengers - gratuities; }
        Counters& operator+=(const Counters& o);
    };

    struct LineRow {
        QString official, description;
        Counters day, period;
    };

    // dat0 (required), dat1/dat2 (dat0 alone fills them: the first of its
    // month to itself), gr_grupo, pagantes. Throws RequestError.
    static Criteria criteria(const RequestValues& values, const session::Session& session);

    // The period a day fills: "01" + the rest of the date, up to the day.
    static QDate periodStart(const QDate& day) { return QDate(day.year(), day.month(), 1); }

    explicit Tqr_diario_operacional(const ReportContext& context) : m_context(context) {}

    // The printed lines (those with realized trips in the period), in
    // L_DESC2 order, with the customer's adjustment applied. Throws db::Error.
    QList<LineRow> lines(const Criteria& criteria) const;

    // Throws db::Error.
    report::Report build(const Criteria& criteria) const;

private:
    ReportContext m_context;
};

report::Report trecDiarioOperacional(const ReportContext& context, const RequestValues& values);

} // namespace reports
