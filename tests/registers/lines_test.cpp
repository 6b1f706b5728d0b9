// Lines with their hourly bands, itineraries and the line selection list:
// the band arithmetic on its own, then the rows written and read back on
// every database, and what a failed change leaves behind.
#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "registers/itineraries.h"
#include "registers/line_selection.h"
#include "registers/lines.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace registers;
using db::Money;
using testing_support::InitializedDatabaseTest;

namespace {

// Used only with decimal texts written in these tests, so the parse result is dereferenced
// directly.
Money money(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// "12.50", "12.5" and "12.5000" are the same number: the shortest form.
QString plainNumber(QString s)
{
    // Texts that do not parse, or have no point, come back unchanged. Otherwise the value is
    // printed at four decimals, then trailing zeros and the point are cut: 12.50 becomes 12.5000,
    // then 12.5, and 100.00 becomes 100.
    const auto m = Money::parse(s);
    if (!m || !s.contains(u'.'))
        return s;
    s = m->toDecimalString(4);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

// ---- the band arithmetic, no database ------------------------------------------

TEST(LineBands, PercentageOfAQuantityRoundsToFourDecimalsTiesToEven)
{
    // bandPercentage gives quantity over total times 100 at four decimals, ties to even;
    // percentageText shows that at two decimals with a thousands separator. For example, 1 of 3 is
    // 33.3333 and shows 33.33. A quantity above its total, 1500 of 100, is accepted and gives
    // 1500.
    const struct { qint64 quantity, total; const char* exact; const char* cell; } cases[] = {
        {1, 3, "33.3333", "33.33"},
        {2, 3, "66.6667", "66.67"},
        {1, 8, "12.5", "12.50"},
        {333, 333, "100", "100.00"},
        // 0.00445: the tie goes to the even 0.0044, which shows 0.00.
        {89, 2000000, "0.0044", "0.00"},
        // 0.00495: the tie goes up to 0.0050, which shows 0.01.
        {99, 2000000, "0.005", "0.01"},
        {0, 50, "0", "0.00"},
        {1500, 100, "1500", "1,500.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bandPercentage(c.quantity, c.total), money(c.exact)) << c.quantity << "/" << c.total;
        EXPECT_EQ(percentageText(bandPercentage(c.quantity, c.total)), QString::fromLatin1(c.cell))
            << c.quantity << "/" << c.total;
    }
}

TEST(LineBands, QuantityOfAPercentageRoundsToAWholeNumberTiesToEven)
{
    // bandQuantity takes percentage times total over 100 and rounds to a whole number, halves to
    // the even neighbour: 12.5% of 333 is 41.625, which gives 42.
    const struct { const char* percentage; qint64 total, quantity; } cases[] = {
        {"12.5", 333, 42},   // 41.625
        {"12.5", 100, 12},   // 12.5: the even neighbour
        {"37.5", 100, 38},   // 37.5: the even neighbour
        {"33.33", 10, 3},
        {"1", 49, 0},      // 0.49
        {"1", 51, 1},      // 0.51
        {"100", 777, 777},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bandQuantity(money(c.percentage), c.total), c.quantity) << c.percentage << " of " << c.total;
}

TEST(LineBands, DerivedGridFollowsTheDayTotals)
{
    // Quantities are typed in hours 0 and 23 across the six day columns; nullopt marks an empty
    // cell.
    BandGrids g;
    g.quantities[0] = {10, 5, 7, std::nullopt, 1, 2};
    g.quantities[23] = {30, 15, 0, 4, std::nullopt, 2};
    // Left over from before: the derived grid is emptied first.
    g.percentages[5][0] = money("99");
    g.percentages[5][1] = money("99");
    const DayTotals totals = {40, 0, 7, -3, 3, 4};
    // Quantities mode fills the percentages from the quantities: each cell is its quantity over
    // that column's day total, kept at the two decimals the cell shows. Column 0 has 10 and 30 of
    // 40, giving 25 and 75; column 4 has 1 of 3, 33.3333, stored as 33.33.
    g.derive(TargetMode::Quantities, totals);

    EXPECT_EQ(g.percentages[0][0], money("25"));
    EXPECT_EQ(g.percentages[23][0], money("75"));
    EXPECT_FALSE(g.percentages[0][1]) << "a day total of 0 leaves its column empty";
    EXPECT_FALSE(g.percentages[23][3]) << "a negative day total leaves its column empty";
    EXPECT_EQ(g.percentages[0][2], money("100"));
    EXPECT_EQ(g.percentages[23][2], money("0"));
    EXPECT_FALSE(g.percentages[0][3]) << "an empty cell stays empty";
    EXPECT_EQ(g.percentages[0][4], money("33.33"));   // what the cell shows
    EXPECT_FALSE(g.percentages[23][4]);
    EXPECT_EQ(g.percentages[0][5], money("50"));
    EXPECT_FALSE(g.percentages[5][0]);
    EXPECT_EQ(g.quantities[0][0], 10) << "the grid typed in is kept";

    // Quantity totals add the non-empty cells of each column: 10+30=40, 5+15=20, 7+0=7, then 4, 1
    // and 2+2=4.
    EXPECT_EQ(g.quantityTotals(), (std::array<qint64, 6>{40, 20, 7, 4, 1, 4}));
    // Percentage totals add the derived cells. Columns 1 and 3 have none, so their totals stay at
    // the default Money, and column 4 totals its single 33.33.
    EXPECT_EQ(g.percentageTotals(),
              (std::array<Money, 6>{money("100"), {}, money("100"), {}, money("33.33"), money("100")}));

    BandGrids p;
    p.percentages[3] = {money("12.5"), money("50"), std::nullopt, money("10"), money("10"), money("10")};
    p.quantities[9][0] = 1234;
    // Percentages mode runs the other way, taking each percentage of its day total with halves to
    // even: 12.5% of 333 gives 42 and 50% of 9 gives 4. Column 3's day total of 0 leaves it empty,
    // and the stale 1234 in hour 9 is cleared.
    p.derive(TargetMode::Percentages, {333, 9, 100, 0, 5, 15});
    EXPECT_EQ(p.quantities[3][0], 42);
    EXPECT_EQ(p.quantities[3][1], 4);   // 4.5
    EXPECT_FALSE(p.quantities[3][2]);
    EXPECT_FALSE(p.quantities[3][3]);
    EXPECT_EQ(p.quantities[3][4], 0);   // 0.5
    EXPECT_EQ(p.quantities[3][5], 2);   // 1.5
    EXPECT_FALSE(p.quantities[9][0]);
}

TEST(LineBands, CellTexts)
{
    // typedPercentage drops every blank, keeps at most six characters and reads them with a point
    // as the decimal mark, so a comma, letters or nothing give no value. The expected value is the
    // two-decimal value the cell shows.
    const struct { const char16_t* typed; std::optional<const char*> value; } typed[] = {
        {u"12.5", "12.50"},
        {u" 1 2 . 5 ", "12.50"},   // blanks go
        {u"12.3456", "12.35"},     // six characters kept: 12.345
        {u"1234567", "123456"},
        {u"7", "7"},
        {u"12,5", std::nullopt},
        {u"abc", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& t : typed) {
        const auto v = typedPercentage(QString::fromUtf16(t.typed));
        ASSERT_EQ(v.has_value(), t.value.has_value()) << QString::fromUtf16(t.typed).toStdString();
        if (v) {
            EXPECT_EQ(*v, money(*t.value)) << QString::fromUtf16(t.typed).toStdString();
        }
    }

    // Empty text is an empty quantity or percentage but a day total of 0; percentage text may
    // carry thousands separators.
    EXPECT_EQ(quantityOfText(u""_s), std::nullopt);
    EXPECT_EQ(quantityOfText(u"042"_s), 42);
    EXPECT_EQ(percentageOfText(u"1,500.25"_s), money("1500.25"));
    EXPECT_EQ(percentageOfText(u""_s), std::nullopt);
    EXPECT_EQ(dayTotalOfText(u"1234.99"_s), 1234);   // cut down, not rounded
    EXPECT_EQ(dayTotalOfText(u""_s), 0);
    EXPECT_EQ(bandStart(0), u"00:00"_s);
    EXPECT_EQ(bandStart(23), u"23:00"_s);
    // Mode 2 means percentages; both 0 and 1 give quantities.
    EXPECT_EQ(targetModeOf(2), TargetMode::Percentages);
    EXPECT_EQ(targetModeOf(1), TargetMode::Quantities);
    EXPECT_EQ(targetModeOf(0), TargetMode::Quantities);
}

// ---- the line selection list ------------------------------------------------------

TEST(LineSelection, ItemsCarryTheIdAtPositions58To62)
{
    // Each item is 62 characters: the official number cut to five and padded to six, the
    // description padded to 51, then the code zero-padded to five at 58-62. For example, 101 and
    // Centro give 6 + 6 + 45 blanks + 00012.
    const QString forty = u"Terminal Central - Bairro Industrial Nor"_s;
    ASSERT_EQ(forty.size(), 40);
    const struct { QString official, description; qint64 code; QString item; } cases[] = {
        {u"101"_s, u"Centro"_s, 12, u"101   Centro"_s + QString(45, u' ') + u"00012"_s},
        {u"1234567"_s, u"X"_s, 99999, u"12345 X"_s + QString(50, u' ') + u"99999"_s},   // cut to five
        {QString(), QString(), 7, QString(57, u' ') + u"00007"_s},
        {u"0805A"_s, forty, 805, u"0805A "_s + forty + QString(11, u' ') + u"00805"_s},
    };
    QStringList items;
    for (const auto& c : cases) {
        const QString item = lineSelectionItem(c.official, c.description, c.code);
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(item.size(), 62);
        items << item;
    }
    // lineIdsOf reads positions 58-62 of each item and skips items too short to hold them.
    EXPECT_EQ(lineIdsOf(items), (QStringList{u"00012"_s, u"99999"_s, u"00007"_s, u"00805"_s}));
    EXPECT_TRUE(lineIdsOf({}).isEmpty());
    EXPECT_EQ(lineIdsOf({u"short"_s, items.at(1)}), QStringList{u"99999"_s});
}

TEST(LineSelection, GroupsPickOnlyTheirLines)
{
    // The first group is the empty one, then A to F.
    EXPECT_EQ(lineGroups(), (QStringList{QString(), u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s}));
    QList<ConsultLine> lines;
    for (const char16_t* g : {u"A", u"", u"B", u"A", u" "})
        lines.append(ConsultLine{1, {}, {}, {}, QString::fromUtf16(g), {}, {}});
    // rowsOfGroup gives, in list order, the indexes of lines whose group equals the one asked. An
    // empty or blank group matches nothing, even though such lines are in the list.
    EXPECT_EQ(rowsOfGroup(lines, u"A"_s), (QList<int>{0, 3}));
    EXPECT_EQ(rowsOfGroup(lines, u"B"_s), QList<int>{2});
    EXPECT_TRUE(rowsOfGroup(lines, u"F"_s).isEmpty());
    EXPECT_TRUE(rowsOfGroup(lines, QString()).isEmpty()) << "the empty group is no group";
    EXPECT_TRUE(rowsOfGroup(lines, u" "_s).isEmpty());
}

// ---- on the databases ---------------------------------------------------------------

class Lines_ : public InitializedDatabaseTest {
protected:
    // Every column of the first row, in the table's physical order.
    QStringList rowByPosition(const QString& sql)
    {
        // A raw QSqlQuery keeps SELECT * in physical column order, and high precision has Qt hand
        // decimals back as strings instead of doubles. Trimming and plainNumber then make CHAR
        // padding and each driver's number format compare alike.
        QSqlQuery q(database().qt());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        if (!q.next())
            return {};
        QStringList out;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            out << (v.isNull() ? u"<null>"_s : plainNumber(v.toString().trimmed()));
        }
        return out;
    }

    // Takes everything after FROM; gives -1 when the count query yields no row.
    int count(const QString& sql)
    {
        QSqlQuery q(database().qt());
        EXPECT_TRUE(q.exec(u"SELECT COUNT(*) FROM "_s + sql)) << sql.toStdString();
        return q.next() ? q.value(0).toInt() : -1;
    }

    // A line with every field set, in company 002, so a column the insert left unwritten would
    // show.
    static Line sample(qint64 code)
    {
        Line l;
        l.code = code;
        l.description = u"Terminal Central - Vila Nova"_s;
        l.officialNumber = u"0805A"_s;
        l.intermunicipal = false;
        l.dayTotals = {1200, 1100, 800, 700, 400, 350};
        l.group = u"C"_s;
        l.kmOutbound = money("12.35");
        l.kmReturn = money("11.8");
        l.offer = 120;
        l.planningCode = u"WP805"_s;
        l.models = {true, false, true, false, true};
        l.tripTime = u"01:15"_s;
        l.fare = money("4.75");
        l.renewalIndex = money("1.23");
        l.gratuityIndex = 15;
        l.company = u"002"_s;
        return l;
    }

    void addStopType(int code, const QString& description)
    {
        auto q = database().prepare(u"INSERT INTO M2MTIPO (T_COD, T_DES) VALUES (:c, :d)"_s);
        q.bind(u":c"_s, code).bind(u":d"_s, description).exec();
    }

    void addStop(int code, const QString& description, int type)
    {
        // The type code is bound to both P_CAT and P_TIP.
        auto q = database().prepare(u"INSERT INTO M2MPONTO (P_COD, P_CAT, P_DES, P_TIP) VALUES (:c, :t, :d, :t2)"_s);
        q.bind(u":c"_s, code).bind(u":t"_s, type).bind(u":d"_s, description).bind(u":t2"_s, type).exec();
    }

    // A minimal line in company 001, saved with empty grids, which the insert turns into 24 band
    // rows of zeros.
    void addLine(qint64 code, const QString& official, const QString& description, const QString& group = {})
    {
        Line l;
        l.code = code;
        l.officialNumber = official;
        l.description = description;
        l.group = group;
        l.company = u"001"_s;
        Lines(database()).insert(l, BandGrids{});
    }
};

TEST_P(Lines_, InsertedByPositionAndReadBack)
{
    BandGrids g;
    g.quantities[7] = {150, 140, 90, 80, 40, 35};
    g.percentages[7] = {money("12.5"), money("12.73"), money("11.25"), money("11.43"), money("10"), money("10")};
    g.quantities[8][0] = 3;   // the rest of row 8 empty: stored as 0

    Lines lines(database());
    lines.insert(sample(805), g);
    // The insert leaves no transaction open.
    EXPECT_EQ(database().transactionDepth(), 0);

    // Values follow LINHAS's physical order. The code fills both L_CODM and L_CODD, municipal is
    // stored as M, the five models as S or N, and four columns come back blank rather than NULL:
    // 30 columns in all.
    EXPECT_EQ(rowByPosition(u"SELECT * FROM LINHAS"_s),
              (QStringList{u"805"_s,   u"805"_s,  u"Terminal Central - Vila Nova"_s, u"0805A"_s, u"M"_s,
                           u"1200"_s,  u"1100"_s, u"800"_s,   u"700"_s,  u"400"_s,  u"350"_s,  u"C"_s,
                           u"12.35"_s, u"11.8"_s, u"120"_s,   u"WP805"_s, QString(), QString(), QString(),
                           QString(),  u"S"_s,    u"N"_s,     u"S"_s,    u"N"_s,    u"S"_s,    u"01:15"_s,
                           u"4.75"_s,  u"1.23"_s, u"15"_s,    u"002"_s}));
    {
        // CHAR columns keep their width on every database.
        auto q = database().prepare(u"SELECT L_WPLEX, L_EMP FROM LINHAS"_s);
        q.exec();
        ASSERT_TRUE(q.next());
        // raw keeps the CHAR padding, so WP805 fills ten characters.
        EXPECT_EQ(q.raw(u"L_WPLEX"_s), u"WP805     "_s);
    }

    // There is one band row per hour, 0 to 23, whatever the grids hold; LF_FAIXA is the hour's
    // start as HH:00.
    EXPECT_EQ(count(u"LINHAS_FAIXAS WHERE LF_CODM = 805"_s), 24);
    // Band rows hold the code, the hour, its start, the six quantities and then the six
    // percentages: 15 columns.
    EXPECT_EQ(rowByPosition(u"SELECT * FROM LINHAS_FAIXAS WHERE LF_SEQ = 7"_s),
              (QStringList{u"805"_s, u"7"_s, u"07:00"_s, u"150"_s, u"140"_s, u"90"_s, u"80"_s, u"40"_s, u"35"_s,
                           u"12.5"_s, u"12.73"_s, u"11.25"_s, u"11.43"_s, u"10"_s, u"10"_s}));
    EXPECT_EQ(rowByPosition(u"SELECT * FROM LINHAS_FAIXAS WHERE LF_SEQ = 8"_s),
              (QStringList{u"805"_s, u"8"_s, u"08:00"_s, u"3"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s,
                           u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    EXPECT_EQ(rowByPosition(u"SELECT * FROM LINHAS_FAIXAS WHERE LF_SEQ = 23"_s).mid(0, 3),
              (QStringList{u"805"_s, u"23"_s, u"23:00"_s}));

    // Read back as the screen gets it.
    const auto found = lines.find(805);
    ASSERT_TRUE(found);
    const Line s = sample(805);
    EXPECT_EQ(found->description, s.description);
    EXPECT_EQ(found->officialNumber, s.officialNumber);
    EXPECT_FALSE(found->intermunicipal);
    EXPECT_EQ(found->dayTotals, s.dayTotals);
    EXPECT_EQ(found->group, u"C"_s);
    EXPECT_EQ(found->kmOutbound, s.kmOutbound);
    EXPECT_EQ(found->kmReturn, s.kmReturn);
    EXPECT_EQ(found->offer, 120);
    EXPECT_EQ(found->planningCode, u"WP805"_s);
    EXPECT_EQ(found->models, s.models);
    EXPECT_EQ(found->tripTime, u"01:15"_s);
    EXPECT_EQ(found->fare, s.fare);
    EXPECT_EQ(found->renewalIndex, s.renewalIndex);
    EXPECT_EQ(found->gratuityIndex, 15);
    EXPECT_EQ(found->company, u"002"_s);
    EXPECT_FALSE(lines.find(806));

    const BandGrids back = lines.bands(805);
    EXPECT_EQ(back.quantities[7], g.quantities[7]);
    EXPECT_EQ(back.percentages[7], g.percentages[7]);
    EXPECT_EQ(back.quantities[8][1], 0) << "loaded cells are never empty";
    // A percentage stored as zero comes back as the default Money.
    EXPECT_EQ(back.percentages[0][0], Money());
}

TEST_P(Lines_, UpdateAndDeleteCycle)
{
    Lines lines(database());
    // Saved without band input: 24 rows of zeros.
    lines.insert(sample(10), BandGrids{});
    EXPECT_EQ(count(u"LINHAS_FAIXAS WHERE LF_CODM = 10"_s), 24);
    // One quantity column and one percentage column are checked for zeros across every stored band
    // row.
    EXPECT_EQ(count(u"LINHAS_FAIXAS WHERE LF_Q_DU1 <> 0 OR LF_P_DO2 <> 0"_s), 0);
    // The schedule lists are the schedule screens' to keep.
    database().exec(u"UPDATE LINHAS SET LP_DUT = 'C:\\PROG\\DU.TXT' WHERE L_CODM = 10"_s);

    Line changed = sample(10);
    changed.description = u"Circular"_s;
    changed.intermunicipal = true;
    changed.group = QString();
    changed.dayTotals = {100, 0, 0, 0, 0, 9};
    changed.models = {false, true, false, true, false};
    changed.company = u"001"_s;
    changed.kmOutbound = money("7");
    BandGrids g;
    g.quantities[6][0] = 25;
    g.percentages[6][0] = money("25");
    g.quantities[23][5] = 9;
    // update rewrites the line and its 24 band rows from the new grids, in one transaction.
    lines.update(changed, g);
    EXPECT_EQ(database().transactionDepth(), 0);

    // Intermunicipal is stored as I, the emptied group stays empty and the models turn into N and
    // S, while the LP_DUT set by hand survives the update.
    EXPECT_EQ(rowByPosition(u"SELECT L_CODM, L_CODD, L_DESC1, L_TIPO, L_DU1_TOT, L_DO2_TOT, L_GRUPO, L_KMI, "
                            u"L_TIPO1, L_TIPO2, L_EMP, LP_DUT FROM LINHAS"_s),
              (QStringList{u"10"_s, u"10"_s, u"Circular"_s, u"I"_s, u"100"_s, u"9"_s, QString(), u"7"_s, u"N"_s,
                           u"S"_s, u"001"_s, u"C:\\PROG\\DU.TXT"_s}));
    EXPECT_EQ(count(u"LINHAS_FAIXAS WHERE LF_CODM = 10"_s), 24);
    EXPECT_EQ(rowByPosition(u"SELECT LF_FAIXA, LF_Q_DU1, LF_P_DU1 FROM LINHAS_FAIXAS WHERE LF_SEQ = 6"_s),
              (QStringList{u"06:00"_s, u"25"_s, u"25"_s}));
    EXPECT_EQ(lines.bands(10).quantities[23][5], 9);
    EXPECT_EQ(lines.find(10)->group, QString());

    // An itinerary row of the line outlives it.
    database().exec(u"INSERT INTO M2M_LINHA_PONTOS (LP_LIN, LP_SEN, LP_SEQ, LP_PON) VALUES (10, 'I', 1, 5)"_s);
    lines.insert(sample(11), BandGrids{});
    lines.remove(10);
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_FALSE(lines.find(10));
    EXPECT_EQ(count(u"LINHAS_FAIXAS WHERE LF_CODM = 10"_s), 0);
    EXPECT_EQ(count(u"LINHAS_FAIXAS WHERE LF_CODM = 11"_s), 24);
    EXPECT_EQ(count(u"M2M_LINHA_PONTOS"_s), 1);
}

TEST_P(Lines_, UpdatingALineWithoutBandsInsertsThem)
{
    // Written by another tool: no band rows.
    database().exec(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_EMP) VALUES (40, 40, 'Antiga', '001')"_s);
    Lines lines(database());
    const auto found = lines.find(40);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->intermunicipal == false) << "a type other than I shows as municipal";
    EXPECT_EQ(found->renewalIndex, Money());
    BandGrids g;
    g.quantities[12][2] = 77;
    // Even with no band rows stored, update leaves 24, and the typed cell (hour 12, column 2) is
    // the only non-zero one.
    lines.update(*found, g);
    EXPECT_EQ(count(u"LINHAS_FAIXAS WHERE LF_CODM = 40"_s), 24);
    EXPECT_EQ(rowByPosition(u"SELECT LF_SEQ, LF_FAIXA, LF_Q_SA1 FROM LINHAS_FAIXAS WHERE LF_Q_SA1 <> 0"_s),
              (QStringList{u"12"_s, u"12:00"_s, u"77"_s}));
}

TEST_P(Lines_, ALineBelongsToACompany)
{
    Lines lines(database());
    // Blank or spaces-only companies are refused; a padded one such as " 1" passes.
    const struct { const char16_t* company; bool refused; } cases[] = {
        {u"", true}, {u"   ", true}, {u"001", false}, {u" 1", false},
    };
    for (const auto& c : cases) {
        Line l = sample(1);
        l.company = QString::fromUtf16(c.company);
        // checkSave gives the refusal with its message and field, or nothing when the line may be
        // saved.
        const auto r = lines.checkSave(l);
        ASSERT_EQ(r.has_value(), c.refused) << QString::fromUtf16(c.company).toStdString();
        if (r) {
            EXPECT_EQ(r->message, u"Indique a empresa a qual a linha está associada"_s);
            EXPECT_EQ(r->field, u"l_emp"_s);
        }
    }
}

// A change whose statement fails is rolled back whole: no line without its
// bands, no bands without their line, no transaction left open.
TEST_P(Lines_, FailedChangeRollsBackWhole)
{
    Lines lines(database());
    lines.insert(sample(1), BandGrids{});

    // The same key again.
    try {
        // The second insert of code 1 fails on the key, and the first line and its 24 bands are
        // left as they were.
        lines.insert(sample(1), BandGrids{});
        FAIL() << "a duplicate line was written";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isDuplicateKey()) << e.text().toStdString();
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(count(u"LINHAS"_s), 1);
    EXPECT_EQ(count(u"LINHAS_FAIXAS"_s), 24);

    // Too wide for L_EMP: refused before the server sees it.
    Line wide = sample(2);
    wide.company = u"0001"_s;
    EXPECT_THROW(lines.insert(wide, BandGrids{}), db::Error);
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(count(u"LINHAS"_s), 1);

    // The band table of another layout: the line row written first goes too.
    database().exec(u"ALTER TABLE LINHAS_FAIXAS ADD LF_EXTRA INTEGER"_s);
    try {
        lines.insert(sample(3), BandGrids{});
        FAIL() << "bands written into a table of 16 columns";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.text().startsWith(u"A tabela LINHAS_FAIXAS não tem as colunas esperadas (16 colunas"_s))
            << e.text().toStdString();
    }
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_FALSE(lines.find(3));

    // The band rows cannot be written at all: the line's update goes back.
    database().exec(u"DROP TABLE LINHAS_FAIXAS"_s);
    Line changed = sample(1);
    changed.description = u"Alterada"_s;
    try {
        lines.update(changed, BandGrids{});
        FAIL() << "updated without its bands";
    } catch (const db::Error& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(lines.find(1)->description, sample(1).description);
    // Every failure above ends at depth 0, so each rollback also closes its transaction.
    EXPECT_THROW(lines.remove(1), db::Error);
    EXPECT_TRUE(lines.find(1)) << "the line stays when its bands cannot be deleted";
    EXPECT_EQ(database().transactionDepth(), 0);
}

TEST_P(Lines_, LineTableOfAnotherLayoutIsNotWrittenByPosition)
{
    // One extra column makes the insert refuse the 31-column LINHAS before anything is written, so
    // neither table gets a row.
    database().exec(u"ALTER TABLE LINHAS ADD L_EXTRA INTEGER"_s);
    try {
        Lines(database()).insert(sample(5), BandGrids{});
        FAIL() << "written into a table of 31 columns";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.text().startsWith(u"A tabela LINHAS não tem as colunas esperadas (31 colunas"_s))
            << e.text().toStdString();
    }
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(count(u"LINHAS"_s), 0);
    EXPECT_EQ(count(u"LINHAS_FAIXAS"_s), 0);
}

TEST_P(Lines_, ItineraryPositionsKeepTheirGaps)
{
    addStopType(1, u"Abrigo"_s);
    addStop(501, u"Praça da Matriz"_s, 1);
    addStop(502, u"Rodoviária"_s, 1);
    addStop(503, u"Hospital"_s, 1);
    addLine(7, u"007"_s, u"Centro"_s);
    addLine(8, u"008"_s, u"Bairro"_s);
    Itineraries it(database());
    // Positions are counted per line and per direction, Outbound and Return.
    const QChar I = Itineraries::Outbound;
    const QChar V = Itineraries::Return;

    EXPECT_EQ(it.nextPosition(7, I), 1);
    // append stores the stop at the next position and returns that position.
    EXPECT_EQ(it.append(7, I, 501), 1);
    EXPECT_EQ(it.append(7, I, 502), 2);
    EXPECT_EQ(it.append(7, I, 503), 3);
    EXPECT_EQ(it.append(7, V, 503), 1) << "each direction counts on its own";
    EXPECT_EQ(it.append(8, I, 502), 1) << "each line counts on its own";

    const auto positions = [&](qint64 line, QChar dir) {
        QList<QPair<qint64, qint64>> out;
        for (const ItineraryRow& r : it.itinerary(line, dir))
            out.append({r.position, r.stop});
        return out;
    };
    const QList<ItineraryRow> three = it.itinerary(7, I);
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three.at(1).description, u"Rodoviária"_s);
    EXPECT_EQ(three.at(1).type, u"Abrigo"_s);
    EXPECT_EQ(three.at(1).direction, I);

    // Removing position 2 of 3 leaves 1 and 3; the next stop gets 4.
    it.remove(three.at(1));
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(positions(7, I), (QList<QPair<qint64, qint64>>{{1, 501}, {3, 503}}));
    EXPECT_EQ(it.append(7, I, 501), 4) << "the same stop may come again";
    EXPECT_EQ(positions(7, I), (QList<QPair<qint64, qint64>>{{1, 501}, {3, 503}, {4, 501}}));

    // Only that exact row goes, not the stop's other visit.
    it.remove(ItineraryRow{7, I, 4, 501, {}, {}});
    EXPECT_EQ(positions(7, I), (QList<QPair<qint64, qint64>>{{1, 501}, {3, 503}}));
    // The Return direction is untouched by the outbound removals.
    EXPECT_EQ(positions(7, V), (QList<QPair<qint64, qint64>>{{1, 503}}));

    // A stop deleted since: not shown, but its position still counts.
    it.append(7, I, 502);
    database().exec(u"DELETE FROM M2MPONTO WHERE P_COD = 502"_s);
    EXPECT_EQ(positions(7, I), (QList<QPair<qint64, qint64>>{{1, 501}, {3, 503}}));
    EXPECT_EQ(it.nextPosition(7, I), 5);

    // A deleted line: its rows stay in the table, the screen no longer shows it.
    Lines(database()).remove(7);
    EXPECT_EQ(count(u"M2M_LINHA_PONTOS WHERE LP_LIN = 7"_s), 4);
    EXPECT_TRUE(it.itinerary(7, I).isEmpty());
    QList<qint64> listed;
    // lines(0) lists only lines that still exist, in code order.
    for (const auto& l : it.lines(0))
        listed << l.code;
    EXPECT_EQ(listed, QList<qint64>{8});
}

TEST_P(Lines_, ItineraryListsInTheClickedOrder)
{
    addStopType(2, u"Terminal"_s);
    addStopType(1, u"Abrigo"_s);
    addStop(30, u"Alfa"_s, 2);
    addStop(10, u"Gama"_s, 1);
    addStop(20, u"Beta"_s, 2);
    addStop(40, u"Sem tipo"_s, 9);   // its type is gone: not listed
    addLine(3, u"B"_s, u"Xisto"_s);
    addLine(1, u"C"_s, u"Yara"_s);
    addLine(2, u"A"_s, u"Zulu"_s);
    addLine(0, u"0"_s, u"Nenhuma"_s);   // line 0 is no line

    Itineraries it(database());
    const struct { int column; QList<qint64> lines; QList<qint64> stops; } cases[] = {
        {0, {1, 2, 3}, {10, 20, 30}},
        {1, {2, 3, 1}, {30, 20, 10}},
        {2, {3, 1, 2}, {10, 30, 20}},   // stops by type code: 1 before 2
        {9, {1, 2, 3}, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        QList<qint64> lines, stops;
        for (const auto& l : it.lines(c.column))
            lines << l.code;
        for (const auto& s : it.stops(c.column))
            stops << s.code;
        EXPECT_EQ(lines, c.lines) << "column " << c.column;
        // Stops 30 and 20 share type 2, so only the first stop, of type 1, has a fixed place.
        if (c.column == 2)
            EXPECT_EQ(stops.first(), 10) << "column 2";
        else
            EXPECT_EQ(stops, c.stops) << "column " << c.column;
    }
    const auto first = it.stops(0).first();
    EXPECT_EQ(first.description, u"Gama"_s);
    EXPECT_EQ(first.type, u"Abrigo"_s);
    EXPECT_EQ(it.lines(0).first().officialNumber, u"C"_s);
}

TEST_P(Lines_, ConsultListsEveryLineInTheClickedOrder)
{
    addLine(3, u"200"_s, u"Beta"_s, u"A"_s);
    addLine(1, u"300"_s, u"Alfa"_s, u"B"_s);
    addLine(2, u"100"_s, u"Gama"_s);
    database().exec(u"UPDATE LINHAS SET L_TARIFA = 1234.5, L_WPLEX = 'W1' WHERE L_CODM = 3"_s);

    LineConsult consult(database());
    EXPECT_EQ(LineConsult::titles(),
              (QStringList{u"ID"_s, u"Nº OFICIAL"_s, u"DESCRIÇÃO"_s, u"TIPO"_s, u"GRUPO"_s, u"PROGR"_s, u"TARIFA"_s}));
    const auto codes = [&](int column) {
        QList<qint64> out;
        for (const auto& l : consult.list(column))
            out << l.code;
        return out;
    };
    EXPECT_EQ(codes(LineConsult::InitialColumn), (QList<qint64>{2, 3, 1}));
    EXPECT_EQ(codes(0), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(codes(2), (QList<qint64>{1, 3, 2}));
    EXPECT_EQ(codes(4).last(), 1);
    // The fare column does not order, so choosing it keeps the initial order.
    EXPECT_FALSE(LineConsult::orders(LineConsult::FareColumn));
    EXPECT_EQ(codes(LineConsult::FareColumn), codes(LineConsult::InitialColumn));

    const ConsultLine beta = consult.list(0).at(2);
    // Cells show the fare with a thousands separator and two decimals, and L_WPLEX trimmed to W1.
    EXPECT_EQ(LineConsult::cells(beta),
              (QStringList{u"3"_s, u"200"_s, u"Beta"_s, u"I"_s, u"A"_s, u"W1"_s, u"1,234.50"_s}));
    // The ConsultLine overload builds the same 62-character item, with id 00003 at 58-62.
    EXPECT_EQ(lineSelectionItem(beta).mid(57, 5), u"00003"_s);
    EXPECT_EQ(lineSelectionItem(beta).left(11), u"200   Beta "_s);
}

ZARCOVIA_DIALECTS(Lines_);

} // namespace
