/*
 * Keeps the GPS connection settings in the PROPARAM row "001" and turns them into connection
 * settings, resolving a relative SQLite file against a base folder and opening it read-only. The
 * settings store the protocol and date format as indices into `protocols()` and `dateFormats()`.
 * `testConnection` opens the connection and, for M2M, runs first-row queries on dado_lido in
 * phases, reporting each phase. It rethrows any failure with the password masked. `testRefusal`
 * decides beforehand whether a stored password may be used for the server on screen.
 */
#include "gps_import/gps_settings.h"

#include "gps_import/messages.h"
#include "platform/core/feedback.h"
#include "platform/db/connection_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/date_pattern.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace gps {
namespace {

// The P_EMP key that both `load` and `save` use.
const QString kRow = u"001"_s;

// Only the first row matters to the test, and a passage table is large:
// never bring it all to the workstation.
QString firstPassage(db::Dialect dialect, const QString& where)
{
    // `where` is appended straight after the table name, so it must be empty or start with a
    // space.
    return db::firstRowOnly(dialect, u"SELECT * FROM dado_lido"_s + where);
}

} // namespace

// An out-of-range protocol index falls back to the first name. Only for SQLite is the path joined
// to `baseFolder`, and the file is never created or written.
db::ConnectionSettings GpsSettings::connection(const QString& baseFolder) const
{
    db::ConnectionSettings s;
    s.protocol = protocols().value(protocol, protocols().first());
    s.host = server.trimmed();
    s.port = port;
    s.database = database.trimmed();
    if (protocol == SQLiteFile) {
        if (!baseFolder.isEmpty() && QFileInfo(s.database).isRelative())
            s.database = QDir(baseFolder).filePath(s.database);
        s.mayCreate = false;
        s.readOnly = true;
    }
    s.user = user;
    s.password = password;
    return s;
}

// Nullopt when the "001" row is missing; the numeric columns are narrowed to int.
std::optional<GpsSettings> GpsSettings::load(db::Database& database)
{
    auto q = database.prepare(u"SELECT P_GPS_EMP, P_GPS_PRO, P_GPS_SER, P_GPS_POR, P_GPS_BAN, P_GPS_USU, P_GPS_SEN, "
                              u"P_GPS_FOR FROM PROPARAM WHERE P_EMP = :emp"_s);
    q.bind(u":emp"_s, kRow).exec();
    if (!q.next())
        return std::nullopt;
    GpsSettings g;
    g.service = int(q.integer(u"P_GPS_EMP"_s));
    g.protocol = int(q.integer(u"P_GPS_PRO"_s));
    g.server = q.text(u"P_GPS_SER"_s);
    g.port = int(q.integer(u"P_GPS_POR"_s));
    g.database = q.text(u"P_GPS_BAN"_s);
    g.user = q.text(u"P_GPS_USU"_s);
    g.password = q.text(u"P_GPS_SEN"_s);
    g.dateFormat = int(q.integer(u"P_GPS_FOR"_s));
    return g;
}

// An UPDATE only: without the "001" row, no row is changed.
void GpsSettings::save(db::Database& parameters) const
{
    auto q = parameters.prepare(u"UPDATE PROPARAM SET P_GPS_EMP = :gps_emp, P_GPS_PRO = :gps_pro, P_GPS_SER = :gps_ser, "
                              u"P_GPS_POR = :gps_por, P_GPS_BAN = :gps_ban, P_GPS_USU = :gps_usu, "
                              u"P_GPS_SEN = :gps_sen, P_GPS_FOR = :gps_for WHERE P_EMP = :emp"_s);
    q.bind(u":gps_emp"_s, service)
        .bind(u":gps_pro"_s, protocol)
        .bind(u":gps_ser"_s, server)
        .bind(u":gps_por"_s, port)
        .bind(u":gps_ban"_s, database)
        .bind(u":gps_usu"_s, user)
        .bind(u":gps_sen"_s, password)
        .bind(u":gps_for"_s, dateFormat)
        .bind(u":emp"_s, kRow)
        .exec();
}

// Stored as an index in P_GPS_PRO, so reordering or inserting names changes what saved settings
// mean.
const QStringList& protocols()
{
    static const QStringList names = {u"firebird-2.0"_s, u"mssql"_s,        u"mysql-5"_s,
                                      u"oracle"_s,       u"oracle-9i"_s,    u"postgresql"_s,
                                      u"postgresql-7"_s, u"postgresql-8"_s, u"sybase"_s,
                                      u"sqlite"_s};
    return names;
}

// The P_GPS_FOR values are indices into this list, and the patterns are in session::DatePattern's
// notation.
const QStringList& dateFormats()
{
    static const QStringList patterns = {u"dd/mm/yyyy hh:nn:ss"_s, u"mm/dd/yyyy hh:nn:ss"_s,
                                         u"yyyy-mm-dd hh:nn:ss"_s, u"mm-dd-yyyy hh:nn:ss"_s};
    return patterns;
}

// Refuses only when a password is stored, none was typed and the server differs. Stored "GPS01"
// against " gps01 " on screen is accepted.
std::optional<QString> testRefusal(const GpsSettings& stored, const QString& serverOnScreen, bool passwordTyped)
{
    if (passwordTyped || stored.password.isEmpty())
        return std::nullopt;
    // Host names are the same whatever their case.
    if (stored.server.trimmed().compare(serverOnScreen.trimmed(), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return msg::retypePassword.toString();
}

// Masks both the password and its trimmed form, ignoring case, so " abc" hides both " abc" and
// "abc". Empty forms are skipped.
QString withoutPassword(QString text, const QString& password)
{
    for (const QString& p : {password, password.trimmed()})
        if (!p.isEmpty())
            text.replace(p, u"****"_s, Qt::CaseInsensitive);
    return text;
}

// No base folder is passed here, so a relative SQLite path stays as typed. The results of `next()`
// are not checked: a phase is reported once its query runs without error.
void testConnection(const GpsSettings& settings, core::Feedback& feedback)
{
    db::Database gps(settings.connection());
    try {
        gps.open();
        feedback.message(msg::phase1.toString());
        if (settings.service == GpsSettings::M2M) {
            {
                auto q = gps.prepare(firstPassage(gps.dialect(), QString()));
                q.exec();
                q.next();
            }
            feedback.message(msg::phase2.toString());

            // A fixed day, written as the server reads its dates.
            const session::DatePattern pattern(dateFormats().value(settings.dateFormat, dateFormats().first()));
            const QDate day(2010, 8, 1);
            const QString first = pattern.format(QDateTime(day, QTime(0, 0, 0)));
            const QString last = pattern.format(QDateTime(day, QTime(23, 59, 59)));
            const std::pair<const char16_t*, QStringView> phases[] = {{u"DDL_DH", msg::phase3},
                                                                      {u"DDL_DHS", msg::phase4}};
            // The same day is queried through DDL_DH and then through DDL_DHS, each as its own
            // reported phase.
            for (const auto& [column, phase] : phases) {
                auto q = gps.prepare(firstPassage(
                    gps.dialect(), u" WHERE %1 BETWEEN :de AND :ate AND PTP_IDR > 0"_s.arg(QString::fromUtf16(column))));
                q.bind(u":de"_s, first).bind(u":ate"_s, last).exec();
                q.next();
                feedback.message(phase.toString());
            }
        }
        gps.close();
        feedback.message(msg::closed.toString());
    } catch (const db::Error& e) {
        gps.close();
        throw db::Error(withoutPassword(e.text(), settings.password), withoutPassword(e.sql(), settings.password),
                        e.nativeCode());
    }
}

} // namespace gps
