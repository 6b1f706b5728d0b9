/*
 * Runs the investigative criteria for one company and period. run() first deletes the period's
 * stored findings in a transaction of its own, then zeroes every row's count. It then evaluates
 * each ticked criterion from 1 to 8 that has a positive threshold, each in its own transaction.
 * evaluate() takes the statements of that criterion from criteria_sql, binds the run's values
 * through bindRun and reads the first row's N through countOf. Each count goes through setCount,
 * which passes it to the optional counted callback, while the optional step callback follows the
 * statements. reloadCounts rebuilds the counts from what is stored, and gridRow formats one row of
 * the grid.
 */
#include "investigation/investigation.h"

#include "investigation/criteria_sql.h"
#include "investigation/messages.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

using namespace Qt::StringLiterals;

namespace investigation {
namespace {

// Binds what the statement names of the run's values.
void bindRun(db::Query& q, const Period& p, std::optional<int> n = std::nullopt)
{
    // The statement's own text decides whether :i1 and :i2 are bound, since only the statements
    // that store findings name them.
    const QString& sql = q.sql();
    q.bind(u":emp"_s, p.company).bind(u":d1"_s, p.from).bind(u":d2"_s, p.to);
    if (sql.contains(u":i1"))
        q.bind(u":i1"_s, p.from).bind(u":i2"_s, p.to);
    // :n is bound only when given, because cardsFound, countsByCriterion and deleteFindings do not
    // name it.
    if (n)
        q.bind(u":n"_s, *n);
}

// Returns N from the first row, or 0 when the statement yields no rows.
int countOf(db::Database& database, const QString& sql, const Period& p, std::optional<int> n,
            std::optional<int> seq = std::nullopt)
{
    auto q = database.prepare(sql);
    bindRun(q, p, n);
    if (seq)
        q.bind(u":seq"_s, *seq);
    q.exec();
    const int count = q.next() ? int(q.integer(u"N"_s)) : 0;
    // Any further rows are read and dropped, so only the first row's N is counted.
    while (q.next()) {
    }
    return count;
}

// Runs a statement that writes findings, with the threshold bound as :n; nothing is read back.
void storeFindings(db::Database& database, const QString& sql, const Period& p, int n)
{
    auto q = database.prepare(sql);
    bindRun(q, p, n);
    q.exec();
}

} // namespace

// Built once on first call. Each entry's applications text goes into the SQL as written; for
// example, row 12 groups only application 800.
const std::array<Category, 7>& categories()
{
    static const std::array<Category, 7> all = {{
        {9, u"700, 701, 703, 705"_s},
        {10, u"710, 1001"_s},
        {11, u"900, 910, 920"_s},
        {12, u"800"_s},
        {13, u"600, 612, 930"_s},
        {14, u"613"_s},
        {15, u"610, 611, 614, 940"_s},
    }};
    return all;
}

// The used flag gives "S" or "N" and the above flag picks the caption. The unit comes from the row
// number, not from the criterion's own fields.
QStringList gridRow(const registers::Criterion& c, int count)
{
    return {QString::number(c.seq),
            c.used ? u"S"_s : u"N"_s,
            c.description,
            (c.above ? msg::above : msg::below).toString(),
            QString::number(c.quantity),
            registers::Criterion::unitFor(c.seq),
            QString::number(count)};
}

// Rows whose I_SEQU lies outside 1..15 are ignored, which keeps the index within the 16-slot
// array. For example, I_SEQU 3 with N 7 sets counts[3] to 7.
Counts reloadCounts(db::Database& database, const Period& period)
{
    Counts counts{};
    auto q = database.prepare(sql::countsByCriterion());
    bindRun(q, period);
    q.exec();
    while (q.next()) {
        const qint64 seq = q.integer(u"I_SEQU"_s);
        if (seq >= 1 && seq <= CriteriaCount)
            counts[seq] = int(q.integer(u"N"_s));
    }
    return counts;
}

// Takes the first criterion with that row number. A row that is not listed gives 0.
int Investigation::threshold(int seq) const
{
    for (const registers::Criterion& c : m_criteria)
        if (c.seq == seq)
            return c.quantity;
    return 0;
}

// Every count goes through here, so the counted callback sees each row as it is set, the zeroing
// in run() included.
void Investigation::setCount(Counts& counts, int seq, int count) const
{
    counts[seq] = count;
    if (m_counted)
        m_counted(seq, count);
}

void Investigation::evaluate(db::Database& database, int seq, Counts& counts) const
{
    const db::Dialect d = database.dialect();
    const Period& p = m_period;
    const int n = threshold(seq);
    const auto step = [this](int value, int maximum) {
        if (m_step)
            m_step(value, maximum);
    };
    switch (seq) {
    case 1: {
        // Rows 9 to 15 weigh the same groups against their own thresholds,
        // ticked or not.
        const int steps = 2 + 2 * int(categories().size());
        // With seven categories, steps is 2 + 2 × 7 = 16: two ticks for row 1's count and store,
        // then two per category.
        step(0, steps);
        setCount(counts, 1, countOf(database, sql::dayGroupCount(d, {}), p, n));
        step(1, steps);
        // No group, nothing to store: the second pass is spared.
        if (counts[1] > 0)
            storeFindings(database, sql::dayGroupFindings(d, {}, 1), p, n);
        int done = 2;
        step(done, steps);
        for (const Category& c : categories()) {
            const int limit = threshold(c.seq);
            // Each category row uses its own threshold, and 0 when that row is not listed, whether
            // or not the row is ticked.
            setCount(counts, c.seq, countOf(database, sql::dayGroupCount(d, c.applications), p, limit));
            step(++done, steps);
            if (counts[c.seq] > 0)
                storeFindings(database, sql::dayGroupFindings(d, c.applications, c.seq), p, limit);
            step(++done, steps);
        }
        return;
    }
    case 2:
        step(0, 2);
        // Less than n whole minutes is less than 60 n seconds.
        storeFindings(database, sql::spacingFindings(d), p, n * 60);
        step(1, 2);
        // Criterion 2 stores first and then counts the stored cards under :seq 2, so its count is
        // cards, not pairs. With n = 3 the spacing bound is 180 seconds.
        setCount(counts, 2, countOf(database, sql::cardsFound(), p, std::nullopt, 2));
        step(2, 2);
        return;
    case 3:
    case 4: {
        const sql::Crew crew = seq == 3 ? sql::Crew::Driver : sql::Crew::Conductor;
        step(0, 2);
        setCount(counts, seq, countOf(database, sql::crewGroupCount(d, crew), p, n));
        step(1, 2);
        if (counts[seq] > 0)
            storeFindings(database, sql::crewGroupFindings(d, crew, seq), p, n);
        step(2, 2);
        return;
    }
    default: {
        // Indexed by seq − 6: row 6 uses "12, 34, 126", row 7 uses "78" and row 8 uses "80". Row 5
        // uses time-outs instead. run() reaches this branch only for rows 5 to 8, so the index
        // stays within 0..2.
        static const QString codes[] = {u"12, 34, 126"_s, u"78"_s, u"80"_s};
        step(0, 2);
        storeFindings(database, seq == 5 ? sql::timeOutFindings(d, 5) : sql::rejectionFindings(d, codes[seq - 6], seq),
                      p, n);
        step(1, 2);
        setCount(counts, seq, countOf(database, sql::cardsFound(), p, std::nullopt, seq));
        step(2, 2);
        return;
    }
    }
}

Investigation::Result Investigation::run(db::Database& database, core::Feedback& feedback) const
{
    Result result;
    try {
        {
            // The deletion is committed on its own, so it stays even when a later criterion fails.
            db::Transaction t(database);
            auto q = database.prepare(sql::deleteFindings());
            bindRun(q, m_period);
            q.exec();
            t.commit();
        }
        // Every row is reset through setCount, so a listener clears rows that this run does not
        // evaluate.
        for (int seq = 1; seq <= CriteriaCount; ++seq)
            setCount(result.counts, seq, 0);
        const int last = 8;
        for (const registers::Criterion& c : m_criteria) {
            // Progress runs over 8 steps. A criterion numbered above 8 reports step 7 and is then
            // skipped.
            feedback.progress(std::min(c.seq, last) - 1, last);
            if (c.seq < 1 || c.seq > last || !c.used || c.quantity <= 0)
                continue;
            feedback.status(c.description);
            // A db::Error thrown inside evaluate skips the commit, and only this criterion's work
            // is lost; the criteria before it stay committed.
            db::Transaction t(database);
            evaluate(database, c.seq, result.counts);
            t.commit();
        }
        feedback.progress(last, last);
    } catch (const db::Error& e) {
        // On failure the counts gathered so far are returned with ok false, and the success
        // message is not sent.
        result.ok = false;
        result.error = e.text();
        feedback.message(e.text());
        return result;
    }
    feedback.message(msg::done.toString());
    return result;
}

} // namespace investigation
