/*
 * Builds the report of planned versus realized departures and passengers per line and time band
 * for one date. build either prints a landscape table, with three column blocks (outbound, return,
 * both) per line, a detail row per band that has figures and a bold total per line, or, when chart
 * is ticked, a chart page. The chart path filters the lines with chartLines, sums their bands in
 * complianceChart, draws through the painter set with setChartPainter, and always attaches a text
 * version of the chart. The painter lives in one process-wide static slot shared by every call.
 */
#include "reports/tqr_pontualidade.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace reports {
namespace {

const QString Title = u"Relatório de Cumprimento de Partidas e Passageiros"_s;
constexpr report::TextStyle Cell{7};
constexpr report::TextStyle Bold{7, true};

// A function-local static holds the only painter for the whole process; setChartPainter replaces
// it.
ChartPainter& painterSlot()
{
    static ChartPainter painter;
    return painter;
}

// One block of columns: "FAIXA", departures "PROG"/"REAL"/"%", passengers
// "PROG"/"REAL"/"%", "IPV".
struct Block {
    report::Column band, plannedTrips, realizedTrips, tripsPercent, plannedPassengers, realizedPassengers,
        passengersPercent, ipv;

    // Offsets are relative to x, so a block is 86 units wide; blocks at 0, 93 and 186 leave 7
    // units between them.
    explicit Block(double x)
        : band{u"FAIXA"_s, x, 10, report::Align::Center},
          plannedTrips{u"PROG"_s, x + 10, 10, report::Align::Right},
          realizedTrips{u"REAL"_s, x + 21, 10, report::Align::Right},
          tripsPercent{u"%"_s, x + 32, 8, report::Align::Right},
          plannedPassengers{u"PROG"_s, x + 41, 12, report::Align::Right},
          realizedPassengers{u"REAL"_s, x + 54, 12, report::Align::Right},
          passengersPercent{u"%"_s, x + 67, 8, report::Align::Right},
          ipv{u"IPV"_s, x + 76, 10, report::Align::Right}
    {
    }
    std::vector<report::Column> all() const
    {
        return {band, plannedTrips, realizedTrips, tripsPercent, plannedPassengers, realizedPassengers,
                passengersPercent, ipv};
    }
    report::Column over(const QString& title) const
    {
        return {title, band.x, ipv.x + ipv.width - band.x, report::Align::Center};
    }

    void print(report::Band& b, const QString& label, qint64 pt, qint64 rt, qint64 pp, qint64 rp,
               report::TextStyle style) const
    {
        // Percent columns put realized over planned, and IPV divides realized passengers by
        // realized trips.
        b.text(band, label, style)
            .text(plannedTrips, QString::number(pt), style)
            .text(realizedTrips, QString::number(rt), style)
            .text(tripsPercent, compliancePercentText(rt, pt), style)
            .text(plannedPassengers, QString::number(pp), style)
            .text(realizedPassengers, QString::number(rp), style)
            .text(passengersPercent, compliancePercentText(rp, pp), style)
            .text(ipv, passengersPerTripText(rp, rt), style);
    }
};

struct Blocks {
    Block outbound{0}, back{93}, both{186};
};

void printBand(report::Band& b, const Blocks& blocks, const QString& label, const BandFigures& f,
               report::TextStyle style)
{
    // Index 0 of each pair is outbound and index 1 return; the third block adds them.
    blocks.outbound.print(b, label, f.plannedDepartures[0], f.realizedDepartures[0], f.plannedPassengers[0],
                          f.realizedPassengers[0], style);
    blocks.back.print(b, label, f.plannedDepartures[1], f.realizedDepartures[1], f.plannedPassengers[1],
                      f.realizedPassengers[1], style);
    blocks.both.print(b, label, f.plannedDepartures[0] + f.plannedDepartures[1],
                      f.realizedDepartures[0] + f.realizedDepartures[1],
                      f.plannedPassengers[0] + f.plannedPassengers[1],
                      f.realizedPassengers[0] + f.realizedPassengers[1], style);
}

std::optional<int> optionNumber(const RequestValues& values, const QString& control, int low, int high, int initial)
{
    // Absent or empty gives the initial value; text that is not a number or lies outside low..high
    // gives nullopt, e.g. tipo "7" with 1..5.
    if (!values.has(control) || values.text(control).isEmpty())
        return initial;
    bool ok = false;
    const int n = values.text(control).toInt(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

} // namespace

void setChartPainter(ChartPainter painter)
{
    painterSlot() = std::move(painter);
}

bool hasChartPainter()
{
    // True once a painter that converts to true is stored in the slot.
    return bool(painterSlot());
}

QString complianceViewTitle(ComplianceView view)
{
    switch (view) {
    // Each title ends in " EM " so the caller appends the date.
    case ComplianceView::Departures: return u"PARTIDAS PROGRAMADAS X REALIZADAS EM "_s;
    case ComplianceView::DeparturesPercent: return u"CUMPRIMENTO DE PARTIDAS EM "_s;
    case ComplianceView::Passengers: return u"PASSAGEIROS PROGRAMADOS X REALIZADOS EM "_s;
    case ComplianceView::PassengersPercent: return u"CUMPRIMENTO DE PASSAGEIROS EM "_s;
    case ComplianceView::PassengersPerTrip: return u"PASSAGEIROS POR VIAGEM (IPV) EM "_s;
    }
    return {};
}

QString complianceDirectionText(ComplianceDirection direction)
{
    switch (direction) {
    case ComplianceDirection::Outbound: return u"(Ida)"_s;
    case ComplianceDirection::Return: return u"(Volta)"_s;
    case ComplianceDirection::Both: return u"(Ida e Volta)"_s;
    }
    return {};
}

ComplianceChart complianceChart(const QList<LineCompliance>& lines, const QDate& date, ComplianceView view,
                                ComplianceDirection direction, bool legend)
{
    // Each band is summed over all given lines before the direction is picked.
    std::array<BandFigures, kComplianceBands> sum{};
    for (const LineCompliance& l : lines)
        for (int b = 0; b < kComplianceBands; ++b)
            sum[b] += l.bands[b];

    ComplianceChart chart;
    chart.title = complianceViewTitle(view) + date.toString(u"dd/MM/yyyy"_s) + u" "_s
                  + complianceDirectionText(direction);
    chart.axisTitle = u"Faixa horária"_s;
    chart.legend = legend;
    const bool counts = view == ComplianceView::Departures || view == ComplianceView::Passengers;
    // Count views get two series, planned then realized; percent and IPV views get one realized
    // series.
    if (counts)
        chart.series = {{u"Programado"_s, {}}, {u"Realizado"_s, {}}};
    else
        chart.series = {{u"Realizado"_s, {}}};
    if (view == ComplianceView::DeparturesPercent || view == ComplianceView::PassengersPercent)
        chart.axisMaximum = 100;

    // Picks the outbound or return figure, or their sum for Both.
    auto pick = [direction](const std::array<qint64, 2>& v) {
        switch (direction) {
        case ComplianceDirection::Outbound: return v[0];
        case ComplianceDirection::Return: return v[1];
        case ComplianceDirection::Both: break;
        }
        return v[0] + v[1];
    };
    for (int b = 0; b < kComplianceBands; ++b) {
        const BandFigures& f = sum[b];
        const qint64 pt = pick(f.plannedDepartures), rt = pick(f.realizedDepartures);
        const qint64 pp = pick(f.plannedPassengers), rp = pick(f.realizedPassengers);
        // A band with all four picked figures zero gets no category, keeping categories and series
        // values the same length.
        if (!pt && !rt && !pp && !rp)
            continue;
        chart.categories << bandText(b);
        switch (view) {
        case ComplianceView::Departures:
            chart.series[0].values << double(pt);
            chart.series[1].values << double(rt);
            break;
        case ComplianceView::Passengers:
            chart.series[0].values << double(pp);
            chart.series[1].values << double(rp);
            break;
        case ComplianceView::DeparturesPercent:
            // A percent that compliancePercent cannot give is plotted as 0.
            chart.series[0].values << compliancePercent(rt, pt).value_or(0);
            break;
        case ComplianceView::PassengersPercent:
            chart.series[0].values << compliancePercent(rp, pp).value_or(0);
            break;
        case ComplianceView::PassengersPerTrip:
            // IPV is plotted rounded to a whole number.
            chart.series[0].values << std::round(passengersPerTrip(rp, rt));
            break;
        }
    }
    return chart;
}

QString complianceChartText(const ComplianceChart& chart)
{
    QStringList lines{chart.title};
    // The axis column is padded to 16 characters and each series to 12; whole values print without
    // decimals, others with two, so 80 prints "80" and 12.5 prints "12.50".
    QString head = chart.axisTitle.leftJustified(16);
    for (const auto& s : chart.series)
        head += s.name.rightJustified(12);
    lines << head;
    for (int i = 0; i < chart.categories.size(); ++i) {
        QString row = chart.categories.at(i).leftJustified(16);
        for (const auto& s : chart.series)
            row += QString::number(s.values.value(i), 'f', s.values.value(i) == std::round(s.values.value(i)) ? 0 : 2)
                       .rightJustified(12);
        lines << row;
    }
    return lines.join(u'\n');
}

Tqr_pontualidade1::Criteria Tqr_pontualidade1::criteria(const RequestValues& values, const session::Session& session)
{
    Criteria c;
    c.date = values.requiredDate(u"dat1"_s, session);
    c.payingOnly = values.checked(u"pagantes"_s, true);
    c.chart = values.checked(u"grafico"_s, false);
    const auto view = optionNumber(values, u"tipo"_s, 1, 5, 1);
    if (!view)
        throw RequestError(u"Tipo de gráfico inválido: %1 (1 a 5)."_s.arg(values.text(u"tipo"_s)));
    // The number is cast straight to ComplianceView, so options 1 to 5 map onto its values.
    c.view = ComplianceView(*view);
    QString direction = values.text(u"sentido"_s).toLower();
    // The screen's option buttons say the same.
    if (direction.isEmpty())
        direction = values.checked(u"ida"_s) ? u"ida"_s : values.checked(u"volta"_s) ? u"volta"_s : QString();
    if (direction.isEmpty() || direction == u"ambos"_s)
        c.direction = ComplianceDirection::Both;
    else if (direction == u"ida"_s)
        c.direction = ComplianceDirection::Outbound;
    else if (direction == u"volta"_s)
        c.direction = ComplianceDirection::Return;
    else
        throw RequestError(u"Sentido inválido: %1 (ida, volta ou ambos)."_s.arg(values.text(u"sentido"_s)));
    c.legend = values.checked(u"legenda"_s, true);
    c.lineIds = values.lineIds;
    c.group = values.text(u"gr_grupo"_s).toUpper();
    return c;
}

// Given line ids, only those lines are kept and the group is ignored; ids parse with toLongLong,
// so a non-numeric id becomes 0; with no ids and no group every line is kept.
QList<LineCompliance> chartLines(const QList<LineCompliance>& all, const QStringList& lineIds, const QString& group)
{
    QList<LineCompliance> kept;
    for (const LineCompliance& l : all) {
        if (!lineIds.isEmpty()) {
            bool listed = false;
            for (const QString& id : lineIds)
                listed = listed || id.toLongLong() == l.code;
            if (!listed)
                continue;
        } else if (!group.isEmpty() && l.group != group) {
            continue;
        }
        kept.append(l);
    }
    return kept;
}

ComplianceChart Tqr_pontualidade1::chart(const Criteria& c) const
{
    const QList<LineCompliance> all = complianceFigures(m_context, {c.date, c.payingOnly, std::nullopt, true});
    return complianceChart(chartLines(all, c.lineIds, c.group), c.date, c.view, c.direction, c.legend);
}

report::Report complianceChartPage(const session::Session& session, const QDate& date, const ComplianceChart& data)
{
    report::Report r;
    r.page = report::PageSetup::landscape();
    r.title = Title;
    r.pageHeader = report::standardPageHeader(r.page, session.companyName,
                                              Title + u" referente a "_s + session.displayPattern().format(date));
    const double width = r.page.bodyWidth();
    const double height = 150;
    report::Band band(report::BandKind::Detail, height);
    // Without a painter, or if it adds no picture, a blank picture of the full band size is added
    // so the chart text still has a picture to go on.
    if (hasChartPainter())
        painterSlot()(band, data, width, height);
    if (band.pictures.empty())
        band.add(report::Picture{nullptr, 0, 0, width, height, {}});
    // The text goes on the last picture of the band.
    band.pictures.back().text = complianceChartText(data);
    r.add(std::move(band));
    return r;
}

report::Report Tqr_pontualidade1::chartPage(const Criteria& c) const
{
    return complianceChartPage(m_context.session, c.date, chart(c));
}

report::Report Tqr_pontualidade1::build(const Criteria& c) const
{
    // The chart page replaces the table entirely.
    if (c.chart)
        return chartPage(c);
    const session::Session& session = m_context.session;
    const Blocks blocks;
    report::Report r;
    r.page = report::PageSetup::landscape();
    r.title = Title;
    r.pageHeader = report::standardPageHeader(
        r.page, session.companyName, Title + u" referente a "_s + session.displayPattern().format(c.date),
        {blocks.outbound.over(u"SENTIDO IDA"_s), blocks.back.over(u"SENTIDO VOLTA"_s), blocks.both.over(u"TOTAL"_s)});
    std::vector<report::Column> titles = blocks.outbound.all();
    // The titles of all three blocks are joined in page order, 24 columns in all.
    for (const auto& b : {blocks.back.all(), blocks.both.all()})
        titles.insert(titles.end(), b.begin(), b.end());
    report::addColumnTitles(r.pageHeader, r.page, titles);

    // Per line: a header naming it, one detail row per band with any figure, then a bold total
    // footer labelled TOT from line.total().
    for (const LineCompliance& line : complianceFigures(m_context, {c.date, c.payingOnly, std::nullopt, false})) {
        report::Band header(report::BandKind::GroupHeader, report::DetailHeight + 1);
        header.text(report::Column{{}, 0, r.page.bodyWidth()}, u"LINHA: "_s + line.official + u"  "_s + line.description,
                    Bold, 1);
        r.add(std::move(header));
        for (int b = 0; b < kComplianceBands; ++b) {
            if (!line.bands[b].any())
                continue;
            report::Band row(report::BandKind::Detail, report::DetailHeight);
            printBand(row, blocks, bandText(b), line.bands[b], Cell);
            r.add(std::move(row));
        }
        report::Band total(report::BandKind::GroupFooter, report::DetailHeight + 1);
        total.add(report::Line::horizontal(0, 0.2, r.page.bodyWidth(), 0.1));
        printBand(total, blocks, u"TOT"_s, line.total(), Bold);
        r.add(std::move(total));
    }
    r.add(report::standardSummary(r.page));
    return r;
}

report::Report trecPontualidade(const ReportContext& context, const RequestValues& values)
{
    return Tqr_pontualidade1(context).build(Tqr_pontualidade1::criteria(values, context.session));
}

} // namespace reports
