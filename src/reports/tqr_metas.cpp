/*
 * Builds the passenger-targets report for one line and one day type. tconMetas turns the request
 * into Criteria, computes the line's targets from the schedule folder's files while collecting
 * file messages in a Silent feedback, and passes them to storeTargets before calling build. build
 * reads PRO_TEMP_METAS for the day type only, so it must run after storeTargets and shows whatever
 * that table holds. It prints one row per service and time band with outbound, return and combined
 * trips and passengers, and a bold subtotal after each run of rows of one service.
 */
#include "reports/tqr_metas.h"

#include "planning/passenger_targets.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/number_format.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace reports {
namespace {

const QString Title = u"Metas de Passageiros por Linha e Faixa Horária"_s;
constexpr report::TextStyle Bold{8, true};

// Page positions as x and width in report units; trips1/passengers1 sit under IDA,
// trips2/passengers2 under VOLTA, and trips/passengers hold the combined figures.
struct Columns {
    report::Column service{u"SERV"_s, 0, 14, report::Align::Center};
    report::Column band{u"FAIXA"_s, 16, 16, report::Align::Center};
    report::Column trips1{u"VIAGENS"_s, 36, 20, report::Align::Right};
    report::Column passengers1{u"PASSAG."_s, 58, 22, report::Align::Right};
    report::Column trips2{u"VIAGENS"_s, 84, 20, report::Align::Right};
    report::Column passengers2{u"PASSAG."_s, 106, 22, report::Align::Right};
    report::Column trips{u"VIAGENS"_s, 132, 20, report::Align::Right};
    report::Column passengers{u"PASSAG."_s, 154, 22, report::Align::Right};

    std::vector<report::Column> groups() const
    {
        auto over = [](const QString& t, const report::Column& a, const report::Column& b) {
            // A heading spanning from the left edge of a to the right edge of b, e.g. IDA runs
            // from x 36 to 58 + 22 = 80, so its width is 44.
            return report::Column{t, a.x, b.x + b.width - a.x, report::Align::Center};
        };
        return {over(u"IDA"_s, trips1, passengers1), over(u"VOLTA"_s, trips2, passengers2),
                over(u"TOTAL"_s, trips, passengers)};
    }
    std::vector<report::Column> all() const
    {
        return {service, band, trips1, passengers1, trips2, passengers2, trips, passengers};
    }
};

// Counts for one row or one subtotal; the fields ending in 1 feed the IDA columns and those ending
// in 2 the VOLTA columns.
struct Sums {
    qint64 trips1 = 0, passengers1 = 0, trips2 = 0, passengers2 = 0;
};

// Zero counts are left blank.
QString count(qint64 n)
{
    // The "#,##0" pattern with no decimals groups thousands, so 12345 prints with a separator and
    // 0 prints nothing.
    return n == 0 ? QString() : db::formatDecimal(u"#,##0", n, 0);
}

// The TOTAL columns are not stored but derived here, e.g. 3 outbound and 2 return trips print 5.
void printSums(report::Band& band, const Columns& col, const Sums& s, report::TextStyle style, double y)
{
    band.text(col.trips1, count(s.trips1), style, y)
        .text(col.passengers1, count(s.passengers1), style, y)
        .text(col.trips2, count(s.trips2), style, y)
        .text(col.passengers2, count(s.passengers2), style, y)
        .text(col.trips, count(s.trips1 + s.trips2), style, y)
        .text(col.passengers, count(s.passengers1 + s.passengers2), style, y);
}

// Keeps every message in order instead of showing it, so the caller can print them in the report.
class Silent : public core::SilentFeedback {
public:
    void message(const QString& text) override { messages << text; }
    QStringList messages;
};

} // namespace

Tqr_metas::Criteria Tqr_metas::criteria(const RequestValues& values)
{
    Criteria c;
    bool ok = false;
    // lin must parse as a whole number above zero; "abc", "0" and "-3" all throw.
    c.line = values.text(u"lin"_s).toLongLong(&ok);
    if (!ok || c.line <= 0)
        throw RequestError(u"Informe a linha (lin = L_CODM)."_s);
    // Upper-casing makes "s" and "S" equal; an empty value means weekdays, and the error quotes
    // the value as it was typed.
    const QString day = values.text(u"dia"_s).toUpper();
    if (day.isEmpty())
        c.dayType = u'U';
    else if (day == u"U"_s || day == u"S"_s || day == u"D"_s)
        c.dayType = day.at(0);
    else
        throw RequestError(u"Tipo de dia inválido: %1 (U, S ou D)."_s.arg(values.text(u"dia"_s)));
    return c;
}

QString Tqr_metas::dayCaption(QChar dayType)
{
    // Any character other than S or D, including U, gets the weekday caption.
    switch (dayType.unicode()) {
    case u'S': return u"SÁBADO"_s;
    case u'D': return u"DOMINGO"_s;
    default: return u"DIAS ÚTEIS"_s;
    }
}

report::Report Tqr_metas::build(const QChar dayType, const QString& official, const QString& description) const
{
    const Columns col;
    report::Report r;
    r.page = report::PageSetup::portrait();
    r.title = Title;
    r.pageHeader = report::standardPageHeader(r.page, m_context.session.companyName, Title);
    // The line and the day under the title, above the column titles.
    report::Band& header = r.pageHeader;
    // The line label takes the left 120 units and the day caption the rest of the body width, both
    // half a unit below the standard header's current bottom.
    header.add(report::Label{u"LINHA:  "_s + official + u"  "_s + description, 0, header.height + 0.5, 120,
                             report::Align::Left, Bold});
    header.add(report::Label{dayCaption(dayType), 120, header.height + 0.5, r.page.bodyWidth() - 120,
                             report::Align::Right, Bold});
    // Growing the height by one row plus 1 puts the column titles added next below the two labels
    // rather than over them.
    header.height += report::DetailHeight + 1;
    // The group headings (IDA, VOLTA, TOTAL) are added before the eight individual column titles.
    report::addColumnTitles(header, r.page, col.groups());
    report::addColumnTitles(header, r.page, col.all());

    // Only the day type filters the rows; grouping below relies on equal M_SER values being
    // adjacent, so a service split by an earlier sort key gets one subtotal per run.
    auto q = m_context.db.prepare(u"SELECT M_SER, M_HOR, M_VIA1, M_PAS1, M_VIA2, M_PAS2 FROM PRO_TEMP_METAS "
                                  u"WHERE M_DIA = :dia ORDER BY M_LIN, M_DIA, M_TUR, M_SER, M_HOR"_s);
    q.bind(u":dia"_s, QString(dayType)).exec();
    struct Row {
        QString service, band;
        Sums s;
    };
    // All rows are read first so the loop can look at the next row to decide whether a service's
    // run ends.
    std::vector<Row> rows;
    while (q.next())
        rows.push_back({q.text(u"M_SER"_s), q.text(u"M_HOR"_s),
                        {q.integer(u"M_VIA1"_s), q.integer(u"M_PAS1"_s), q.integer(u"M_VIA2"_s),
                         q.integer(u"M_PAS2"_s)}});

    Sums subtotal;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // The service code is printed only on the first row of each run of equal service values.
        const bool first = i == 0 || rows[i - 1].service != row.service;
        report::Band band(report::BandKind::Detail, report::DetailHeight);
        if (first)
            band.text(col.service, row.service);
        band.text(col.band, row.band);
        printSums(band, col, row.s, {}, report::CellTop);
        r.add(std::move(band));
        subtotal.trips1 += row.s.trips1;
        subtotal.passengers1 += row.s.passengers1;
        subtotal.trips2 += row.s.trips2;
        subtotal.passengers2 += row.s.passengers2;
        // On the last row of a run, a footer draws a line over the numeric columns, from x 36 to
        // 154 + 22 = 176, prints the bold subtotal and resets it for the next service.
        if (i + 1 == rows.size() || rows[i + 1].service != row.service) {
            report::Band footer(report::BandKind::GroupFooter, report::DetailHeight + 1.5);
            footer.add(report::Line::horizontal(col.trips1.x, 0.3, col.passengers.x + col.passengers.width - col.trips1.x));
            printSums(footer, col, subtotal, Bold, 0.8);
            r.add(std::move(footer));
            subtotal = {};
        }
    }
    r.add(report::standardSummary(r.page));
    return r;
}

report::Report tconMetas(const ReportContext& context, const RequestValues& values)
{
    const Tqr_metas::Criteria c = Tqr_metas::criteria(values);
    Silent feedback;
    const planning::LineTargets targets = planning::computeLineTargets(
        context.db, c.line, planning::scheduleFolderFiles(context.session.scheduleFolder), feedback);
    // Both texts empty is taken to mean the line code was not found.
    if (targets.official.isEmpty() && targets.description.isEmpty())
        throw RequestError(u"Linha %1 não cadastrada."_s.arg(c.line));
    planning::storeTargets(context.db, targets);
    report::Report r = Tqr_metas(context).build(c.dayType, targets.official, targets.description);
    // The files that could not be read, where the screen shows a box each.
    for (const QString& m : feedback.messages) {
        report::Band note(report::BandKind::Detail, report::DetailHeight);
        note.text(report::Column{{}, 0, r.page.bodyWidth()}, m);
        // Each message is inserted at the front of the bands, so they end up above the table in
        // reverse order of arrival.
        r.bands.insert(r.bands.begin(), std::move(note));
    }
    return r;
}

} // namespace reports
