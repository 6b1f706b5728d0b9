/*
 * Reads and writes the installation's single general-parameters row "001" of PROPARAM, its
 * criteria rows in PROPARAM2 and the GPS settings, converting stored one-letter flags and numbers
 * to C++ types and back. load reads the criteria first, then the PROPARAM row, and returns nullopt
 * when that row is absent. save writes all three inside one transaction, so nothing is committed
 * unless every write runs. applyTo then hands the chosen trip tables and the days kept to the
 * session. The anonymous helpers keep the "S"/"N" mapping and the band rounding the same in both
 * directions.
 */
#include "registers/parameters.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace registers {
namespace {

// The key of the only parameter row, bound as P_EMP in every query on both tables.
const QString kRow = u"001"_s;

QString yesNo(bool value)
{
    return value ? u"S"_s : u"N"_s;
}

// Trims before comparing, so a padded "S " counts as yes, while anything else, an empty value
// included, counts as no.
bool isYes(const QString& value)
{
    return value.trimmed() == u"S";
}

// Turns a 0-based level into the 1-based column name: level 0 with "P_NS_DE" gives "P_NS_DE1",
// level 6 gives "P_NS_DE7".
QString levelColumn(const char16_t* prefix, int level)
{
    return QString::fromUtf16(prefix) + QString::number(level + 1);
}

// A NULL band stays nullopt instead of becoming zero; a present one goes through the same
// rounded(1) call that save applies.
std::optional<db::Money> band(const db::Query& q, const QString& column)
{
    if (q.isNull(column))
        return std::nullopt;
    return q.money(column).rounded(1);
}

} // namespace

QString Criterion::unitFor(int gridRow)
{
    // Only grid row 2 is counted in minutes; every other row, out-of-range ones included, is
    // counted in occurrences.
    return gridRow == 2 ? u"Minutos"_s : u"Ocorrências"_s;
}

QList<Criterion> Criterion::loadAll(db::Database& database)
{
    QList<Criterion> all;
    // Ordered by P_SEQ so that list position matches what save writes back: the entry at index n-1
    // goes to P_SEQ n.
    auto c = database.prepare(u"SELECT P_SEQ, P_SIM, P_DES, P_UTI, P_QTD FROM PROPARAM2 WHERE P_EMP = :emp "
                              u"ORDER BY P_EMP, P_SEQ"_s);
    c.bind(u":emp"_s, kRow).exec();
    while (c.next()) {
        Criterion k;
        k.seq = int(c.integer(u"P_SEQ"_s));
        k.used = isYes(c.text(u"P_SIM"_s));
        k.description = c.text(u"P_DES"_s);
        // Only a trimmed "+" sets above; "-", blank or any other value reads as "below".
        k.above = c.text(u"P_UTI"_s).trimmed() == u"+";
        k.quantity = int(c.integer(u"P_QTD"_s));
        all.append(k);
    }
    return all;
}

void ServiceLevels::chain(int level)
{
    // Out-of-range levels and the last one are ignored because level 6 has no next band: chain(2)
    // copies to[2] into from[3], and chain(6) does nothing.
    if (level >= 0 && level + 1 < Count)
        from[level + 1] = to[level];
}

QString GeneralParameters::udp() const
{
    QString s;
    // Nine switch letters, then eleven "N", twenty characters in all; with only the first switch
    // on this gives "SNNNNNNNN" followed by "NNNNNNNNNNN".
    for (bool on : importSwitches)
        s += on ? u'S' : u'N';
    return s + u"NNNNNNNNNNN"_s;
}

std::array<bool, GeneralParameters::SwitchCount> GeneralParameters::switchesFromUdp(const QString& udp)
{
    std::array<bool, SwitchCount> on{};
    // Stops at the shorter of nine and the string length, so "SS" turns on switches 0 and 1 and
    // leaves the rest false; any other character, lower-case "s" included, reads as off.
    for (int i = 0; i < SwitchCount && i < udp.size(); ++i)
        on[i] = udp.at(i) == u'S';
    return on;
}

std::optional<GeneralParameters> GeneralParameters::load(db::Database& database)
{
    GeneralParameters p;
    // Criteria are read first; if the PROPARAM row then turns out to be missing, they are dropped
    // with p and nullopt is returned.
    p.criteria = Criterion::loadAll(database);

    auto q = database.prepare(
        u"SELECT P_EMP, P_TORVELO, P_ALT_GUIA, P_TAB_USO, P_FRA_VT, P_VIA_MIN, P_FUSO, P_FREQ, P_UDP, "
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
    p.tableInUse = int(q.integer(u"P_TAB_USO"_s));
    p.minimumTrip = q.text(u"P_VIA_MIN"_s);
    p.timeZone = isYes(q.text(u"P_FUSO"_s));
    p.timestampField = int(q.integer(u"P_CAMPO"_s));
    p.importSwitches = switchesFromUdp(q.text(u"P_UDP"_s));
    // Only "C" means ascending. save writes only "D" or "C", so any other stored value becomes "D"
    // on the next save.
    p.descending = q.text(u"P_LEITURA"_s).trimmed() != u"C";
    p.daysKept = int(q.integer(u"P_MANTER"_s));
    // A missing GPS settings row yields default settings rather than failing the whole load.
    p.gps = ::gps::GpsSettings::load(database).value_or(::gps::GpsSettings{});
    return p;
}

void GeneralParameters::save(db::Database& database) const
{
    // Every write up to commit, the GPS settings included, belongs to this transaction; if any
    // exec throws, commit is never reached.
    db::Transaction t(database);
    auto q = database.prepare(
        u"UPDATE PROPARAM SET P_TORVELO = :torvelo, P_ALT_GUIA = :alt, P_TAB_USO = :tab_uso, P_FRA_VT = :fra_vt, "
        u"P_VIA_MIN = :via_min, P_FUSO = :fuso, P_FREQ = :freq, P_UDP = :udp, "
        u"P_NS_DE1 = :de1, P_NS_DE2 = :de2, P_NS_DE3 = :de3, P_NS_DE4 = :de4, P_NS_DE5 = :de5, "
        u"P_NS_DE6 = :de6, P_NS_DE7 = :de7, P_NS_ATE1 = :ate1, P_NS_ATE2 = :ate2, P_NS_ATE3 = :ate3, "
        u"P_NS_ATE4 = :ate4, P_NS_ATE5 = :ate5, P_NS_ATE6 = :ate6, P_NS_ATE7 = :ate7, "
        u"P_CAMPO = :campo, P_LEITURA = :leitura, P_MANTER = :manter WHERE P_EMP = :emp"_s);
    q.bind(u":torvelo"_s, yesNo(torvelo))
        .bind(u":alt"_s, yesNo(changeGuides))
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
    // Band placeholders are built per level, with ":de%1".arg(1) giving ":de1", and each value is
    // rounded again with rounded(1) before it is bound.
    for (int i = 0; i < ServiceLevels::Count; ++i) {
        const auto rounded = [](const std::optional<db::Money>& v) {
            return v ? std::optional<db::Money>(v->rounded(1)) : std::nullopt;
        };
        q.bind(u":de%1"_s.arg(i + 1), rounded(levels.from[i]));
        q.bind(u":ate%1"_s.arg(i + 1), rounded(levels.to[i]));
    }
    q.exec();
    gps.save(database);

    // Only updates: a criterion with no PROPARAM2 row for its P_SEQ changes nothing. The entry's
    // own seq field is not used here; the n-th list entry always goes to P_SEQ n.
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

// Only tableInUse 1 selects the GPS tables; 0 and any other value select the plain ones.
void GeneralParameters::applyTo(session::Session& session) const
{
    if (tableInUse == 1)
        session.switchToGpsTables();
    else
        session.switchToPlainTables();
    session.daysKept = daysKept;
}

} // namespace registers
