#pragma once

#include "platform/report/report.h"
#include "reports/listing.h"
#include "reports/request.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace session { class Session; }

// The validator event listings: turnstile time-outs, rejected cards and
// inspectors' checkpoints. One detail row per event of the period, ranges
// on the event's columns, an optional line list and a choice of ordering.
namespace reports {

class Tqr_timeout {
public:
    enum class Order { Date, Vehicle, Line, Card, Driver, Conductor, Application };
    // Which turnstile the time-out happened on ("Swith:").
    enum class Switch { One, Two, OneAndTwo, All };

    struct Criteria {
        QDate from, to;
        TypedRange vehicles, cards, drivers, conductors, applications;
        QStringList lineIds;
        Switch switchFilter = Switch::All;
        Order order = Order::Date;
    };

    static Criteria criteria(const RequestValues& values, const session::Session& session);
    static report::Report build(const ReportContext& context, const Criteria& criteria);
};

class Tqr_rejeitados {
public:
    enum class Order { Date, Vehicle, Line, Card, Driver, Conductor, Application, Error };

    struct Criteria {
        QDate from, to;
        TypedRange vehicles, cards, drivers, conductors, applications, errors;
        QStringList lineIds;
        Order order = Order::Date;
    };

    static Criteria criteria(const RequestValues& values, const session::Session& session);
    static report::Report build(const ReportContext& context, const Criteria& criteria);
};

class Tqr_checagem {
public:
    enum class Order { Date, Vehicle, Inspector, Driver, Conductor };

    struct Criteria {
        QDate from, to;
        TypedRange vehicles, inspectors, drivers, conductors;
        // Matched against the line of the vehicle's trip at the checkpoint.
        QStringList lineIds;
        Order order = Order::Date;
    };

    static Criteria criteria(const RequestValues& values, const session::Session& session);
    static report::Report build(const ReportContext& context, const Criteria& criteria);
};

report::Report trecTimeout(const ReportContext& context, const RequestValues& values);
report::Report trecRejeitados(const ReportContext& context, const RequestValues& values);
report::Report trecChecagem(const ReportContext& context, const RequestValues& values);

} // namespace reports
