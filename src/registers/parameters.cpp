#include "registers/parameters.h"

#include "platform/core/feedback.h"
#include "platform/db/connection_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "registers/messages.h"
#include "session/date_pattern.h"
#include "session/session.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace registers {
namespace {

const QString kRow = u"001"_s;

QString yesNo(bool value)
{
    return value ? u"S"_s : u"N"_s;
}

bool isYes(const QString& value)
{
    return value.trimmed() == u"S";
}

QString levelColumn(const char16_t* prefix, int level)
{
    return QString::fromUtf16(prefix) + QString::number(level + 1);
}

std::optional<db::Money> band(const db::Query& q, const QString& column)
{
    if (q.isNull(column))
        return std::nullopt;
    return q.money(column).rounded(1);
}

// Only the first row matters to the test, and a passage table is large:
// never bring it all to the workstation.
QString firstRowOnly(db::Dialect dialect, const QString& where)
{
    switch (dialect) {
    case db::Dialect::Firebird:
        return u"SELECT FIRST 1 * FROM dado_lido"_s + where;
    case db::Dialect::SqlServer:
        return u"SELECT TOP 1 * FROM dado_lido"_s + where;
    default:
        return u"SELECT * FROM dado_lido"_s + where + u" LIMIT 1"_s;
    }
}

} // namespace

QString Criterion::unitFor(int gridRow)
{
    return gridRow == 2 ? u"Minutos"_s : u"Ocorrências"_s;
}

void ServiceLevels::chain(int level)
{
    if (level >= 0 && level + 1 < Count)
        from[level + 1] = to[level];
}

db::ConnectionSettings GpsSettings::connection() const
{
    db::ConnectionSettings s;
    s.protocol = gpsProtocols().value(protocol, gpsProtocols().first());
    s.host = server.trimmed();
    s.port = port;
    s.database = database.trimmed();
    s.user = user;
    s.password = password;
    return s;
}

const QStringList& gpsProtocols()
{
    static const QStringList names = {u"firebird-2.0"_s, u"mssql"_s,        u"mysql-5"_s,
                                      u"oracle"_s,       u"oracle-9i"_s,    u"postgresql"_s,
                                      u"postgresql-7"_s, u"postgresql-8"_s, u"sybase"_s};
    return names;
}

const QStringList& gpsDateFormats()
{
    static const QStringList patterns = {u"dd/mm/yyyy hh:nn:ss"_s, u"mm/dd/yyyy hh:nn:ss"_s,
                                         u"yyyy-mm-dd hh:nn:ss"_s, u"mm-dd-yyyy hh:nn:ss"_s};
    return patterns;
}

QString GeneralParameters::udp() const
{
    QString s;
    for (bool on : importSwitches)
        s += on ? u'S' : u'N';
    return s + u"NNNNNNNNNNN"_s;
}

std::array<bool, GeneralParameters::SwitchCount> GeneralParameters::switchesFromUdp(const QString& udp)
{
    std::array<bool, SwitchCount> on{};
    for (int i = 0; i < SwitchCount && i < udp.size(); ++i)
        on[i] = udp.at(i) == u'S';
    return on;
}

std::optional<GeneralParameters> GeneralParameters::load(db::Database& database)
{
    GeneralParameters p;
    auto c = database.prepare(u"SELECT P_SEQ, P_SIM, P_DES, P_UTI, P_QTD FROM PROPARAM2 WHERE P_EMP = :emp "
                              u"ORDER BY P_EMP, P_SEQ"_s);
    c.bind(u":emp"_s, kRow).exec();
    while (c.next()) {
        Criterion k;
        k.seq = int(c.integer(u"P_SEQ"_s));
        k.used = isYes(c.text(u"P_SIM"_s));
        k.description = c.text(u"P_DES"_s);
        k.above = c.text(u"P_UTI"_s).trimmed() == u"+";
        k.quantity = int(c.integer(u"P_QTD"_s));
        p.criteria.append(k);
    }

    auto q = database.prepare(
        u"SELECT P_EMP, P_TORVELO, P_ALT_GUIA, P_GPS_EMP, P_GPS_PRO, P_GPS_SER, P_GPS_POR, P_GPS_BAN, P_GPS_USU, "
        u"P_GPS_SEN, P_GPS_FOR, P_TAB_USO, P_FRA_VT, P_VIA_MIN, P_FUSO, P_FREQ, P_UDP, "
        u"P_NS_DE1, P_NS_DE2, P_NS_DE3, P_NS_DE4, P_NS_DE5, P_NS_DE6, P_NS_DE7, "
        u"P_NS_ATE1, P_NS_ATE2, P_NS_ATE3, P_NS_ATE4, P_NS_ATE5, P_NS_ATE6, P_NS_ATE7, "
        u"P_CAMPO, P_LEITURA, P_MANTER FROM PROPARAM WHERE P_EMP = :emp"_s);
    q.bind(u":emp"_s, kRow).exec();
    if (!q.next())
        return std::nullopt;
    p.torvelo = isYes(q.text(u"P_TORVELO"_s));
    p.changeGuides = isYes(q.text(u"P_ALT_GUIA"_s));
    p.splitVouchers = isYes(q.text(u"P_FRA_VT"_s));
    p.clockInVehicle = q.text(u"P_FREQ"_s);
    for (int i = 0; i < ServiceLevels::Count; ++i) {
        p.levels.from[i] = band(q, levelColumn(u"P_NS_DE", i));
        p.levels.to[i] = band(q, levelColumn(u"P_NS_ATE", i));
    }
    p.gps.service = int(q.integer(u"P_GPS_EMP"_s));
    p.gps.protocol = int(q.integer(u"P_GPS_PRO"_s));
    p.gps.server = q.text(u"P_GPS_SER"_s);
    p.gps.port = int(q.integer(u"P_GPS_POR"_s));
    p.gps.database = q.text(u"P_GPS_BAN"_s);
    p.gps.user = q.text(u"P_GPS_USU"_s);
    p.gps.password = q.text(u"P_GPS_SEN"_s);
    p.gps.dateFormat = int(q.integer(u"P_GPS_FOR"_s));
    p.tableInUse = int(q.integer(u"P_TAB_USO"_s));
    p.minimumTrip = q.text(u"P_VIA_MIN"_s);
    p.timeZone = isYes(q.text(u"P_FUSO"_s));
    p.timestampField = int(q.integer(u"P_CAMPO"_s));
    p.importSwitches = switchesFromUdp(q.text(u"P_UDP"_s));
    p.descending = q.text(u"P_LEITURA"_s).trimmed() != u"C";
    p.daysKept = int(q.integer(u"P_MANTER"_s));
    return p;
}

void GeneralParameters::save(db::Database& database) const
{
    db::Transaction t(database);
    auto q = database.prepare(
        u"UPDATE PROPARAM SET P_TORVELO = :torvelo, P_ALT_GUIA = :alt, P_GPS_EMP = :gps_emp, P_GPS_PRO = :gps_pro, "
        u"P_GPS_SER = :gps_ser, P_GPS_POR = :gps_por, P_GPS_BAN = :gps_ban, P_GPS_USU = :gps_usu, "
        u"P_GPS_SEN = :gps_sen, P_GPS_FOR = :gps_for, P_TAB_USO = :tab_uso, P_FRA_VT = :fra_vt, "
        u"P_VIA_MIN = :via_min, P_FUSO = :fuso, P_FREQ = :freq, P_UDP = :udp, "
        u"P_NS_DE1 = :de1, P_NS_DE2 = :de2, P_NS_DE3 = :de3, P_NS_DE4 = :de4, P_NS_DE5 = :de5, "
        u"P_NS_DE6 = :de6, P_NS_DE7 = :de7, P_NS_ATE1 = :ate1, P_NS_ATE2 = :ate2, P_NS_ATE3 = :ate3, "
        u"P_NS_ATE4 = :ate4, P_NS_ATE5 = :ate5, P_NS_ATE6 = :ate6, P_NS_ATE7 = :ate7, "
        u"P_CAMPO = :campo, P_LEITURA = :leitura, P_MANTER = :manter WHERE P_EMP = :emp"_s);
    q.bind(u":torvelo"_s, yesNo(torvelo))
        .bind(u":alt"_s, yesNo(changeGuides))
        .bind(u":gps_emp"_s, gps.service)
        .bind(u":gps_pro"_s, gps.protocol)
        .bind(u":gps_ser"_s, gps.server)
        .bind(u":gps_por"_s, gps.port)
        .bind(u":gps_ban"_s, gps.database)
        .bind(u":gps_usu"_s, gps.user)
        .bind(u":gps_sen"_s, gps.password)
        .bind(u":gps_for"_s, gps.dateFormat)
        .bind(u":tab_uso"_s, tableInUse)
        .bind(u":fra_vt"_s, yesNo(splitVouchers))
        .bind(u":via_min"_s, minimumTrip)
        .bind(u":fuso"_s, yesNo(timeZone))
        .bind(u":freq"_s, clockInVehicle)
        .bind(u":udp"_s, udp())
        .bind(u":campo"_s, timestampField)
        .bind(u":leitura"_s, descending ? u"D"_s : u"C"_s)
        .bind(u":manter"_s, daysKept)
        .bind(u":emp"_s, kRow);
    for (int i = 0; i < ServiceLevels::Count; ++i) {
        const auto rounded = [](const std::optional<db::Money>& v) {
            return v ? std::optional<db::Money>(v->rounded(1)) : std::nullopt;
        };
        q.bind(u":de%1"_s.arg(i + 1), rounded(levels.from[i]));
        q.bind(u":ate%1"_s.arg(i + 1), rounded(levels.to[i]));
    }
    q.exec();

    auto c = database.prepare(u"UPDATE PROPARAM2 SET P_SIM = :sim, P_DES = :des, P_UTI = :uti, P_QTD = :qtd "
                              u"WHERE P_EMP = :emp AND P_SEQ = :seq"_s);
    for (int n = 1; n <= criteria.size(); ++n) {
        const Criterion& k = criteria.at(n - 1);
        c.bind(u":sim"_s, yesNo(k.used))
            .bind(u":des"_s, k.description)
            .bind(u":uti"_s, k.above ? u"+"_s : u"-"_s)
            .bind(u":qtd"_s, k.quantity)
            .bind(u":emp"_s, kRow)
            .bind(u":seq"_s, n)
            .exec();
    }
    t.commit();
}

void GeneralParameters::applyTo(session::Session& session) const
{
    if (tableInUse == 1)
        session.switchToGpsTables();
    else
        session.switchToPlainTables();
    session.daysKept = daysKept;
}

std::optional<QString> gpsTestRefusal(const GpsSettings& stored, const QString& serverOnScreen, bool passwordTyped)
{
    if (passwordTyped || stored.password.isEmpty())
        return std::nullopt;
    // Host names are the same whatever their case.
    if (stored.server.trimmed().compare(serverOnScreen.trimmed(), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return msg::gpsRetypePassword.toString();
}

QString withoutPassword(QString text, const QString& password)
{
    for (const QString& p : {password, password.trimmed()})
        if (!p.isEmpty())
            text.replace(p, u"****"_s, Qt::CaseInsensitive);
    return text;
}

void testGpsConnection(const GpsSettings& settings, core::Feedback& feedback)
{
    db::Database gps(settings.connection());
    try {
        gps.open();
        feedback.message(msg::gpsPhase1.toString());
        if (settings.service == GpsSettings::M2M) {
            {
                auto q = gps.prepare(firstRowOnly(gps.dialect(), QString()));
                q.exec();
                q.next();
            }
            feedback.message(msg::gpsPhase2.toString());

            // A fixed day, written as the server reads its dates.
            const session::DatePattern pattern(gpsDateFormats().value(settings.dateFormat, gpsDateFormats().first()));
            const QDate day(2010, 8, 1);
            const QString first = pattern.format(QDateTime(day, QTime(0, 0, 0)));
            const QString last = pattern.format(QDateTime(day, QTime(23, 59, 59)));
            const std::pair<const char16_t*, QStringView> phases[] = {{u"DDL_DH", msg::gpsPhase3},
                                                                      {u"DDL_DHS", msg::gpsPhase4}};
            for (const auto& [column, phase] : phases) {
                auto q = gps.prepare(firstRowOnly(
                    gps.dialect(), u" WHERE %1 BETWEEN :de AND :ate AND PTP_IDR > 0"_s.arg(QString::fromUtf16(column))));
                q.bind(u":de"_s, first).bind(u":ate"_s, last).exec();
                q.next();
                feedback.message(phase.toString());
            }
        }
        gps.close();
        feedback.message(msg::gpsClosed.toString());
    } catch (const db::Error& e) {
        gps.close();
        throw db::Error(withoutPassword(e.text(), settings.password), withoutPassword(e.sql(), settings.password),
                        e.nativeCode());
    }
}

} // namespace registers
