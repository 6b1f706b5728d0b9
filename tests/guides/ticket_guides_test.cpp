// The ticketing guides console's logic against real databases: the list,
// a guide's details, the edit panel's cell rules and checks, and the three
// changes (confirm, divide, delete), each on a connection of its own.
#include "guides/cash_guides.h"
#include "guides/messages.h"
#include "guides/ticket_guides.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace guides;
using testing_support::InitializedDatabaseTest;
using Column = GuidePanel::TripColumn;

namespace {

// Trip and revenue rows use company 001 and this 10-digit zero-filled vehicle.
const QString kCompany = u"001"_s;
const QString kCar = u"0000000123"_s;
// An operating day past midnight: the guide is filed under 04/03 25:30:00,
// its trips ran on 05/03.
const GuideKey kKey{kCompany, kCar, QDate(2025, 3, 4), u"25:30:00"_s};
// Change time handed to confirm; it becomes the log row's A_HJ1 10/03/2025 and A_HJ2 09:15:00, so
// two confirms by one user with it collide on the log key.
const QDateTime kNow(QDate(2025, 3, 10), QTime(9, 15, 0));

// One seeded trip row; addGuide derives PV_CHOR from h1 and h2 and fills every other column with
// fixed values.
struct TripRow {
    int seq;
    const char16_t* line;
    QDate d1;
    const char16_t* h1;
    QDate d2;
    const char16_t* h2;
    int pass, grat;
    const char16_t* sent;
};

class TicketGuidesTest : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& db = database();
        setParameters(u"S"_s, 0);
        auto line = db.prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_TARIFA) "
                               u"VALUES (:cod, :cod2, :d1, :d2, :tar)"_s);
        for (const auto& [code, label, fare] : {std::tuple{12, u"12A", u"4.50"}, std::tuple{31, u"31", u"5.00"}})
            line.bind(u":cod"_s, code).bind(u":cod2"_s, code).bind(u":d1"_s, u"LINHA "_s + QString::fromUtf16(label))
                .bind(u":d2"_s, QString::fromUtf16(label)).bind(u":tar"_s, db::Money::parse(fare).value()).exec();
        auto app = db.prepare(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT) VALUES (:cod, :des, :grat)"_s);
        for (const auto& [code, desc, grat] : {std::tuple{1, u"INTEIRA", u"N"}, std::tuple{2, u"ESTUDANTE", u"N"},
                                               std::tuple{3, u"VALE", u"N"}, std::tuple{9, u"IDOSO", u"S"}})
            app.bind(u":cod"_s, code).bind(u":des"_s, QString::fromUtf16(desc)).bind(u":grat"_s, QString::fromUtf16(grat))
                .exec();
        const QDate day(2025, 3, 5);
        // The trips are numbered 1, 2 and 4 and run from 01:30 to 04:00 on 05/03 under the 04/03
        // key.
        addGuide(u"PROVIAGE"_s, u"PRORECEI"_s, kKey,
                 {{1, u"00012", day, u"01:30:00", day, u"02:10:00", 10, 2, u"I"},
                  {2, u"00012", day, u"02:20:00", day, u"03:00:00", 6, 0, u"V"},
                  {4, u"00031", day, u"03:10:00", day, u"04:00:00", 4, 1, u"I"}},
                 {{1, 12, u"54.00"}, {2, 5, u"11.25"}, {9, 3, u"0.00"}});
        // A second connection from the same recipe; confirm, divide and remove write through it
        // while dump reads through database(), so a rollback is seen from outside the writing
        // connection.
        writer = std::make_unique<db::Database>(db.recipe());
        writer->open();
    }
    void TearDown() override
    {
        // The writer's connection is closed before the base class tears the database down.
        writer.reset();
        InitializedDatabaseTest::TearDown();
    }

    // Changes only company 001's row; as the tests below show, P_ALT_GUIA decides whether
    // passenger counts and revenue may change and P_GPS_EMP whether an arrival change recounts
    // them from card uses.
    void setParameters(const QString& alter, int gps)
    {
        auto q = database().prepare(u"UPDATE PROPARAM SET P_ALT_GUIA = :alt, P_GPS_EMP = :gps WHERE P_EMP = :emp"_s);
        q.bind(u":alt"_s, alter).bind(u":gps"_s, gps).bind(u":emp"_s, u"001"_s).exec();
    }

    void addGuide(const QString& trips, const QString& revenue, const GuideKey& key, std::vector<TripRow> tripRows,
                  std::vector<std::tuple<int, int, const char16_t*>> rows)
    {
        auto t = database().prepare(u"INSERT INTO "_s + trips
                                    + u" (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, PV_DAT1, "
                                      u"PV_HOR1, PV_DAT2, PV_HOR2, PV_CHOR, PV_PASS, PV_SENT, PV_SUBL, PV_KMRO, "
                                      u"PV_GRAT, PV_TAR, PV_LOG) VALUES (:emp, :car, :dat, :hor, :seq, :lin, :mot, "
                                      u":cob, :d1, :h1, :d2, :h2, :chor, :pass, :sent, :subl, :km, :grat, :tar, :log)"_s);
        for (const TripRow& s : tripRows)
            t.bind(u":emp"_s, key.company).bind(u":car"_s, key.vehicle).bind(u":dat"_s, key.date)
                .bind(u":hor"_s, key.hour).bind(u":seq"_s, s.seq).bind(u":lin"_s, QString::fromUtf16(s.line))
                .bind(u":mot"_s, u"0000000777"_s).bind(u":cob"_s, u"0000000888"_s).bind(u":d1"_s, s.d1)
                .bind(u":h1"_s, QString::fromUtf16(s.h1)).bind(u":d2"_s, s.d2).bind(u":h2"_s, QString::fromUtf16(s.h2))
                .bind(u":chor"_s, tripDuration(QString::fromUtf16(s.h1), QString::fromUtf16(s.h2)))
                .bind(u":pass"_s, s.pass).bind(u":sent"_s, QString::fromUtf16(s.sent)).bind(u":subl"_s, u"00012"_s)
                .bind(u":km"_s, db::Money::parse(u"12.5").value()).bind(u":grat"_s, s.grat)
                .bind(u":tar"_s, db::Money::parse(u"9.99").value()).bind(u":log"_s, QDate(2025, 3, 6)).exec();
        // Each revenue tuple is application, quantity and value text, stored under the same key
        // with log day 06/03.
        auto r = database().prepare(u"INSERT INTO "_s + revenue
                                    + u" (PR_EMP, PR_CAR, PR_DAT, PR_HOR, PR_APL, PR_QTD, PR_VLR, PR_LOG) "
                                      u"VALUES (:emp, :car, :dat, :hor, :apl, :qtd, :vlr, :log)"_s);
        for (const auto& [apl, qtd, vlr] : rows)
            r.bind(u":emp"_s, key.company).bind(u":car"_s, key.vehicle).bind(u":dat"_s, key.date)
                .bind(u":hor"_s, key.hour).bind(u":apl"_s, apl).bind(u":qtd"_s, qtd)
                .bind(u":vlr"_s, db::Money::parse(QString::fromUtf16(vlr)).value()).bind(u":log"_s, QDate(2025, 3, 6))
                .exec();
    }

    // A card use on vehicle kCar; the recount tests place its time inside or outside the trip
    // windows.
    void addUse(const QDate& day, const QString& hour, const QString& card, int application)
    {
        auto q = database().prepare(u"INSERT INTO PROUTILI (PU_EMP, PU_DAT, PU_HOR, PU_CAR, PU_VEI, PU_APL) "
                                    u"VALUES (:emp, :dat, :hor, :car, :vei, :apl)"_s);
        q.bind(u":emp"_s, kCompany).bind(u":dat"_s, day).bind(u":hor"_s, hour).bind(u":car"_s, card)
            .bind(u":vei"_s, kCar).bind(u":apl"_s, application).exec();
    }

    static QString d(const QDate& date) { return date.toString(u"dd/MM/yyyy"_s); }

    // Every trip, revenue and log row, as text.
    QStringList dump(const QString& trips = u"PROVIAGE"_s, const QString& revenue = u"PRORECEI"_s)
    {
        QStringList out;
        // Each line starts with V, R or A so only() can split the dump; ordering by the full key
        // keeps it comparable before and after an action.
        auto t = database().prepare(u"SELECT * FROM "_s + trips + u" ORDER BY PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ"_s);
        t.exec();
        while (t.next())
            out << u"V %1 %2 %3 #%4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14 %15 %16 %17 %18 %19"_s.arg(d(t.date(u"PV_DAT"_s)))
                       .arg(t.text(u"PV_HOR"_s), t.text(u"PV_CAR"_s))
                       .arg(t.integer(u"PV_SEQ"_s))
                       .arg(t.text(u"PV_LIN"_s), t.text(u"PV_MOT"_s), t.text(u"PV_COB"_s), d(t.date(u"PV_DAT1"_s)),
                            t.text(u"PV_HOR1"_s), d(t.date(u"PV_DAT2"_s)), t.text(u"PV_HOR2"_s))
                       .arg(t.text(u"PV_CHOR"_s))
                       .arg(t.integer(u"PV_PASS"_s))
                       .arg(t.text(u"PV_SENT"_s), t.text(u"PV_SUBL"_s), t.money(u"PV_KMRO"_s).toDecimalString(2))
                       .arg(t.integer(u"PV_GRAT"_s))
                       .arg(t.money(u"PV_TAR"_s).toDecimalString(2), d(t.date(u"PV_LOG"_s)));
        auto r = database().prepare(u"SELECT * FROM "_s + revenue + u" ORDER BY PR_EMP, PR_CAR, PR_DAT, PR_HOR, PR_APL"_s);
        r.exec();
        while (r.next())
            out << u"R %1 %2 %3 apl %4 qtd %5 vlr %6 log %7"_s.arg(d(r.date(u"PR_DAT"_s)), r.text(u"PR_HOR"_s),
                                                                   r.text(u"PR_CAR"_s))
                       .arg(r.integer(u"PR_APL"_s))
                       .arg(r.integer(u"PR_QTD"_s))
                       .arg(r.money(u"PR_VLR"_s).toDecimalString(2), d(r.date(u"PR_LOG"_s)));
        auto a = database().prepare(u"SELECT * FROM PROALTERA ORDER BY A_USU, A_HJ1, A_HJ2"_s);
        a.exec();
        while (a.next())
            out << u"A %1 %2 %3 %4 %5 %6 %7 %8 %9"_s.arg(a.text(u"A_USU"_s), d(a.date(u"A_HJ1"_s)), a.text(u"A_HJ2"_s),
                                                       a.text(u"A_EMP"_s), a.text(u"A_CAR"_s), d(a.date(u"A_DAT"_s)),
                                                       a.text(u"A_HOR"_s))
                       .arg(a.integer(u"A_PAS1"_s))
                       .arg(a.integer(u"A_PAS2"_s));
        return out;
    }

    // Keeps the dump lines whose first character is kind.
    QStringList only(const QStringList& rows, QChar kind)
    {
        QStringList out;
        for (const QString& r : rows)
            if (r.startsWith(kind))
                out << r;
        return out;
    }

    // The four objects a GuidePanel is built from; a unique_ptr holds them on the heap so they
    // stay at one address while the test uses the panel.
    struct Console {
        TicketGuides guides;
        ConsoleLines lines;
        ConsoleParameters parameters;
        GuideDetails details;
    };
    // Reads the guide's details and the lines and parameters from the database at call time, so
    // parameters set earlier in a test apply; an absent guide fails the expectation and yields
    // empty details.
    std::unique_ptr<Console> console(const GuideKey& key = kKey, const QString& trips = u"PROVIAGE"_s,
                                     const QString& revenue = u"PRORECEI"_s)
    {
        TicketGuides g(database(), trips, revenue);
        auto details = g.details(key);
        EXPECT_TRUE(details.has_value());
        return std::unique_ptr<Console>(new Console{g, ConsoleLines::read(database()),
                                                    ConsoleParameters::read(database()), details.value_or(GuideDetails{})});
    }

    std::unique_ptr<db::Database> writer;
};

TEST_P(TicketGuidesTest, ListAndDetails)
{
    addGuide(u"PROVIAGE"_s, u"PRORECEI"_s, {kCompany, u"0000000099"_s, QDate(2025, 3, 4), u"06:00:00"_s},
             {{1, u"00031", QDate(2025, 3, 4), u"06:00:00", QDate(2025, 3, 4), u"06:40:00", 3, 0, u"I"}}, {});
    TicketGuides g(database(), u"PROVIAGE"_s, u"PRORECEI"_s);
    GuideFilter f{kCompany, QDate(2025, 3, 4), QDate(2025, 3, 4), {}, {}, {}};
    auto rows = g.list(f);
    // Without filters both guides are listed, vehicle 99 first, and kKey's guide counts its 3
    // trips.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key.vehicle, u"0000000099"_s);
    EXPECT_EQ(rows[1].trips, 3);
    f.line = u"00012"_s;   // only guides with a trip on the line; VIAG counts those trips
    rows = g.list(f);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].trips, 2);
    f.line.clear();
    f.car1 = u"100"_s;     // all digits: compared zero-filled to 10
    // Vehicle 0000000099 falls below 0000000100 and is left out, while 0000000123 remains.
    rows = g.list(f);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key.vehicle, kCar);

    // Two time-outs on 05/03; only the one at 02:00 falls within the guide's trips, 01:30 to
    // 04:00, so the details keep one.
    auto t = database().prepare(u"INSERT INTO PROTIMEO (T_EMP, T_CAR, T_DAT, T_HOR, T_APL, T_CARTAO, T_SWI) "
                                u"VALUES (:emp, :car, :dat, :hor, :apl, :cartao, :swi)"_s);
    for (const auto& [hour, card] : {std::pair{u"02:00:00", u"IN"}, std::pair{u"05:00:00", u"OUT"}})
        t.bind(u":emp"_s, kCompany).bind(u":car"_s, kCar).bind(u":dat"_s, QDate(2025, 3, 5))
            .bind(u":hor"_s, QString::fromUtf16(hour)).bind(u":apl"_s, 1).bind(u":cartao"_s, QString::fromUtf16(card))
            .bind(u":swi"_s, u"S1"_s).exec();
    const auto details = g.details(kKey);
    ASSERT_TRUE(details);
    // The communication day is the trips' PV_LOG, 06/03.
    EXPECT_EQ(details->communication(), u"Comunicação: 06/03/2025"_s);
    EXPECT_EQ(details->trips.size(), 3u);
    // Totals are 12 + 5 + 3 = 20 and 54.00 + 11.25 + 0.00 = 65.25.
    EXPECT_EQ(details->totalQuantity, 20);
    EXPECT_EQ(details->totalValue.toDecimalString(2), u"65.25"_s);
    ASSERT_EQ(details->timeOuts.size(), 1u);
    EXPECT_EQ(details->timeOuts[0].card, u"IN"_s);
    // labelOf gives the line's label and falls back to the code itself for an unknown line; the
    // second filter entry carries code 00012 at characters 77 to 81.
    EXPECT_EQ(ConsoleLines::read(database()).labelOf(u"00031"_s), u"31"_s);
    EXPECT_EQ(ConsoleLines::read(database()).labelOf(u"00077"_s), u"00077"_s);
    EXPECT_EQ(ConsoleLines::read(database()).filterEntries().at(1).mid(77, 5), u"00012"_s);
}

TEST_P(TicketGuidesTest, PanelCellRules)
{
    auto c = console();
    GuidePanel p(c->guides, c->lines, c->parameters, c->details, 0);
    EXPECT_EQ(p.fare().toDecimalString(2), u"4.50"_s);
    EXPECT_EQ(p.pas1(), 20);
    EXPECT_EQ(p.gra1(), 3);
    EXPECT_EQ(p.trips[2].seq, u"4"_s);   // the stored number until rows are inserted or removed
    // An unknown line is rejected and clears the cell; surrounding spaces are trimmed, so " 31 "
    // is accepted.
    EXPECT_FALSE(p.setTripCell(0, Column::Line, u"99"_s));
    EXPECT_EQ(p.trips[0].line, QString());
    EXPECT_TRUE(p.setTripCell(0, Column::Line, u" 31 "_s));
    EXPECT_TRUE(p.setTripCell(0, Column::Driver, u"55"_s));
    EXPECT_EQ(p.trips[0].driver, u"0000000055"_s);
    // Times are normalized to hh:mm:ss; 23:50:00 to 00:20:00 gives a duration of 00:30:00 across
    // midnight, while 24:10:00 is rejected and clears the arrival.
    EXPECT_TRUE(p.setTripCell(0, Column::Departure, u"23:50:0"_s));
    EXPECT_TRUE(p.setTripCell(0, Column::Arrival, u"0:20:00"_s));
    EXPECT_EQ(p.trips[0].departure, u"23:50:00"_s);
    EXPECT_EQ(p.trips[0].duration, u"00:30:00"_s);
    EXPECT_FALSE(p.setTripCell(0, Column::Arrival, u"24:10:00"_s));
    EXPECT_EQ(p.trips[0].arrival, QString());
    EXPECT_TRUE(p.setTripCell(0, Column::Direction, u"v"_s));
    EXPECT_EQ(p.trips[0].direction, u"V"_s);
    EXPECT_FALSE(p.setTripCell(0, Column::Direction, u"X"_s));
    // Trip 1 goes from 6 to 9 passengers, so pas2 is 10 + 9 + 4 = 23.
    EXPECT_TRUE(p.setTripCell(1, Column::Passengers, u"9"_s));
    EXPECT_EQ(p.pas2(), 23);
    QString message;
    // Row 0 cannot take application 2, which row 1 already has; 77 is not registered and clears
    // the code; 3 is accepted and fills its description.
    EXPECT_FALSE(p.setRevenueCode(0, u"2"_s, &message));
    EXPECT_EQ(message, msg::applicationRepeated.toString());
    EXPECT_FALSE(p.setRevenueCode(0, u"77"_s, &message));
    EXPECT_EQ(p.revenue[0].code, QString());
    EXPECT_TRUE(p.setRevenueCode(0, u"3"_s, &message));
    EXPECT_EQ(p.revenue[0].description, u"VALE"_s);
    // A stored application's value follows its own unit value (half fare here).
    EXPECT_TRUE(p.setRevenueQuantity(1, u"7"_s));
    EXPECT_EQ(p.revenue[1].value, u"15.75"_s);
    // The vehicle is zero-filled to 10 digits.
    p.setVehicle(u"124"_s);
    EXPECT_EQ(p.vehicle, u"0000000124"_s);
    // true inserts before the index: the new row 1 copies the driver of the row now at 2 and
    // leaves passengers empty; the rows are then numbered 1 to 4, and removing row 0 renumbers
    // them from 1 again.
    p.insertTrip(1, true);
    EXPECT_EQ(p.trips.size(), 4u);
    EXPECT_EQ(p.trips[1].driver, p.trips[2].driver);
    EXPECT_EQ(p.trips[1].passengers, QString());
    EXPECT_EQ(p.trips[3].seq, u"4"_s);
    p.removeTrip(0);
    EXPECT_EQ(p.trips[0].seq, u"1"_s);
    // Splitting 5 trips at trip 3 makes guides of trips 1–2 and 3–5.
    EXPECT_EQ(divideQuestion(3, 5), u"Confirme a divisão da guia:\n1ª Guia: da viagem 1 até a viagem 2\n"
                                    u"2ª Guia: da viagem 3 até a viagem 5"_s);
}

// Each case starts from a fresh console and panel over the stored guide, makes one edit, and
// expects confirm to return exactly that message and leave every table as it was.
TEST_P(TicketGuidesTest, EachCheckStopsWithItsMessageAndWritesNothing)
{
    using Edit = std::function<void(GuidePanel&)>;
    // Trip 1 carries 6 passengers, so 7 free exceeds them; 11 passengers on trip 0 give 21 against
    // revenue 20.
    const std::vector<std::pair<Edit, QString>> cases = {
        {[](GuidePanel& p) { p.setTripCell(1, Column::Line, u"??"_s); }, msg::noLine.toString()},
        {[](GuidePanel& p) { p.trips[2].driver.clear(); }, msg::noDriver.toString()},
        {[](GuidePanel& p) { p.setTripCell(0, Column::Departure, u"99:00:00"_s); }, msg::noDeparture.toString()},
        {[](GuidePanel& p) { p.trips[1].arrival.clear(); }, msg::noArrival.toString()},
        {[](GuidePanel& p) { p.setTripCell(0, Column::Direction, u"x"_s); }, msg::noDirection.toString()},
        {[](GuidePanel& p) { p.setTripCell(1, Column::Free, u"7"_s); }, msg::freeOverTotal.toString()},
        {[](GuidePanel& p) { p.date = u"  /  /    "_s; }, msg::noDate.toString()},
        {[](GuidePanel& p) { p.hour.clear(); }, msg::noHour.toString()},
        {[](GuidePanel& p) { p.vehicle.clear(); }, msg::noVehicle.toString()},
        {[](GuidePanel& p) {
             // The inserted row before the others has quantity 1 but no application; row 1, the
             // old application 1 row, drops to 11 so the total stays at 20 and only the absent
             // application is reported.
             p.insertRevenue(0, true);
             p.revenue[0].quantity = u"1"_s;
             p.revenue[1].quantity = u"11"_s;
         },
         msg::undefinedApplication.toString()},
        {[](GuidePanel& p) { p.setTripCell(0, Column::Passengers, u"11"_s); },
         u"Demonstrativo da Receita diferente do total de passageiros\nSoma de Passageiros nas viagens = 21\n"
         u"Soma de Passageiros na receita = 20"_s},
        {[](GuidePanel& p) { p.setVehicle(u"99"_s); }, msg::keyExists.toString()},
    };
    // Vehicle 99 under kKey's date and hour, so setVehicle("99") hits an existing key.
    addGuide(u"PROVIAGE"_s, u"PRORECEI"_s, {kCompany, u"0000000099"_s, kKey.date, kKey.hour},
             {{1, u"00031", QDate(2025, 3, 5), u"06:00:00", QDate(2025, 3, 5), u"06:40:00", 3, 0, u"I"}}, {});
    const QStringList before = dump();
    for (const auto& [edit, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        auto c = console();
        GuidePanel p(c->guides, c->lines, c->parameters, c->details, 0);
        edit(p);
        EXPECT_EQ(p.confirm(*writer, u"ANA"_s, kNow), expected);
        EXPECT_EQ(dump(), before);
    }
    // Leading revenue rows without application and with no quantity pass.
    auto c = console();
    // An empty row and a row with quantity 0, both without application, sit before the stored
    // rows, and check() returns no message.
    GuidePanel p(c->guides, c->lines, c->parameters, c->details, 0);
    p.insertRevenue(0, true);
    p.revenue[0].quantity = u"0"_s;
    p.insertRevenue(0, true);
    EXPECT_EQ(p.check(), std::nullopt);
}

TEST_P(TicketGuidesTest, ConfirmKeepsValuesDatesAndWritesTheLog)
{
    auto c = console();
    GuidePanel p(c->guides, c->lines, c->parameters, c->details, 0);
    ASSERT_TRUE(p.setTripCell(1, Column::Driver, u"4242"_s));   // only a driver changes
    // No message means confirm wrote the guide.
    ASSERT_EQ(p.confirm(*writer, u"ANA"_s, kNow), std::nullopt);
    const QStringList rows = dump();
    // Every trip is rewritten though only one driver changed: PV_TAR is (passengers − free) × the
    // panel's 4.50, so 8 × 4.50 = 36.00, 6 × 4.50 = 27.00 and 3 × 4.50 = 13.50 for the line-31
    // trip too; PV_SUBL becomes 00000 and PV_KMRO 0.00, while sequences 1, 2, 4, days, times and
    // PV_LOG stay.
    EXPECT_EQ(only(rows, u'V'),
              (QStringList{
                  u"V 04/03/2025 25:30:00 0000000123 #1 00012 0000000777 0000000888 05/03/2025 01:30:00 05/03/2025 02:10:00 00:40:00 10 I 00000 0.00 2 36.00 06/03/2025"_s,
                  u"V 04/03/2025 25:30:00 0000000123 #2 00012 0000004242 0000000888 05/03/2025 02:20:00 05/03/2025 03:00:00 00:40:00 6 V 00000 0.00 0 27.00 06/03/2025"_s,
                  u"V 04/03/2025 25:30:00 0000000123 #4 00031 0000000777 0000000888 05/03/2025 03:10:00 05/03/2025 04:00:00 00:50:00 4 I 00000 0.00 1 13.50 06/03/2025"_s}));
    // Untouched revenue keeps its stored values.
    EXPECT_EQ(only(rows, u'R'),
              (QStringList{u"R 04/03/2025 25:30:00 0000000123 apl 1 qtd 12 vlr 54.00 log 06/03/2025"_s,
                           u"R 04/03/2025 25:30:00 0000000123 apl 2 qtd 5 vlr 11.25 log 06/03/2025"_s,
                           u"R 04/03/2025 25:30:00 0000000123 apl 9 qtd 3 vlr 0.00 log 06/03/2025"_s}));
    // The log holds the user, the change time, the guide key and 20 passengers before and after.
    EXPECT_EQ(only(rows, u'A'),
              QStringList{u"A ANA 10/03/2025 09:15:00 001 0000000123 04/03/2025 25:30:00 20 20"_s});
}

TEST_P(TicketGuidesTest, ConfirmRevaluesOnlyWhatChanged)
{
    auto c = console();
    GuidePanel p(c->guides, c->lines, c->parameters, c->details, 2);   // fare of line 31: 5.00
    // Trip 1 goes to 14, so the trips sum 14 + 6 + 4 = 24, matched by revenue 12 + 7 + 4 + 1 = 24.
    ASSERT_TRUE(p.setTripCell(0, Column::Passengers, u"14"_s));
    ASSERT_TRUE(p.setRevenueQuantity(1, u"7"_s));    // half fare: 7 x 2.25
    ASSERT_TRUE(p.setRevenueQuantity(2, u"4"_s));    // free pass: nothing
    p.insertRevenue(2, false);
    ASSERT_TRUE(p.setRevenueCode(3, u"3"_s));
    ASSERT_TRUE(p.setRevenueQuantity(3, u"1"_s));    // new application: the panel's fare
    p.date = u"06/03/2025"_s;                         // a new competence date only
    ASSERT_EQ(p.confirm(*writer, u"ANA"_s, kNow), std::nullopt);
    const QStringList rows = dump();
    // Application 1 was not touched and keeps 54.00 rather than 12 × 5.00.
    EXPECT_EQ(only(rows, u'R'),
              (QStringList{u"R 06/03/2025 25:30:00 0000000123 apl 1 qtd 12 vlr 54.00 log 06/03/2025"_s,
                           u"R 06/03/2025 25:30:00 0000000123 apl 2 qtd 7 vlr 15.75 log 06/03/2025"_s,
                           u"R 06/03/2025 25:30:00 0000000123 apl 3 qtd 1 vlr 5.00 log 06/03/2025"_s,
                           u"R 06/03/2025 25:30:00 0000000123 apl 9 qtd 4 vlr 0.00 log 06/03/2025"_s}));
    const QStringList trips = only(rows, u'V');
    // Trip 1's value is (14 − 2) × 5.00 = 60.00.
    ASSERT_EQ(trips.size(), 3);
    // The trips keep their own days under the new competence date.
    EXPECT_TRUE(trips[0].startsWith(u"V 06/03/2025 25:30:00 0000000123 #1 00012 0000000777 0000000888 05/03/2025 "
                                    u"01:30:00 05/03/2025 02:10:00 00:40:00 14 I 00000 0.00 2 60.00"_s))
        << trips[0].toStdString();
    // The log records the new key date and the totals 20 before and 24 after.
    EXPECT_EQ(only(rows, u'A'),
              QStringList{u"A ANA 10/03/2025 09:15:00 001 0000000123 06/03/2025 25:30:00 20 24"_s});
}

TEST_P(TicketGuidesTest, TripsPastMidnightAndTheGpsTable)
{
    // A guide under kKey in the GPS tables: one trip from 23:10 to 23:40 on 04/03 with 2
    // passengers, matching its one revenue row of 2.
    addGuide(u"PROVIAGE_GPS"_s, u"PRORECEI_GPS"_s, kKey,
             {{1, u"00012", QDate(2025, 3, 4), u"23:10:00", QDate(2025, 3, 4), u"23:40:00", 2, 0, u"I"}},
             {{1, 2, u"9.00"}});
    auto c = console(kKey, u"PROVIAGE_GPS"_s, u"PRORECEI_GPS"_s);
    GuidePanel p(c->guides, c->lines, c->parameters, c->details, 0);
    // false inserts after the index, so the new trip is row 1.
    p.insertTrip(0, false);
    ASSERT_TRUE(p.setTripCell(1, Column::Departure, u"23:50:00"_s));
    ASSERT_TRUE(p.setTripCell(1, Column::Arrival, u"00:20:00"_s));
    ASSERT_TRUE(p.setTripCell(1, Column::Direction, u"V"_s));
    ASSERT_EQ(p.confirm(*writer, u"ANA"_s, kNow), std::nullopt);
    const QStringList trips = only(dump(u"PROVIAGE_GPS"_s, u"PRORECEI_GPS"_s), u'V');
    ASSERT_EQ(trips.size(), 2);
    // The new trip departs on 04/03 and arrives past midnight on 05/03; its empty passengers are
    // stored as 0 and its value as 0.00.
    EXPECT_EQ(trips[1], u"V 04/03/2025 25:30:00 0000000123 #2 00012 0000000777 0000000888 04/03/2025 23:50:00 "
                        u"05/03/2025 00:20:00 00:30:00 0 V 00000 0.00 0 0.00 06/03/2025"_s);
}

TEST_P(TicketGuidesTest, FailureMidTransactionLeavesEverything)
{
    const QStringList before = dump();
    auto c = console();
    GuidePanel p(c->guides, c->lines, c->parameters, c->details, 0);
    // Two rows of one application pass the checks but break the revenue key
    // after the log row and the revenue deletion have run.
    p.revenue[1].code = u"1"_s;
    const auto failed = p.confirm(*writer, u"ANA"_s, kNow);
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->isEmpty());
    // Nothing changed, so the log row and the revenue deletion were undone with the rest.
    EXPECT_EQ(dump(), before);

    // The same user twice in one second collides on the log's key.
    auto again = console();
    GuidePanel first(again->guides, again->lines, again->parameters, again->details, 0);
    // The first confirm at kNow succeeds and writes a log row.
    ASSERT_EQ(first.confirm(*writer, u"ANA"_s, kNow), std::nullopt);
    const QStringList afterFirst = dump();
    auto third = console();
    GuidePanel second(third->guides, third->lines, third->parameters, third->details, 0);
    second.setTripCell(0, Column::Driver, u"1"_s);
    // The second confirm at the same kNow fails and leaves the first confirm's rows as they were.
    EXPECT_TRUE(second.confirm(*writer, u"ANA"_s, kNow).has_value());
    EXPECT_EQ(dump(), afterFirst);
}

TEST_P(TicketGuidesTest, EditsWithheldWithoutTheParameter)
{
    // Edits off and GPS on, with a card use at 01:40 inside trip 1.
    setParameters(u"N"_s, 1);
    addUse(QDate(2025, 3, 5), u"01:40:00"_s, u"C1"_s, 1);
    auto c = console();
    EXPECT_FALSE(c->parameters.editsAllowed);
    GuidePanel p(c->guides, c->lines, c->parameters, c->details, 0);
    // Passenger counts and revenue codes and quantities are refused, and the stored values stay.
    EXPECT_FALSE(p.setTripCell(0, Column::Passengers, u"5"_s));
    EXPECT_EQ(p.trips[0].passengers, u"10"_s);
    EXPECT_FALSE(p.setRevenueCode(0, u"3"_s));
    EXPECT_FALSE(p.setRevenueQuantity(0, u"3"_s));
    EXPECT_TRUE(p.setTripCell(0, Column::Arrival, u"02:15:00"_s));   // times stay editable, no recount
    EXPECT_EQ(p.trips[0].passengers, u"10"_s);
    // Removing a revenue row is ignored too: three rows remain.
    p.removeRevenue(0);
    EXPECT_EQ(p.revenue.size(), 3u);
}

TEST_P(TicketGuidesTest, RecountFromCardUses)
{
    // With edits allowed and GPS on, changing an arrival recounts the trip from card uses.
    setParameters(u"S"_s, 1);
    addUse(QDate(2025, 3, 5), u"01:30:00"_s, u"C1"_s, 1);   // at the departure: counted
    addUse(QDate(2025, 3, 5), u"01:50:00"_s, u"C2"_s, 9);   // free pass
    addUse(QDate(2025, 3, 5), u"02:15:00"_s, u"C3"_s, 1);   // after the new arrival
    addUse(QDate(2025, 3, 5), u"01:45:00"_s, u"C4"_s, 55);  // application not registered
    auto c = console();
    GuidePanel p(c->guides, c->lines, c->parameters, c->details, 0);
    // Trip 1 now runs 01:30 to 02:10: C1 at the departure counts, C2 counts as a passenger and as
    // free, C3 falls after the arrival and C4's application 55 is not registered, giving 2
    // passengers and 1 free.
    ASSERT_TRUE(p.setTripCell(0, Column::Arrival, u"02:10:00"_s));
    EXPECT_EQ(p.trips[0].passengers, u"2"_s);
    EXPECT_EQ(p.trips[0].free, u"1"_s);
}

TEST_P(TicketGuidesTest, DivideRecountsEachPartOnce)
{
    const QDate day(2025, 3, 5);
    addUse(day, u"01:35:00"_s, u"C1"_s, 1);
    addUse(day, u"02:10:00"_s, u"C2"_s, 2);   // trip 1's arrival: first part only
    addUse(day, u"02:10:01"_s, u"C3"_s, 2);   // a second later: second part
    addUse(day, u"03:59:00"_s, u"C4"_s, 9);
    addUse(day, u"04:00:01"_s, u"C5"_s, 1);   // after the last arrival
    TicketGuides g(database(), u"PROVIAGE"_s, u"PRORECEI"_s);
    // Dividing at trip 1 returns false and writes nothing.
    EXPECT_FALSE(g.divide(*writer, kKey, 1));
    // Trips 2 and 4 move to a new guide keyed at trip 1's arrival, 05/03 02:10:00, numbered 1 and
    // 2.
    ASSERT_TRUE(g.divide(*writer, kKey, 2));
    const QStringList rows = dump();
    const QStringList trips = only(rows, u'V');
    ASSERT_EQ(trips.size(), 3);
    EXPECT_TRUE(trips[0].startsWith(u"V 04/03/2025 25:30:00 0000000123 #1 00012"_s));
    EXPECT_TRUE(trips[1].startsWith(u"V 05/03/2025 02:10:00 0000000123 #1 00012 0000000777 0000000888 05/03/2025 02:20:00"_s));
    EXPECT_TRUE(trips[2].startsWith(u"V 05/03/2025 02:10:00 0000000123 #2 00031"_s));
    // Each part's revenue is rebuilt from the card uses in its own window, one row per application
    // with value 0.00 and log day equal to its key date: C1 and C2 for the first part, C3 and C4
    // for the second, while C5 after 04:00:00 counts nowhere. No log row is written.
    EXPECT_EQ(only(rows, u'R'),
              (QStringList{u"R 04/03/2025 25:30:00 0000000123 apl 1 qtd 1 vlr 0.00 log 04/03/2025"_s,
                           u"R 04/03/2025 25:30:00 0000000123 apl 2 qtd 1 vlr 0.00 log 04/03/2025"_s,
                           u"R 05/03/2025 02:10:00 0000000123 apl 2 qtd 1 vlr 0.00 log 05/03/2025"_s,
                           u"R 05/03/2025 02:10:00 0000000123 apl 9 qtd 1 vlr 0.00 log 05/03/2025"_s}));
    EXPECT_TRUE(only(rows, u'A').isEmpty());
}

TEST_P(TicketGuidesTest, DivideAtTheLastTripWithoutCardUsesKeepsTheRevenue)
{
    const QStringList revenue = only(dump(), u'R');
    TicketGuides g(database(), u"PROVIAGE"_s, u"PRORECEI"_s);
    // With no card uses, dividing at trip 3 leaves the revenue rows as stored and moves trip 4 to
    // a guide keyed at trip 2's arrival, 05/03 03:00:00, numbered 1.
    ASSERT_TRUE(g.divide(*writer, kKey, 3));
    const QStringList rows = dump();
    EXPECT_EQ(only(rows, u'R'), revenue);
    const QStringList trips = only(rows, u'V');
    ASSERT_EQ(trips.size(), 3);
    EXPECT_TRUE(trips[2].startsWith(u"V 05/03/2025 03:00:00 0000000123 #1 00031"_s));
}

TEST_P(TicketGuidesTest, DeleteRemovesTripsAndRevenueOnly)
{
    // A guide of vehicle 99 under the same date and hour, which stays after the removal.
    addGuide(u"PROVIAGE"_s, u"PRORECEI"_s, {kCompany, u"0000000099"_s, kKey.date, kKey.hour},
             {{1, u"00031", QDate(2025, 3, 5), u"06:00:00", QDate(2025, 3, 5), u"06:40:00", 3, 0, u"I"}},
             {{1, 3, u"13.50"}});
    TicketGuides g(database(), u"PROVIAGE"_s, u"PRORECEI"_s);
    g.remove(*writer, kKey);
    const QStringList rows = dump();
    EXPECT_EQ(only(rows, u'V').size(), 1);
    EXPECT_EQ(only(rows, u'R').size(), 1);
    // The remaining rows belong to vehicle 99, and kKey has no details any more.
    EXPECT_TRUE(rows[0].contains(u"0000000099"_s));
    EXPECT_FALSE(g.details(kKey).has_value());
}

} // namespace

// Instantiates the parameterized TicketGuidesTest; a TEST_P body never runs without it.
ZARCOVIA_DIALECTS(TicketGuidesTest);

namespace {

// Uses the base fixture as it is.
class CashGuidesTest : public InitializedDatabaseTest {};

TEST_P(CashGuidesTest, ClosedGuidesExchangesRevenueAndTheLog)
{
    auto& db = database();
    // Guide 11 is still open (situation A) and guide 12 closed (F); only 12 gets a revenue row and
    // an exchange row.
    auto g = db.prepare(u"INSERT INTO RECGUIAS (G_EMP, G_SIT, G_DAT, G_TUR, G_NUM, G_LIN, G_CAR) "
                        u"VALUES (:emp, :sit, :dat, :tur, :num, :lin, :car)"_s);
    g.bind(u":emp"_s, u"I01"_s).bind(u":sit"_s, u"A"_s).bind(u":dat"_s, QDate(2025, 3, 5)).bind(u":tur"_s, 1)
        .bind(u":num"_s, 11).bind(u":lin"_s, u"031"_s).bind(u":car"_s, u"01235"_s).exec();   // still open
    g.bind(u":emp"_s, u"I01"_s).bind(u":sit"_s, u"F"_s).bind(u":dat"_s, QDate(2025, 3, 5)).bind(u":tur"_s, 1)
        .bind(u":num"_s, 12).bind(u":lin"_s, u"099"_s).bind(u":car"_s, u"01236"_s).exec();
    db.exec(u"INSERT INTO RECSECAO (S_COD, S_DES) VALUES (1, 'INTEIRA')"_s);
    auto r = db.prepare(u"INSERT INTO RECRECEI (R_EMP, R_NUM, R_DAF, R_SEC, R_QTD, R_VLR) "
                        u"VALUES ('I01', 12, :dat, 1, 7, :vlr)"_s);
    r.bind(u":dat"_s, QDate(2025, 3, 5)).bind(u":vlr"_s, db::Money::parse(u"31.50").value()).exec();
    auto t = db.prepare(u"INSERT INTO RECTROCA (T_EMP, T_NUM, T_DAT, T_LIN, T_CAR, T_HIN, T_HFI, T_PAS) "
                        u"VALUES ('I01', 12, :dat, '099', '01236', :hin, '13:00', 7)"_s);
    t.bind(u":dat"_s, QDate(2025, 3, 5)).bind(u":hin"_s, u"05:00"_s).exec();

    guides::CashGuides cash(db, u"I01"_s);
    const auto byShift = cash.list(QDate(2025, 3, 5), QDate(2025, 3, 5));
    ASSERT_EQ(byShift.size(), 1u);   // only closed guides
    EXPECT_EQ(byShift[0].number, 12);
    // Guide 12 has one exchange and revenue 31.50; a number with no revenue rows totals 0, and an
    // empty company lists nothing.
    EXPECT_EQ(cash.exchanges(12).size(), 1u);
    EXPECT_EQ(cash.revenue(12).totalValue.toDecimalString(2), u"31.50"_s);
    EXPECT_EQ(cash.revenue(10).totalQuantity, 0);
    EXPECT_TRUE(guides::CashGuides(db, QString()).list(QDate(2025, 3, 5), QDate(2025, 3, 5)).empty());

    // Three log rows: ANA on 10/03 for guide date 05/03 of company 001, BIA on 11/03 for 05/03 of
    // 002, and BIA on 11/03 for 06/03 of 001.
    auto a = db.prepare(u"INSERT INTO PROALTERA (A_USU, A_HJ1, A_HJ2, A_EMP, A_CAR, A_DAT, A_HOR, A_PAS1, A_PAS2) "
                        u"VALUES (:usu, :hj1, :hj2, :emp, '0000000123', :dat, '06:00:00', 1, 2)"_s);
    a.bind(u":usu"_s, u"ANA"_s).bind(u":hj1"_s, QDate(2025, 3, 10)).bind(u":hj2"_s, u"09:00:00"_s)
        .bind(u":emp"_s, u"001"_s).bind(u":dat"_s, QDate(2025, 3, 5)).exec();
    a.bind(u":usu"_s, u"BIA"_s).bind(u":hj1"_s, QDate(2025, 3, 11)).bind(u":hj2"_s, u"08:00:00"_s)
        .bind(u":emp"_s, u"002"_s).bind(u":dat"_s, QDate(2025, 3, 5)).exec();
    a.bind(u":usu"_s, u"BIA"_s).bind(u":hj1"_s, QDate(2025, 3, 11)).bind(u":hj2"_s, u"08:30:00"_s)
        .bind(u":emp"_s, u"001"_s).bind(u":dat"_s, QDate(2025, 3, 6)).exec();
    guides::ChangeLog log(db);
    EXPECT_EQ(log.users().first(), u"<todos>"_s);
    // A guide date alone lists every user's corrections of that date, of every company.
    const auto ofDate = log.list(QString(), QDate(), QDate(2025, 3, 5));
    ASSERT_EQ(ofDate.size(), 2u);
    EXPECT_EQ(ofDate[1].company, u"002"_s);
    // User BIA with change date 11/03 matches both of her rows.
    EXPECT_EQ(log.list(u"BIA"_s, QDate(2025, 3, 11), QDate()).size(), 2u);
    // With no filters and ChangedAt order, the first row is the 08:00:00 one.
    EXPECT_EQ(log.list(QString(), QDate(), QDate(), guides::ChangeLog::Order::ChangedAt).front().time, u"08:00:00"_s);
}

} // namespace

// Instantiates the parameterized CashGuidesTest.
ZARCOVIA_DIALECTS(CashGuidesTest);
