/*
 * Converts between the line screen's band grids, their cell texts and the LINHAS and LINHAS_FAIXAS
 * tables. The free functions turn typed text into cell values and derive one grid from the other
 * using the day totals. Lines loads a line and its band rows. insert and update write the LINHAS
 * row and then call writeBands inside the same inTransaction call, and writeBands either inserts
 * all 24 band rows or updates them by LF_SEQ. Empty cells are stored as 0, so a saved grid reloads
 * with 0 where a cell was empty.
 */
#include "registers/lines.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "registers/messages.h"

using namespace Qt::StringLiterals;
using db::Money;
using db::Rounding;

namespace registers {
namespace {

// The stored values of L_TIPO1 to L_TIPO5. find compares against kYes, so any other stored text
// reads as false.
const QString kYes = u"S"_s;
const QString kNo = u"N"_s;

// The day-type and direction suffixes of the total and band columns.
const std::array<QString, kBandColumns> kSuffixes = {u"DU1"_s, u"DU2"_s, u"SA1"_s, u"SA2"_s, u"DO1"_s, u"DO2"_s};

// Drops the commas that the "#,##0.00" format puts in, so "1,234.50" is parsed as "1234.50".
// Blanks are only trimmed at the ends.
QString withoutSeparators(const QString& text)
{
    return QString(text).remove(u',').trimmed();
}

QString flag(bool on)
{
    return on ? kYes : kNo;
}

// Texts are written as typed: an empty one is an empty text, never NULL.
QString typed(const QString& text)
{
    return text.isNull() ? u""_s : text;
}

} // namespace

TargetMode targetModeOf(int sessionValue)
{
    // 1, 0 and every other value except 2 mean quantities.
    return sessionValue == 2 ? TargetMode::Percentages : TargetMode::Quantities;
}

// ---- bands ------------------------------------------------------------------

void BandGrids::clear()
{
    quantities = {};
    percentages = {};
}

void BandGrids::derive(TargetMode mode, const DayTotals& totals)
{
    // The grid being derived is emptied first, so a cell whose column total is 0 or less, or whose
    // source cell is empty, ends up empty rather than keeping an old value.
    if (mode == TargetMode::Quantities)
        percentages = {};
    else
        quantities = {};
    for (int r = 0; r < kBandRows; ++r) {
        for (int c = 0; c < kBandColumns; ++c) {
            const qint64 total = totals.at(c);
            if (total <= 0)
                continue;
            if (mode == TargetMode::Quantities) {
                // For example, a quantity of 1 with a total of 3 gives 33.3333 from
                // bandPercentage, which the cell keeps as 33.33.
                if (const auto q = quantities[r][c])
                    // The cell holds what it shows: two decimals.
                    percentages[r][c] = bandPercentage(*q, total).rounded(2, Rounding::HalfAwayFromZero);
            } else if (const auto p = percentages[r][c]) {
                // For example, 12.50 of a total of 90 is 11.25, which is stored as 11.
                quantities[r][c] = bandQuantity(*p, total);
            }
        }
    }
}

std::array<qint64, kBandColumns> BandGrids::quantityTotals() const
{
    // For example, a column with cells 10, empty and 5 sums to 15.
    std::array<qint64, kBandColumns> sums{};
    for (const auto& row : quantities)
        for (int c = 0; c < kBandColumns; ++c)
            sums[c] += row[c].value_or(0);
    return sums;
}

std::array<Money, kBandColumns> BandGrids::percentageTotals() const
{
    std::array<Money, kBandColumns> sums{};
    for (const auto& row : percentages)
        for (int c = 0; c < kBandColumns; ++c)
            sums[c] += row[c].value_or(Money());
    return sums;
}

Money bandPercentage(qint64 quantity, qint64 dayTotal)
{
    // Guards the division: a total of 0 or less gives a default Money instead.
    if (dayTotal <= 0)
        return {};
    return Money::fromInteger(quantity).scaled(100, dayTotal, 4, Rounding::HalfEven);
}

qint64 bandQuantity(Money percentage, qint64 dayTotal)
{
    // dayTotal only multiplies here, so a total of 0 gives 0 without a guard. Ties go to the even
    // whole number, so 2.50 of 100 gives 2.
    return percentage.scaled(dayTotal, 100, 0, Rounding::HalfEven).units() / Money::Scale;
}

QString bandStart(int row)
{
    // Row 7 gives "07:00" and row 23 gives "23:00".
    return u"%1:00"_s.arg(row, 2, 10, QChar(u'0'));
}

QString quantityText(qint64 quantity)
{
    return QString::number(quantity);
}

QString percentageText(Money percentage)
{
    return percentage.format(u"#,##0.00");
}

std::optional<qint64> quantityOfText(const QString& text)
{
    const auto m = Money::parse(withoutSeparators(text));
    if (!m)
        return std::nullopt;
    // Decimals are cut, not rounded: "12.9" gives 12. A text that Money::parse refuses gives no
    // value.
    return m->rounded(0, Rounding::Truncate).units() / Money::Scale;
}

std::optional<Money> percentageOfText(const QString& text)
{
    return Money::parse(withoutSeparators(text));
}

std::optional<Money> typedPercentage(const QString& text)
{
    // Only blanks are removed, unlike in withoutSeparators, so a comma stays and is left to
    // Money::parse.
    QString compact;
    for (const QChar c : text)
        if (c != u' ')
            compact += c;
    // The cut to six characters comes after the blanks are gone. "1 2.345" becomes "12.345" and
    // then 12.35, while "100.005" is cut to "100.00".
    const auto m = Money::parse(compact.left(6));
    if (!m)
        return std::nullopt;
    return m->rounded(2, Rounding::HalfAwayFromZero);
}

qint64 dayTotalOfText(const QString& text)
{
    // Empty or unparsable text counts as 0.
    return quantityOfText(text).value_or(0);
}

// ---- the register -------------------------------------------------------------

Lines::Lines(db::Database& db) : m_db(db) {}

std::optional<Line> Lines::find(qint64 code)
{
    auto q = m_db.prepare(u"SELECT * FROM LINHAS WHERE L_CODM = :cod"_s);
    q.bind(u":cod"_s, code).exec();
    if (!q.next())
        return std::nullopt;
    Line l;
    l.code = q.integer(u"L_CODM"_s);
    l.description = q.text(u"L_DESC1"_s);
    l.officialNumber = q.text(u"L_DESC2"_s);
    // Any L_TIPO other than "I" reads as municipal, matching the "M" that insert and update write.
    l.intermunicipal = q.text(u"L_TIPO"_s) == u"I";
    // Builds the names L_DU1_TOT to L_DO2_TOT from kSuffixes, so dayTotals follows the column
    // order of the band grids.
    for (int c = 0; c < kBandColumns; ++c)
        l.dayTotals[c] = q.integer(u"L_%1_TOT"_s.arg(kSuffixes.at(c)));
    l.group = q.text(u"L_GRUPO"_s).trimmed();
    l.kmOutbound = q.money(u"L_KMI"_s);
    l.kmReturn = q.money(u"L_KMV"_s);
    l.offer = q.integer(u"L_OFE"_s);
    l.planningCode = q.text(u"L_WPLEX"_s);
    for (int i = 0; i < 5; ++i)
        l.models[i] = q.text(u"L_TIPO%1"_s.arg(i + 1)) == kYes;
    l.tripTime = q.text(u"L_VIA_MIN"_s);
    l.fare = q.money(u"L_TARIFA"_s);
    l.renewalIndex = q.money(u"L_IND_REN"_s);
    l.gratuityIndex = q.integer(u"L_IND_GRA"_s);
    l.company = q.text(u"L_EMP"_s);
    return l;
}

BandGrids Lines::bands(qint64 code)
{
    auto q = m_db.prepare(u"SELECT * FROM LINHAS_FAIXAS WHERE LF_CODM = :cod ORDER BY LF_SEQ"_s);
    q.bind(u":cod"_s, code).exec();
    BandGrids g;
    while (q.next()) {
        const qint64 row = q.integer(u"LF_SEQ"_s);
        // A stored LF_SEQ outside 0 to 23 has no grid row and is skipped.
        if (row < 0 || row >= kBandRows)
            continue;
        for (int c = 0; c < kBandColumns; ++c) {
            // Every column of a stored row fills its cell, so a stored 0 comes back as a cell
            // holding 0, not an empty one.
            g.quantities[row][c] = q.integer(u"LF_Q_"_s + kSuffixes.at(c));
            // Rounded to two decimals on reading, so each cell holds what percentageText shows.
            g.percentages[row][c] = q.money(u"LF_P_"_s + kSuffixes.at(c)).rounded(2, Rounding::HalfAwayFromZero);
        }
    }
    return g;
}

std::optional<Refusal> Lines::checkSave(const Line& line) const
{
    // A company made only of blanks counts as missing. The Refusal also carries "l_emp".
    if (line.company.trimmed().isEmpty())
        return Refusal{msg::lineCompany.toString(), u"l_emp"_s};
    return std::nullopt;
}

void Lines::insert(const Line& line, const BandGrids& grids)
{
    detail::inTransaction(m_db, [&] {
        // Filled by position: every column must stand where the format says.
        const QStringList columns = detail::positionalColumns(
            m_db, u"LINHAS"_s, 30,
            {{1, u"L_CODM"},     {2, u"L_CODD"},     {3, u"L_DESC1"},    {4, u"L_DESC2"},    {5, u"L_TIPO"},
             {6, u"L_DU1_TOT"},  {7, u"L_DU2_TOT"},  {8, u"L_SA1_TOT"},  {9, u"L_SA2_TOT"},  {10, u"L_DO1_TOT"},
             {11, u"L_DO2_TOT"}, {12, u"L_GRUPO"},   {13, u"L_KMI"},     {14, u"L_KMV"},     {15, u"L_OFE"},
             {16, u"L_WPLEX"},   {17, u"LP_DUT"},    {18, u"LP_SAB"},    {19, u"LP_DOM"},    {20, u"LP_FER"},
             {21, u"L_TIPO1"},   {22, u"L_TIPO2"},   {23, u"L_TIPO3"},   {24, u"L_TIPO4"},   {25, u"L_TIPO5"},
             {26, u"L_VIA_MIN"}, {27, u"L_TARIFA"},  {28, u"L_IND_REN"}, {29, u"L_IND_GRA"}, {30, u"L_EMP"}});
        auto q = m_db.prepare(detail::positionalInsert(u"LINHAS"_s, columns));
        // The placeholders :v1 to :v30 follow the positions listed above. L_CODD at :v2 gets the
        // same code as L_CODM.
        q.bind(u":v1"_s, line.code)
            .bind(u":v2"_s, line.code)
            .bind(u":v3"_s, typed(line.description))
            .bind(u":v4"_s, typed(line.officialNumber))
            .bind(u":v5"_s, line.intermunicipal ? u"I"_s : u"M"_s);
        // The day totals go to :v6 through :v11, in kSuffixes order.
        for (int c = 0; c < kBandColumns; ++c)
            q.bind(u":v%1"_s.arg(6 + c), line.dayTotals.at(c));
        q.bind(u":v12"_s, typed(line.group))
            .bind(u":v13"_s, line.kmOutbound)
            .bind(u":v14"_s, line.kmReturn)
            .bind(u":v15"_s, line.offer)
            .bind(u":v16"_s, typed(line.planningCode));
        // The four schedule lists, LP_DUT to LP_FER, are written as empty text.
        for (int i = 17; i <= 20; ++i)
            q.bind(u":v%1"_s.arg(i), u""_s);
        for (int i = 0; i < 5; ++i)
            q.bind(u":v%1"_s.arg(21 + i), flag(line.models.at(i)));
        q.bind(u":v26"_s, typed(line.tripTime))
            .bind(u":v27"_s, line.fare)
            .bind(u":v28"_s, line.renewalIndex)
            .bind(u":v29"_s, line.gratuityIndex)
            .bind(u":v30"_s, typed(line.company))
            .exec();
        // Runs in the same inTransaction call as the LINHAS insert.
        writeBands(line.code, grids);
    });
}

void Lines::update(const Line& line, const BandGrids& grids)
{
    detail::inTransaction(m_db, [&] {
        auto q = m_db.prepare(
            u"UPDATE LINHAS SET L_DESC1 = :desc1, L_DESC2 = :desc2, L_TIPO = :tipo, L_DU1_TOT = :t1, "
            u"L_DU2_TOT = :t2, L_SA1_TOT = :t3, L_SA2_TOT = :t4, L_DO1_TOT = :t5, L_DO2_TOT = :t6, "
            u"L_GRUPO = :grupo, L_KMI = :kmi, L_KMV = :kmv, L_OFE = :ofe, L_WPLEX = :wplex, L_TIPO1 = :m1, "
            u"L_TIPO2 = :m2, L_TIPO3 = :m3, L_TIPO4 = :m4, L_TIPO5 = :m5, L_VIA_MIN = :via, L_TARIFA = :tar, "
            u"L_IND_REN = :ren, L_IND_GRA = :gra, L_EMP = :emp WHERE L_CODM = :cod"_s);
        q.bind(u":desc1"_s, typed(line.description))
            .bind(u":desc2"_s, typed(line.officialNumber))
            .bind(u":tipo"_s, line.intermunicipal ? u"I"_s : u"M"_s);
        // :t1 to :t6 follow kSuffixes order, which matches the SET list DU1, DU2, SA1, SA2, DO1,
        // DO2.
        for (int c = 0; c < kBandColumns; ++c)
            q.bind(u":t%1"_s.arg(c + 1), line.dayTotals.at(c));
        q.bind(u":grupo"_s, typed(line.group))
            .bind(u":kmi"_s, line.kmOutbound)
            .bind(u":kmv"_s, line.kmReturn)
            .bind(u":ofe"_s, line.offer)
            .bind(u":wplex"_s, typed(line.planningCode));
        for (int i = 0; i < 5; ++i)
            q.bind(u":m%1"_s.arg(i + 1), flag(line.models.at(i)));
        q.bind(u":via"_s, typed(line.tripTime))
            .bind(u":tar"_s, line.fare)
            .bind(u":ren"_s, line.renewalIndex)
            .bind(u":gra"_s, line.gratuityIndex)
            .bind(u":emp"_s, typed(line.company))
            .bind(u":cod"_s, line.code)
            .exec();
        // writeBands opens no transaction of its own; it runs inside the one that insert or update
        // opened.
        writeBands(line.code, grids);
    });
}

void Lines::writeBands(qint64 code, const BandGrids& grids)
{
    auto count = m_db.prepare(u"SELECT COUNT(*) AS N FROM LINHAS_FAIXAS WHERE LF_CODM = :cod"_s);
    count.bind(u":cod"_s, code).exec();
    // An empty result and a count of 0 both mean the line has no band rows yet. In that case all
    // rows are inserted; otherwise they are updated.
    const bool hasRows = count.next() && count.integer(u"N"_s) > 0;

    // An empty cell is stored as 0.
    const auto quantity = [&](int r, int c) { return grids.quantities[r][c].value_or(0); };
    const auto percentage = [&](int r, int c) { return grids.percentages[r][c].value_or(Money()); };

    if (!hasRows) {
        // Inserted by position like LINHAS. :v4 to :v9 take quantities and :v10 to :v15 take
        // percentages, so column c = 2 (SA1) binds :v6 and :v12.
        const QStringList columns = detail::positionalColumns(
            m_db, u"LINHAS_FAIXAS"_s, 15,
            {{1, u"LF_CODM"},   {2, u"LF_SEQ"},    {3, u"LF_FAIXA"},  {4, u"LF_Q_DU1"},  {5, u"LF_Q_DU2"},
             {6, u"LF_Q_SA1"},  {7, u"LF_Q_SA2"},  {8, u"LF_Q_DO1"},  {9, u"LF_Q_DO2"},  {10, u"LF_P_DU1"},
             {11, u"LF_P_DU2"}, {12, u"LF_P_SA1"}, {13, u"LF_P_SA2"}, {14, u"LF_P_DO1"}, {15, u"LF_P_DO2"}});
        auto q = m_db.prepare(detail::positionalInsert(u"LINHAS_FAIXAS"_s, columns));
        // One prepared statement is rebound and run once per row: 24 inserts with LF_SEQ 0 to 23
        // and LF_FAIXA from bandStart, "00:00" to "23:00".
        for (int r = 0; r < kBandRows; ++r) {
            q.bind(u":v1"_s, code).bind(u":v2"_s, r).bind(u":v3"_s, bandStart(r));
            for (int c = 0; c < kBandColumns; ++c) {
                q.bind(u":v%1"_s.arg(4 + c), quantity(r, c));
                q.bind(u":v%1"_s.arg(10 + c), percentage(r, c));
            }
            q.exec();
        }
        return;
    }

    auto q = m_db.prepare(u"UPDATE LINHAS_FAIXAS SET LF_Q_DU1 = :q1, LF_Q_DU2 = :q2, LF_Q_SA1 = :q3, "
                          u"LF_Q_SA2 = :q4, LF_Q_DO1 = :q5, LF_Q_DO2 = :q6, LF_P_DU1 = :p1, LF_P_DU2 = :p2, "
                          u"LF_P_SA1 = :p3, LF_P_SA2 = :p4, LF_P_DO1 = :p5, LF_P_DO2 = :p6 "
                          u"WHERE LF_CODM = :cod AND LF_SEQ = :seq"_s);
    // Each of the 24 rows is matched by LF_CODM and LF_SEQ; a seq with no stored row changes
    // nothing.
    for (int r = 0; r < kBandRows; ++r) {
        for (int c = 0; c < kBandColumns; ++c) {
            q.bind(u":q%1"_s.arg(c + 1), quantity(r, c));
            q.bind(u":p%1"_s.arg(c + 1), percentage(r, c));
        }
        q.bind(u":cod"_s, code).bind(u":seq"_s, r).exec();
    }
}

void Lines::remove(qint64 code)
{
    detail::inTransaction(m_db, [&] {
        // The band rows are deleted first, then the LINHAS row, both within one inTransaction
        // call.
        auto bands = m_db.prepare(u"DELETE FROM LINHAS_FAIXAS WHERE LF_CODM = :cod"_s);
        bands.bind(u":cod"_s, code).exec();
        auto line = m_db.prepare(u"DELETE FROM LINHAS WHERE L_CODM = :cod"_s);
        line.bind(u":cod"_s, code).exec();
    });
}

} // namespace registers
