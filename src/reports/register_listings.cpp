/*
 * Produces three register listings: lines, stops, and each line's outbound and return itineraries.
 * criteria reads the request's option controls to pick one, and buildRegisterListing dispatches to
 * the matching build. Each build starts a report with the standard page header, adds one detail
 * band per row it reads and ends with the standard summary. Columns are placed at fixed positions
 * rather than through layColumns. The lines-and-stops listing reads its whole joined result into
 * memory, then walks it line by line, collecting each line's two direction lists before it prints.
 */
#include "reports/register_listings.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "session/session.h"

#include <vector>

using namespace Qt::StringLiterals;
using report::Align;
using report::Band;
using report::BandKind;
using report::Column;

namespace reports {
namespace {

// These are the option control names, checked in this order by choice.
const QString kLines = u"lin"_s;
const QString kStops = u"pon"_s;
const QString kLinesAndStops = u"linpon"_s;

// LP_SEN of an itinerary row.
const QString kOutbound = u"I"_s;
const QString kReturn = u"V"_s;

// The header carries the plain title with no period, since these listings take no dates.
report::Report startReport(const ReportContext& context, const report::PageSetup& page, const QString& title,
                           const std::vector<Column>& columns)
{
    report::Report r;
    r.page = page;
    r.title = title;
    r.pageHeader = report::standardPageHeader(page, context.session.companyName, title, columns);
    return r;
}

} // namespace

// The session argument is unused. choice returns the first ticked option, or "lin" when none is
// ticked, and anything not "pon" or "linpon" leaves Lines.
RegisterListingCriteria RegisterListingCriteria::criteria(const RequestValues& values, const session::Session&)
{
    RegisterListingCriteria c;
    const QString chosen = values.choice({kLines, kStops, kLinesAndStops});
    if (chosen == kStops)
        c.listing = Listing::Stops;
    else if (chosen == kLinesAndStops)
        c.listing = Listing::LinesAndStops;
    return c;
}

// ---- lines --------------------------------------------------------------------

QString Tqr_linhas::title()
{
    return u"Cadastro de Linhas"_s;
}

report::Report Tqr_linhas::build(const ReportContext& context)
{
    // Landscape: a 40-character description and eight more columns.
    const report::PageSetup page = report::PageSetup::landscape();
    // Each column gives title, x, width and alignment. For example, DESCRIÇÃO spans 42 to 124, and
    // TIPO starts at 126.
    const std::vector<Column> c = {
        {u"ID"_s, 0, 12, Align::Right},
        {u"Nº OFICIAL"_s, 16, 24, Align::Left},
        {u"DESCRIÇÃO"_s, 42, 82, Align::Left},
        {u"TIPO"_s, 126, 30, Align::Left},
        {u"KM IDA"_s, 158, 20, Align::Right},
        {u"KM VOLTA"_s, 180, 20, Align::Right},
        {u"OFERTA"_s, 202, 16, Align::Right},
        {u"TEMPO MÍN."_s, 222, 22, Align::Right},
        {u"TARIFA"_s, 248, 24, Align::Right},
    };
    report::Report r = startReport(context, page, title(), c);

    auto q = context.db.prepare(u"SELECT L_CODM, L_DESC2, L_DESC1, L_TIPO, L_KMI, L_KMV, L_OFE, L_VIA_MIN, L_TARIFA "
                                u"FROM LINHAS ORDER BY L_CODM"_s);
    q.exec();
    while (q.next()) {
        Band d(BandKind::Detail, report::DetailHeight);
        // An L_TIPO of "I" prints Intermunicipal, and any other value, including empty, prints
        // Municipal. L_VIA_MIN is printed as text as read.
        d.text(c[0], QString::number(q.integer(u"L_CODM"_s)))
            .text(c[1], q.text(u"L_DESC2"_s))
            .text(c[2], q.text(u"L_DESC1"_s))
            .text(c[3], q.text(u"L_TIPO"_s) == u"I" ? u"Intermunicipal"_s : u"Municipal"_s)
            .number(c[4], q.money(u"L_KMI"_s), u"#,##0.0")
            .number(c[5], q.money(u"L_KMV"_s), u"#,##0.0")
            .text(c[6], QString::number(q.integer(u"L_OFE"_s)))
            .text(c[7], q.text(u"L_VIA_MIN"_s))
            .number(c[8], q.money(u"L_TARIFA"_s), u"#,##0.00");
        r.add(std::move(d));
    }
    r.add(report::standardSummary(page));
    return r;
}

// ---- stops --------------------------------------------------------------------

QString Tqr_pontos::title()
{
    return u"Cadastro de Pontos"_s;
}

report::Report Tqr_pontos::build(const ReportContext& context)
{
    const report::PageSetup page = report::PageSetup::portrait();
    const std::vector<Column> c = {
        {u"CÓDIGO"_s, 0, 14, Align::Right},
        {u"DESCRIÇÃO"_s, 20, 80, Align::Left},
    };
    report::Report r = startReport(context, page, title(), c);

    auto q = context.db.prepare(u"SELECT P_COD, P_DES FROM M2MPONTO ORDER BY P_COD"_s);
    q.exec();
    while (q.next()) {
        Band d(BandKind::Detail, report::DetailHeight);
        d.text(c[0], QString::number(q.integer(u"P_COD"_s))).text(c[1], q.text(u"P_DES"_s));
        r.add(std::move(d));
    }
    r.add(report::standardSummary(page));
    return r;
}

// ---- lines and stops ----------------------------------------------------------

QString Tqr_lin_pon::title()
{
    return u"Cadastro de Linhas e Pontos"_s;
}

QString Tqr_lin_pon::stopItem(qint64 code, const QString& description)
{
    // For example, code 42 and "Centro" give "   42 Centro". printItem splits at fixed positions 5
    // and 6, so the two must agree on a five-wide code.
    return QString::number(code).rightJustified(5, u' ') + u' ' + description;
}

report::Report Tqr_lin_pon::build(const ReportContext& context)
{
    const report::PageSetup page = report::PageSetup::landscape();
    const std::vector<Column> c = {
        {u"ID"_s, 0, 12, Align::Right},
        {u"Nº OFICIAL"_s, 16, 24, Align::Left},
        {u"DESCRIÇÃO"_s, 42, 82, Align::Left},
        {u"PONTO"_s, 126, 12, Align::Right},
        {u"SENTIDO IDA"_s, 140, 62, Align::Left},
        {u"PONTO"_s, 202, 12, Align::Right},
        {u"SENTIDO VOLTA"_s, 216, 60, Align::Left},
    };
    report::Report r = startReport(context, page, title(), c);

    // An item is printed as its two parts so the codes line up in print.
    const auto printItem = [](Band& band, const Column& code, const Column& description, const QString& item,
                              double y) {
        // left(5) trimmed is the code, and mid(6) skips the blank to get the description.
        band.text(code, item.left(5).trimmed(), {}, y).text(description, item.mid(6), {}, y);
    };

    // Read whole before printing: a line's lists need all its rows, and a
    // second statement may not run while this one is still being read.
    struct Row {
        qint64 line;
        QString officialNumber, description, direction, item;
    };
    std::vector<Row> rows;
    // Ordering by line and sequence keeps each line's rows adjacent and its stops in itinerary
    // order.
    auto q = context.db.prepare(u"SELECT LP_LIN, LP_SEN, LP_SEQ, LP_PON, L_DESC2, L_DESC1, P_DES FROM M2M_LINHA_PONTOS "
                                u"JOIN LINHAS ON L_CODM = LP_LIN JOIN M2MPONTO ON P_COD = LP_PON "
                                u"ORDER BY LP_LIN, LP_SEQ"_s);
    q.exec();
    while (q.next())
        rows.push_back({q.integer(u"LP_LIN"_s), q.text(u"L_DESC2"_s), q.text(u"L_DESC1"_s), q.text(u"LP_SEN"_s),
                        stopItem(q.integer(u"LP_PON"_s), q.text(u"P_DES"_s))});

    QStringList outbound, back;
    qsizetype n = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const bool lineStarts = i == 0 || row.line != rows[i - 1].line;
        if (lineStarts) {
            outbound.clear();
            back.clear();
            for (std::size_t j = i; j < rows.size() && rows[j].line == row.line; ++j) {
                if (rows[j].direction == kOutbound)
                    outbound << rows[j].item;
                else if (rows[j].direction == kReturn)
                    back << rows[j].item;
            }
            n = 0;
        }
        // k counts this line's rows. For example, 3 outbound and 2 return rows print at k 0 to 2,
        // and rows k 3 and 4 are skipped.
        const qsizetype k = n++;
        // One detail row per itinerary row of the line: the longer list
        // fills the first ones, the rest print nothing.
        if (k >= outbound.size() && k >= back.size())
            continue;

        // A line's first band is 0.8 taller, with a rule at 0.3 and text moved down. A line with
        // neither list prints nothing at all, not even its header.
        const double top = lineStarts ? 0.8 : 0;
        const double y = report::CellTop + top;
        Band d(BandKind::Detail, report::DetailHeight + top);
        if (lineStarts) {
            d.add(report::Line::horizontal(0, 0.3, page.bodyWidth()));
            d.text(c[0], QString::number(row.line), {}, y)
                .text(c[1], row.officialNumber, {}, y)
                .text(c[2], row.description, {}, y);
        }
        if (k < outbound.size())
            printItem(d, c[3], c[4], outbound.at(k), y);
        if (k < back.size())
            printItem(d, c[5], c[6], back.at(k), y);
        r.add(std::move(d));
    }
    r.add(report::standardSummary(page));
    return r;
}

// ---- request ------------------------------------------------------------------

report::Report buildRegisterListing(const ReportContext& context, const RegisterListingCriteria& criteria)
{
    // Lines breaks out of the switch to the return below.
    switch (criteria.listing) {
    case RegisterListingCriteria::Listing::Stops: return Tqr_pontos::build(context);
    case RegisterListingCriteria::Listing::LinesAndStops: return Tqr_lin_pon::build(context);
    case RegisterListingCriteria::Listing::Lines: break;
    }
    return Tqr_linhas::build(context);
}

report::Report trecLinhas(const ReportContext& context, const RequestValues& values)
{
    return buildRegisterListing(context, RegisterListingCriteria::criteria(values, context.session));
}

} // namespace reports
