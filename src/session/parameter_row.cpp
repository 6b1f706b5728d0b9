/*
 * Reads the parameter row "001" on every call and turns it into the GPS service number, with 3
 * used when that row is missing.
 */
#include "session/parameter_row.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace session {

std::optional<int> gpsService(db::Database& database)
{
    auto q = database.prepare(QStringLiteral("SELECT P_EMP, P_GPS_EMP FROM PROPARAM WHERE P_EMP = :emp"));
    q.bind(QStringLiteral(":emp"), QStringLiteral("001")).exec();
    if (!q.next())
        return std::nullopt;
    return int(q.integer(QStringLiteral("P_GPS_EMP")));
}

int gpsImportChoice(db::Database& database)
{
    return gpsService(database).value_or(3);
}

} // namespace session
