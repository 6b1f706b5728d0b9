/*
 * Builds the daily crew attendance report from PROPONTO for a period. criteria turns the request
 * into Criteria; build queries the rows for the company, period, lines and crew range in the
 * chosen order and reads them all before any other query runs. It skips rows of unticked functions
 * and, on each change of crew code, fetches that person's period workload through Workloads, which
 * caches per function and code. People outside the workload threshold are dropped. Person columns
 * print on the first row of each run and movement columns on every row, and each function and code
 * workload enters the grand total in the summary once.
 */
#include "reports/tqr_ponto.h"

#include "platform/db/clock_time.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "reports/lookups.h"
#include "reports/query_filter.h"
#include "session/session.h"

#include <QHash>
#include <QSet>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

const QString Title = u"Frequência Diária da Tripulação"_s;
const QString NoFunction = u"Selecione pelo menos uma função"_s;
// The PP_FUN value that marks a driver; every other value counts as a conductor.
const QString Driver = u"1"_s;

constexpr report::TextStyle Bold{8, true};
constexpr double FirstRowDrop = 0.8;   // room under the separating line

// Positions as x and width on the landscape page; FUNCIONÁRIO spans registration to function and
// MOVIMENTAÇÃO spans vehicle to worked.
struct Columns {
    report::Column registration{u"REGISTRO"_s, 0, 16};
    report::Column name{u"NOME"_s, 20, 84};
    report::Column function{u"FUNÇÃO"_s, 108, 14, report::Align::Center};
    report::Column vehicle{u"VEÍCULO"_s, 128, 22, report::Align::Right};
    report::Column clockIn{u"PEGADA"_s, 156, 18, report::Align::Center};
    report::Column clockOut{u"LARGADA"_s, 178, 18, report::Align::Center};
    report::Column worked{u"CARGA"_s, 200, 18, report::Align::Center};
    report::Column workload{u"CARGA HORÁRIA"_s, 234, 38, report::Align::Right};

    std::vector<report::Column> groups() const
    {
        return {{u"FUNCIONÁRIO"_s, registration.x, function.x + function.width - registration.x, report::Align::Center},
                {u"MOVIMENTAÇÃO"_s, vehicle.x, worked.x + worked.width - vehicle.x, report::Align::Center}};
    }
    std::vector<report::Column> all() const
    {
        return {registration, name, function, vehicle, clockIn, clockOut, worked, workload};
    }
};

QString orderBy(Tqr_ponto::Order order)
{
    // Every order starts with PP_EMP; only the last two keep a person's rows together, and
    // DateTime interleaves people, which is why workloads are cached.
    switch (order) {
    case Tqr_ponto::Order::DateTime: return u" ORDER BY PP_EMP, PP_DAT1, PP_HOR1, PP_COD"_s;
    case Tqr_ponto::Order::Registration: return u" ORDER BY PP_EMP, PP_COD, PP_DAT1, PP_HOR1"_s;
    case Tqr_ponto::Order::FunctionRegistration: return u" ORDER BY PP_EMP, PP_FUN, PP_COD, PP_DAT1, PP_HOR1"_s;
    }
    return {};
}

// A shift's worked time as the clock of a day shows it: whole days drop out,
// and a clock-out before the clock-in counts its distance. A shift without a
// readable clock-out adds nothing.
qint64 workedMinutes(const QDate& inDay, const QString& inTime, const QDate& outDay, const QString& outTime)
{
    const auto in = db::ClockTime::parse(inTime);
    const auto out = db::ClockTime::parse(outTime);
    if (!inDay.isValid() || !outDay.isValid() || !in || !out)
        return 0;
    // Example: in 22:00 on one day, out 06:00 the next day gives 86400 + (6 h − 22 h) = 28800
    // seconds, 480 minutes; in 08:00 and out 07:00 the same day gives 3600 seconds, 60 minutes.
    const qint64 seconds = std::llabs(inDay.daysTo(outDay) * 86400 + (*out - *in)) % 86400;
    return seconds / 60;
}

QString vehicleText(const QString& stored)
{
    // Numeric text loses leading zeros, so "0042" prints "42"; anything else is kept trimmed.
    const QString t = stored.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? QString::number(n) : t;
}

// The person's worked time over the whole period on every line, per
// function and crew code; interleaved rows ask again, so it is kept.
class Workloads {
public:
    Workloads(db::Database& db, const QString& company, const QDate& from, const QDate& to)
        : m_db(db), m_company(company), m_from(from), m_to(to) {}

    qint64 of(const QString& function, const QString& crewCode)
    {
        // The cache key joins function and crew code, so one code under two functions gets two
        // totals.
        const QString key = function + u'|' + crewCode;
        const auto known = m_known.constFind(key);
        if (known != m_known.constEnd())
            return *known;
        QueryFilter f;
        // Unlike the report query, this one has no line filter, so the total covers every line in
        // the period.
        f.equals(u"PP_EMP"_s, m_company).period(u"PP_DAT1"_s, m_from, m_to).equals(u"PP_COD"_s, crewCode);
        auto q = m_db.prepare(u"SELECT PP_FUN, PP_DAT1, PP_HOR1, PP_DAT2, PP_HOR2 FROM PROPONTO"_s + f.where());
        f.bind(q);
        q.exec();
        qint64 total = 0;
        while (q.next()) {
            // Compared here so a blank and a missing function are the same.
            if (q.text(u"PP_FUN"_s).trimmed() != function)
                continue;
            total += workedMinutes(q.date(u"PP_DAT1"_s), q.text(u"PP_HOR1"_s), q.date(u"PP_DAT2"_s),
                                   q.text(u"PP_HOR2"_s));
        }
        // Zero totals are cached too, so a person whose rows add nothing is not queried again.
        m_known.insert(key, total);
        return total;
    }

private:
    db::Database& m_db;
    QString m_company;
    QDate m_from, m_to;
    QHash<QString, qint64> m_known;
};

} // namespace

// Only digits count on each side of the first colon: "08:30" gives 8 × 60 + 30 = 510, "1_:3_"
// gives 63, "8" gives 480, and empty text gives 0; minutes are not capped, so "1:90" gives 150.
int Tqr_ponto::thresholdOf(const QString& typed)
{
    const auto part = [](const QString& s) {
        QString digits;
        for (const QChar c : s)
            if (c.isDigit())
                digits += c;
        return digits.isEmpty() ? 0 : digits.toInt();
    };
    const qsizetype colon = typed.indexOf(u':');
    if (colon < 0)
        return part(typed) * 60;
    return part(typed.left(colon)) * 60 + part(typed.mid(colon + 1));
}

Tqr_ponto::Criteria Tqr_ponto::criteria(const RequestValues& values, const session::Session& session)
{
    Criteria c;
    // Both boxes start ticked on the screen; a run that does not name them
    // keeps that.
    c.drivers = values.checked(u"f1"_s, true);
    c.conductors = values.checked(u"f2"_s, true);
    // Both functions unticked would select nothing, so the request is refused.
    if (!c.drivers && !c.conductors)
        throw RequestError(NoFunction);

    c.from = values.requiredDate(u"dat1"_s, session);
    c.to = values.requiredDate(u"dat2"_s, session);
    c.firstCrew = values.text(u"fun1"_s);
    c.lastCrew = values.text(u"fun2"_s);
    c.lineIds = values.lineIds;

    const QString workload = values.choice({u"cg0"_s, u"cgs"_s, u"cgi"_s});
    // An unknown or absent choice falls back to All, and likewise to DateTime for the order.
    c.workload = workload == u"cgs"_s ? Workload::Above : workload == u"cgi"_s ? Workload::Below : Workload::All;
    // The threshold is read even for All, where build ignores it.
    c.thresholdMinutes = thresholdOf(values.text(u"cg1"_s));

    const QString order = values.choice({u"o1"_s, u"o2"_s, u"o3"_s});
    c.order = order == u"o2"_s ? Order::Registration
              : order == u"o3"_s ? Order::FunctionRegistration
                                 : Order::DateTime;
    return c;
}

report::Report Tqr_ponto::build(const Criteria& c) const
{
    const session::Session& session = m_context.session;
    const Columns col;

    report::Report r;
    r.page = report::PageSetup::landscape();
    r.title = Title;
    const QString heading = Title + u" no Período de "_s + session.displayPattern().format(c.from) + u" a "_s
                            + session.displayPattern().format(c.to);
    r.pageHeader = report::standardPageHeader(r.page, session.companyName, heading, col.groups());
    report::addColumnTitles(r.pageHeader, r.page, col.all());

    QueryFilter f;
    f.equals(u"PP_EMP"_s, session.companyCode)
        .period(u"PP_DAT1"_s, c.from, c.to)
        .lines(u"PP_LINH"_s, c.lineIds)
        .range(u"PP_COD"_s, RangeKind::Crew, c.firstCrew, c.lastCrew);
    // The end date PP_DAT2 is not read here; worked totals come from Workloads.
    auto q = m_context.db.prepare(u"SELECT PP_COD, PP_DAT1, PP_HOR1, PP_HOR2, PP_CHOR, PP_CAR, PP_FUN FROM PROPONTO"_s
                                  + f.where() + orderBy(c.order));
    f.bind(q);
    q.exec();
    // Read through first: the per-person queries below cannot run while a
    // result is still streaming on the same connection (PostgreSQL).
    struct Row {
        QString code, function, clockIn, clockOut, worked, vehicle;
    };
    std::vector<Row> rows;
    while (q.next())
        rows.push_back({q.raw(u"PP_COD"_s), q.text(u"PP_FUN"_s).trimmed(), q.text(u"PP_HOR1"_s).left(5),
                        q.text(u"PP_HOR2"_s).left(5), q.text(u"PP_CHOR"_s).left(5), vehicleText(q.text(u"PP_CAR"_s))});

    People people(m_context.db, session.integrationCompanyCode);
    Workloads workloads(m_context.db, session.companyCode, c.from, c.to);

    // Starts as a lone space, which no code other than a lone space equals, so the first kept row
    // starts a run.
    QString previous = u" "_s;
    // Only the most recently excluded registration is remembered; a returning person is checked
    // again because his return starts a new run.
    QString excluded;
    qint64 grandTotal = 0;
    QSet<QString> counted;   // function|code already in the grand total

    for (const Row& row : rows) {
        const QString& code = row.code;
        const QString& function = row.function;
        const bool driver = function == Driver;
        // The function check comes before run detection, so a skipped row never changes previous.
        if (driver ? !c.drivers : !c.conductors)
            continue;

        const bool first = code != previous;
        qint64 total = 0;
        if (first) {
            previous = code;
            total = workloads.of(function, code);
            // Equal totals stay in both modes: with a threshold of 510, a total of 510 is kept for
            // Above and for Below.
            if ((c.workload == Workload::Above && total < c.thresholdMinutes)
                || (c.workload == Workload::Below && total > c.thresholdMinutes))
                excluded = registrationOf(code);
        }
        // Also skips the later rows of an excluded person's run, which are not first.
        if (registrationOf(code) == excluded)
            continue;

        // First rows are taller and their text drops by FirstRowDrop to clear the line drawn at
        // their top.
        const double y = first ? report::CellTop + FirstRowDrop : report::CellTop;
        report::Band band(report::BandKind::Detail, report::DetailHeight + (first ? FirstRowDrop : 0));
        if (first) {
            band.add(report::Line::horizontal(0, 0.3, r.page.bodyWidth(), 0.2));
            const Person person = people.find(code);
            band.text(col.registration, person.registration, {}, y)
                .text(col.name, person.name, {}, y)
                .text(col.function, driver ? u"M"_s : u"C"_s, {}, y)
                .text(col.workload, hoursMinutes(total), Bold, y);
            // A person whose rows come back after someone else's shows his
            // total again but adds it only once.
            const QString key = function + u'|' + code;
            // In DateTime order the same person's run can start several times; the set keeps him
            // from being summed twice.
            if (!counted.contains(key)) {
                counted.insert(key);
                grandTotal += total;
            }
        }
        band.text(col.vehicle, row.vehicle, {}, y)
            .text(col.clockIn, row.clockIn, {}, y)
            .text(col.clockOut, row.clockOut, {}, y)
            .text(col.worked, row.worked, {}, y);
        r.add(std::move(band));
    }

    report::Band summary = report::standardSummary(r.page, 6);
    summary.add(report::Line::horizontal(0, 0.3, r.page.bodyWidth(), 0.2));
    // The TOTAL label is right-aligned in the span from worked.x to 4 units before workload.x, 200
    // to 230 here, so it ends just left of the grand total.
    summary.text(report::Column{{}, col.worked.x, col.workload.x - col.worked.x - 4, report::Align::Right},
                 u"TOTAL"_s, Bold, 1.2);
    summary.text(col.workload, hoursMinutes(grandTotal), Bold, 1.2);
    r.add(std::move(summary));
    return r;
}

report::Report trecPonto(const ReportContext& context, const RequestValues& values)
{
    return Tqr_ponto(context).build(Tqr_ponto::criteria(values, context.session));
}

} // namespace reports
