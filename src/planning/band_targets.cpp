/*
 * Loads the passenger targets of a line into 24 hour slots, read from LINHAS_FAIXAS, and picks one
 * target by day type and direction.
 */
#include "planning/band_targets.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

using namespace Qt::StringLiterals;

namespace planning {

// Direction 1 is outbound and any other value is the return. Any day type other than 'S' or 'D',
// 'U' included, gives the weekday targets. For example, of(u'S', 2) returns sa2.
qint64 BandTarget::of(char16_t dayType, int direction) const
{
    const bool outbound = direction == 1;
    switch (dayType) {
    case u'S': return outbound ? sa1 : sa2;
    case u'D': return outbound ? do1 : do2;
    default: return outbound ? du1 : du2;
    }
}

BandTargets readBandTargets(db::Database& database, qint64 line, BandHour hour)
{
    BandTargets targets{};
    auto q = database.prepare(u"SELECT LF_SEQ, LF_FAIXA, LF_Q_DU1, LF_Q_DU2, LF_Q_SA1, LF_Q_SA2, LF_Q_DO1, LF_Q_DO2 "
                              u"FROM LINHAS_FAIXAS WHERE LF_CODM = :lin ORDER BY LF_SEQ"_s);
    q.bind(u":lin"_s, line).exec();
    while (q.next()) {
        bool ok = true;
        // With BandText, a band text starting "07" gives hour 7. A text whose first two characters
        // are not a number leaves ok false, and the row is skipped.
        const qint64 h = hour == BandHour::Sequence ? q.integer(u"LF_SEQ"_s)
                                                    : q.text(u"LF_FAIXA"_s).left(2).toInt(&ok);
        if (!ok || h < 0 || h > 23)
            continue;
        // A later row with the same hour overwrites an earlier one. Hours with no row keep
        // all-zero targets.
        targets[h] = {q.integer(u"LF_Q_DU1"_s), q.integer(u"LF_Q_DU2"_s), q.integer(u"LF_Q_SA1"_s),
                      q.integer(u"LF_Q_SA2"_s), q.integer(u"LF_Q_DO1"_s), q.integer(u"LF_Q_DO2"_s)};
    }
    return targets;
}

} // namespace planning
