#pragma once

#include <QtGlobal>
#include <array>

namespace db { class Database; }

namespace planning {

// Passenger targets of one hour band (LINHAS_FAIXAS): weekday, Saturday and
// Sunday, outbound (1) and return (2).
struct BandTarget {
    qint64 du1 = 0, du2 = 0, sa1 = 0, sa2 = 0, do1 = 0, do2 = 0;

    // The target of a day type ("U", "S", "D") and direction (1 or 2).
    qint64 of(char16_t dayType, int direction) const;
};

using BandTargets = std::array<BandTarget, 24>;

// The line's targets by hour 0-23. The hour of a row is LF_SEQ where the
// targets consult reads it, the first two digits of LF_FAIXA where the
// compliance reads it; rows outside 0-23 are left out. Throws db::Error.
enum class BandHour { Sequence, BandText };
BandTargets readBandTargets(db::Database& database, qint64 line, BandHour hour);

} // namespace planning
