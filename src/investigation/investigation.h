#pragma once

#include "registers/parameters.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <functional>

namespace core { class Feedback; }
namespace db { class Database; }

namespace investigation {

// Rows of the criteria grid: P_SEQ 1 .. 15.
inline constexpr int CriteriaCount = 15;

// The card categories of rows 9 to 15: their applications.
struct Category {
    int seq;
    QString applications;   // as the statements list them
};
const std::array<Category, 7>& categories();

// What a run works on: the session's company and the period, both days in.
struct Period {
    QString company;   // three digits
    QDate from, to;
};

// Count per row, index 1 .. 15 (0 unused).
using Counts = std::array<int, CriteriaCount + 1>;

// The grid's text for one row: P_SEQ, "S"/"N", P_DES, "Acima de"/"Abaixo de",
// P_QTD, the unit and the count, as the command line prints it.
QStringList gridRow(const registers::Criterion& criterion, int count);

// Counts as leaving a date reloads them: for each stored (criterion, card)
// of the company and period, +1 on that criterion's row. Throws db::Error.
Counts reloadCounts(db::Database& database, const Period& period);

// "&Processar": removes the period's findings of the company (its own
// transaction), then evaluates each ticked criterion with a threshold above
// 0 (rows 1 to 8; rows 9 to 15 inside row 1), one transaction each, storing
// the findings in PROTEMP_INVEST.
//
// Progress: feedback.progress over the criteria; `step` (may be empty) over
// the statements of the criterion in hand; `counted` (may be empty) as each
// row's count is known. A database failure ends the run with its message
// (feedback.message) and rolls back the criterion in hand; the ones before
// stay. The closing message is sent on success only.
class Investigation {
public:
    struct Result {
        bool ok = true;
        QString error;
        Counts counts{};
    };
    using Step = std::function<void(int value, int maximum)>;
    using Counted = std::function<void(int seq, int count)>;

    Investigation(Period period, QList<registers::Criterion> criteria)
        : m_period(std::move(period)), m_criteria(std::move(criteria)) {}

    void onStep(Step step) { m_step = std::move(step); }
    void onCounted(Counted counted) { m_counted = std::move(counted); }

    Result run(db::Database& database, core::Feedback& feedback) const;

private:
    int threshold(int seq) const;
    void evaluate(db::Database& database, int seq, Counts& counts) const;
    void setCount(Counts& counts, int seq, int count) const;

    Period m_period;
    QList<registers::Criterion> m_criteria;
    Step m_step;
    Counted m_counted;
};

} // namespace investigation
