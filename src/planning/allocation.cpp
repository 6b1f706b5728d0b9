/*
 * Reads and updates the schedule file paths kept per day type in the lines register. lineSchedules
 * lists every line with a positive code, and saveLineSchedules writes the four paths of one line
 * back, matched by L_CODM.
 */
#include "planning/allocation.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

using namespace Qt::StringLiterals;

namespace planning {

QList<LineSchedules> lineSchedules(db::Database& database)
{
    // Rows with L_CODM 0 or below are left out.
    auto q = database.prepare(u"SELECT L_CODM, L_DESC2, L_DESC1, L_WPLEX, LP_DUT, LP_SAB, LP_DOM, LP_FER "
                              u"FROM LINHAS WHERE L_CODM > 0 ORDER BY L_CODM"_s);
    q.exec();
    QList<LineSchedules> lines;
    while (q.next())
        lines.append({q.integer(u"L_CODM"_s), q.text(u"L_DESC2"_s), q.text(u"L_DESC1"_s), q.text(u"L_WPLEX"_s),
                      q.text(u"LP_DUT"_s), q.text(u"LP_SAB"_s), q.text(u"LP_DOM"_s), q.text(u"LP_FER"_s)});
    return lines;
}

void saveLineSchedules(db::Database& database, const LineSchedules& line)
{
    // If exec throws, commit is never reached and the update is not kept. A code with no matching
    // row changes nothing and raises no error.
    db::Transaction t(database);
    database
        .prepare(u"UPDATE LINHAS SET LP_DUT = :dut, LP_SAB = :sab, LP_DOM = :dom, LP_FER = :fer "
                 u"WHERE L_CODM = :cod"_s)
        .bind(u":dut"_s, line.weekdays)
        .bind(u":sab"_s, line.saturdays)
        .bind(u":dom"_s, line.sundays)
        .bind(u":fer"_s, line.holidays)
        .bind(u":cod"_s, line.code)
        .exec();
    t.commit();
}

} // namespace planning
