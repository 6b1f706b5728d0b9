/*
 * Builds the per-line revenue report for a date period from up to three queries. The first counts
 * trips per line, and the second sums revenue rows per line through the distinct trip groups that
 * carried them. For one company a third reads guide totals from CONTROLE. The trip query fixes
 * which lines appear and in what order; the revenue query only fills figures for lines already in
 * that list. Guide totals are then subtracted from matching lines, each at most once, before one
 * detail band per line and a bold summary of the summed Figures are printed.
 */
#include "reports/tqr_receita.h"

#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "reports/query_filter.h"
#include "reports/trip_common.h"
#include "session/line_cache.h"
#include "session/session.h"

#include <QHash>
#include <vector>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

constexpr report::TextStyle Bold{8, true};

// Column positions in page units; groups() derives its spans from these x and width values, so
// moving a column moves its group title with it.
struct Columns {
    report::Column line{u"LINHAS"_s, 0, 62};
    report::Column trips{u"VIAGENS"_s, 62, 16, report::Align::Right};
    report::Column passengers{u"TOTAL"_s, 80, 18, report::Align::Right};
    report::Column free{u"GRAT"_s, 100, 16, report::Align::Right};
    report::Column paying{u"PAG"_s, 118, 18, report::Align::Right};
    report::Column revenue{u"TOTAL"_s, 138, 20, report::Align::Right};
    report::Column vt{u"VT"_s, 160, 18, report::Align::Right};
    report::Column share{u"%"_s, 180, 10, report::Align::Right};

    std::vector<report::Column> groups() const
    {
        // The group titles span their columns: PASSAGEIROS runs from x 80 to 118 + 18 = 136 (width
        // 56) and RECEITA from 138 to 180 + 10 = 190 (width 52).
        return {{u"PASSAGEIROS"_s, passengers.x, paying.x + paying.width - passengers.x, report::Align::Center},
                {u"RECEITA"_s, revenue.x, share.x + share.width - revenue.x, report::Align::Center}};
    }
    std::vector<report::Column> all() const { return {line, trips, passengers, free, paying, revenue, vt, share}; }
};

// Per-line totals; paying passengers are not stored but printed as passengers minus free, so they
// follow any guide subtraction made to passengers.
struct Figures {
    qint64 trips = 0, passengers = 0, free = 0;
    db::Money revenue, vt;

    void add(const Figures& o)
    {
        trips += o.trips;
        passengers += o.passengers;
        free += o.free;
        revenue = revenue + o.revenue;
        vt = vt + o.vt;
    }
};

// VT revenue over revenue, whole percent; blank unless both are above 0.
QString share(db::Money vt, db::Money revenue)
{
    // A zero or negative VT or revenue gives an empty cell instead of a division by zero.
    if (vt.units() <= 0 || revenue.units() <= 0)
        return {};
    // The doubled quotient plus one, halved, rounds half up in integer arithmetic: VT 1 over
    // revenue 8 gives 200 / 8 = 25, then (25 + 1) / 2 = 13, so 12.5% prints as 13%.
    const qint64 percent = (vt.units() * 200 / revenue.units() + 1) / 2;   // half up
    return QString::number(percent) + u'%';
}

// Prints every figure column at height y but not the line label, so the same routine serves the
// detail rows and the total row.
void print(report::Band& band, const Columns& col, const Figures& f, report::TextStyle style, double y)
{
    band.text(col.trips, QString::number(f.trips), style, y)
        .text(col.passengers, QString::number(f.passengers), style, y)
        .text(col.free, QString::number(f.free), style, y)
        .text(col.paying, QString::number(f.passengers - f.free), style, y)
        .number(col.revenue, f.revenue, u"#,##0.00", style, y)
        .number(col.vt, f.vt, u"#,##0.00", style, y)
        .text(col.share, share(f.vt, f.revenue), style, y);
}

// The short official number ("423") as the guide totals name the line.
QString controlLine(const QString& shortNumber)
{
    // Only the first three characters are compared; three prefixes are renamed to the keys used
    // for C_LIN and any other prefix is looked up as it stands.
    const QString first = shortNumber.left(3);
    if (first == u"423"_s) return u"001"_s;
    if (first == u"110"_s) return u"003"_s;
    if (first == u"428"_s) return u"007"_s;
    return first;
}

} // namespace

report::Report trecReceita(const ReportContext& context, const RequestValues& values)
{
    const session::Session& session = context.session;
    // Both dates are required; their request text, as typed, also goes into the page title.
    const QDate from = values.requiredDate(u"dat1"_s, session);
    const QDate to = values.requiredDate(u"dat2"_s, session);
    const QString trips = session.tripTable();
    const QString revenue = session.revenueTable();
    const Columns col;

    report::Report r;
    r.page = report::PageSetup::portrait();
    r.title = u"Apuração da Receita por Linha"_s;
    r.pageHeader = report::standardPageHeader(r.page, session.companyName,
                                              u"Apuração da Receita por Linha no Período de "_s
                                                  + values.text(u"dat1"_s) + u" a "_s + values.text(u"dat2"_s),
                                              col.groups());
    report::addColumnTitles(r.pageHeader, r.page, col.all());

    // Lines with trips in the period.
    QueryFilter tf;
    // Grouping by PV_LIN under one company yields one entry per line in line order; this vector
    // decides which lines are printed and in what order.
    tf.equals(u"PV_EMP"_s, session.companyCode).period(u"PV_DAT"_s, from, to);
    std::vector<std::pair<QString, Figures>> lines;
    {
        auto q = context.db.prepare(u"SELECT PV_LIN, COUNT(*) AS VIAGENS FROM "_s + trips + tf.where()
                                    + u" GROUP BY PV_EMP, PV_LIN ORDER BY PV_EMP, PV_LIN"_s);
        tf.bind(q);
        q.exec();
        while (q.next()) {
            Figures f;
            f.trips = q.integer(u"VIAGENS"_s);
            lines.emplace_back(q.text(u"PV_LIN"_s), f);
        }
    }

    // Every revenue row of the period once per line its trip group ran on.
    {
        // The inner SELECT DISTINCT reduces trips to one row per vehicle, date, hour and line, so
        // a revenue row joined on vehicle, date and hour is summed once under each distinct line
        // of its trip group. Both filters limit company and period, and they are bound in the
        // order their conditions appear in the statement.
        QueryFilter rf;
        rf.equals(u"R.PR_EMP"_s, session.companyCode).period(u"R.PR_DAT"_s, from, to);
        QueryFilter gf;
        gf.equals(u"PV_EMP"_s, session.companyCode).period(u"PV_DAT"_s, from, to);
        auto q = context.db.prepare(
            u"SELECT G.PV_LIN, SUM(R.PR_QTD) AS QTD, SUM(R.PR_VLR) AS VLR, "
            "SUM(CASE WHEN A.A_VT = 'S' THEN R.PR_VLR ELSE 0 END) AS VT, "
            "SUM(CASE WHEN A.A_GRAT = 'S' THEN R.PR_QTD ELSE 0 END) AS GRAT FROM "_s
            + revenue + u" R JOIN (SELECT DISTINCT PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_LIN FROM "_s + trips
            + gf.where()
            + u") G ON G.PV_EMP = R.PR_EMP AND G.PV_CAR = R.PR_CAR AND G.PV_DAT = R.PR_DAT AND G.PV_HOR = R.PR_HOR "
              "JOIN APLICACOES A ON A.A_COD = R.PR_APL"_s
            + rf.where() + u" GROUP BY G.PV_LIN"_s);
        gf.bind(q);
        rf.bind(q);
        q.exec();
        // Maps each line code to its position in lines so revenue rows merge in place; a revenue
        // row whose line is not in the trip list is skipped.
        QHash<QString, std::size_t> index;
        for (std::size_t i = 0; i < lines.size(); ++i)
            index.insert(lines[i].first, i);
        while (q.next()) {
            const auto at = index.constFind(q.text(u"PV_LIN"_s));
            if (at == index.constEnd())
                continue;
            Figures& f = lines[*at].second;
            f.passengers = q.integer(u"QTD"_s);
            f.free = q.integer(u"GRAT"_s);
            f.revenue = q.money(u"VLR"_s);
            f.vt = q.money(u"VT"_s);
        }
    }

    // The guide totals of one customer, spent once each.
    struct Control {
        qint64 quantity = 0;
        db::Money value;
        bool spent = false;
    };
    QHash<QString, Control> controls;
    // Guide totals are read only when norvaCompany accepts the session's company name; otherwise
    // controls stays empty and no line is adjusted.
    if (norvaCompany(session.companyName)) {
        QueryFilter cf;
        cf.equals(u"C_EMP"_s, u"001"_s).period(u"C_DAT"_s, from, to);
        auto q = context.db.prepare(u"SELECT C_LIN, SUM(C_SEQ) AS QTD, SUM(C_VAL) AS VLR FROM CONTROLE"_s + cf.where()
                                    + u" GROUP BY C_LIN"_s);
        cf.bind(q);
        q.exec();
        while (q.next())
            controls.insert(q.text(u"C_LIN"_s), {q.integer(u"QTD"_s), q.money(u"VLR"_s)});
    }

    Figures total;
    // Lines are walked in trip-query order, so when two lines map to one guide total, the first of
    // them in that order takes the subtraction.
    for (auto& [line, f] : lines) {
        bool ok = false;
        const int number = line.toInt(&ok);
        // A numeric line code found in the line cache gives the short number from characters 7-11
        // and the description from characters 18-57; otherwise the raw code serves as both number
        // and label.
        const std::optional<QString> cached = ok ? context.lineCache.lineOf(number) : std::nullopt;
        const QString shortNumber = cached ? cached->mid(6, 5).trimmed() : line;
        const QString label = cached ? shortNumber + u' ' + cached->mid(17, 40).trimmed() : line;

        // Only lines with more than 1000 passengers take a guide total. Its quantity and value
        // come off passengers and revenue while free passengers and VT stay, so the printed paying
        // count and VT share change with it.
        if (!controls.isEmpty() && f.passengers > 1000) {
            auto c = controls.find(controlLine(shortNumber));
            if (c != controls.end() && !c->spent) {
                f.passengers -= c->quantity;
                f.revenue = f.revenue - c->value;
                c->spent = true;
            }
        }

        report::Band band(report::BandKind::Detail, report::DetailHeight);
        band.text(col.line, label);
        print(band, col, f, {}, report::CellTop);
        r.add(std::move(band));
        // The total adds each line after any guide subtraction, so it equals the sum of the
        // printed rows.
        total.add(f);
    }

    // The summary draws a 0.2-thick rule across the body width at 0.5 and prints the totals in
    // bold below it, at 1.2.
    report::Band summary(report::BandKind::Summary, 6);
    summary.add(report::Line::horizontal(0, 0.5, r.page.bodyWidth(), 0.2));
    summary.text(col.line, u"T O T A L"_s, Bold, 1.2);
    print(summary, col, total, Bold, 1.2);
    r.add(std::move(summary));
    return r;
}

} // namespace reports
