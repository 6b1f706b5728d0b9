/*
 * Prints travel guides for a period, either one guide page per vehicle departure or one listing
 * line per guide; trecGuias chooses between them from the for1/for2 option. Both layouts read
 * trips through readTrips, filtered by company, PV_DAT period and vehicle range, in the order each
 * layout depends on. The guide layout groups consecutive trips into guides, resolves the crew from
 * FOLFUNCI, lists the trips, and closes each guide with its revenue and time-outs. The listing
 * sums each guide's trips and prints them on the row of its first trip.
 */
#include "reports/tqr_guias.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "reports/lookups.h"
#include "reports/query_filter.h"
#include "reports/trip_record.h"
#include "session/session.h"

#include <QDateTime>
#include <map>

using namespace Qt::StringLiterals;

namespace reports {
namespace {

const QString kCaption = u"Emissão das Guias de Viagens"_s;
// Crew code that means no crew member; crewCode turns it, like a blank code, into an empty code.
const QString kNobody = u"0000000000"_s;
constexpr report::TextStyle Bold{8, true};
constexpr report::TextStyle Heading{10, true};

using TripRow = TripRecord;

// The trips of the period in the order the layouts read them.
std::vector<TripRow> readTrips(const ReportContext& cx, const GuideReportCriteria& c, const QString& order)
{
    // order becomes the ORDER BY clause as given; each caller passes the sort its grouping relies
    // on.
    QueryFilter f;
    f.equals(u"PV_EMP"_s, cx.session.companyCode)
        .period(u"PV_DAT"_s, c.from, c.to)
        .range(u"PV_CAR"_s, RangeKind::Vehicle, c.car1, c.car2);
    auto q = cx.db.prepare(u"SELECT "_s + tripRecordColumns() + u" FROM "_s + cx.session.tripTable() + f.where()
                           + u" ORDER BY "_s + order);
    f.bind(q);
    q.exec();
    std::vector<TripRow> rows;
    while (q.next())
        rows.push_back(readTripRecord(q));
    return rows;
}

QString crewCode(const QString& code)
{
    // Blank or all-zero codes give an empty code; any other code goes through registrationOf.
    return code.trimmed() == kNobody || code.trimmed().isEmpty() ? QString() : registrationOf(code);
}

struct CrewMember {
    QString code, registration, card, name;
};

// Looks up the resolved code under the given company. With an empty code, or when FOLFUNCI has no
// matching row, only code is filled, and registration, card and name stay blank.
CrewMember crewMember(db::Database& db, const QString& company, const QString& code)
{
    CrewMember m{crewCode(code), {}, {}, {}};
    if (m.code.isEmpty())
        return m;
    auto q = db.prepare(u"SELECT FP_COD, FP_CARTAO, FP_NOM FROM FOLFUNCI WHERE FP_EMP = :emp AND FP_COD = :cod"_s);
    q.bind(u":emp"_s, company).bind(u":cod"_s, m.code).exec();
    if (q.next()) {
        m.registration = q.text(u"FP_COD"_s);
        m.card = q.text(u"FP_CARTAO"_s);
        m.name = q.text(u"FP_NOM"_s);
    }
    return m;
}

QString dateText(const session::Session& s, const QDate& d)
{
    return s.displayPattern().format(d);
}

} // namespace

// listing is set by the for2 option. The dates are kept both parsed and as typed, and the
// listing's title uses the typed texts.
GuideReportCriteria GuideReportCriteria::read(const RequestValues& values, const session::Session& session)
{
    GuideReportCriteria c;
    c.from = values.requiredDate(u"dat1"_s, session);
    c.to = values.requiredDate(u"dat2"_s, session);
    c.fromText = values.text(u"dat1"_s);
    c.toText = values.text(u"dat2"_s);
    c.car1 = values.text(u"car1"_s);
    c.car2 = values.text(u"car2"_s);
    c.listing = values.choice({u"for1"_s, u"for2"_s}) == u"for2"_s;
    return c;
}

report::Report Tqr_guias::build(const GuideReportCriteria& c) const
{
    const session::Session& s = m_context.session;
    report::Report r;
    r.page = report::PageSetup::portrait();
    r.title = kCaption;
    r.pageHeader = report::standardPageHeader(r.page, s.companyName, kCaption);
    const double width = r.page.bodyWidth();

    // Sorted by vehicle, then first departure date and hour, so the trips of each guide arrive
    // next to each other.
    const std::vector<TripRow> trips = readTrips(m_context, c, u"PV_EMP, PV_CAR, PV_DAT1, PV_HOR1"_s);
    // One guide per competence date and hour of a vehicle, in first-departure order.
    std::vector<std::vector<const TripRow*>> guides;
    // A new guide starts whenever car, competence date or hour differs from the first trip of the
    // current guide. Guides hold pointers into trips, so trips must stay unchanged while guides
    // are in use.
    for (const TripRow& t : trips) {
        if (guides.empty() || guides.back().front()->car != t.car || guides.back().front()->date != t.date
            || guides.back().front()->hour != t.hour)
            guides.push_back({});
        guides.back().push_back(&t);
    }

    const std::vector<report::Column> tripColumns = {
        {u"Nº"_s, 0, 8, report::Align::Right},          {u"LINHA"_s, 11, 14},
        {u"INÍCIO"_s, 26, 32},                           {u"FINAL"_s, 60, 32},
        {u"SEN"_s, 94, 8, report::Align::Center},       {u"TEMPO"_s, 104, 16},
        {u"PASSAG"_s, 122, 14, report::Align::Right},   {u"GRAT"_s, 138, 12, report::Align::Right},
        {u"KM"_s, 152, 14, report::Align::Right}};

    for (const auto& guide : guides) {
        const TripRow& first = *guide.front();
        const TripRow& last = *guide.back();

        // Height 62 is replaced below once the crew block is laid out; every guide starts on a new
        // page.
        report::Band head(report::BandKind::GroupHeader, 62);
        head.newPageBefore = true;
        head.add(report::Label{u"GUIA  DE  VIAGEM"_s, 0, 1, width, report::Align::Center, Heading});
        head.add(report::Label{u"Empresa: "_s + s.companyName, 0, 7, 100});
        head.add(report::Label{u"Veículo: "_s + first.car, 100, 7, 40});
        head.add(report::Label{u"Data/hora: "_s + dateText(s, first.date) + u' ' + first.hour, 140, 7, 50});
        // The conductor is skipped when it is the nobody code or the same as the driver, so a
        // one-person crew prints an empty COBRADOR block.
        const CrewMember driver = first.driver.trimmed() == kNobody
                                      ? CrewMember{}
                                      : crewMember(m_context.db, s.integrationCompanyCode, first.driver);
        const bool conductorShown = first.conductor.trimmed() != kNobody && first.conductor != first.driver;
        const CrewMember conductor = conductorShown ? crewMember(m_context.db, s.integrationCompanyCode,
                                                                 first.conductor)
                                                    : CrewMember{};
        double y = 13;
        // Two crew blocks 11 units apart: y takes 13, then 24, and ends at 35. The rule then sits
        // at 36, the trip titles at 43, and the header is 48 high.
        for (const auto& [title, m] : {std::pair{u"MOTORISTA"_s, &driver}, std::pair{u"COBRADOR"_s, &conductor}}) {
            head.add(report::Label{title, 0, y, 40, report::Align::Left, Bold});
            head.add(report::Label{u"Sindicato: "_s + m->code, 0, y + 4.5, 40});
            head.add(report::Label{u"Empresa: "_s + m->registration, 42, y + 4.5, 36});
            head.add(report::Label{u"Cartão: "_s + m->card, 80, y + 4.5, 46});
            head.add(report::Label{u"Nome: "_s + m->name, 128, y + 4.5, width - 128});
            y += 11;
        }
        head.add(report::Line::horizontal(0, y + 1, width));
        head.add(report::Label{u"VIAGENS  REALIZADAS"_s, 0, y + 2.5, width, report::Align::Center, Bold});
        for (const report::Column& col : tripColumns)
            head.add(report::Label{col.title, col.x, y + 8, col.width, col.align, Bold});
        head.height = y + 13;
        r.add(std::move(head));

        // Trips print in first-departure order; the KM column is left blank.
        for (const TripRow* t : guide) {
            report::Band line(report::BandKind::Detail, report::DetailHeight);
            line.text(tripColumns[0], QString::number(t->seq))
                .text(tripColumns[1], lineLabel(m_context.lineCache, t->line))
                .text(tripColumns[2], dateText(s, t->date1) + u' ' + t->hour1)
                .text(tripColumns[3], dateText(s, t->date2) + u' ' + t->hour2)
                .text(tripColumns[4], t->direction)
                .text(tripColumns[5], t->duration)
                .text(tripColumns[6], QString::number(t->passengers))
                .text(tripColumns[7], QString::number(t->free))
                .text(tripColumns[8], QString());
            r.add(std::move(line));
        }

        // Revenue of the guide, ten rows to the first block, the rest to the second.
        struct RevenueRow {
            QString code, description;
            qint64 quantity;
            db::Money value;
        };
        std::vector<RevenueRow> revenue;
        {
            // Revenue rows of the guide's vehicle, date and hour. The inner join with APLICACOES
            // keeps only rows whose application has an entry there.
            auto q = m_context.db.prepare(u"SELECT A_COD, A_DESC, PR_QTD, PR_VLR FROM "_s + s.revenueTable()
                                          + u" JOIN APLICACOES ON A_COD = PR_APL WHERE PR_EMP = :emp AND PR_CAR = :car "
                                            u"AND PR_DAT = :dat AND PR_HOR = :hor ORDER BY PR_APL"_s);
            q.bind(u":emp"_s, s.companyCode).bind(u":car"_s, first.car).bind(u":dat"_s, first.date)
                .bind(u":hor"_s, first.hour).exec();
            while (q.next())
                revenue.push_back({QString::number(q.integer(u"A_COD"_s)), q.text(u"A_DESC"_s),
                                   q.integer(u"PR_QTD"_s), q.money(u"PR_VLR"_s)});
        }
        // Time-outs between the guide's first departure and last arrival.
        struct TimeOutRow {
            QString application, line, swith;
        };
        std::vector<TimeOutRow> timeOuts;
        {
            auto q = m_context.db.prepare(u"SELECT T_DAT, T_HOR, T_APL, T_LIN, T_SWI FROM PROTIMEO WHERE T_EMP = :emp "
                                          u"AND T_CAR = :car AND T_DAT >= :d1 AND T_DAT <= :d2 ORDER BY T_DAT, T_HOR"_s);
            q.bind(u":emp"_s, s.companyCode).bind(u":car"_s, first.car).bind(u":d1"_s, first.date1)
                .bind(u":d2"_s, last.date2).exec();
            // The SQL bounds time-outs only by date. The exact window compares (date, hour text)
            // pairs, inclusive at both ends, from the first trip's start to the last trip's end.
            const auto start = std::pair{first.date1, first.hour1};
            const auto end = std::pair{last.date2, last.hour2};
            while (q.next()) {
                const auto at = std::pair{q.date(u"T_DAT"_s), q.text(u"T_HOR"_s)};
                if (at < start || end < at)
                    continue;
                timeOuts.push_back({QString::number(q.integer(u"T_APL"_s)),
                                    lineLabel(m_context.lineCache, q.text(u"T_LIN"_s)), q.text(u"T_SWI"_s)});
            }
        }
        // At least one revenue row is reserved, and the first block holds up to 10. The footer
        // grows to the larger of that and the time-out count. Example: 13 revenue rows and 2
        // time-outs give blockRows 10 and rows 10.
        const int blockRows = std::max<int>(std::min<int>(int(revenue.size()), 10), 1);
        const int rows = std::max<int>(blockRows, int(timeOuts.size()));
        report::Band foot(report::BandKind::GroupFooter, 24 + rows * report::DetailHeight);
        foot.add(report::Line::horizontal(0, 1, width));
        foot.add(report::Label{u"DEMONSTRATIVO  DE  RECEITA"_s, 0, 2, 150, report::Align::Center, Bold});
        foot.add(report::Label{u"TIME-OUT"_s, 156, 2, width - 156, report::Align::Center, Bold});
        const report::Column blocks[2][3] = {
            {{u"A P L I C A Ç Ã O"_s, 0, 38}, {u"PASSAG"_s, 38, 14, report::Align::Right},
             {u"RECEITA"_s, 53, 20, report::Align::Right}},
            {{u"A P L I C A Ç Ã O"_s, 76, 38}, {u"PASSAG"_s, 114, 14, report::Align::Right},
             {u"RECEITA"_s, 129, 20, report::Align::Right}}};
        const report::Column timeOutColumns[3] = {{u"APL"_s, 156, 10}, {u"LIN"_s, 167, 12}, {u"SW"_s, 180, 10}};
        for (const auto& block : blocks)
            for (const report::Column& col : block)
                foot.text(col, col.title, Bold, 7);
        for (const report::Column& col : timeOutColumns)
            foot.text(col, col.title, Bold, 7);
        qint64 totalQuantity = 0;
        db::Money totalValue;
        for (int i = 0; i < int(revenue.size()); ++i) {
            const auto& block = blocks[i < 10 ? 0 : 1];
            // i % 10 restarts the row position in the second block, so revenue rows 11 to 13 print
            // on its first three lines beside rows 1 to 3.
            const double rowY = 11.5 + (i % 10) * report::DetailHeight;
            foot.text(block[0], revenue[i].code + u' ' + revenue[i].description, {}, rowY)
                .text(block[1], QString::number(revenue[i].quantity), {}, rowY)
                .number(block[2], revenue[i].value, u"#,##0.00", {}, rowY);
            totalQuantity += revenue[i].quantity;
            totalValue += revenue[i].value;
        }
        for (int i = 0; i < int(timeOuts.size()); ++i) {
            // Time-outs fill their own column from the top, one per line, independent of the
            // revenue blocks.
            const double rowY = 11.5 + i * report::DetailHeight;
            foot.text(timeOutColumns[0], timeOuts[i].application, {}, rowY)
                .text(timeOutColumns[1], timeOuts[i].line, {}, rowY)
                .text(timeOutColumns[2], timeOuts[i].swith, {}, rowY);
        }
        // The totals go just under the first block, whose height sets their position even when the
        // time-outs run longer.
        const double totalY = 13 + blockRows * report::DetailHeight;
        foot.add(report::Label{u"PASSAGEIROS:"_s, 0, totalY, 36, report::Align::Right, Bold});
        foot.add(report::Label{QString::number(totalQuantity).rightJustified(6), 38, totalY, 14, report::Align::Right,
                               Bold});
        foot.add(report::Label{totalValue.format(u"#,##0.00").rightJustified(6), 53, totalY, 20,
                               report::Align::Right, Bold});
        r.add(std::move(foot));
    }
    r.add(report::standardSummary(r.page));
    return r;
}

report::Report Tqr_listagem::build(const GuideReportCriteria& c) const
{
    const session::Session& s = m_context.session;
    report::Report r;
    r.page = report::PageSetup::landscape();
    r.title = kCaption;
    const std::vector<report::Column> col = {
        {u"DATA"_s, 0, 22},
        {u"HORA"_s, 24, 18},
        {u"VEÍCULO"_s, 44, 24},
        {u"LINHA"_s, 70, 16},
        {u"MOTORISTA"_s, 88, 22},
        {u"COBRADOR"_s, 112, 22},
        {u"PASSAGEIROS TOTAL"_s, 136, 34, report::Align::Right},
        {u"GRATUIDADES"_s, 172, 24, report::Align::Right},
        {u"PAGANTES"_s, 198, 22, report::Align::Right},
        {u"VIAG"_s, 222, 14, report::Align::Right}};
    r.pageHeader = report::standardPageHeader(
        r.page, s.companyName, u"Listagem das Guias de Viagem no período de "_s + c.fromText + u" a "_s + c.toText,
        col);

    // Sorted by date, line, hour, vehicle and sequence; the listing's rows follow this order.
    const std::vector<TripRow> trips = readTrips(m_context, c, u"PV_EMP, PV_DAT, PV_LIN, PV_HOR, PV_CAR, PV_SEQ"_s);
    struct Totals {
        qint64 passengers = 0, free = 0;
        int trips = 0;
    };
    // Totals are keyed by vehicle, competence date and hour, the same key the guide layout groups
    // on, and are summed over every trip of the period.
    std::map<std::tuple<QString, QDate, QString>, Totals> totals;
    for (const TripRow& t : trips) {
        Totals& total = totals[{t.car, t.date, t.hour}];
        total.passengers += t.passengers;
        total.free += t.free;
        ++total.trips;
    }
    // Only the first trip of each guide (seq 1) prints, carrying its guide's totals; a guide
    // without a seq 1 trip does not appear.
    for (const TripRow& t : trips) {
        if (t.seq != 1)
            continue;
        const Totals& total = totals[{t.car, t.date, t.hour}];
        const QString driver = crewCode(t.driver);
        // The conductor is left blank when it equals the driver. Further down, gratuities print
        // blank below 1, and PAGANTES is passengers minus gratuities.
        const QString conductor = t.conductor == t.driver ? QString() : crewCode(t.conductor);
        report::Band line(report::BandKind::Detail, report::DetailHeight);
        line.text(col[0], dateText(s, t.date))
            .text(col[1], t.hour)
            .text(col[2], t.car)
            .text(col[3], lineLabel(m_context.lineCache, t.line))
            .text(col[4], driver)
            .text(col[5], conductor)
            .text(col[6], QString::number(total.passengers))
            .text(col[7], total.free < 1 ? QString() : QString::number(total.free))
            .text(col[8], QString::number(total.passengers - total.free))
            .text(col[9], QString::number(total.trips));
        r.add(std::move(line));
    }
    r.add(report::standardSummary(r.page));
    return r;
}

report::Report trecGuias(const ReportContext& context, const RequestValues& values)
{
    const auto criteria = GuideReportCriteria::read(values, context.session);
    // Both layouts take the same criteria; for2 selects the listing, and otherwise the per-guide
    // pages are built.
    return criteria.listing ? Tqr_listagem(context).build(criteria) : Tqr_guias(context).build(criteria);
}

} // namespace reports
