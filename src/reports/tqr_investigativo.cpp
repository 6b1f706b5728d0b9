/*
 * Reads a period and an investigative criterion from 1 to 15, then lists the rows stored in
 * PROTEMP_INVEST for the session's company, that period and that criterion, with each row's
 * application description joined in. Rows arrive ordered by card. A card's first row gets a
 * separating line, the card number, the application and extra height, and its later rows show only
 * the use details. Criteria 5 to 8 leave out the TSN column, and criterion 5 renames the direction
 * column "SW". trecInvestigativo runs criteria and then build.
 */
#include "reports/tqr_investigativo.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/standard_header.h"
#include "reports/lookups.h"
#include "session/session.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

// Equals the number of Titles and the upper bound accepted for xg.
constexpr int CriterionCount = 15;
// Added both to a card's first band height and to its text top, so the text sits below the line
// drawn at 0.3.
constexpr double FirstRowDrop = 0.8;   // room under the separating line
const QString Nobody = u"0000000000"_s;
const QString NoLine = u"00000"_s;

// Indexed by criterion minus one in titleOf.
const QString Titles[CriterionCount] = {
    u"Investigativo - Utilização de Cartões no dia"_s,
    u"Investigativo - Espaço entre utilização de Cartões"_s,
    u"Investigativo - Cartão com o mesmo Motorista"_s,
    u"Investigativo - Cartão com o mesmo Cobrador"_s,
    u"Investigativo - Cartão com timeout de roleta"_s,
    u"Investigativo - Cartao com crédito esgotado"_s,
    u"Investigativo - Cartao com máxima utilização no dia"_s,
    u"Investigativo - Cartao com tempo bloqueado"_s,
    u"Investigativo - Cartão de Rodoviário"_s,
    u"Investigativo - Cartão Funcional"_s,
    u"Investigativo - Cartão Estudante"_s,
    u"Investigativo - Cartão Senior"_s,
    u"Investigativo - Cartão Especial"_s,
    u"Investigativo - Cartão Especial AC"_s,
    u"Investigativo - Cartão Acompanhante"_s,
};

// Positions are fixed, so leaving tsn out of the header leaves its span from 64 to 76 empty rather
// than shifting later columns.
struct Columns {
    report::Column card{u"CARTÃO"_s, 0, 33};
    report::Column application{u"APLICAÇÃO"_s, 34, 30};
    report::Column tsn{u"TSN"_s, 64, 12, report::Align::Right};
    report::Column day{u"DATA"_s, 80, 18};
    report::Column time{u"UTILIZAÇÃO"_s, 100, 18};
    report::Column vehicle{u"VEÍCULO"_s, 120, 16, report::Align::Right};
    report::Column line{u"LINHA"_s, 140, 10};
    report::Column driver{u"MOTORISTA"_s, 152, 15};
    report::Column conductor{u"COBRADOR"_s, 168, 15};
    report::Column direction{u"SENT"_s, 184, 6};
};

// Characters 5 to 10 of a crew code; nothing for nobody.
QString crewText(const QString& code)
{
    // Trimming comes first, so a code padded with blanks around Nobody also gives an empty cell.
    const QString c = code.trimmed();
    return c.isEmpty() || c == Nobody ? QString() : registrationOf(c);
}

} // namespace

QString Tqr_investigativo::titleOf(int criterion)
{
    // Numbers outside 1 to 15 never index the array: 0 or 16 gives the bare "Investigativo".
    return criterion >= 1 && criterion <= CriterionCount ? Titles[criterion - 1] : u"Investigativo"_s;
}

Tqr_investigativo::Criteria Tqr_investigativo::criteria(const RequestValues& values, const session::Session& session)
{
    Criteria c;
    c.from = values.requiredDate(u"dat1"_s, session);
    c.to = values.requiredDate(u"dat2"_s, session);
    c.fromText = values.text(u"dat1"_s);
    c.toText = values.text(u"dat2"_s);
    bool ok = false;
    // toInt fails on empty or non-numeric text, so "", "abc", "0" and "16" all raise RequestError.
    c.criterion = values.text(u"xg"_s).toInt(&ok);
    if (!ok || c.criterion < 1 || c.criterion > CriterionCount)
        throw RequestError(u"Informe o critério (xg) de 1 a 15."_s);
    return c;
}

report::Report Tqr_investigativo::build(const Criteria& c) const
{
    const session::Session& session = m_context.session;
    Columns col;
    // For these criteria no TSN is printed, neither as a title nor in the rows.
    const bool numbered = c.criterion >= 5 && c.criterion <= 8;   // a running number, not a TSN
    if (c.criterion == 5)
        col.direction.title = u"SW"_s;
    std::vector<report::Column> columns{col.card, col.application};
    if (!numbered)
        columns.push_back(col.tsn);
    // Titles are added in this order, so the printed header follows it whether or not tsn is
    // present.
    for (const report::Column& k : {col.day, col.time, col.vehicle, col.line, col.driver, col.conductor, col.direction})
        columns.push_back(k);

    report::Report r;
    r.page = report::PageSetup::portrait();
    r.title = titleOf(c.criterion);
    r.pageHeader = report::standardPageHeader(r.page, session.companyName, r.title);
    r.pageHeader.add(report::Label{u"Período: "_s + c.fromText + u" a "_s + c.toText, 0, r.pageHeader.height + 0.5,
                                   r.page.bodyWidth(), report::Align::Left, report::TextStyle{8, true}});
    // Makes room in the header for the period label before the column titles are added below it.
    r.pageHeader.height += 5;
    report::addColumnTitles(r.pageHeader, r.page, columns);

    // The first four ORDER BY keys are fixed by the WHERE clause, so rows sort by card first.
    // Within a card, criterion 1 orders by TSN alone and the others by date, time, then TSN.
    auto q = m_context.db.prepare(
        u"SELECT I.I_CART, I.I_TSN, I.I_DAT, I.I_HOR, I.I_VEI, I.I_LIN, I.I_MOT, I.I_COB, I.I_SEN, A.A_DESC "
        u"FROM PROTEMP_INVEST I LEFT JOIN APLICACOES A ON A.A_COD = I.I_APL "
        u"WHERE I.I_EMPR = :emp AND I.I_DAT1 = :d1 AND I.I_DAT2 = :d2 AND I.I_SEQU = :seq "
        u"ORDER BY I.I_EMPR, I.I_DAT1, I.I_DAT2, I.I_SEQU, I.I_CART, "_s
        + (c.criterion == 1 ? u"I.I_TSN"_s : u"I.I_DAT, I.I_HOR, I.I_TSN"_s));
    q.bind(u":emp"_s, session.companyCode).bind(u":d1"_s, c.from).bind(u":d2"_s, c.to).bind(u":seq"_s, c.criterion);
    q.exec();

    QString previous;
    bool any = false;
    while (q.next()) {
        const QString card = q.text(u"I_CART"_s);
        // True on the first row overall and whenever the card changes. This depends on the query
        // keeping each card's rows together.
        const bool first = !any || card != previous;
        any = true;
        previous = card;
        const double y = first ? report::CellTop + FirstRowDrop : report::CellTop;
        report::Band band(report::BandKind::Detail, report::DetailHeight + (first ? FirstRowDrop : 0));
        if (first) {
            band.add(report::Line::horizontal(0, 0.3, r.page.bodyWidth(), 0.2));
            band.text(col.card, card, {}, y).text(col.application, q.text(u"A_DESC"_s), {}, y);
        }
        if (!numbered)
            band.text(col.tsn, QString::number(q.integer(u"I_TSN"_s)), {}, y);
        const QString lineCode = q.text(u"I_LIN"_s).trimmed();
        // Read raw so the driver and conductor can be compared after trimming below.
        const QString driver = q.raw(u"I_MOT"_s), conductor = q.raw(u"I_COB"_s);
        // The line cell is blank for an empty code or NoLine. The conductor cell is blank when it
        // equals the driver after trimming, so one person is not printed twice.
        band.text(col.day, session.displayPattern().format(q.date(u"I_DAT"_s)), {}, y)
            .text(col.time, q.text(u"I_HOR"_s), {}, y)
            .text(col.vehicle, q.text(u"I_VEI"_s).trimmed(), {}, y)
            .text(col.line, lineCode.isEmpty() || lineCode == NoLine ? QString() : lineLabel(m_context.lineCache, lineCode),
                  {}, y)
            .text(col.driver, crewText(driver), {}, y)
            .text(col.conductor, conductor.trimmed() == driver.trimmed() ? QString() : crewText(conductor), {}, y)
            .text(col.direction, q.text(u"I_SEN"_s).trimmed(), {}, y);
        r.add(std::move(band));
    }
    // The summary is added even when the query returned no rows.
    r.add(report::standardSummary(r.page));
    return r;
}

report::Report trecInvestigativo(const ReportContext& context, const RequestValues& values)
{
    return Tqr_investigativo(context).build(Tqr_investigativo::criteria(values, context.session));
}

} // namespace reports
