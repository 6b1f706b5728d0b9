#pragma once

#include "platform/db/money.h"
#include "registers/register_list.h"

#include <QString>
#include <array>
#include <optional>

namespace db { class Database; }

namespace registers {

// The hourly bands: 24 rows (row n is the band starting at hour n) by six
// day-type and direction columns, in the order DU1, DU2, SA1, SA2, DO1, DO2
// (weekday, Saturday, Sunday; 1 outbound, 2 return).
inline constexpr int kBandRows = 24;
inline constexpr int kBandColumns = 6;

using DayTotals = std::array<qint64, kBandColumns>;

// How the passenger targets are entered (the session's target mode): the
// other grid is derived from the one typed in.
enum class TargetMode { Quantities = 1, Percentages = 2 };
TargetMode targetModeOf(int sessionValue);   // 2 is percentages, anything else quantities

// A row of LINHAS. The schedule lists (LP_DUT … LP_FER) are not here: the
// line register writes them empty and never changes them.
struct Line {
    qint64 code = 0;                   // L_CODM; L_CODD is always written equal to it
    QString description;               // L_DESC1
    QString officialNumber;            // L_DESC2
    bool intermunicipal = true;        // L_TIPO "I"; "M" otherwise
    DayTotals dayTotals{};             // L_DU1_TOT … L_DO2_TOT
    QString group;                     // L_GRUPO: empty or "A" … "F"
    db::Money kmOutbound;              // L_KMI
    db::Money kmReturn;                // L_KMV
    qint64 offer = 0;                  // L_OFE
    QString planningCode;              // L_WPLEX
    std::array<bool, 5> models{};      // L_TIPO1 … L_TIPO5 ("S"/"N")
    QString tripTime;                  // L_VIA_MIN, "HH:MM"
    db::Money fare;                    // L_TARIFA
    db::Money renewalIndex;            // L_IND_REN
    qint64 gratuityIndex = 0;          // L_IND_GRA
    QString company;                   // L_EMP
};

// The two band grids as the screen holds them: a cell is empty or holds the
// value its text shows (percentages with two decimals).
struct BandGrids {
    std::array<std::array<std::optional<qint64>, kBandColumns>, kBandRows> quantities{};
    std::array<std::array<std::optional<db::Money>, kBandColumns>, kBandRows> percentages{};

    void clear();
    // Empties the grid the mode does not take input in and fills it from the
    // other: only non-empty cells of columns whose day total is above 0.
    void derive(TargetMode mode, const DayTotals& totals);
    // Column sums, an empty cell counting as 0.
    std::array<qint64, kBandColumns> quantityTotals() const;
    std::array<db::Money, kBandColumns> percentageTotals() const;
};

// q × 100 ÷ T rounded to four decimals, ties to even.
db::Money bandPercentage(qint64 quantity, qint64 dayTotal);
// p × T ÷ 100 rounded to a whole number, ties to even.
qint64 bandQuantity(db::Money percentage, qint64 dayTotal);

// Band start of row n: "HH:00".
QString bandStart(int row);

// Cell texts: quantities "#0", percentages "#,##0.00".
QString quantityText(qint64 quantity);
QString percentageText(db::Money percentage);
// What a cell holds when read: empty (or not a number) is no value.
std::optional<qint64> quantityOfText(const QString& text);
std::optional<db::Money> percentageOfText(const QString& text);
// The check of a typed percentage cell: blanks removed, at most six
// characters kept, then a number or nothing (refused). The value comes back
// as the cell shows it, with two decimals.
std::optional<db::Money> typedPercentage(const QString& text);
// A day total typed as a decimal, cut down to a whole number; 0 when empty.
qint64 dayTotalOfText(const QString& text);

// The line register: a line with its 24 band rows.
class Lines {
public:
    explicit Lines(db::Database& db);

    std::optional<Line> find(qint64 code);
    // The line's LINHAS_FAIXAS rows, each on the grid row its LF_SEQ names;
    // rows it has none for stay empty.
    BandGrids bands(qint64 code);

    // The line must belong to a company.
    std::optional<Refusal> checkSave(const Line& line) const;

    // Each in its own transaction; throw db::Error (rolled back).
    // The LINHAS row by position, then the bands.
    void insert(const Line& line, const BandGrids& grids);
    // Every column but the key, L_CODD and the schedule lists; then the
    // bands, inserted when the line has none yet, else updated row by row.
    void update(const Line& line, const BandGrids& grids);
    // The bands, then the line; its itinerary rows stay.
    void remove(qint64 code);

private:
    void writeBands(qint64 code, const BandGrids& grids);

    db::Database& m_db;
};

} // namespace registers
