/*
 * Builds three validator event listings: turnstile time-outs, rejected cards and inspectors'
 * checkpoints. Each class turns request values into its Criteria, then describes a Listing (source
 * tables, selected columns, ranges, order key, extra columns and a per-row cell callback). It
 * hands that Listing to runListing with the period and chosen lines, and the trec functions chain
 * the two steps. Checkpoints carry no line, so TripLines finds the vehicle's trip at that moment,
 * and the line filter is applied row by row.
 */
#include "reports/event_listings.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "reports/listing.h"
#include "session/session.h"

#include <QHash>
#include <iterator>
#include <optional>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

// ---- checkpoint lines ------------------------------------------------------------

// The line a vehicle was running at a moment of a day: that of the last
// trip group started by then. Each vehicle and day is read once.
class TripLines {
public:
    // Keeps a reference to the database, so it must not outlive it; the checkpoint build creates
    // one per run, which bounds the cache to that run.
    TripLines(db::Database& db, const QString& tripTable, QString company)
        : m_db(db), m_table(tripTable), m_company(std::move(company))
    {
    }

    QString lineAt(const QString& vehicle, const QDate& day, const QString& hour)
    {
        if (vehicle.isEmpty() || !day.isValid())
            return {};
        const QString key = vehicle + u'|' + day.toString(Qt::ISODate);
        auto it = m_trips.find(key);
        if (it == m_trips.end())
            it = m_trips.insert(key, read(vehicle, day));
        QString line;
        // Starts are "HH:MM:SS" on the operating-day clock: text order is time order.
        for (const auto& [start, lineCode] : std::as_const(*it)) {
            if (start > hour)
                break;
            line = lineCode;
        }
        return line;
    }

private:
    // Sorted by start and then PV_SEQ so that lineAt can stop at the first later start. An empty
    // result is cached too, so a vehicle without trips is queried once per day.
    QList<std::pair<QString, QString>> read(const QString& vehicle, const QDate& day)
    {
        auto q = m_db.prepare(u"SELECT PV_HOR, PV_LIN FROM "_s + m_table
                              + u" WHERE PV_EMP = :emp AND PV_CAR = :car AND PV_DAT = :dat"
                                u" ORDER BY PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ"_s);
        q.bind(u":emp"_s, m_company).bind(u":car"_s, vehicle).bind(u":dat"_s, day).exec();
        QList<std::pair<QString, QString>> trips;
        while (q.next())
            trips.append({q.text(u"PV_HOR"_s), q.text(u"PV_LIN"_s)});
        return trips;
    }

    db::Database& m_db;
    QString m_table;   // the session's trip table, one of a fixed set of names
    QString m_company;
    QHash<QString, QList<std::pair<QString, QString>>> m_trips;
};

// ---- criteria helpers -------------------------------------------------------------

TypedRange typedRange(const RequestValues& values, const QString& first, const QString& last)
{
    return {values.text(first), values.text(last)};
}

// Index of the ticked option of o1…on.
int orderIndex(const RequestValues& values, int count)
{
    // Builds o1..oN and returns the 0-based position of the option values.choice reports, which
    // equals the Order value: o3 gives 2. A name outside the list gives -1.
    QStringList options;
    for (int i = 1; i <= count; ++i)
        options << u"o%1"_s.arg(i);
    return int(options.indexOf(values.choice(options)));
}

// Only a time-out on a known switch ("01", "02", "03") is held to the
// filter; one without a switch (the garage files record none) always shows.
bool switchShown(const QString& stored, Tqr_timeout::Switch wanted)
{
    using Switch = Tqr_timeout::Switch;
    // Any stored value other than these three codes, blank included, counts as no switch.
    const Switch on = stored == u"01"_s   ? Switch::One
                      : stored == u"02"_s ? Switch::Two
                      : stored == u"03"_s ? Switch::OneAndTwo
                                          : Switch::All;
    // For example, stored "02" with wanted One is hidden and stored "" with wanted One is shown.
    // Stored "03" matches only OneAndTwo or All, not One or Two.
    return wanted == Switch::All || on == Switch::All || on == wanted;
}

QString switchText(const QString& stored)
{
    if (stored == u"01"_s)
        return u"1"_s;
    if (stored == u"02"_s)
        return u"2"_s;
    if (stored == u"03"_s)
        return u"1 e 2"_s;
    return {};
}


// What the time-out and rejected-card requests share: the period, the five
// ranges and the lines.
template <typename Criteria>
void readEventCriteria(const RequestValues& values, const session::Session& session, Criteria& c)
{
    // A template because the time-out and rejected-card Criteria are distinct types that share
    // these member names.
    c.from = values.requiredDate(u"dat1"_s, session);
    c.to = values.requiredDate(u"dat2"_s, session);
    c.vehicles = typedRange(values, u"car1"_s, u"car2"_s);
    c.cards = typedRange(values, u"c1"_s, u"c2"_s);
    c.drivers = typedRange(values, u"mot1"_s, u"mot2"_s);
    c.conductors = typedRange(values, u"cob1"_s, u"cob2"_s);
    c.applications = typedRange(values, u"apl1"_s, u"apl2"_s);
    c.lineIds = values.lineIds;
}

// Their five ranges on the table's columns ("T_", "R_").
template <typename Criteria>
void addEventRanges(Listing& l, const QString& prefix, const Criteria& c)
{
    // Assigns rather than appends, so extra ranges, such as the rejected cards' error range, must
    // be pushed after this call.
    l.ranges = {{prefix + u"CAR"_s, RangeKind::Vehicle, c.vehicles},
                {prefix + u"CARTAO"_s, RangeKind::Card, c.cards},
                {prefix + u"MOT"_s, RangeKind::Crew, c.drivers},
                {prefix + u"COB"_s, RangeKind::Crew, c.conductors},
                {prefix + u"APL"_s, RangeKind::Number, c.applications}};
}

// Their orders in screen order, the date order first (no key of its own):
// vehicle, line, card, driver, conductor, application, error code.
QStringList eventOrderKey(int order, const QString& prefix)
{
    // Indexed by the Order value. Index 0 is the date order, whose key stays empty so the listing
    // keeps its own order, and Card (3) gives prefix + "CARTAO". A -1 or out-of-range value also
    // yields no key, and only the rejected cards' Order reaches ERRO.
    static const QStringView columns[] = {u"", u"CAR", u"LIN", u"CARTAO", u"MOT", u"COB", u"APL", u"ERRO"};
    if (order <= 0 || order >= int(std::size(columns)))
        return {};
    return {prefix + columns[order].toString()};
}

} // namespace

// ---- time-outs ----------------------------------------------------------------------

Tqr_timeout::Criteria Tqr_timeout::criteria(const RequestValues& values, const session::Session& session)
{
    Criteria c;
    readEventCriteria(values, session, c);
    const QString swith = values.text(u"swith"_s);
    if (swith == u"1"_s)
        c.switchFilter = Switch::One;
    else if (swith == u"2"_s)
        c.switchFilter = Switch::Two;
    else if (swith == u"1 e 2"_s)
        c.switchFilter = Switch::OneAndTwo;
    else if (swith.isEmpty() || swith == u"todos"_s)
        c.switchFilter = Switch::All;
    else
        throw RequestError(u"\"%1\" não é uma opção de Swith (1, 2, 1 e 2, todos)."_s.arg(swith));
    c.order = Order(orderIndex(values, 7));
    return c;
}

report::Report Tqr_timeout::build(const ReportContext& context, const Criteria& criteria)
{
    Listing l;
    l.title = u"Emissão das Ocorrências de Time-Out"_s;
    // The inner join keeps only time-outs whose T_APL has an A_COD in APLICACOES.
    l.from = u"PROTIMEO INNER JOIN APLICACOES ON A_COD = T_APL"_s;
    l.select = {u"T_DAT"_s, u"T_HOR"_s, u"T_CAR"_s,    u"T_LIN"_s,    u"T_MOT"_s, u"T_COB"_s,
                u"T_APL"_s, u"A_DESC"_s, u"T_CARTAO"_s, u"T_SWI"_s};
    setCommonColumns(l, u"T_"_s);
    l.line = u"T_LIN"_s;
    addEventRanges(l, u"T_"_s, criteria);
    l.orderKey = eventOrderKey(int(criteria.order), u"T_"_s);
    l.columns = leadingColumns();
    l.columns.insert(l.columns.end(), {{u"COD"_s, 5, report::Align::Right},
                               {u"DESCRIÇÃO"_s, 20},
                               {u"CARTÃO"_s, 16},
                               {u"SWITCH"_s, 6}});
    l.numeric = {u"T_APL"_s};
    const Switch wanted = criteria.switchFilter;
    // The switch filter runs here per row, and returning nullopt drops that row. The cells after
    // the leading ones must follow the column order COD, DESCRIÇÃO, CARTÃO, SWITCH. Capturing
    // context by reference holds because runListing calls back before build returns.
    l.cells = [&context, wanted](const ListingRow& r) -> std::optional<QStringList> {
        if (!switchShown(r[u"T_SWI"_s], wanted))
            return std::nullopt;
        QStringList cells = leadingCells(r, context, u"T_"_s, lineCell(context, r[u"T_LIN"_s]));
        cells << r[u"T_APL"_s] << r[u"A_DESC"_s] << r[u"T_CARTAO"_s] << switchText(r[u"T_SWI"_s]);
        return cells;
    };
    return runListing(context, l, criteria.from, criteria.to, criteria.lineIds);
}

// ---- rejected cards --------------------------------------------------------------------

Tqr_rejeitados::Criteria Tqr_rejeitados::criteria(const RequestValues& values, const session::Session& session)
{
    Criteria c;
    readEventCriteria(values, session, c);
    // Adds the error-code range to the shared fields; there are eight order options, with Error as
    // the eighth.
    c.errors = typedRange(values, u"err1"_s, u"err2"_s);
    c.lineIds = values.lineIds;
    c.order = Order(orderIndex(values, 8));
    return c;
}

report::Report Tqr_rejeitados::build(const ReportContext& context, const Criteria& criteria)
{
    Listing l;
    l.title = u"Cartões Rejeitados"_s;
    // The inner join drops rejections whose R_ERRO has no MV_COD in MENSAGENS_VALIDADOR.
    l.from = u"PROREJEI INNER JOIN MENSAGENS_VALIDADOR ON MV_COD = R_ERRO"_s;
    l.select = {u"R_DAT"_s, u"R_HOR"_s,    u"R_CAR"_s,  u"R_LIN"_s, u"R_MOT"_s,
                u"R_COB"_s, u"R_APL"_s, u"R_CARTAO"_s, u"R_ERRO"_s, u"MV_DESC"_s};
    setCommonColumns(l, u"R_"_s);
    l.line = u"R_LIN"_s;
    addEventRanges(l, u"R_"_s, criteria);
    l.ranges.push_back({u"R_ERRO"_s, RangeKind::Number, criteria.errors});
    l.orderKey = eventOrderKey(int(criteria.order), u"R_"_s);
    l.columns = leadingColumns();
    l.columns.insert(l.columns.end(), {{u"APL"_s, 5, report::Align::Right},
                               {u"CARTÃO"_s, 16},
                               {u"ERRO"_s, 5, report::Align::Right},
                               {u"DESCRIÇÃO"_s, 50}});
    l.numeric = {u"R_APL"_s, u"R_ERRO"_s};
    // The cells after the leading ones follow APL, CARTÃO, ERRO, DESCRIÇÃO; no row is filtered
    // here.
    l.cells = [&context](const ListingRow& r) -> std::optional<QStringList> {
        QStringList cells = leadingCells(r, context, u"R_"_s, lineCell(context, r[u"R_LIN"_s]));
        cells << r[u"R_APL"_s] << r[u"R_CARTAO"_s] << r[u"R_ERRO"_s] << r[u"MV_DESC"_s];
        return cells;
    };
    return runListing(context, l, criteria.from, criteria.to, criteria.lineIds);
}

// ---- checkpoints -----------------------------------------------------------------------

Tqr_checagem::Criteria Tqr_checagem::criteria(const RequestValues& values, const session::Session& session)
{
    Criteria c;
    c.from = values.requiredDate(u"dat1"_s, session);
    c.to = values.requiredDate(u"dat2"_s, session);
    c.vehicles = typedRange(values, u"car1"_s, u"car2"_s);
    c.inspectors = typedRange(values, u"fis1"_s, u"fis2"_s);
    c.drivers = typedRange(values, u"mot1"_s, u"mot2"_s);
    c.conductors = typedRange(values, u"cob1"_s, u"cob2"_s);
    c.lineIds = values.lineIds;
    c.order = Order(orderIndex(values, 5));
    return c;
}

report::Report Tqr_checagem::build(const ReportContext& context, const Criteria& criteria)
{
    Listing l;
    l.title = u"Pontos de Checagem (Checkpoint)"_s;
    l.from = u"PROCHECAGEM"_s;
    // PROCHECAGEM has no line column, so l.line is not set here, and the line comes from the trip
    // table in the cell callback.
    l.select = {u"C_DAT"_s, u"C_HOR"_s, u"C_CAR"_s, u"C_MOT"_s, u"C_COB"_s, u"C_OPE"_s, u"C_CARTAO"_s};
    setCommonColumns(l, u"C_"_s);
    l.ranges = {{u"C_CAR"_s, RangeKind::Vehicle, criteria.vehicles},
                {u"C_OPE"_s, RangeKind::Crew, criteria.inspectors},
                {u"C_MOT"_s, RangeKind::Crew, criteria.drivers},
                {u"C_COB"_s, RangeKind::Crew, criteria.conductors}};
    // Order::Date sets no key, leaving the listing's default order.
    switch (criteria.order) {
    case Order::Date: break;
    case Order::Vehicle: l.orderKey = {u"C_CAR"_s}; break;
    case Order::Inspector: l.orderKey = {u"C_OPE"_s}; break;
    case Order::Driver: l.orderKey = {u"C_MOT"_s}; break;
    case Order::Conductor: l.orderKey = {u"C_COB"_s}; break;
    }
    l.columns = leadingColumns();
    l.columns.insert(l.columns.end(), {{u"FISCAL"_s, 10}, {u"CARTÃO"_s, 16}});

    // One cache per build, so rows of the same vehicle and day share one trip query. The lambda
    // below captures it by reference, which holds while runListing runs.
    TripLines trips(context.db, context.session.tripTable(), context.session.companyCode);
    const QStringList& chosen = criteria.lineIds;
    l.cells = [&](const ListingRow& r) -> std::optional<QStringList> {
        const QString line = trips.lineAt(r[u"C_CAR"_s], r.day, r[u"C_HOR"_s]);
        // Without a trip there is no line to judge: the checkpoint stays.
        if (!line.isEmpty() && !chosen.isEmpty() && !chosen.contains(line))
            return std::nullopt;
        QStringList cells = leadingCells(r, context, u"C_"_s, lineCell(context, line));
        cells << r[u"C_OPE"_s] << r[u"C_CARTAO"_s];
        return cells;
    };
    return runListing(context, l, criteria.from, criteria.to, criteria.lineIds);
}

// ---- request entry points ----------------------------------------------------------------

report::Report trecTimeout(const ReportContext& context, const RequestValues& values)
{
    // Each entry point reads the criteria first, so an invalid Swith value throws before any
    // listing query.
    return Tqr_timeout::build(context, Tqr_timeout::criteria(values, context.session));
}

report::Report trecRejeitados(const ReportContext& context, const RequestValues& values)
{
    return Tqr_rejeitados::build(context, Tqr_rejeitados::criteria(values, context.session));
}

report::Report trecChecagem(const ReportContext& context, const RequestValues& values)
{
    return Tqr_checagem::build(context, Tqr_checagem::criteria(values, context.session));
}

} // namespace reports
