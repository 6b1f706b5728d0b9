/*
 * Reads a period, an optional rate and the configured voucher application codes. build then opens
 * one read transaction and takes each distinct log date in the period from the session's trip
 * table. For each date it sums the quantity and value of the voucher applications in the revenue
 * table and reads the credit from PRORESSARCIMENTO. It prints one row per date with revenue, fee,
 * net, credit and difference, then a bold total band and the standard summary.
 */
#include "reports/tqr_listalog.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "session/session.h"

#include <QMap>
#include <vector>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

const QString Title = u"Movimento de Vale Transportes - Log"_s;
constexpr report::TextStyle Bold{8, true};
// Used for every money cell, including those in the total band.
constexpr QStringView MoneyMask = u"#,##0.00";

struct Columns {
    report::Column date{u"DATA"_s, 0, 30};
    report::Column passages{u"PASSAG"_s, 31, 18, report::Align::Right};
    report::Column revenue{u"RECEITA"_s, 50, 26, report::Align::Right};
    report::Column fee{u"TAXA"_s, 77, 26, report::Align::Right};
    report::Column net{u"LÍQUIDO"_s, 104, 26, report::Align::Right};
    report::Column credit{u"RECEBIDO"_s, 131, 28, report::Align::Right};
    report::Column difference{u"DIFERENÇA"_s, 160, 30, report::Align::Right};
};

// Indexed by dayOfWeek() minus one; QDate counts Monday as 1, so Monday prints "(seg)".
const QString Weekdays[7] = {u"(seg)"_s, u"(ter)"_s, u"(qua)"_s, u"(qui)"_s, u"(sex)"_s, u"(sab)"_s, u"(dom)"_s};

// A difference short of the credits prints red (the cell just added).
void markNegative(report::Band& band, db::Money difference)
{
    // This colours the last label added, so it must be called straight after the difference cell.
    if (difference < db::Money())
        band.labels.back().color = Qt::red;
}

} // namespace

QList<qint64> Tqr_listalog::voucherCodes(const QString& configured)
{
    // Only the first 20 characters count. The fields are three characters wide and separated by
    // one character, e.g. "400 450 500" gives 400, 450, 500.
    const QString value = configured.left(20);
    QList<std::optional<qint64>> codes;
    for (int start : {0, 4, 8, 12, 16}) {
        const QString part = value.mid(start, 3).trimmed();
        bool ok = false;
        const qint64 n = part.toLongLong(&ok);
        // A leading sign makes a field empty, so "+5" and "-5" count as empty.
        codes << (ok && !part.isEmpty() && !part.startsWith(u'+') && !part.startsWith(u'-') ? std::optional(n)
                                                                                            : std::nullopt);
    }
    // The first two codes are always present. For example, " ab 450" gives 400 and 450.
    QList<qint64> out{codes[0].value_or(400), codes[1].value_or(450)};
    for (int i = 2; i < 5; ++i)
        if (codes[i])
            out << *codes[i];
    return out;
}

std::optional<db::Money> Tqr_listalog::rateOf(const QString& typed)
{
    QString t = typed.trimmed();
    // An empty entry is a zero rate, which means no fee is charged.
    if (t.isEmpty())
        return db::Money();
    // A comma alone is the decimal comma of the entry; with a point it groups thousands.
    if (t.contains(u',') && !t.contains(u'.'))
        t.replace(u',', u'.');
    else
        t.remove(u',');
    // Examples: "3,5" becomes "3.5" and "1,234.5" becomes "1234.5" before parsing.
    return db::Money::parse(t);
}

Tqr_listalog::Criteria Tqr_listalog::criteria(const RequestValues& values, const session::Session& session)
{
    Criteria c;
    c.from = values.requiredDate(u"dat1"_s, session);
    c.to = values.requiredDate(u"dat2"_s, session);
    c.fromTyped = values.text(u"dat1"_s);
    c.toTyped = values.text(u"dat2"_s);
    // Without taxa the default of 3 stays. A taxa that is present but empty gives zero, and
    // unparsable text throws.
    if (values.has(u"taxa"_s)) {
        const auto rate = rateOf(values.text(u"taxa"_s));
        if (!rate)
            throw RequestError(u"\"%1\" não é uma taxa válida."_s.arg(values.text(u"taxa"_s)));
        c.rate = *rate;
    }
    c.voucherCodes = voucherCodes(session.configValue(u"Vale_Transporte"_s, u"VT"_s));
    return c;
}

report::Report Tqr_listalog::build(const Criteria& c) const
{
    const session::Session& session = m_context.session;
    db::Database& db = m_context.db;
    Columns col;
    // The fee title shows the rate to one decimal, e.g. "TAXA (3.0 %)".
    col.fee.title = u"TAXA ("_s + c.rate.format(u"#,##0.0") + u" %)"_s;

    report::Report r;
    r.page = report::PageSetup::portrait();
    r.title = Title;
    // Spans are built from column edges: APURADO runs from 31 to 130 (width 99) and CRÉDITOS
    // EFETUADOS from 131 to 190 (width 59).
    const std::vector<report::Column> groups = {
        {u"APURADO"_s, col.passages.x, col.net.x + col.net.width - col.passages.x, report::Align::Center},
        {u"CRÉDITOS EFETUADOS"_s, col.credit.x, col.difference.x + col.difference.width - col.credit.x,
         report::Align::Center}};
    r.pageHeader = report::standardPageHeader(r.page, session.companyName,
                                              Title + u" - "_s + c.fromTyped + u" a "_s + c.toTyped, groups);
    report::addColumnTitles(r.pageHeader, r.page,
                            {col.date, col.passages, col.revenue, col.fee, col.net, col.credit, col.difference});

    struct Day {
        QDate date;
        qint64 passages = 0;
        db::Money revenue, credit;
    };
    std::vector<Day> days;
    {
        db::Transaction t(db, db::Database::Intent::Read);
        {
            // The session's trip table, from the fixed pair.
            auto q = db.prepare(u"SELECT PV_LOG FROM %1 WHERE PV_EMP = :emp AND PV_LOG >= :d1 AND PV_LOG <= :d2 "
                                u"GROUP BY PV_EMP, PV_LOG ORDER BY PV_LOG"_s.arg(session.tripTable()));
            q.bind(u":emp"_s, session.companyCode).bind(u":d1"_s, c.from).bind(u":d2"_s, c.to);
            q.exec();
            while (q.next())
                days.push_back({q.date(u"PV_LOG"_s)});
        }
        for (Day& d : days) {
            {
                // Sums quantity and value for each application code before the voucher codes are
                // matched against it.
                QMap<qint64, std::pair<qint64, db::Money>> byApplication;
                auto q = db.prepare(u"SELECT PR_APL, PR_QTD, PR_VLR FROM %1 WHERE PR_EMP = :emp AND PR_LOG = :day"_s.arg(
                    session.revenueTable()));
                q.bind(u":emp"_s, session.companyCode).bind(u":day"_s, d.date);
                q.exec();
                while (q.next()) {
                    auto& sums = byApplication[q.integer(u"PR_APL"_s)];
                    sums.first += q.integer(u"PR_QTD"_s);
                    sums.second += q.money(u"PR_VLR"_s);
                }
                for (auto it = byApplication.cbegin(); it != byApplication.cend(); ++it) {
                    // Only applications listed in voucherCodes add to the day's passages and
                    // revenue.
                    for (qint64 code : c.voucherCodes) {
                        if (code == it.key()) {
                            d.passages += it->first;
                            d.revenue += it->second;
                        }
                    }
                }
            }
            auto q = db.prepare(u"SELECT R_VLR FROM PRORESSARCIMENTO WHERE R_EMP = :emp AND R_DAT = :day"_s);
            q.bind(u":emp"_s, session.companyCode).bind(u":day"_s, d.date);
            q.exec();
            // Only the first credit row is used. With none, the credit stays zero.
            if (q.next())
                d.credit = q.money(u"R_VLR"_s);
        }
        t.commit();
    }

    qint64 totalPassages = 0;
    db::Money totalRevenue, totalFee, totalCredit, totalDifference;
    const db::Money zero;
    for (const Day& d : days) {
        report::Band band(report::BandKind::Detail, report::DetailHeight);
        band.text(col.date, d.date.toString(u"dd/MM/yyyy"_s) + u' ' + Weekdays[d.date.dayOfWeek() - 1]);
        // Zero passages, revenue and credit are left blank rather than printed as zero.
        if (d.passages >= 1)
            band.text(col.passages, QString::number(d.passages));
        if (d.revenue > zero)
            band.number(col.revenue, d.revenue, MoneyMask);
        db::Money fee;
        // With no revenue or a zero rate the fee stays zero and the fee and net cells stay blank.
        if (d.revenue > zero && c.rate > zero) {
            // rate × revenue ÷ 100, to the ten-thousandth, halves to even.
            fee = d.revenue.scaled(c.rate.units(), 100 * db::Money::Scale);
            band.number(col.fee, fee, MoneyMask).number(col.net, d.revenue - fee, MoneyMask);
        }
        if (d.credit > zero)
            band.number(col.credit, d.credit, MoneyMask);
        // Always printed. A credit of 950.00 against a net of 970.00 gives -20.00, which
        // markNegative turns red.
        const db::Money difference = d.credit - (d.revenue - fee);
        band.number(col.difference, difference, MoneyMask);
        markNegative(band, difference);
        r.add(std::move(band));
        totalPassages += d.passages;
        totalRevenue += d.revenue;
        totalFee += fee;
        totalCredit += d.credit;
        totalDifference += difference;
    }

    // Two units taller than a detail band, so the text at 1.5 clears the line drawn at 0.3.
    report::Band total(report::BandKind::Summary, report::DetailHeight + 2);
    total.add(report::Line::horizontal(0, 0.3, r.page.bodyWidth(), 0.2));
    total.text(col.date, u"TOTAL"_s, Bold, 1.5)
        .text(col.passages, QString::number(totalPassages), Bold, 1.5)
        .number(col.revenue, totalRevenue, MoneyMask, Bold, 1.5);
    // The fee total prints only when positive, while net, credit and difference always print.
    if (totalFee > zero)
        total.number(col.fee, totalFee, MoneyMask, Bold, 1.5);
    total.number(col.net, totalRevenue - totalFee, MoneyMask, Bold, 1.5)
        .number(col.credit, totalCredit, MoneyMask, Bold, 1.5)
        .number(col.difference, totalDifference, MoneyMask, Bold, 1.5);
    markNegative(total, totalDifference);
    r.add(std::move(total));
    r.add(report::standardSummary(r.page));
    return r;
}

report::Report trecListalog(const ReportContext& context, const RequestValues& values)
{
    return Tqr_listalog(context).build(Tqr_listalog::criteria(values, context.session));
}

} // namespace reports
