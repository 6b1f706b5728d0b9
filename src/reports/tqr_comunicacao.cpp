/*
 * Lists the day's crew exchanges from the cash office whose vehicle has no trip overlapping the
 * exchange's hours. build reads every exchange of the day from RECTROCA joined to MANCARRO. For
 * each one it queries the session's trip table by the vehicle's C_BIL value. Both the exchange and
 * each trip first pass through endAcrossMidnight, then tripTouchesShift tests them. Exchanges left
 * without an overlapping trip become detail bands, and a closing summary band follows.
 */
#include "reports/tqr_comunicacao.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "session/session.h"
#include "session/text_helpers.h"

using namespace Qt::StringLiterals;

namespace reports {

QString endAcrossMidnight(const QString& start, const QString& end)
{
    // Times are "HH:MM" strings, so plain string comparison orders them, and an end before its
    // start is read as the next morning. Example: start "22:00" with end "01:30" gives "25:30".
    // Start "22:00" with end "07:00" keeps "07:00" because 07 is outside the 00 to 05 window.
    if (end < start) {
        const int hour = end.left(2).toInt();
        if (end.left(2) >= u"00" && end.left(2) <= u"05" && end.size() >= 2)
            return QString::number(hour + 24) + end.mid(2);
    }
    return end;
}

bool tripTouchesShift(const QString& shiftStart, const QString& shiftEnd, const QString& tripStart,
                      const QString& tripEnd)
{
    // Both ends must fall on the same side for the trip to be excluded. Trip "05:00"-"05:40"
    // against shift "06:00"-"14:00" is wholly before and fails. A trip ending exactly at "06:00"
    // touches.
    const bool before = tripStart < shiftStart && tripEnd < shiftStart;
    const bool after = tripStart > shiftEnd && tripEnd > shiftEnd;
    return !before && !after;
}

report::Report Tqr_comunicacao::build(const QDate& day, const QString& dayText) const
{
    const session::Session& s = m_context.session;
    report::Report r;
    r.page = report::PageSetup::portrait();
    r.title = u"Veículos que não Comunicaram com a Garagem"_s;
    const std::vector<report::Column> col = {{u"Nº DE ORDEM"_s, 0, 30},
                                             {u"PLACA"_s, 34, 26},
                                             {u"BCA"_s, 64, 20, report::Align::Right},
                                             {u"HORÁRIO"_s, 92, 40}};
    r.pageHeader = report::standardPageHeader(
        r.page, s.companyName, u"Veículos que não Comunicaram com a Garagem em: "_s + dayText, col);

    struct Exchange {
        QString fleet, plate, guide, start, end;
        qint64 ticketing;
    };
    std::vector<Exchange> exchanges;
    {
        auto q = m_context.db.prepare(u"SELECT C_COD, C_PLA, C_BIL, T_NUM, T_HIN, T_HFI, T_EMP, T_CAR FROM RECTROCA "
                                      u"JOIN MANCARRO ON C_COD = T_CAR WHERE T_EMP = :emp AND T_DAT = :dat "
                                      u"ORDER BY T_EMP, T_CAR"_s);
        // Exchanges are filtered by the integration company code, while the trips below use the
        // session's own company code.
        q.bind(u":emp"_s, s.integrationCompanyCode).bind(u":dat"_s, day).exec();
        // left(5) keeps "HH:MM" so the later string comparisons line up. T_NUM becomes the text
        // shown in the BCA column.
        while (q.next())
            exchanges.push_back({q.text(u"C_COD"_s), q.text(u"C_PLA"_s), QString::number(q.integer(u"T_NUM"_s)),
                                 q.text(u"T_HIN"_s).left(5), q.text(u"T_HFI"_s).left(5), q.integer(u"C_BIL"_s)});
    }
    for (const Exchange& e : exchanges) {
        const QString shiftEnd = endAcrossMidnight(e.start, e.end);
        auto q = m_context.db.prepare(u"SELECT PV_HOR1, PV_HOR2 FROM "_s + s.tripTable()
                                      + u" WHERE PV_EMP = :emp AND PV_CAR = :car AND PV_DAT = :dat"_s);
        // The trip table is matched by the C_BIL ticketing number passed through zeroFill with
        // width 10, not by the fleet code C_COD.
        q.bind(u":emp"_s, s.companyCode)
            .bind(u":car"_s, session::text::zeroFill(QString::number(e.ticketing), 10))
            .bind(u":dat"_s, day)
            .exec();
        bool communicated = false;
        // Stops at the first trip that touches. With no trip rows at all, the exchange stays not
        // communicated and is listed.
        while (q.next() && !communicated) {
            const QString start = q.text(u"PV_HOR1"_s).left(5);
            const QString end = endAcrossMidnight(start, q.text(u"PV_HOR2"_s).left(5));
            communicated = tripTouchesShift(e.start, shiftEnd, start, end);
        }
        if (communicated)
            continue;
        report::Band line(report::BandKind::Detail, report::DetailHeight);
        // The printed hours use the stored end, not the value shifted past midnight.
        line.text(col[0], e.fleet).text(col[1], e.plate).text(col[2], e.guide).text(col[3], e.start + u" - "_s + e.end);
        r.add(std::move(line));
    }
    report::Band summary(report::BandKind::Summary, 6);
    summary.add(report::Line::horizontal(0, 0.5, r.page.bodyWidth(), 0.2));
    summary.add(report::Label{u"Fim do Relatório"_s, 0, 1.5, r.page.bodyWidth(), report::Align::Center,
                              report::TextStyle{8, false, true}});
    r.add(std::move(summary));
    return r;
}

report::Report trecComunicacao(const ReportContext& context, const RequestValues& values)
{
    // The parsed date drives the queries, while the dat1 text as typed goes into the page title.
    const QDate day = values.requiredDate(u"dat1"_s, context.session);
    return Tqr_comunicacao(context).build(day, values.text(u"dat1"_s));
}

} // namespace reports
