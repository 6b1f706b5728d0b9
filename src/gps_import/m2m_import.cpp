/*
 * Reads one operating day of stop passages from the tracking database and turns them, vehicle by
 * vehicle, into trip and revenue rows on the system database. M2mImport::run opens the system
 * database and loads the itinerary stop list. It then opens a PassageSource, counts the window's
 * passages and reads them ordered by vehicle id and timestamp, handing each vehicle's group to
 * processVehicle. processVehicle finds the vehicle in MANCARRO, rebuilds its trips, matches its
 * card uses and writes its rows in one transaction. closingListing then reads the day's
 * PROVIAGE_GPS rows back into the listing panes. PassageSource needs open, then count or start,
 * then next, and close rolls back its reading transaction.
 */
#include "gps_import/m2m_import.h"

#include "garage_import/import_run.h"
#include "gps_import/messages.h"
#include "platform/core/feedback.h"
#include "platform/db/query.h"
#include "session/date_pattern.h"
#include "session/text_helpers.h"

#include <QElapsedTimer>
#include <QHash>
#include <array>

using namespace Qt::StringLiterals;

namespace gps {
namespace {

// Bound row by row in writeVehicleRows, where PV_SUBL is always "00000" and PV_KMRO and PV_TAR are
// always an empty db::Money.
const QString kTripInsert = uR"(INSERT INTO PROVIAGE_GPS (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT,
 PV_COB, PV_DAT1, PV_HOR1, PV_DAT2, PV_HOR2, PV_CHOR, PV_PASS, PV_SENT, PV_SUBL, PV_KMRO, PV_GRAT, PV_TAR, PV_LOG)
 VALUES (:emp, :car, :dat, :hor, :seq, :lin, :mot, :cob, :dat1, :hor1, :dat2, :hor2, :chor, :pass, :sent,
 :subl, :kmro, :grat, :tar, :log))"_s;
const QString kRevenueInsert = uR"(INSERT INTO PRORECEI_GPS (PR_EMP, PR_CAR, PR_DAT, PR_HOR, PR_APL, PR_QTD, PR_VLR,
 PR_LOG) VALUES (:emp, :car, :dat, :hor, :apl, :qtd, :vlr, :log))"_s;

// Right-aligns to width 3 with spaces, so 7 becomes "  7", while a wider number such as 1234 is
// kept whole, because rightJustified does not truncate by default.
QString right3(int n)
{
    return QString::number(n).rightJustified(3, u' ');
}

} // namespace

// Returns nullopt only when GpsSettings finds no row "001"; if this second query returns no row,
// the three extra fields keep their defaults ("00:00", no shift, DDL_DHS).
std::optional<M2mParameters> M2mParameters::load(db::Database& database)
{
    const std::optional<GpsSettings> gps = GpsSettings::load(database);
    if (!gps)
        return std::nullopt;
    M2mParameters p;
    p.gps = *gps;
    auto q = database.prepare(u"SELECT P_VIA_MIN, P_FUSO, P_CAMPO FROM PROPARAM WHERE P_EMP = :emp"_s);
    q.bind(u":emp"_s, u"001"_s).exec();
    if (q.next()) {
        p.minimumUnlocated = minimumOrNone(q.text(u"P_VIA_MIN"_s));
        // Only an exact "S" after trimming turns the one-hour shift on, so "s" or "N" leave it
        // off.
        p.shiftHour = q.text(u"P_FUSO"_s).trimmed() == u"S";
        p.useDh = q.integer(u"P_CAMPO"_s) != 0;
    }
    return p;
}

// A date-time handed back by the driver keeps its date and clock time but is relabelled as UTC, so
// no zone conversion happens. Text is parsed in the configured pattern, then as ISO 8601, and only
// this text path drops the milliseconds.
QDateTime readGpsMoment(const QVariant& value, const QString& qtPattern)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime d = value.toDateTime();
        return d.isValid() ? QDateTime(d.date(), d.time(), Qt::UTC) : QDateTime();
    }
    const QString text = value.toString().trimmed();
    // A zero date stands for none on MySQL servers.
    if (text.isEmpty() || text == u"0" || text.startsWith(u"0000-00-00"))
        return {};
    QDateTime d = QDateTime::fromString(text, qtPattern);
    if (!d.isValid())
        d = QDateTime::fromString(text, Qt::ISODate);
    if (!d.isValid())
        return {};
    const QTime t = d.time();
    return QDateTime(d.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

// With "2", a start that is not a time returns false before anything is written, so the window
// stays untouched. A blank start only clears sameDay and keeps startSeconds. Any value other than
// "1" or "2" returns true without changing the window.
bool applyClosingConfig(RunWindow& window, QStringView fechamento, QStringView startText)
{
    const QStringView f = fechamento.trimmed();
    if (f == u"1") {
        window.sameDay = true;
    } else if (f == u"2") {
        if (!startText.trimmed().isEmpty()) {
            const std::optional<db::ClockTime> start = garage::normalisedWindowStart(startText);
            if (!start)
                return false;
            window.startSeconds = start->totalSeconds();
        }
        window.sameDay = false;
    }
    return true;
}

// The inner joins leave out stops whose line or point row is missing. The ORDER BY groups entries
// by line, then direction, then sequence, which itineraryPane relies on to draw its separators.
ItineraryList loadItineraries(db::Database& database)
{
    auto q = database.prepare(uR"(SELECT L_CODM, L_DESC2, LP_SEN, LP_SEQ, LP_PON, L_TIPO1, L_TIPO2, L_TIPO3,
 L_TIPO4, L_TIPO5, L_VIA_MIN FROM M2M_LINHA_PONTOS
 INNER JOIN LINHAS ON L_CODM = LP_LIN INNER JOIN M2MPONTO ON P_COD = LP_PON
 ORDER BY LP_LIN, LP_SEN, LP_SEQ)"_s);
    q.exec();
    ItineraryList list;
    while (q.next()) {
        ItineraryEntry e;
        e.line = int(q.integer(u"L_CODM"_s));
        e.shortName = q.text(u"L_DESC2"_s).left(7);
        const QString sen = q.text(u"LP_SEN"_s);
        // A blank LP_SEN is read as direction 'I', and a blank L_TIPOn flag below becomes a space,
        // so each of the five modelFlags always holds one character.
        e.direction = sen.isEmpty() ? u'I' : sen.at(0);
        e.sequence = int(q.integer(u"LP_SEQ"_s));
        e.stop = int(q.integer(u"LP_PON"_s));
        for (int k = 0; k < 5; ++k) {
            const QString flag = q.text(u"L_TIPO%1"_s.arg(k + 1));
            e.modelFlags[size_t(k)] = flag.isEmpty() ? u' ' : flag.at(0);
        }
        e.minimumTime = minimumOrNone(q.text(u"L_VIA_MIN"_s));
        list.push_back(std::move(e));
    }
    markKinds(list);
    return list;
}

// The connection is only configured here; nothing touches the server until open(). A date format
// index outside dateFormats() falls back to its first pattern, both here and in boundText.
PassageSource::PassageSource(const M2mParameters& parameters, const M2mOptions& options)
    : m_parameters(parameters), m_options(options), m_database(parameters.gps.connection(options.baseFolder))
{
    m_qtPattern = session::DatePattern(dateFormats().value(parameters.gps.dateFormat, dateFormats().first()))
                      .qtPattern();
}

PassageSource::~PassageSource()
{
    close();
}

// On failure the half-opened connection is closed, and a new db::Error is thrown whose text has
// passed through withoutPassword and which keeps the native code.
void PassageSource::open()
{
    try {
        m_database.open();
        // Read-only: nothing is ever committed on the tracking database.
        m_database.begin(db::Database::Intent::Read);
    } catch (const db::Error& e) {
        m_database.close();
        throw db::Error(withoutPassword(e.text(), m_parameters.gps.password), {}, e.nativeCode());
    }
}

// The window bounds are bound as text in the configured pattern rather than as date values.
QString PassageSource::boundText(const QDateTime& moment) const
{
    return session::DatePattern(dateFormats().value(m_parameters.gps.dateFormat, dateFormats().first()))
        .format(moment);
}

// Shared by count and start, so the progress total and the read cover the same rows. bindWhere
// must bind exactly the placeholders added here, including :vei only when a vehicle filter is set.
// PTP_IDR > 0 keeps only passages with a stop id.
QString PassageSource::where() const
{
    const QString column = m_parameters.timestampColumn();
    QString w = u" FROM dado_lido WHERE %1 >= :de AND %1 <= :ate AND PTP_IDR > 0"_s.arg(column);
    if (m_options.vehicleFilter != 0)
        w += u" AND VEI_ID = :vei"_s;
    return w;
}

void PassageSource::bindWhere(db::Query& q) const
{
    q.bind(u":de"_s, boundText(m_options.window.first())).bind(u":ate"_s, boundText(m_options.window.last()));
    if (m_options.vehicleFilter != 0)
        q.bind(u":vei"_s, m_options.vehicleFilter);
}

// Yields 0 when the query returns no row; run uses the count only as the progress maximum.
qint64 PassageSource::count()
{
    auto q = m_database.prepare(u"SELECT COUNT(*) AS N"_s + where());
    bindWhere(q);
    q.exec();
    return q.next() ? q.integer(u"N"_s) : 0;
}

// The ordering by VEI_ID and then timestamp is what lets run treat each change of id as the end of
// a vehicle's passages. The query stays in m_rows until close.
void PassageSource::start()
{
    const QString column = m_parameters.timestampColumn();
    m_rows.emplace(m_database.prepare(u"SELECT VEI_ID, %1, PTP_IDR"_s.arg(column) + where() +
                                      u" ORDER BY VEI_ID, %1"_s.arg(column)));
    bindWhere(*m_rows);
    m_rows->exec();
}

// Returns false before start has been called as well as at the end. A row whose timestamp cannot
// be read still comes back, with an invalid `at`, which run counts but does not keep.
bool PassageSource::next(qint64* gpsId, Passage* passage)
{
    if (!m_rows || !m_rows->next())
        return false;
    *gpsId = m_rows->integer(u"VEI_ID"_s);
    passage->at = readGpsMoment(m_rows->value(m_parameters.timestampColumn()), m_qtPattern);
    // The tracking server's clock an hour behind: moved after the window.
    if (m_parameters.shiftHour)
        passage->at = passage->at.addSecs(3600);
    passage->stop = int(m_rows->integer(u"PTP_IDR"_s));
    return true;
}

// Drops the pending query first, then rolls back every open transaction and closes. A second call,
// such as the one from the destructor after run has closed the source, only resets an already
// empty query.
void PassageSource::close()
{
    m_rows.reset();
    if (m_database.isOpen()) {
        while (m_database.inTransaction())
            m_database.rollback();
        m_database.close();
    }
}

// model is -1 when C_TFO2 is NULL.
struct M2mImport::Vehicle {
    QString fleet;        // C_COD
    qint64 ticketing = 0; // C_BIL
    int model = -1;       // C_TFO2
};

M2mImport::M2mImport(db::ConnectionRecipe system, M2mParameters parameters, M2mOptions options)
    : m_system(std::move(system)), m_parameters(std::move(parameters)), m_options(std::move(options))
{
}

// Returns early on a failed connection, with connectionFailed set and a message ending in the
// trimmed database name and ")". It also returns early on a stop request, and in that case
// closingListing is never run. Vehicles already written before a stop keep their rows.
M2mResult M2mImport::run(core::Feedback& feedback)
{
    M2mResult result;
    QElapsedTimer clock;
    clock.start();
    db::Database system(m_system);
    system.open();
    result.itineraries = loadItineraries(system);
    feedback.progress(0, 0);

    feedback.status(msg::connectingM2m.toString());
    PassageSource source(m_parameters, m_options);
    try {
        source.open();
    } catch (const db::Error&) {
        result.connectionFailed = true;
        feedback.message(msg::connectionFailed.toString() + m_parameters.gps.database.trimmed() + u')');
        feedback.status(QString());
        return result;
    }
    if (feedback.stopRequested()) {
        result.stopped = true;
        return result;
    }
    feedback.status(msg::openingM2m.toString());
    const qint64 total = source.count();
    source.start();
    if (feedback.stopRequested()) {
        result.stopped = true;
        return result;
    }
    feedback.status(msg::readingM2m.toString());
    // Progress values are capped at INT_MAX because the feedback takes int.
    feedback.progress(0, int(std::min<qint64>(total, INT_MAX)));
    feedback.status(msg::processing.toString());

    qint64 current = 0;
    bool any = false;
    std::vector<Passage> passages;
    qint64 id = 0;
    Passage p;
    while (true) {
        if (feedback.stopRequested()) {
            source.close();
            feedback.status(QString());
            feedback.progress(0, 0);
            result.stopped = true;
            result.elapsedMs = clock.elapsed();
            return result;
        }
        if (!source.next(&id, &p))
            break;
        ++result.passagesRead;
        feedback.progress(int(std::min<qint64>(result.passagesRead, INT_MAX)), int(std::min<qint64>(total, INT_MAX)));
        // A vehicle's group is processed once the next id differs. For ids 5, 5, 7, reading 7
        // sends vehicle 5 with its two passages and then starts a new group; the last group is
        // sent after the loop.
        if (!any || id != current) {
            if (any) {
                feedback.status(msg::processingVehicle.toString() + QString::number(current) + u"..."_s);
                processVehicle(system, current, passages, feedback, result);
            }
            current = id;
            any = true;
            passages.clear();
        }
        // Passages with an unreadable timestamp count in passagesRead but never reach trip
        // rebuilding.
        if (p.at.isValid())
            passages.push_back(p);
    }
    source.close();
    if (any)
        processVehicle(system, current, passages, feedback, result);

    closingListing(system, result);
    system.close();
    feedback.status(msg::done.toString());
    result.elapsedMs = clock.elapsed();
    return result;
}

// lastGpsId and lastPassages are set before the lookup, so the passage pane shows the last vehicle
// read even when it was not located.
void M2mImport::processVehicle(db::Database& system, qint64 gpsId, std::vector<Passage>& passages,
                               core::Feedback& feedback, M2mResult& result)
{
    result.lastGpsId = gpsId;
    result.lastPassages = passages;
    auto q = system.prepare(uR"(SELECT C_COD, C_TFO, C_TFO2, C_BIL FROM MANCARRO
 WHERE C_EMP = :emp AND C_GPS = :gps)"_s);
    q.bind(u":emp"_s, m_options.integrationCompany).bind(u":gps"_s, gpsId).exec();
    std::optional<Vehicle> vehicle;
    // Only the first MANCARRO row is checked. The vehicle is accepted when C_COD is non-blank,
    // C_TFO is not 2 and C_BIL is positive; otherwise its GPS id goes to notLocated.
    if (q.next() && !q.text(u"C_COD"_s).trimmed().isEmpty() && q.integer(u"C_TFO"_s) != 2 &&
        q.integer(u"C_BIL"_s) > 0) {
        vehicle = Vehicle{q.text(u"C_COD"_s), q.integer(u"C_BIL"_s),
                          q.isNull(u"C_TFO2"_s) ? -1 : int(q.integer(u"C_TFO2"_s))};
    }
    if (!vehicle) {
        result.notLocated << QString::number(gpsId);
        return;
    }
    ++result.vehiclesProcessed;
    // The ticketing number zero-filled to ten digits is the car key of the written rows, for
    // example 1234 becomes "0000001234". closingListing filters on it through m_lastCar.
    const QString car = session::text::zeroFill(QString::number(vehicle->ticketing), 10);
    m_lastCar = car;

    std::vector<Trip> trips = rebuildTrips(result.itineraries, passages, vehicle->model, m_parameters.minimumUnlocated);
    // A vehicle with no rebuilt trip still counts as processed but writes nothing.
    if (trips.empty())
        return;
    try {
        const auto [from, to] = useDates(m_options.window, trips);
        const std::vector<CardUse> uses = loadCardUses(system, m_options.company, car, from, to);
        const CountingWindow window = countingWindow(m_options.window, trips);
        countTrips(trips, uses, window);
        writeVehicleRows(system, m_options.company, rowsFor(trips, vehicle->ticketing, uses, window));
    } catch (const db::Error& e) {
        result.failedVehicles << QString::number(gpsId);
        feedback.errorLine(msg::vehicleFailed.toString().arg(gpsId).arg(e.text()));
        feedback.log(e.sql());
    }
}

// The LEFT JOIN keeps uses whose application has no APLICACOES row, with hasApplication false.
// free is set only when A_GRAT is exactly "S" after trimming.
std::vector<CardUse> loadCardUses(db::Database& database, const QString& company, const QString& car,
                                  const QDate& from, const QDate& to)
{
    // In the order of PROUTILI_04: a further sort key would have SQLite scan
    // the day's uses of every vehicle through the primary key instead.
    auto q = database.prepare(uR"(SELECT PU_DAT, PU_HOR, PU_APL, PU_VLR, PU_MOT, PU_COB, A_COD, A_GRAT
 FROM PROUTILI LEFT JOIN APLICACOES ON A_COD = PU_APL
 WHERE PU_EMP = :emp AND PU_VEI = :vei AND PU_DAT >= :de AND PU_DAT <= :ate
 ORDER BY PU_DAT, PU_HOR)"_s);
    q.bind(u":emp"_s, company).bind(u":vei"_s, car).bind(u":de"_s, from).bind(u":ate"_s, to).exec();
    std::vector<CardUse> uses;
    while (q.next()) {
        CardUse u;
        u.date = q.date(u"PU_DAT"_s);
        u.time = q.text(u"PU_HOR"_s);
        u.application = int(q.integer(u"PU_APL"_s));
        u.value = q.money(u"PU_VLR"_s);
        u.driver = q.raw(u"PU_MOT"_s);
        u.conductor = q.raw(u"PU_COB"_s);
        u.hasApplication = !q.isNull(u"A_COD"_s);
        u.free = q.text(u"A_GRAT"_s).trimmed() == u"S";
        uses.push_back(std::move(u));
    }
    return uses;
}

// Revenue rows are written before trip rows. If anything throws, tx is left uncommitted, so
// neither kind of row is committed for the vehicle.
void writeVehicleRows(db::Database& database, const QString& company, const VehicleRows& rows)
{
    db::Transaction tx(database);
    for (const RevenueRow& v : rows.revenue) {
        auto q = database.prepare(kRevenueInsert);
        q.bind(u":emp"_s, company)
            .bind(u":car"_s, v.car)
            .bind(u":dat"_s, v.groupDate)
            .bind(u":hor"_s, v.groupTime)
            .bind(u":apl"_s, v.application)
            .bind(u":qtd"_s, v.count)
            .bind(u":vlr"_s, v.value)
            .bind(u":log"_s, v.log);
        q.tryExec();
    }
    for (const TripRow& t : rows.trips) {
        auto q = database.prepare(kTripInsert);
        q.bind(u":emp"_s, company)
            .bind(u":car"_s, t.car)
            .bind(u":dat"_s, t.groupDate)
            .bind(u":hor"_s, t.groupTime)
            .bind(u":seq"_s, t.sequence)
            .bind(u":lin"_s, t.line)
            .bind(u":mot"_s, t.driver)
            .bind(u":cob"_s, t.conductor)
            .bind(u":dat1"_s, t.startDate)
            .bind(u":hor1"_s, t.startTime)
            .bind(u":dat2"_s, t.endDate)
            .bind(u":hor2"_s, t.endTime)
            .bind(u":chor"_s, t.duration)
            .bind(u":pass"_s, t.passengers)
            .bind(u":sent"_s, QString(t.direction))
            .bind(u":subl"_s, u"00000"_s)
            .bind(u":kmro"_s, db::Money())
            .bind(u":grat"_s, t.freePassengers)
            .bind(u":tar"_s, db::Money())
            .bind(u":log"_s, t.log);
        q.tryExec();
    }
    tx.commit();
}

// Table and column prefix are placed into the SQL text because identifiers cannot be bound. They
// come only from the two fixed pairs, and the array fixes the order of the two deletes inside one
// transaction.
void deleteGpsDay(db::Database& database, const QString& company, const QDate& date, bool revenueFirst)
{
    const std::pair<const char16_t*, const char16_t*> trips{u"PROVIAGE_GPS", u"PV_"};
    const std::pair<const char16_t*, const char16_t*> revenue{u"PRORECEI_GPS", u"PR_"};
    db::Transaction tx(database);
    for (const auto& [table, prefix] : revenueFirst ? std::array{revenue, trips} : std::array{trips, revenue})
        database.prepare(u"DELETE FROM %1 WHERE %2EMP = :emp AND %2DAT = :dat"_s.arg(QString::fromUtf16(table),
                                                                                   QString::fromUtf16(prefix)))
            .bind(u":emp"_s, company)
            .bind(u":dat"_s, date)
            .exec();
    tx.commit();
}

QStringList itineraryPane(const ItineraryList& list)
{
    QStringList lines{u"LINHA        S VEIC.   PONTO MINIMO"_s};
    for (size_t i = 0; i < list.size(); ++i) {
        const ItineraryEntry& e = list[i];
        // A dashed line goes before the first entry and before each change of line or direction,
        // which depends on the sort order of loadItineraries.
        if (i == 0 || list[i - 1].line != e.line || list[i - 1].direction != e.direction)
            lines << u"-----------------------------------"_s;
        QString flags;
        for (QChar f : e.modelFlags)
            flags += f;
        lines << QStringList{QString::number(e.line), e.shortName, QString(e.direction), flags, QString(e.kind),
                             QString::number(e.stop), e.minimumTime}
                     .join(u' ');
    }
    return lines;
}

// One line per kept passage, each starting with the literal "xxxx" and the GPS id, timestamps to
// the second.
QStringList passagePane(qint64 gpsId, const std::vector<Passage>& passages)
{
    QStringList lines;
    for (const Passage& p : passages)
        lines << QStringList{u"xxxx"_s, QString::number(gpsId), p.at.toString(u"dd/MM/yyyy HH:mm:ss"_s),
                             QString::number(p.stop)}
                     .join(u' ');
    return lines;
}

// The marker is padded to one character and the short name to six, and the duration is cut to five
// characters. The last three columns are passengers, free passengers and their difference, each
// right-aligned to three.
QString listingLine(const QString& marker, const QString& car, const QString& line, const QString& shortName,
                    const QString& driver, const QString& conductor, QChar direction, const QDateTime& start,
                    const QDateTime& end, const QString& duration, int passengers, int freePassengers)
{
    const QString when = u"dd/MM/yyyy HH:mm:ss"_s;
    return QStringList{marker.leftJustified(1),
                       car,
                       line,
                       shortName.leftJustified(6),
                       driver,
                       conductor,
                       QString(direction),
                       start.toString(when),
                       end.toString(when),
                       duration.left(5),
                       right3(passengers),
                       right3(freePassengers),
                       right3(passengers - freePassengers)}
        .join(u' ');
}

void M2mImport::closingListing(db::Database& system, M2mResult& result)
{
    // Maps each line to the first six characters of its short name; a later entry of the same line
    // replaces the earlier one.
    QHash<int, QString> names;
    for (const ItineraryEntry& e : result.itineraries)
        names.insert(e.line, e.shortName.left(6));
    QString sql = uR"(SELECT PV_CAR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, PV_SENT, PV_DAT1, PV_HOR1, PV_DAT2, PV_HOR2,
 PV_CHOR, PV_PASS, PV_GRAT FROM PROVIAGE_GPS WHERE PV_EMP = :emp AND PV_DAT = :dat)"_s;
    // The rows carry the ticketing number, so the filter is on C_BIL.
    if (m_options.vehicleFilter != 0)
        sql += u" AND PV_CAR = :car"_s;
    sql += u" ORDER BY PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ"_s;
    auto q = system.prepare(sql);
    q.bind(u":emp"_s, m_options.company).bind(u":dat"_s, m_options.window.date);
    if (m_options.vehicleFilter != 0)
        q.bind(u":car"_s, m_lastCar.isEmpty() ? u"0000000000"_s : m_lastCar);
    q.exec();
    while (q.next()) {
        const QString line = q.text(u"PV_LIN"_s);
        // Line text that reads as 0, including text that is not a number, marks an unlocated trip.
        // It is listed without a name under unlocatedTrips instead of consistencies.
        const bool unlocated = line.toLongLong() == 0;
        const QString name = unlocated ? QString() : names.value(line.toInt());
        auto moment = [&](const QString& d, const QString& h) {
            return QDateTime(q.date(d), QTime::fromString(q.text(h), u"HH:mm:ss"_s), Qt::UTC);
        };
        auto text = [&](const QString& marker) {
            // The car is shown without leading zeros, so "0000001234" becomes "1234". The driver
            // and conductor show the six characters starting at the fifth of their raw values.
            return listingLine(marker, QString::number(q.text(u"PV_CAR"_s).toLongLong()), line, name,
                               q.raw(u"PV_MOT"_s).mid(4, 6), q.raw(u"PV_COB"_s).mid(4, 6),
                               q.text(u"PV_SENT"_s).isEmpty() ? u' ' : q.text(u"PV_SENT"_s).at(0),
                               moment(u"PV_DAT1"_s, u"PV_HOR1"_s), moment(u"PV_DAT2"_s, u"PV_HOR2"_s),
                               q.text(u"PV_CHOR"_s), int(q.integer(u"PV_PASS"_s)), int(q.integer(u"PV_GRAT"_s)));
        };
        (unlocated ? result.unlocatedTrips : result.consistencies) << text(QString());
        // Every row also goes to consolidated, marked ">" when it is the first trip of its group
        // (PV_SEQ 1).
        result.consolidated << text(q.integer(u"PV_SEQ"_s) == 1 ? u">"_s : QString());
    }
}

} // namespace gps
