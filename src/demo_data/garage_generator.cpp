#include "demo_data/garage_generator.h"

#include "platform/db/database.h"
#include "platform/db/money.h"
#include "registers/applications.h"
#include "registers/bodies.h"
#include "registers/code_tables.h"
#include "registers/employees.h"
#include "registers/lines.h"
#include "registers/vehicles.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <random>

using namespace Qt::StringLiterals;

namespace demo {

qint64 GenerationSummary::records() const
{
    qint64 n = 0;
    for (qint64 v : recordsByType)
        n += v;
    return n;
}

namespace {

// ---------------------------------------------------------------------------
// Randomness. The engine's output is fixed by the standard, the library's
// distributions are not, so the draws below are our own: the same seed gives
// the same files with any compiler.

quint64 mix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

class Rng {
public:
    Rng(quint64 seed, std::initializer_list<quint64> stream)
    {
        quint64 s = mix(seed);
        for (quint64 v : stream)
            s = mix(s ^ v);
        m_engine.seed(s);
    }
    quint64 next() { return m_engine(); }
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }
    template <typename T>
    const T& pick(const QList<T>& list) { return list[below(int(list.size()))]; }

private:
    std::mt19937_64 m_engine;
};

// Streams of draws, one per purpose, so that a change in one part of a day
// does not move the draws of another.
enum Stream : quint64 { FleetStream = 1, RosterStream, PlanStream, MainStream, SecondStream, SharingStream };

// ---------------------------------------------------------------------------
// Registers the files refer to.

struct DemoLine {
    int code;
    const char16_t* description;
    char type;            // "M" municipal, "I" intermunicipal
    char group;
    int fareCents;
    const char* kmOut;
    const char* kmBack;
    int minutes;          // a trip off-peak
    int weekdayOut;       // expected passengers on a weekday, outbound
    int offer;
};

const DemoLine kLines[] = {
    {101, u"Terminal Central / Jardim América", 'M', 'A', 450, "14.20", "13.80", 50, 5200, 14},
    {102, u"Terminal Central / Vila Nova Esperança", 'M', 'A', 450, "16.50", "16.10", 55, 4800, 12},
    {215, u"Rodoviária / Campus Universitário", 'M', 'B', 425, "11.30", "11.90", 45, 6100, 16},
    {230, u"Centro / Distrito Industrial", 'M', 'B', 475, "18.70", "18.40", 60, 3900, 10},
    {310, u"Bairro Alto / Shopping Norte", 'M', 'C', 450, "12.60", "12.60", 48, 4300, 11},
    {422, u"Circular Centro", 'M', 'C', 380, "8.40", "8.40", 35, 7200, 9},
    {507, u"Terminal Sul / Parque das Águas", 'M', 'D', 510, "21.10", "20.80", 65, 3500, 8},
    {640, u"Centro / Aeroporto (Executivo)", 'I', 'E', 625, "24.50", "24.50", 70, 1600, 4},
};
constexpr int kLineCount = int(std::size(kLines));
constexpr int kCommonLines = kLineCount - 1;   // the executive line is only a second shift's

// Applications the validators record. 0100 is a cash passage, released by
// the operator with his own card; 0100 with sub-code 001 is the common card
// at the line's fare (read as 0499; the validator leaves the value to the
// fare list). 0400 is the transit voucher, debited at the fare; 0592 and 0594
// are voucher integrations at half and a quarter of the fare, which the
// issuer reimburses, hence vouchers too. From 0600 on, free passes, coded by
// category as the investigative analysis groups them: 06xx special and
// companions, 07xx road workers and staff, 08xx seniors, 09xx students.
struct DemoApplication {
    int code;
    const char16_t* description;
    bool gratuity;
    bool voucher;
};

const DemoApplication kApplications[] = {
    {100, u"Pagante em Espécie", false, false},
    {400, u"Vale-Transporte", false, true},
    {499, u"Cartão Comum", false, false},
    {592, u"VT Integração 50%", false, true},
    {594, u"VT Integração 25%", false, true},
    {600, u"Especial (PcD)", true, false},
    {610, u"Acompanhante", true, false},
    {613, u"Especial c/ Acomp.", true, false},
    {700, u"Rodoviário", true, false},
    {710, u"Funcional", true, false},
    {800, u"Idoso", true, false},
    {900, u"Estudante", true, false},
};

struct DemoCompany {
    int code;
    const char16_t* name;
    const char16_t* cardName;
};

const DemoCompany kCompanies[] = {
    {1, u"Viação Cidade Verde Ltda", u"CIDADE VERDE"},
    {2, u"Expresso Serra Azul S.A.", u"SERRA AZUL"},
};

// The sibling package keys its rows by its own company code.
QString integrationCode(int company)
{
    return u"1"_s + QString::number(company % 100).rightJustified(2, u'0');
}

// Validator messages a rejected card carries. The rejected-card listing
// shows only rejections whose code has a message.
struct DemoMessage {
    int code;
    const char16_t* description;
};

const DemoMessage kRejections[] = {
    {1, u"Cartão inválido"},
    {5, u"Saldo insuficiente"},
    {7, u"Cartão bloqueado"},
    {11, u"Uso repetido no tempo de bloqueio"},
    {14, u"Cartão vencido"},
    {21, u"Fora do horário permitido"},
    {12, u"Crédito esgotado"},
    {34, u"Saldo esgotado na integração"},
    {126, u"Crédito insuficiente"},
    {78, u"Máxima utilização no dia"},
    {80, u"Tempo bloqueado"},
};

const char16_t* const kFirstNames[] = {
    u"João", u"Maria", u"José", u"Ana", u"Antônio", u"Francisca", u"Carlos", u"Paulo", u"Pedro", u"Lucas",
    u"Luiz", u"Marcos", u"Gabriel", u"Rafael", u"Daniel", u"Marcelo", u"Bruno", u"Eduardo", u"Felipe",
    u"Raimundo", u"Rodrigo", u"Sandra", u"Juliana", u"Patrícia", u"Aline", u"Adriana", u"Márcia",
    u"Fernanda", u"Cláudia", u"Sebastião",
};
const char16_t* const kSurnames[] = {
    u"Silva", u"Santos", u"Oliveira", u"Souza", u"Rodrigues", u"Ferreira", u"Alves", u"Pereira", u"Lima",
    u"Gomes", u"Costa", u"Ribeiro", u"Martins", u"Carvalho", u"Almeida", u"Lopes", u"Soares", u"Fernandes",
    u"Vieira", u"Barbosa", u"Rocha", u"Dias", u"Nascimento", u"Andrade", u"Moreira", u"Nunes", u"Marques",
    u"Machado", u"Mendes", u"Freitas",
};
const char16_t* const kColours[] = {u"Branco", u"Azul e Branco", u"Verde", u"Amarelo", u"Prata"};

// ---------------------------------------------------------------------------
// Cards: issuer and design (the first two fields) by kind, a serial and a
// check digit.

enum class CardKind { Common, Voucher, Senior, Special, SpecialCompanion, RoadWorker, Staff, Student };
constexpr int kCardKinds = 8;

struct CardPrefix {
    const char* issuer;
    const char* design;
};
const CardPrefix kCardPrefixes[kCardKinds] = {
    {"11", "01"}, {"21", "02"}, {"35", "04"}, {"35", "05"}, {"35", "06"}, {"42", "09"}, {"51", "08"}, {"61", "03"},
};

// The card's four adjacent fields as a file holds them.
QByteArray cardFields(quint64 seed, CardKind kind, int index)
{
    const int k = int(kind);
    // Seven is prime to the range, so every index has its own serial.
    const quint64 offset = mix(seed ^ (0xCA7Dull + quint64(k))) % 90000000ull;
    const quint64 serial = 10000000ull + (offset + quint64(index) * 7ull) % 90000000ull;
    QByteArray digits = QByteArray(kCardPrefixes[k].issuer) + kCardPrefixes[k].design + QByteArray::number(serial);
    // Luhn check digit over the twelve digits.
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        int d = digits[digits.size() - 1 - i] - '0';
        if (i % 2 == 0) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    digits.append(char('0' + (10 - sum % 10) % 10));
    return digits;
}

QString cardText(const QByteArray& fields)
{
    const QString f = QString::fromLatin1(fields);
    return f.first(2) + u'.' + f.sliced(2, 2) + u'.' + f.sliced(4, 8) + u'-' + f.sliced(12, 1);
}

// ---------------------------------------------------------------------------
// The fleet: vehicles, their crews and lines, the same for every day.

enum class Role { Driver, Conductor, Inspector, Staff };   // staff: garage and office, riding free

struct Employee {
    QString code;        // registration and crew code, six digits
    QString name;
    QByteArray card;
    QString pis;
    Role role;
};

struct Vehicle {
    int index = 0;
    QString fleetNumber;
    int ticketing = 0;
    int secondTicketing = 0;   // 0: one turnstile
    int lines[2] = {0, 0};     // per shift, into kLines
    bool conductor = true;
    bool lateNight = false;    // service until past midnight
    // Firmware that keeps the operating date after midnight and counts the
    // seconds on past 86400 in its ticketing records.
    bool extendedClock = false;
    bool serialInName = false; // the collection station names files after the validator serial too
    std::array<int, 3> familyWeights = {60, 28, 12};
    int crew[2][2] = {{-1, -1}, {-1, -1}};   // [shift][driver, conductor]
    QList<int> staff;                        // who ride this bus to work
    int inspector = -1;                      // the dispatcher at its terminals
    // The dispatcher registers each of his buses at its own second of the
    // minute, so no two of his registrations fall on the same moment.
    int inspectorSecond = 0;
    int validatorSerial = 0;
    QString plate;
    QString chassis;
    QString colour;
    int model = 0;
};

struct Fleet {
    QList<Vehicle> vehicles;
    QList<Employee> employees;
    QList<int> spareDrivers, spareConductors, inspectors;
    QList<int> lines;   // into kLines, ascending
};

Fleet buildFleet(const GeneratorOptions& o)
{
    Fleet fleet;
    Rng rng(o.seed, {FleetStream});

    auto addEmployee = [&](Role role) {
        const int k = int(fleet.employees.size());
        Employee e;
        e.code = QString::number(100000 + k * 3 + rng.below(3));
        const int surnames = int(std::size(kSurnames));
        const int mother = rng.below(surnames);
        const int father = (mother + 1 + rng.below(surnames - 1)) % surnames;
        e.name = QString::fromUtf16(kFirstNames[rng.below(int(std::size(kFirstNames)))]) + u' '
            + QString::fromUtf16(kSurnames[mother]) + u' ' + QString::fromUtf16(kSurnames[father]);
        e.card = cardFields(o.seed, CardKind::Staff, k);
        e.pis = u"1"_s + QString::number(rng.next() % 10000000000ull).rightJustified(10, u'0');
        e.role = role;
        fleet.employees.append(e);
        return k;
    };

    for (int i = 0; i < o.vehicles; ++i) {
        Vehicle v;
        v.index = i;
        v.fleetNumber = QString::number(o.companyCode.toInt() * 10000 + 101 + i);
        v.ticketing = 1001 + i;
        // The first vehicles cover what every trial wants to see: service
        // past midnight on both clocks, a second turnstile, a driver alone.
        switch (i) {
        case 0:
            v.lateNight = true;
            break;
        case 1:
            v.lateNight = true;
            v.extendedClock = true;
            v.secondTicketing = 5001 + i;
            break;
        case 2:
            v.conductor = false;
            break;
        default:
            v.lateNight = rng.chance(0.35);
            v.extendedClock = rng.chance(0.3);
            v.conductor = rng.chance(0.75);
            if (rng.chance(0.2))
                v.secondTicketing = 5001 + i;
            break;
        }
        v.serialInName = i % 3 == 2;
        v.lines[0] = rng.below(kCommonLines);
        v.lines[1] = rng.chance(0.3) ? rng.below(kLineCount) : v.lines[0];
        static const std::array<int, 3> weightings[] = {{60, 28, 12}, {20, 65, 15}, {25, 25, 50}, {40, 40, 20}};
        v.familyWeights = weightings[rng.below(4)];
        for (int s = 0; s < 2; ++s) {
            v.crew[s][0] = addEmployee(Role::Driver);
            v.crew[s][1] = v.conductor ? addEmployee(Role::Conductor) : -1;
        }
        for (int k = 0; k < 2; ++k)
            v.staff.append(addEmployee(Role::Staff));
        v.validatorSerial = 3000000 + v.ticketing * 7 + rng.below(7);
        v.plate = QString(QChar(u'A' + rng.below(26))) + QChar(u'A' + rng.below(26)) + QChar(u'A' + rng.below(26))
            + u'-' + QString::number(rng.between(1000, 9999));
        static const QString vinChars = u"ABCDEFGHJKLMNPRSTUVWXYZ0123456789"_s;
        v.chassis = u"9BM"_s;
        while (v.chassis.size() < 17)
            v.chassis += vinChars[rng.below(int(vinChars.size()))];
        v.colour = QString::fromUtf16(kColours[rng.below(int(std::size(kColours)))]);
        v.model = rng.below(4);
        fleet.vehicles.append(v);
    }
    const int spares = std::max(1, o.vehicles / 4);
    for (int k = 0; k < spares; ++k)
        fleet.spareDrivers.append(addEmployee(Role::Driver));
    for (int k = 0; k < spares; ++k)
        fleet.spareConductors.append(addEmployee(Role::Conductor));
    // At most five buses per inspector.
    const int inspectors = std::max(2, o.vehicles / 5 + 1);
    for (int k = 0; k < inspectors; ++k)
        fleet.inspectors.append(addEmployee(Role::Inspector));
    for (Vehicle& v : fleet.vehicles) {
        v.inspector = fleet.inspectors[v.index % inspectors];
        v.inspectorSecond = v.index / inspectors * 7;
    }

    for (const Vehicle& v : std::as_const(fleet.vehicles)) {
        for (int l : v.lines) {
            if (!fleet.lines.contains(l))
                fleet.lines.append(l);
        }
    }
    std::sort(fleet.lines.begin(), fleet.lines.end());
    return fleet;
}

// ---------------------------------------------------------------------------
// One vehicle's operating day: crews, trips and the moments around them, in
// seconds of the operating day (past 86400 after midnight).

struct Trip {
    int start = 0;
    int end = 0;
    int line = 0;
    bool outbound = true;
    int shift = 0;
};

struct Shift {
    int driver = -1;
    int conductor = -1;   // -1: the driver works alone
    int line = 0;
    char group = '1';
    int clockIn = 0;
    int clockOut = 0;
};

struct DayPlan {
    int powerOn = 0;
    int powerOff = 0;
    int collection = 0;
    Shift shifts[2];
    QList<Trip> trips;
};

// Peaks are slower.
int tripSeconds(const DemoLine& line, int start)
{
    const int hour = (start / 3600) % 24;
    int percent = 100;
    if ((hour >= 6 && hour < 9) || (hour >= 17 && hour < 19))
        percent = 118;
    else if (hour >= 21 || hour < 5)
        percent = 85;
    return line.minutes * 60 * percent / 100;
}

DayPlan planDay(const Vehicle& v, QDate date, quint64 seed, const int crew[2][2])
{
    Rng rng(seed, {PlanStream, quint64(date.toJulianDay()), quint64(v.index)});
    DayPlan p;
    for (int s = 0; s < 2; ++s) {
        Shift& sh = p.shifts[s];
        sh.driver = crew[s][0];
        sh.conductor = crew[s][1];
        sh.line = v.lines[s];
        sh.group = char('1' + s);
    }

    p.powerOn = rng.between(4 * 3600 + 30 * 60, 5 * 3600 + 40 * 60);
    const int serviceEnd = v.lateNight ? rng.between(24 * 3600 + 20 * 60, 25 * 3600 + 30 * 60)
                                       : rng.between(22 * 3600 + 10 * 60, 23 * 3600 + 40 * 60);
    const int crewChange = rng.between(13 * 3600 + 15 * 60, 14 * 3600 + 45 * 60);

    int t = p.powerOn + rng.between(12, 25) * 60;
    int shift = 0;
    bool outbound = true;
    for (;;) {
        const DemoLine& line = kLines[p.shifts[shift].line];
        const int length = tripSeconds(line, t) + rng.between(-240, 300);
        if (!p.trips.isEmpty() && t + length > serviceEnd) {
            // A late vehicle runs its last trip past midnight whatever the draw.
            if (!v.lateNight || p.trips.last().end >= 86400 + 600)
                break;
        }
        p.trips.append(Trip{t, t + length, p.shifts[shift].line, outbound, shift});
        outbound = !outbound;
        if (t + length > serviceEnd)
            break;
        int layover = rng.between(5, 14) * 60;
        if (shift == 0 && t + length + layover >= crewChange) {
            shift = 1;
            layover = rng.between(15, 25) * 60;
        }
        t += length + layover;
    }

    const int lastOfFirst = [&] {
        int end = p.trips.first().end;
        for (const Trip& trip : std::as_const(p.trips)) {
            if (trip.shift == 0)
                end = trip.end;
        }
        return end;
    }();
    p.powerOff = p.trips.last().end + rng.between(60, 180);
    p.collection = p.powerOff + rng.between(10, 40) * 60;
    p.shifts[0].clockIn = p.powerOn + rng.between(60, 240);
    p.shifts[0].clockOut = lastOfFirst + rng.between(120, 300);
    p.shifts[1].clockIn = p.shifts[0].clockOut + rng.between(30, 240);
    p.shifts[1].clockOut = p.powerOff + rng.between(60, 300);
    return p;
}

// The day's plans of the whole fleet. Absent crew members are replaced by
// spares, each spare on one bus only: a card is in one place at a time.
QList<DayPlan> planFleetDay(const Fleet& fleet, QDate date, quint64 seed)
{
    Rng roster(seed, {RosterStream, quint64(date.toJulianDay())});
    QList<int> drivers = fleet.spareDrivers;
    QList<int> conductors = fleet.spareConductors;
    QList<DayPlan> plans;
    for (const Vehicle& v : fleet.vehicles) {
        int crew[2][2];
        for (int s = 0; s < 2; ++s) {
            crew[s][0] = v.crew[s][0];
            if (roster.chance(0.08) && !drivers.isEmpty())
                crew[s][0] = drivers.takeAt(roster.below(int(drivers.size())));
            crew[s][1] = v.crew[s][1];
            if (crew[s][1] >= 0 && roster.chance(0.08) && !conductors.isEmpty())
                crew[s][1] = conductors.takeAt(roster.below(int(conductors.size())));
        }
        plans.append(planDay(v, date, seed, crew));
    }
    return plans;
}

// Passengers by time of day, relative.
double demand(int seconds)
{
    const int m = (seconds / 60) % (24 * 60);
    if (m < 5 * 60)
        return 0.35;
    if (m < 6 * 60 + 30)
        return 0.8;
    if (m < 8 * 60 + 30)
        return 1.8;
    if (m < 11 * 60 + 30)
        return 0.9;
    if (m < 14 * 60)
        return 1.2;
    if (m < 16 * 60 + 30)
        return 0.9;
    if (m < 19 * 60)
        return 1.7;
    if (m < 21 * 60)
        return 0.9;
    return 0.45;
}

// ---------------------------------------------------------------------------
// Writing records. Every field goes at its 1-based byte position; positions
// no reader uses hold zeros, as the validators leave them.

const QDate kDayZero(2002, 12, 31);

QByteArray digits(qint64 value, int width)
{
    Q_ASSERT(value >= 0);
    const QByteArray text = QByteArray::number(value).rightJustified(width, '0');
    Q_ASSERT(text.size() == width);
    return text;
}

QByteArray dateField(QDate date)
{
    return digits(kDayZero.daysTo(date), 5);
}

class Record {
public:
    Record(const char* type, int length) : m_bytes(length, '0') { put(1, type); }
    Record& put(int pos, QByteArrayView text)
    {
        Q_ASSERT(pos >= 1 && pos - 1 + text.size() <= m_bytes.size());
        m_bytes.replace(pos - 1, text.size(), text);
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Where a transaction's status and crew fields lie, by its length, as the
// import reads them; the split flag at 130 has a place of its own only in
// the longest family, in the others it falls within a crew field.
struct Family {
    int status, firstCrew, driver, conductor;
    QList<int> lengths;
};
const Family kFamilies[3] = {
    {81, 82, 105, 128, {167, 174, 182}},
    {97, 98, 121, 144, {184, 190, 204, 206, 214, 216, 222, 228}},
    {109, 110, 133, 156, {200, 244, 246, 262}},
};
constexpr int kSplitFamily = 2;

struct Transaction {
    int t = 0;
    QByteArray card;
    QByteArray application;   // four digits
    QByteArray subCode = "000";
    int valueCents = 0;
    char status = '0';
    bool split = false;
    QByteArray firstCrew, driver, conductor;
    int family = 0;
    int length = 0;
};

struct Event {
    int t;
    QByteArray line;
    bool transaction;
};

// Who works the validator and the trip in progress, as the records repeat them.
struct OnDuty {
    QByteArray driver = "0000000000";
    QByteArray conductor = "0000000000";
    QByteArray operatorCard;   // released cash passages carry the operator's card
    int line = 0;
    bool outbound = true;
    char group = '0';
};

enum class State { Closed = 1, Released, Idle, Plate, Commercial };

class FileBuilder {
public:
    FileBuilder(const GeneratorOptions& o, const Fleet& fleet, const Vehicle& v, const DayPlan& plan, QDate date,
                bool second)
        : m_o(o),
          m_fleet(fleet),
          m_v(v),
          m_plan(plan),
          m_date(date),
          m_second(second),
          m_rng(o.seed, {second ? SecondStream : MainStream, quint64(date.toJulianDay()), quint64(v.index)}),
          m_sharing(o.seed, {SharingStream, quint64(date.toJulianDay()), quint64(v.index)}),
          m_vehicle(digits(second ? v.secondTicketing : v.ticketing, 10))
    {
    }

    QByteArray build(QMap<QString, qint64>& counts, int& transactions);

private:
    QByteArray crewCode(int employee) const
    {
        return employee < 0 ? QByteArray("0000000000") : digits(m_fleet.employees[employee].code.toInt(), 10);
    }

    OnDuty duty(const Shift& s, const Trip* trip) const
    {
        OnDuty d;
        d.driver = crewCode(s.driver);
        // Alone at the wheel, the driver is the conductor too.
        const int seller = s.conductor >= 0 ? s.conductor : s.driver;
        d.conductor = crewCode(seller);
        d.operatorCard = m_fleet.employees[seller].card;
        d.line = trip ? trip->line : s.line;
        d.outbound = trip ? trip->outbound : true;
        d.group = s.group;
        return d;
    }

    // Ticketing records: the calendar, or the operating date running past
    // 86400 on firmware that does so.
    std::pair<QDate, int> ticketingClock(int t) const
    {
        if (m_v.extendedClock)
            return {m_date, t};
        return calendarClock(t);
    }
    std::pair<QDate, int> calendarClock(int t) const { return {m_date.addDays(t / 86400), t % 86400}; }

    void add(int t, const QByteArray& line, bool transaction = false) { m_events.append(Event{t, line, transaction}); }

    void state(int t, State code, const OnDuty& d)
    {
        const auto [date, time] = ticketingClock(t);
        Record r("001", 100);
        r.put(10, m_vehicle)
            .put(20, digits(int(code), 3))
            .put(23, dateField(date))
            .put(28, digits(time, 5))
            .put(46, d.driver)
            .put(69, d.conductor)
            .put(79, digits(kLines[d.line].code, 5))
            .put(92, d.outbound ? "000" : "001")
            .put(95, QByteArray(1, d.group));
        add(t, r.bytes());
    }

    void clockEvent(int t, int employee, const char* event)
    {
        const auto [date, time] = calendarClock(t);
        Record r("010", 60);
        r.put(10, m_vehicle).put(23, crewCode(employee)).put(43, dateField(date)).put(48, digits(time, 5)).put(53, event);
        add(t, r.bytes());
    }

    // On the dispatcher's second for this bus (another for the second turnstile).
    int inspectorMoment(int t) const
    {
        const int second = (m_v.inspectorSecond + (m_second ? 30 : 0)) % 60;
        return t + ((second - t % 60) % 60 + 60) % 60;
    }

    void checkpoint(int t, const OnDuty& d)
    {
        t = inspectorMoment(t);
        const Employee& person = m_fleet.employees[m_v.inspector];
        const auto [date, time] = calendarClock(t);
        Record r("011", 130);
        r.put(10, m_vehicle)
            .put(20, digits(person.code.toInt(), 10))
            .put(30, dateField(date))
            .put(35, digits(time, 5))
            .put(41, person.card)
            .put(75, digits(kLines[d.line].code * 10 + (d.outbound ? 1 : 2), 10))   // the terminal
            .put(97, d.driver)
            .put(120, d.conductor);
        add(t, r.bytes());
    }

    void inspectorRecord(const char* type, int t, char operation)
    {
        t = inspectorMoment(t);
        const int inspector = m_v.inspector;
        const auto [date, time] = calendarClock(t);
        Record r(type, 60);
        r.put(7, "003")   // inspector's function
            .put(23, digits(m_fleet.employees[inspector].code.toInt(), 10))
            .put(33, m_vehicle)
            .put(43, dateField(date))
            .put(48, digits(time, 5))
            .put(55, QByteArray(1, operation));
        add(t, r.bytes());
    }

    void transaction(Transaction x)
    {
        if (x.split) {
            x.family = kSplitFamily;
        } else {
            const auto& w = m_v.familyWeights;
            const int r = m_rng.below(w[0] + w[1] + w[2]);
            x.family = r < w[0] ? 0 : r < w[0] + w[1] ? 1 : 2;
        }
        const Family& f = kFamilies[x.family];
        x.length = m_rng.pick(f.lengths);
        const auto [date, time] = ticketingClock(x.t);
        Record r("002", x.length);
        r.put(7, dateField(date))
            .put(12, digits(time, 5))
            .put(18, x.card)
            .put(51, x.application)
            .put(55, x.subCode)
            .put(75, digits(x.valueCents, 6))
            .put(130, x.split ? "1" : "0");
        // The voucher integration kind, where the layout leaves it room.
        if (x.family != 2 && x.application == "0592")
            r.put(142, "14");
        if (x.family != 2 && x.application == "0594")
            r.put(142, "16");
        r.put(f.status, QByteArray(1, x.status)).put(f.firstCrew, x.firstCrew).put(f.driver, x.driver).put(f.conductor, x.conductor);
        if (m_o.shortVoucherLines && x.application == "0400" && !x.split && x.t % 7 == 0) {
            // The short record: cut at 129, its flag at 69.
            QByteArray shortLine = r.bytes().left(129);
            shortLine[68] = x.status;
            add(x.t, shortLine, true);
            m_lastTransaction = x.t;
            return;
        }
        add(x.t, r.bytes(), true);
        m_lastTransaction = x.t;
    }

    // Time-outs are stored by vehicle and second, the second turnstile's
    // under the main vehicle: the main one takes odd seconds, the second
    // even ones, and no second twice.
    bool timeOutFree(int t) const { return t % 2 == (m_second ? 0 : 1) && !m_timeOuts.contains(t); }

    // Only cash passages time out this way, and only the main turnstile
    // takes cash.
    void timeOut(int t, const QByteArray& card)
    {
        Q_ASSERT(!m_second);
        // The time's last digit and the card's first share position 18.
        while (t % 10 != card[0] - '0')
            ++t;
        while (!timeOutFree(t))
            t += 10;
        m_timeOuts.insert(t);
        const auto [date, time] = ticketingClock(t);
        Record r("004", 40);
        r.put(9, dateField(date)).put(14, digits(time, 5)).put(18, card);
        add(t, r.bytes());
    }

    void rejected(int t, const QByteArray& card, const QByteArray& application, const QByteArray& subCode)
    {
        rejected(t, card, application, subCode, kRejections[m_rng.below(int(std::size(kRejections)))].code);
    }

    void rejected(int t, const QByteArray& card, const QByteArray& application, const QByteArray& subCode, int code)
    {
        const auto [date, time] = ticketingClock(t);
        Record r("005", 80);
        r.put(7, dateField(date))
            .put(12, digits(time, 5))
            .put(18, card)
            .put(51, application)
            .put(55, subCode)
            .put(58, digits(code, 5));
        add(t, r.bytes());
    }

    QByteArray passengerCard(CardKind kind);
    QByteArray lentCard(CardKind kind, const QByteArray& own);
    int board(int t, const OnDuty& d);
    int cashPassage(int t, const OnDuty& d);
    void tripPassages(const OnDuty& d, int from, int to, int quota);
    int nextSlot(int t) const { return std::max(t, m_lastTransaction + 2); }

    const GeneratorOptions& m_o;
    const Fleet& m_fleet;
    const Vehicle& m_v;
    const DayPlan& m_plan;
    QDate m_date;
    bool m_second;
    Rng m_rng;
    Rng m_sharing;   // its own draws: lent cards leave the rest of the day as it was
    QByteArray m_vehicle;
    QList<Event> m_events;
    QSet<int> m_timeOuts;
    int m_lastTransaction = -100;
    int m_emitted = 0;   // "002" records so far
};

QByteArray FileBuilder::passengerCard(CardKind kind)
{
    if (kind == CardKind::Staff)
        return m_fleet.employees[m_rng.pick(m_v.staff)].card;
    // Most riders are regulars of this bus, who pass more than once a day;
    // the second turnstile has regulars of its own.
    static const int regulars[kCardKinds] = {120, 260, 60, 25, 8, 20, 0, 90};
    const int pool = regulars[int(kind)];
    const int owner = m_second ? GarageGenerator::maxVehicles + m_v.index : m_v.index;
    const int index = m_rng.chance(0.7) ? owner * pool + m_rng.below(pool) : 10000000 + m_rng.below(2000000);
    return cardFields(m_o.seed, kind, index);
}

// A few cards of each bus pass from hand to hand: a free pass or a
// student card ridden by many people, used again and again within minutes.
QByteArray FileBuilder::lentCard(CardKind kind, const QByteArray& own)
{
    if (m_second || (kind != CardKind::Common && kind != CardKind::Student && kind != CardKind::Senior)
        || !m_sharing.chance(0.1))
        return own;
    // One card of each kind per bus, far above the regulars' and the
    // occasional riders' numbers.
    return cardFields(m_o.seed, kind, 20000000 + m_v.index);
}

int FileBuilder::cashPassage(int t, const OnDuty& d)
{
    Transaction x;
    x.t = nextSlot(t);
    x.card = d.operatorCard;
    x.application = "0100";
    x.subCode = m_rng.chance(0.1) ? "002" : "000";
    x.valueCents = kLines[d.line].fareCents;
    x.status = m_rng.chance(0.01) ? '1' : '0';
    x.firstCrew = d.conductor;
    x.driver = d.driver;
    x.conductor = d.conductor;
    transaction(x);
    ++m_emitted;
    if (m_rng.chance(0.02))
        timeOut(x.t + m_rng.between(12, 25), d.operatorCard);
    return x.t;
}

// One person boarding at `t` or as soon after as the turnstile allows;
// returns when the last record was written.
int FileBuilder::board(int t, const OnDuty& d)
{
    const double r = m_rng.unit();
    CardKind kind;
    QByteArray application;
    if (m_second) {
        // The second turnstile serves mostly those who ride free.
        if (r < 0.40) {
            kind = CardKind::Senior;
            application = "0800";
        } else if (r < 0.60) {
            kind = CardKind::Special;
            application = "0600";
        } else if (r < 0.68) {
            kind = CardKind::SpecialCompanion;
            application = "0613";
        } else if (r < 0.85) {
            kind = CardKind::Voucher;
            application = "0400";
        } else {
            kind = CardKind::Common;
            application = "0100";
        }
    } else if (r < 0.24) {
        return cashPassage(t, d);
    } else if (r < 0.58 || r >= 0.94) {
        kind = CardKind::Voucher;
        const double u = m_rng.unit();
        application = u < 0.80 ? "0400" : u < 0.93 ? "0592" : "0594";
    } else if (r < 0.67) {
        kind = CardKind::Common;
        application = "0100";
    } else if (r < 0.72) {
        kind = CardKind::Student;
        application = "0900";
    } else if (r < 0.81) {
        kind = CardKind::Senior;
        application = "0800";
    } else if (r < 0.86) {
        kind = CardKind::Special;
        application = "0600";
    } else if (r < 0.885) {
        kind = CardKind::SpecialCompanion;
        application = "0613";
    } else if (r < 0.93) {
        kind = CardKind::RoadWorker;
        application = "0700";
    } else {
        kind = CardKind::Staff;
        application = "0710";
    }

    Transaction x;
    const QByteArray own = passengerCard(kind);
    x.card = lentCard(kind, own);
    x.application = application;
    if (x.card != own && m_sharing.chance(0.25)) {
        // A card passed around runs out of credit, of its day's maximum or
        // into its blocked time before it passes.
        static const int refusals[] = {12, 34, 126, 78, 80};
        rejected(nextSlot(t), x.card, x.application, "000", refusals[m_sharing.below(int(std::size(refusals)))]);
        t += m_sharing.between(3, 8);
    }
    x.subCode = kind == CardKind::Common ? "001" : "000";
    x.firstCrew = d.conductor;
    x.driver = d.driver;
    x.conductor = d.conductor;
    const int fare = kLines[d.line].fareCents;
    // The voucher is debited at the fare; the others leave the value to the
    // import (line fare, half, quarter) or carry none.
    x.valueCents = application == "0400" ? fare : 0;

    if (m_rng.chance(0.012)) {
        rejected(nextSlot(t), x.card, x.application, x.subCode);
        return m_rng.chance(0.65) && !m_second ? cashPassage(t + m_rng.between(3, 8), d) : t;
    }
    if (m_rng.chance(0.005)) {
        x.t = nextSlot(t);
        x.status = '2';
        transaction(x);
        ++m_emitted;
        return m_second ? x.t : cashPassage(x.t + m_rng.between(3, 6), d);
    }
    if (application == "0400" && !m_second && m_rng.chance(0.07)) {
        // Two credits pay one passage: the second record follows within a second.
        x.t = nextSlot(t);
        x.split = true;
        x.valueCents = 5 * m_rng.between(2, fare / 5 - 2);
        transaction(x);
        int gap = m_rng.below(2);
        if (!m_v.extendedClock && (x.t + gap) / 86400 != x.t / 86400)
            gap = 0;   // on the calendar clock the pair stays on one side of midnight
        x.t += gap;
        x.valueCents = fare - x.valueCents;
        transaction(x);
        m_emitted += 2;
        return x.t;
    }
    x.t = nextSlot(t);
    if (m_rng.chance(0.012) && timeOutFree(x.t)) {
        x.status = '1';
        m_timeOuts.insert(x.t);
    }
    transaction(x);
    ++m_emitted;
    if (kind == CardKind::SpecialCompanion) {
        x.t = nextSlot(x.t + m_rng.between(2, 4));
        x.application = "0610";
        x.status = '0';
        transaction(x);
        ++m_emitted;
    }
    return x.t;
}

// Boardings in bursts at the stops between `from` and `to`.
void FileBuilder::tripPassages(const OnDuty& d, int from, int to, int quota)
{
    if (quota <= 0 || to - from < 60)
        return;
    QList<int> stops;
    QList<double> weights;
    double total = 0;
    for (int s = from; s < to - 20; s += m_rng.between(60, 180)) {
        stops.append(s);
        // The first stop is the terminal, where the bus fills.
        const double w = (stops.size() == 1 ? 3.0 : 0.2) + m_rng.unit();
        weights.append(w);
        total += w;
    }
    QList<int> perStop(stops.size(), 0);
    for (int k = 0; k < quota; ++k) {
        double u = m_rng.unit() * total;
        qsizetype j = 0;
        while (j + 1 < weights.size() && u >= weights[j])
            u -= weights[j++];
        ++perStop[j];
    }
    const int start = m_emitted;
    int cursor = from;
    for (qsizetype j = 0; j < stops.size(); ++j) {
        cursor = std::max(cursor, stops[j]);
        for (int k = 0; k < perStop[j] && m_emitted - start < quota; ++k) {
            if (nextSlot(cursor) > to)
                return;   // a full bus leaves the rest at the stop
            cursor = board(cursor, d) + m_rng.between(2, 6);
        }
    }
}

QByteArray FileBuilder::build(QMap<QString, qint64>& counts, int& transactions)
{
    const DayPlan& p = m_plan;
    const QList<Trip>& trips = p.trips;
    // Seconds of the operating day are the same on both turnstiles, give or
    // take the validators' clocks.
    const int skew = m_second ? m_rng.between(0, 2) : 0;

    // Transactions per trip, by its length and the hour's demand.
    const int target = m_second ? m_rng.between(120, 210) : m_rng.between(1380, 1620);
    QList<double> weight;
    double sum = 0;
    for (const Trip& trip : trips) {
        weight.append(double(trip.end - trip.start) * demand((trip.start + trip.end) / 2));
        sum += weight.last();
    }

    OnDuty nobody;
    nobody.line = p.shifts[0].line;
    state(p.powerOn, State::Closed, nobody);
    for (int s = 0; s < 2; ++s) {
        const Shift& sh = p.shifts[s];
        const OnDuty d = duty(sh, nullptr);
        if (!m_second) {
            clockEvent(sh.clockIn, sh.driver, m_rng.chance(0.8) ? "001" : "003");
            if (sh.conductor >= 0)
                clockEvent(sh.clockIn + m_rng.between(20, 90), sh.conductor, "002");
            static const char* const outs[] = {"004", "004", "004", "005", "006"};
            clockEvent(sh.clockOut, sh.driver, outs[m_rng.below(5)]);
            if (sh.conductor >= 0)
                clockEvent(sh.clockOut + m_rng.between(10, 60), sh.conductor, outs[m_rng.below(5)]);
        }
        const int released = sh.clockIn + m_rng.between(120, 200) + skew;
        state(released, State::Released, d);
        state(released + m_rng.between(30, 60), State::Idle, d);
    }

    for (qsizetype i = 0; i < trips.size(); ++i) {
        const Trip& trip = trips[i];
        const Shift& sh = p.shifts[trip.shift];
        const OnDuty d = duty(sh, &trip);
        const int start = trip.start + skew;
        const int end = trip.end + skew;
        const int quota = int(target * weight[i] / sum + 0.5);

        // Some board at the terminal before departure: they count for this trip.
        int early = 0;
        if (i > 0 && trips[i - 1].shift == trip.shift && start - trips[i - 1].end >= 240) {
            early = quota * m_rng.between(5, 15) / 100;
            tripPassages(d, trips[i - 1].end + skew + 90, start - 40, early);
        }
        state(start, State::Commercial, d);
        if (!m_second && m_rng.chance(0.3))
            checkpoint(start - m_rng.between(20, 90), d);
        tripPassages(d, start + 45, end - 30, quota - early);
        state(end, State::Plate, d);
        // The night's last arrivals are always registered: the dispatcher closes the day.
        if (end >= 86400 || m_rng.chance(0.15))
            checkpoint(end + m_rng.between(10, 60), d);

        if (i + 1 == trips.size())
            state(p.powerOff + skew, State::Closed, d);
        else if (trips[i + 1].shift != trip.shift)
            state(end + m_rng.between(60, 100), State::Closed, d);
        else
            state(end + m_rng.between(20, 60), State::Idle, d);
    }

    if (!m_second) {
        // Inspectors ride along part of a trip, and now and then release the
        // turnstile without counting.
        // Two rides are half a day apart.
        const int pickups = m_rng.between(1, 2);
        const int first = m_rng.below(int(trips.size()) / 2);
        for (int k = 0; k < pickups; ++k) {
            const Trip& trip = trips[first + k * (int(trips.size()) / 2)];
            const int on = trip.start + m_rng.between(120, 600);
            inspectorRecord("030", on, '1');
            inspectorRecord("030", on + m_rng.between(15, 45) * 60, '2');
        }
        const int freePasses = m_rng.between(1, 3);
        for (int k = 0; k < freePasses; ++k) {
            const Trip& trip = m_rng.pick(trips);
            inspectorRecord("032", m_rng.between(trip.start + 60, trip.end - 120), '0');
        }
    }

    std::stable_sort(m_events.begin(), m_events.end(), [](const Event& a, const Event& b) { return a.t < b.t; });

    QByteArray out;
    Record header("100", 40);
    const auto [collectedOn, collectedAt] = calendarClock(p.collection);
    header.put(7, m_o.companyCode.toLatin1())
        .put(10, m_vehicle)
        .put(20, dateField(collectedOn))
        .put(25, digits(collectedAt, 5));
    out += header.bytes() + "\r\n";
    counts[u"100"_s] += 1;

    // The validator numbers its transactions in the order it writes them.
    int sequence = int((quint64(m_v.index) * 7919 + quint64(m_date.toJulianDay()) * 1601) % 90000) + 1;
    transactions = 0;
    for (Event& e : m_events) {
        if (e.transaction) {
            e.line.replace(57, 5, digits(sequence, 5));
            sequence = sequence % 99999 + 1;
            ++transactions;
        }
        out += e.line + "\r\n";
        counts[QString::fromLatin1(e.line.first(3))] += 1;
    }
    return out;
}

// "TG" + company, then the vehicle after the sixth character, or after the
// validator serial at the thirteenth; the company code again right before
// the fifth "_" and the collection date after it (the movement deletion finds
// a collection's registry rows by company, one character and date). Some
// collection stations prefix "TGS" or "TGM", read as "TG"; a second
// turnstile's file always carries "TGS", so it sorts after its main file and
// finds the main trips already written.
QString fileName(const GeneratorOptions& o, const Vehicle& v, const DayPlan& p, QDate date, bool second)
{
    static const char16_t* const prefixes[] = {u"TGS", u"TGM", u"TG", u"TG"};
    const QString prefix = second ? u"TGS"_s : QString::fromUtf16(prefixes[(v.index + date.toJulianDay()) % 4]);
    const QString vehicle = QString::number(second ? v.secondTicketing : v.ticketing).rightJustified(5, u'0');
    const QDate collectedOn = date.addDays(p.collection / 86400);
    const int at = p.collection % 86400;
    const QString time = QString::number(at / 3600).rightJustified(2, u'0')
        + QString::number(at / 60 % 60).rightJustified(2, u'0') + QString::number(at % 60).rightJustified(2, u'0');
    QString head = prefix + o.companyCode;
    if (v.serialInName)
        head += QString::number(v.validatorSerial + (second ? 1 : 0)).rightJustified(7, u'0');
    return head + u'_' + vehicle + u"_01_"_s + QString::number(1 + v.index % 2).rightJustified(4, u'0') + u'_'
        + o.companyCode + u'_' + collectedOn.toString(u"yyyyMMdd"_s) + u'_' + time + u".TXT"_s;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// ---------------------------------------------------------------------------
// Registers, written as their screens write them.

const QString kBody = u"001"_s;

class RegisterCounter {
public:
    // Inserts the row through `insert` unless `exists` finds its key.
    void add(const QString& table, bool exists, const std::function<void()>& insert)
    {
        RegisterCount& c = count(table);
        if (exists) {
            ++c.existing;
            return;
        }
        insert();
        ++c.inserted;
    }

    RegisterSummary summary;

private:
    RegisterCount& count(const QString& table)
    {
        for (auto& [name, c] : summary.tables) {
            if (name == table)
                return c;
        }
        summary.tables.append({table, RegisterCount{}});
        return summary.tables.last().second;
    }
};

// The day totals spread over the hours as the passengers come.
registers::BandGrids bandsOf(const registers::DayTotals& totals)
{
    registers::BandGrids grids;
    double weights[registers::kBandRows];
    double sum = 0;
    for (int r = 0; r < registers::kBandRows; ++r) {
        // The buses run from five to past midnight.
        weights[r] = r >= 5 || r == 0 ? demand(r * 3600 + 1800) : 0;
        sum += weights[r];
    }
    for (int c = 0; c < registers::kBandColumns; ++c) {
        qint64 given = 0;
        for (int r = 0; r < registers::kBandRows; ++r) {
            if (weights[r] == 0)
                continue;
            const qint64 q = qint64(double(totals[c]) * weights[r] / sum);
            grids.quantities[r][c] = q;
            given += q;
        }
        // The morning peak takes what rounding left over.
        *grids.quantities[7][c] += totals[c] - given;
    }
    grids.derive(registers::TargetMode::Quantities, totals);
    return grids;
}

} // namespace

QString GarageGenerator::validate(const GeneratorOptions& o)
{
    if (o.folder.isEmpty())
        return u"Informe a pasta de destino."_s;
    if (!o.from.isValid() || !o.to.isValid())
        return u"Informe as datas inicial e final (DD/MM/AAAA)."_s;
    if (o.from > o.to)
        return u"A data inicial é posterior à data final."_s;
    // Dates are days after 31/12/2002 in five digits; the day after the last
    // one still takes the records after midnight.
    if (o.from <= kDayZero || kDayZero.daysTo(o.to) + 1 > 99999)
        return u"Período fora do alcance dos validadores."_s;
    if (o.from.daysTo(o.to) + 1 > maxDays)
        return u"O período pode ter no máximo %1 dias."_s.arg(maxDays);
    if (o.vehicles < 1 || o.vehicles > maxVehicles)
        return u"A quantidade de veículos deve estar entre 1 e %1."_s.arg(maxVehicles);
    if (o.companyCode.size() != 3 || o.companyCode.toInt() < 1
        || !std::all_of(o.companyCode.begin(), o.companyCode.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return u"Código de empresa inválido: %1"_s.arg(o.companyCode);
    return {};
}

GenerationSummary GarageGenerator::generate(const GeneratorOptions& o) const
{
    GenerationSummary summary;
    summary.error = validate(o);
    if (!summary.ok())
        return summary;

    const Fleet fleet = buildFleet(o);
    const QDir root(o.folder);
    for (QDate date = o.from; date <= o.to; date = date.addDays(1)) {
        const QString folder = root.filePath(date.toString(u"yyyyMMdd"_s));
        if (!QDir().mkpath(folder)) {
            summary.error = u"Não foi possível criar a pasta %1"_s.arg(folder);
            return summary;
        }
        ++summary.folders;
        const QList<DayPlan> plans = planFleetDay(fleet, date, o.seed);
        for (const Vehicle& v : fleet.vehicles) {
            const DayPlan& plan = plans[v.index];
            for (const bool second : {false, true}) {
                if (second && v.secondTicketing == 0)
                    continue;
                GeneratedFile file;
                file.path = QDir(folder).filePath(fileName(o, v, plan, date, second));
                file.operatingDate = date;
                file.vehicle = QString::fromLatin1(digits(second ? v.secondTicketing : v.ticketing, 10));
                file.secondTurnstile = second;
                file.mainVehicle = QString::fromLatin1(digits(v.ticketing, 10));
                const QByteArray bytes =
                    FileBuilder(o, fleet, v, plan, date, second).build(summary.recordsByType, file.transactions);
                if (!writeFile(file.path, bytes)) {
                    summary.error = u"Não foi possível gravar o arquivo %1"_s.arg(file.path);
                    return summary;
                }
                summary.files.append(file);
            }
        }
    }
    return summary;
}

RegisterSummary GarageGenerator::writeRegisters(db::Database& database, const GeneratorOptions& o) const
{
    const QString problem = validate(o);
    if (!problem.isEmpty())
        throw db::Error(problem);
    const Fleet fleet = buildFleet(o);
    const QString integration = integrationCode(o.companyCode.toInt());
    RegisterCounter w;
    db::Transaction transaction(database);

    QList<int> companies = {1, 2};
    if (!companies.contains(o.companyCode.toInt()))
        companies.append(o.companyCode.toInt());
    for (int code : companies) {
        registers::TransportCompany c;
        c.code = code;
        c.permission = 100 + code;
        c.name = u"Transportes Urbanos %1"_s.arg(code, 3, 10, QChar(u'0'));
        c.cardName = u"TRANSP URBANOS"_s;
        c.integration = integrationCode(code);
        for (const DemoCompany& known : kCompanies) {
            if (known.code == code) {
                c.name = QString::fromUtf16(known.name);
                c.cardName = QString::fromUtf16(known.cardName);
            }
        }
        w.add(u"EMPRESAS_TRANSPORTE"_s, registers::codeExists(database, registers::CodeTable::TransportCompanies, code),
              [&] { registers::insertCompany(database, c); });
    }

    registers::Applications applications(database);
    for (const DemoApplication& a : kApplications) {
        registers::Application row;
        row.code = a.code;
        row.description = QString::fromUtf16(a.description);
        row.gratuity = a.gratuity;
        row.voucher = a.voucher;
        w.add(u"APLICACOES"_s, applications.find(a.code).has_value(), [&] { applications.insert(row); });
    }

    for (const DemoMessage& m : kRejections) {
        w.add(u"MENSAGENS_VALIDADOR"_s, registers::codeExists(database, registers::CodeTable::ValidatorMessages, m.code),
              [&] {
                  registers::insertCode(database, registers::CodeTable::ValidatorMessages, m.code,
                                        QString::fromUtf16(m.description));
              });
    }

    registers::Lines lines(database);
    for (int index : fleet.lines) {
        const DemoLine& l = kLines[index];
        const bool executive = l.type == 'I';
        registers::Line row;
        row.code = l.code;
        row.description = QString::fromUtf16(l.description);
        row.officialNumber = QString::number(l.code);
        row.intermunicipal = executive;
        row.dayTotals = {l.weekdayOut,
                         l.weekdayOut * 95 / 100,
                         l.weekdayOut * 60 / 100,
                         l.weekdayOut * 57 / 100,
                         l.weekdayOut * 35 / 100,
                         l.weekdayOut * 33 / 100};
        row.group = QString(QLatin1Char(l.group));
        row.kmOutbound = *db::Money::parse(QString::fromLatin1(l.kmOut));
        row.kmReturn = *db::Money::parse(QString::fromLatin1(l.kmBack));
        row.offer = l.offer;
        row.planningCode = u"L%1"_s.arg(l.code, 4, 10, QChar(u'0'));
        row.models = {!executive, true, !executive, false, executive};
        row.tripTime = QString::number(l.minutes / 60).rightJustified(2, u'0') + u':'
            + QString::number(l.minutes % 60).rightJustified(2, u'0');
        row.fare = db::Money::fromCents(l.fareCents);
        row.company = o.companyCode;
        w.add(u"LINHAS"_s, lines.find(l.code).has_value(), [&] { lines.insert(row, bandsOf(row.dayTotals)); });
    }

    // Every bus has the one body; the vehicle register lists only vehicles
    // whose body it finds.
    registers::Bodies bodies(database);
    const registers::Body body{kBody, u"Carroceria Urbana"_s, u"Padrão 2 portas"_s, 36, db::Money::fromInteger(21)};
    w.add(u"MANCARCE"_s, bodies.find(kBody).has_value(), [&] { bodies.insert(body); });

    registers::Vehicles vehicles(database, integration);
    for (const Vehicle& v : fleet.vehicles) {
        const bool executive = kLines[v.lines[1]].type == 'I';
        registers::Vehicle row;
        row.code = v.fleetNumber;
        row.plate = v.plate;
        row.condition = u'A';
        row.chassis = v.chassis;
        row.body = kBody;
        row.ticketing = v.ticketing;
        row.secondTurnstile = v.secondTicketing;
        row.type = executive ? 0 : 1;
        row.model = executive ? 4 : v.model;
        row.colour = v.colour;
        w.add(u"MANCARRO"_s, vehicles.find(v.fleetNumber).has_value(), [&] { vehicles.insert(row); });
    }

    // The crew code is the registration, as the employee register writes it.
    registers::Employees employees(database, integration);
    for (const Employee& e : fleet.employees) {
        registers::Employee row;
        row.code = e.code;
        row.name = e.name;
        row.card = cardText(e.card);
        row.pis = e.pis;
        w.add(u"FOLFUNCI"_s, employees.find(e.code).has_value(), [&] { employees.insert(row); });
    }

    transaction.commit();
    return w.summary;
}

QList<DemoLineInfo> demoLines()
{
    QList<DemoLineInfo> lines;
    for (const DemoLine& l : kLines)
        lines.append({l.code, l.minutes, l.weekdayOut});
    return lines;
}

QList<PlannedLine> plannedLines(const GeneratorOptions& options)
{
    QList<PlannedLine> out;
    for (int index : buildFleet(options).lines)
        out.append({kLines[index].code, QString::fromUtf16(kLines[index].description), kLines[index].minutes});
    return out;
}

QList<PlannedVehicleDay> plannedDay(const GeneratorOptions& options, const QDate& date)
{
    const Fleet fleet = buildFleet(options);
    const QList<DayPlan> plans = planFleetDay(fleet, date, options.seed);
    QList<PlannedVehicleDay> out;
    for (qsizetype i = 0; i < plans.size(); ++i) {
        const Vehicle& v = fleet.vehicles[i];
        PlannedVehicleDay d{date, v.index, v.fleetNumber, v.ticketing, plans[i].powerOn, plans[i].powerOff, {}};
        for (const Trip& t : plans[i].trips)
            d.trips.append({t.start, t.end, kLines[t.line].code, t.outbound});
        out.append(d);
    }
    return out;
}

} // namespace demo
