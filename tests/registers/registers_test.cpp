// The register logic against real databases: rows written (by position
// where the sibling tables are filled that way) and read back, the checks
// and their messages, the orders a click on a column title asks for, and
// what a failed change leaves behind.
#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "registers/applications.h"
#include "registers/bodies.h"
#include "registers/code_tables.h"
#include "registers/employees.h"
#include "registers/stops.h"
#include "registers/vehicles.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace registers;
using db::Money;
using testing_support::InitializedDatabaseTest;

namespace {

// The parse result is dereferenced, so callers pass only literals Money::parse accepts.
Money money(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Keeps the row keys in list order, so a requested order compares as one list.
QStringList keys(const QList<ListRow>& rows)
{
    QStringList out;
    for (const ListRow& r : rows)
        out << r.key;
    return out;
}

class Registers : public InitializedDatabaseTest {
protected:
    // Every column of the first row, in the table's physical order, as text
    // (CHAR values trimmed, numbers in their plain decimal form).
    QStringList rowByPosition(const QString& sql)
    {
        // A plain QSqlQuery reads columns by position exactly as the driver returns them;
        // HighPrecision makes Qt return numeric values as strings, so decimals do not go through a
        // double.
        QSqlQuery q(database().qt());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        // No row gives an empty list, which no expected row matches.
        if (!q.next())
            return {};
        QStringList out;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // NULL becomes "<null>", so it is kept apart from an empty or blank value.
            QString s = v.isNull() ? u"<null>"_s : v.toString().trimmed();
            // "12.50", "12.5" and "12.5000" are the same number.
            if (const auto m = Money::parse(s); m && s.contains(u'.'))
                s = m->toDecimalString(1);
            // Only texts with a dot that Money::parse accepts are rewritten, so whole numbers such
            // as "42" and codes stay as read, while a stored 9.5000 compares as "9.5".
            out << s;
        }
        return out;
    }

    int count(const QString& table)
    {
        QSqlQuery q(database().qt());
        EXPECT_TRUE(q.exec(u"SELECT COUNT(*) FROM "_s + table));
        // -1 stands for a statement that returned no row, so it never equals a real count.
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Inserts through SQL rather than through Bodies, so list and find tests do not depend on
    // Bodies::insert; the company is always '001'.
    void addBody(const QString& code, const QString& make, const QString& model, int seats, const char* area)
    {
        auto q = database().prepare(u"INSERT INTO MANCARCE (A_EMP, A_CO, A_MA, A_MO, A_LOT, A_ARE) "
                                    u"VALUES ('001', :co, :ma, :mo, :lot, :are)"_s);
        q.bind(u":co"_s, code).bind(u":ma"_s, make).bind(u":mo"_s, model).bind(u":lot"_s, seats)
            .bind(u":are"_s, money(area)).exec();
    }

    void addVehicle(const QString& company, const Vehicle& v)
    {
        // Names its columns and takes the company as an argument, so a test can place vehicles in
        // another company; the columns left out get whatever the table supplies.
        auto q = database().prepare(u"INSERT INTO MANCARRO (C_EMP, C_COD, C_PLA, C_CNU, C_AMA, C_BIL, C_BIL2, "
                                    u"C_GPS, C_TFO, C_TFO2, C_COR) VALUES (:emp, :cod, :pla, :cnu, :ama, :bil, "
                                    u":bil2, :gps, :tfo, :tfo2, :cor)"_s);
        q.bind(u":emp"_s, company).bind(u":cod"_s, v.code).bind(u":pla"_s, v.plate).bind(u":cnu"_s, v.chassis)
            .bind(u":ama"_s, v.body).bind(u":bil"_s, v.ticketing).bind(u":bil2"_s, v.secondTurnstile)
            .bind(u":gps"_s, v.gps).bind(u":tfo"_s, v.type).bind(u":tfo2"_s, v.model).bind(u":cor"_s, v.colour)
            .exec();
    }

    // Builds a vehicle with a fixed plate and a chassis of "9BM" plus the code, so code "1020"
    // gives chassis "9BM1020".
    static Vehicle vehicle(const QString& code, qint64 bil, qint64 gps, const QString& body = u"B01"_s)
    {
        Vehicle v;
        v.code = code;
        v.plate = u"ABC-1234"_s;
        v.chassis = u"9BM"_s + code;
        v.body = body;
        v.ticketing = bil;
        v.gps = gps;
        return v;
    }
};

TEST_P(Registers, VehicleInsertUpdateDeleteByFleetNumberAlone)
{
    Vehicles ours(database(), u"001"_s);
    Vehicle v = vehicle(u"1020"_s, 305, 77001);
    v.condition = u'V';
    v.secondTurnstile = 306;
    v.type = 1;
    v.model = 4;
    v.colour = u"Azul"_s;
    ours.insert(v);
    // Named columns; the constants are the ones the fleet package expects.
    EXPECT_EQ(rowByPosition(u"SELECT C_EMP, C_COD, C_PLA, C_CON, C_LOT, C_CMA, C_CNU, C_CFO, C_AMA, C_AFO, "
                            u"C_MFE, C_MTR, C_BIL, C_BIL2, C_GPS, C_TFO, C_TFO2, C_COR FROM MANCARRO"_s),
              (QStringList{u"001"_s, u"1020"_s, u"ABC-1234"_s, u"V"_s, u"0"_s, u"001"_s, u"9BM1020"_s, u"-"_s,
                           u"B01"_s, u"-"_s, u"001"_s, u"001"_s, u"305"_s, u"306"_s, u"77001"_s, u"1"_s, u"4"_s,
                           u"Azul"_s}));
    {
        // The raw text keeps the leading space and trailing padding of " -    ", which
        // rowByPosition trims to "-".
        auto q = database().prepare(u"SELECT C_CFO, C_AFO FROM MANCARRO"_s);
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.raw(u"C_CFO"_s), u" -    "_s);
        EXPECT_EQ(q.raw(u"C_AFO"_s), u" -    "_s);
    }

    // Another company's screen finds and changes the same vehicle: the
    // fleet number is the key on its own.
    Vehicles theirs(database(), u"002"_s);
    auto found = theirs.find(u"1020"_s);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->condition, u'V');
    EXPECT_EQ(found->body, u"B01"_s);
    EXPECT_EQ(found->ticketing, 305);
    EXPECT_EQ(found->secondTurnstile, 306);
    EXPECT_EQ(found->gps, 77001);
    EXPECT_EQ(found->type, 1);
    EXPECT_EQ(found->model, 4);
    EXPECT_EQ(found->colour, u"Azul"_s);
    found->plate = u"XYZ-9876"_s;
    found->condition = u'S';
    found->gps = 0;
    found->colour = u"Branco"_s;
    // The update from company 002 leaves C_EMP at "001", as the row below shows.
    theirs.update(*found);
    EXPECT_EQ(rowByPosition(u"SELECT C_EMP, C_PLA, C_CON, C_GPS, C_COR FROM MANCARRO"_s),
              (QStringList{u"001"_s, u"XYZ-9876"_s, u"S"_s, u"0"_s, u"Branco"_s}));

    // A removal by fleet number from another company's screen deletes the row and leaves no
    // transaction open.
    theirs.remove(u"1020"_s);
    EXPECT_EQ(count(u"MANCARRO"_s), 0);
    EXPECT_FALSE(ours.find(u"1020"_s));
    EXPECT_EQ(database().transactionDepth(), 0);
}

TEST_P(Registers, VehicleListShowsTheCompanysVehiclesWithABody)
{
    addBody(u"B01"_s, u"Marcopolo"_s, u"Torino"_s, 38, "1234.5");
    Vehicle a = vehicle(u"100"_s, 5, 0);
    a.type = 2;
    a.model = 3;
    addVehicle(u"001"_s, a);
    Vehicle odd = vehicle(u"101"_s, 6, 0);
    odd.type = 7;   // outside the list: shown blank
    odd.model = -1;
    addVehicle(u"001"_s, odd);
    addVehicle(u"001"_s, vehicle(u"102"_s, 7, 0, u"B99"_s));   // no body row
    addVehicle(u"002"_s, vehicle(u"200"_s, 8, 0));             // another company

    Vehicles vehicles(database(), u"001"_s);
    // Only vehicles of company 001 whose body has a MANCARCE row are listed: 102 has body B99 and
    // 200 belongs to company 002.
    const QList<ListRow> rows = vehicles.list(0);
    ASSERT_EQ(keys(rows), (QStringList{u"100"_s, u"101"_s}));
    // Type 2 and model 3 appear as their labels, seats 38 comes from the body row, and the area
    // 1234.5 is shown with a thousands separator.
    EXPECT_EQ(rows.at(0).cells, (QStringList{u"100"_s, u"ABC-1234"_s, u"9BM100"_s, u"5"_s, u"0"_s, u"0"_s,
                                             u"Apoio"_s, u"Micro Onibus com ar"_s, u"38"_s, u"1,234.5"_s}));
    // An out-of-range type (7) or model (-1) shows as a single space.
    EXPECT_EQ(rows.at(1).cells.mid(6, 2), (QStringList{u" "_s, u" "_s}));
    EXPECT_EQ(rows.at(0).pick, u"5"_s);   // the ticketing number goes back to a caller

    // The vehicle without a body row is still found by its number.
    EXPECT_TRUE(vehicles.find(u"102"_s));
}

TEST_P(Registers, VehicleListOrderFollowsTheClickedTitle)
{
    // Seats 40, 30, 50 and areas 20, 30, 10 make the body columns order the vehicles unlike their
    // fleet numbers.
    addBody(u"B01"_s, u"M"_s, u"M"_s, 40, "20.0");
    addBody(u"B02"_s, u"M"_s, u"M"_s, 30, "30.0");
    addBody(u"B03"_s, u"M"_s, u"M"_s, 50, "10.0");
    // Each column orders the three differently from the fleet number.
    struct Row { const char16_t* code; const char16_t* plate; const char16_t* chassis; int bil, bil2, gps, type, model;
                 const char16_t* body; };
    const Row data[] = {
        {u"A1", u"CCC-0001", u"Z1", 30, 2, 300, 1, 0, u"B01"},
        {u"A2", u"AAA-0001", u"X1", 10, 3, 100, 0, 1, u"B02"},
        {u"A3", u"BBB-0001", u"Y1", 20, 1, 200, 1, 0, u"B03"},
    };
    for (const Row& r : data) {
        Vehicle v = vehicle(QString::fromUtf16(r.code), r.bil, r.gps, QString::fromUtf16(r.body));
        v.plate = QString::fromUtf16(r.plate);
        v.chassis = QString::fromUtf16(r.chassis);
        v.secondTurnstile = r.bil2;
        v.type = r.type;
        v.model = r.model;
        addVehicle(u"001"_s, v);
    }
    // All orders are ascending. Second turnstile 1, 2, 3 gives A3, A1, A2; type 0 puts A2 first,
    // then A1 and A3 tie on type 1 and follow fleet number; area 10, 20, 30 gives A3, A1, A2.
    const struct { int column; QStringList order; } cases[] = {
        {0, {u"A1"_s, u"A2"_s, u"A3"_s}},
        {1, {u"A2"_s, u"A3"_s, u"A1"_s}},   // plate
        {2, {u"A2"_s, u"A3"_s, u"A1"_s}},   // chassis
        {3, {u"A2"_s, u"A3"_s, u"A1"_s}},   // ticketing
        {4, {u"A3"_s, u"A1"_s, u"A2"_s}},   // second turnstile
        {5, {u"A2"_s, u"A3"_s, u"A1"_s}},   // GPS
        {6, {u"A2"_s, u"A1"_s, u"A3"_s}},   // type, then fleet number
        {7, {u"A1"_s, u"A3"_s, u"A2"_s}},   // model, then fleet number
        {8, {u"A2"_s, u"A1"_s, u"A3"_s}},   // seats
        {9, {u"A3"_s, u"A1"_s, u"A2"_s}},   // area
        {42, {u"A1"_s, u"A2"_s, u"A3"_s}},  // no such column: the first order
    };
    Vehicles vehicles(database(), u"001"_s);
    for (const auto& c : cases)
        EXPECT_EQ(keys(vehicles.list(c.column)), c.order) << "column " << c.column;
}

TEST_P(Registers, VehicleChecksSpanEveryCompany)
{
    // OTHER holds ticketing 500 and GPS 9001 in company 002; MINE holds 501 and 9002 in company
    // 001.
    addVehicle(u"002"_s, vehicle(u"OTHER"_s, 500, 9001));
    addVehicle(u"001"_s, vehicle(u"MINE"_s, 501, 9002));
    Vehicles vehicles(database(), u"001"_s);

    // An empty message and field mean checkSave accepted the vehicle; otherwise field names the
    // screen field the refusal points at.
    const struct {
        const char* what;
        Vehicle v;
        bool update;
        QString message, field;
    } cases[] = {
        {"no body", vehicle(u"NEW"_s, 1, 0, QString()), false, u"Indique a carroceria do veículo"_s, u"carr"_s},
        {"blank body", vehicle(u"NEW"_s, 1, 0, u"   "_s), false, u"Indique a carroceria do veículo"_s, u"carr"_s},
        {"GPS 0 is none", vehicle(u"NEW"_s, 1, 0), false, {}, {}},
        {"GPS free", vehicle(u"NEW"_s, 1, 9003), false, {}, {}},
        {"GPS of another company's vehicle", vehicle(u"NEW"_s, 1, 9001), false,
         u"ID GPS já utilizado no carro OTHER"_s, u"gps"_s},
        {"GPS kept on update", vehicle(u"MINE"_s, 501, 9002), true, {}, {}},
        {"GPS of another vehicle on update", vehicle(u"MINE"_s, 501, 9001), true,
         u"ID GPS já utilizado no carro OTHER"_s, u"gps"_s},
        {"own GPS typed for a new number", vehicle(u"NEW"_s, 1, 9002), false,
         u"ID GPS já utilizado no carro MINE"_s, u"gps"_s},
    };
    for (const auto& c : cases) {
        // A GPS held by another company's vehicle is refused, and so is MINE's own GPS typed for a
        // new fleet number; an update that keeps its own GPS passes because the vehicle being
        // changed is not counted against itself.
        const auto refusal = vehicles.checkSave(c.v, c.update);
        EXPECT_EQ(refusal ? refusal->message : QString(), c.message) << c.what;
        EXPECT_EQ(refusal ? refusal->field : QString(), c.field) << c.what;
    }

    // A second turnstile may not carry any vehicle's main number, its own
    // included; 0 is no second turnstile.
    EXPECT_EQ(vehicles.mainNumberHolder(500), u"OTHER"_s);
    // mainNumberHolder searches every company and returns the fleet number that holds the
    // ticketing number, or an empty string when none does.
    EXPECT_EQ(vehicles.mainNumberHolder(501), u"MINE"_s);
    EXPECT_EQ(vehicles.mainNumberHolder(502), QString());
    EXPECT_EQ(vehicles.mainNumberHolder(0), QString());
}

TEST_P(Registers, BodyChoicesAreFixedWidthItems)
{
    addBody(u"B2"_s, u"Caio"_s, u"Apache Vip"_s, 40, "20.0");
    addBody(u"A01"_s, u"Marcopolo"_s, u"Torino"_s, 38, "21.5");
    Vehicles vehicles(database(), u"001"_s);
    // Sorted by code (A01 before B2); each item pads code to 4 characters, make to 22 and model to
    // 21, so the columns line up.
    EXPECT_EQ(vehicles.bodyItems(),
              (QStringList{u"A01 Marcopolo             Torino               "_s,
                           u"B2  Caio                  Apache Vip           "_s}));
}

TEST_P(Registers, BodyWrittenByPosition)
{
    Bodies bodies(database());
    // Both the row and find give 18.2 for 18.25 below, so only one decimal place of the area is
    // kept.
    bodies.insert(Body{u"C7"_s, u"Comil"_s, u"Svelto"_s, 42, money("18.25")});
    // SELECT * checks the physical order: company 001 (set by insert), code, make, model, seats,
    // area.
    EXPECT_EQ(rowByPosition(u"SELECT * FROM MANCARCE"_s),
              (QStringList{u"001"_s, u"C7"_s, u"Comil"_s, u"Svelto"_s, u"42"_s, u"18.2"_s}));

    auto found = bodies.find(u"C7"_s);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->area, money("18.2"));
    found->make = u"Neobus"_s;
    found->seats = 30;
    found->area = money("9.5");
    bodies.update(*found);
    EXPECT_EQ(rowByPosition(u"SELECT * FROM MANCARCE"_s),
              (QStringList{u"001"_s, u"C7"_s, u"Neobus"_s, u"Svelto"_s, u"30"_s, u"9.5"_s}));
    // The list cells leave out the company column.
    EXPECT_EQ(bodies.list(0).at(0).cells,
              (QStringList{u"C7"_s, u"Neobus"_s, u"Svelto"_s, u"30"_s, u"9.5"_s}));

    bodies.remove(u"C7"_s);
    EXPECT_EQ(count(u"MANCARCE"_s), 0);
}

TEST_P(Registers, BodyChecksAndOrders)
{
    Bodies bodies(database());
    // Seats are checked before the area, so seats 0 with area 0 reports the seats; an area of 0.1
    // is enough.
    const struct { qint64 seats; const char* area; QString message, field; } cases[] = {
        {0, "10.0", u"Indique a capacidade de passageiros sentados"_s, u"lot"_s},
        {0, "0", u"Indique a capacidade de passageiros sentados"_s, u"lot"_s},
        {1, "0", u"Indique a área útil desta carroceria"_s, u"are"_s},
        {1, "0.1", {}, {}},
    };
    for (const auto& c : cases) {
        const auto r = bodies.checkSave(Body{u"X"_s, {}, {}, c.seats, money(c.area)});
        EXPECT_EQ(r ? r->message : QString(), c.message) << c.seats << " " << c.area;
        EXPECT_EQ(r ? r->field : QString(), c.field);
    }

    addBody(u"B1"_s, u"Caio"_s, u"Zeta"_s, 20, "30.0");
    addBody(u"B2"_s, u"Busscar"_s, u"Alfa"_s, 10, "40.0");
    addBody(u"B3"_s, u"Mascarello"_s, u"Gran"_s, 30, "20.0");
    // Column 1 orders by make (Busscar, Caio, Mascarello), column 2 by model (Alfa, Gran, Zeta),
    // column 3 by seats 10, 20, 30 and column 4 by area 20, 30, 40.
    const QStringList expected[] = {
        {u"B1"_s, u"B2"_s, u"B3"_s}, {u"B2"_s, u"B1"_s, u"B3"_s}, {u"B2"_s, u"B3"_s, u"B1"_s},
        {u"B2"_s, u"B1"_s, u"B3"_s}, {u"B3"_s, u"B1"_s, u"B2"_s},
    };
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(keys(bodies.list(column)), expected[column]) << "column " << column;
}

TEST_P(Registers, EmployeesBelongToTheIntegrationCompany)
{
    Employees ours(database(), u"001"_s);
    Employees theirs(database(), u"002"_s);
    ours.insert(Employee{u"4521"_s, u"Maria da Silva"_s, u"12.34.56789012-3"_s});
    // The same code 4521 in two companies gives two separate rows, so each company sees only its
    // own employee.
    theirs.insert(Employee{u"4521"_s, u"João Souza"_s, {}});
    // FP_DET repeats the code and FP_CARTAO holds the card; FP_CON, FP_CCU, FP_CBO and FP_FUN come
    // from insert, not from Employee.
    EXPECT_EQ(rowByPosition(u"SELECT FP_EMP, FP_COD, FP_NOM, FP_CON, FP_CCU, FP_CBO, FP_FUN, FP_DET, FP_CARTAO "
                            u"FROM FOLFUNCI WHERE FP_EMP = '001'"_s),
              (QStringList{u"001"_s, u"4521"_s, u"Maria da Silva"_s, u"00"_s, u"1000000"_s, u"000000"_s, u"001"_s,
                           u"4521"_s, u"12.34.56789012-3"_s}));

    auto found = ours.find(u"4521"_s);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, u"Maria da Silva"_s);
    found->name = u"Maria da Silva Pereira"_s;
    found->card = u"98.76.54321098-7"_s;
    ours.update(*found);
    // The update changes only company 001's row; company 002's name is untouched.
    EXPECT_EQ(theirs.find(u"4521"_s)->name, u"João Souza"_s);

    const QList<ListRow> rows = ours.list(0);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).cells,
              (QStringList{u"001"_s, u"4521"_s, u"Maria da Silva Pereira"_s, u"98.76.54321098-7"_s}));
    EXPECT_EQ(rows.at(0).key, u"4521"_s);
    // The pick pads the code to ten digits: "4521" becomes "0000004521".
    EXPECT_EQ(rows.at(0).pick, u"0000004521"_s);   // the crew code as the movement tables hold it

    ours.remove(u"4521"_s);
    EXPECT_FALSE(ours.find(u"4521"_s));
    // Removing deletes only company 001's row.
    EXPECT_TRUE(theirs.find(u"4521"_s));

    // The screen has no PIS field and leaves it NULL; a PIS given is kept.
    ours.insert(Employee{u"4522"_s, u"Rosa Lima"_s, {}, u"12345678901"_s});
    EXPECT_EQ(ours.find(u"4522"_s)->pis, u"12345678901"_s);
    auto withoutPis = database().prepare(u"SELECT COUNT(*) AS N FROM FOLFUNCI WHERE FP_PIS IS NULL"_s);
    withoutPis.exec();
    ASSERT_TRUE(withoutPis.next());
    EXPECT_EQ(withoutPis.integer(u"N"_s), 1);   // theirs
}

TEST_P(Registers, EmployeeOrders)
{
    Employees ours(database(), u"001"_s);
    ours.insert(Employee{u"2"_s, u"Ana"_s, u"30.00.00000000-0"_s});
    ours.insert(Employee{u"1"_s, u"Carla"_s, u"10.00.00000000-0"_s});
    ours.insert(Employee{u"3"_s, u"Bruno"_s, u"20.00.00000000-0"_s});
    // Columns follow the list cells (company, code, name, card); column 0 ties on the company and
    // comes out in code order. Name gives Ana, Bruno, Carla (2, 3, 1), card gives 1, 3, 2.
    const QStringList expected[] = {
        {u"1"_s, u"2"_s, u"3"_s}, {u"1"_s, u"2"_s, u"3"_s}, {u"2"_s, u"3"_s, u"1"_s}, {u"1"_s, u"3"_s, u"2"_s},
    };
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(keys(ours.list(column)), expected[column]) << "column " << column;
}

TEST_P(Registers, ApplicationFlagsAndOrders)
{
    Applications apps(database());
    apps.insert(Application{12, u"Escolar"_s, true, false});
    apps.insert(Application{3, u"Vale"_s, false, true});
    apps.insert(Application{7, u"Comum"_s, false, false});
    // The two flags are stored as S or N, gratuity first and voucher second.
    EXPECT_EQ(rowByPosition(u"SELECT * FROM APLICACOES WHERE A_COD = 12"_s),
              (QStringList{u"12"_s, u"Escolar"_s, u"S"_s, u"N"_s}));
    EXPECT_EQ(rowByPosition(u"SELECT * FROM APLICACOES WHERE A_COD = 3"_s),
              (QStringList{u"3"_s, u"Vale"_s, u"N"_s, u"S"_s}));

    // Column 0 orders codes numerically (3, 7, 12), not as text; column 1 orders by description
    // (Comum, Escolar, Vale).
    EXPECT_EQ(keys(apps.list(0)), (QStringList{u"3"_s, u"7"_s, u"12"_s}));
    EXPECT_EQ(keys(apps.list(1)), (QStringList{u"7"_s, u"12"_s, u"3"_s}));
    EXPECT_EQ(keys(apps.list(2)).last(), u"12"_s);   // "N" before "S"
    EXPECT_EQ(keys(apps.list(3)).last(), u"3"_s);
    // The pick pads the code to three digits.
    EXPECT_EQ(apps.list(0).at(0).pick, u"003"_s);

    auto found = apps.find(12);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->gratuity);
    EXPECT_FALSE(found->voucher);
    found->description = u"Estudante"_s;
    found->gratuity = false;
    found->voucher = true;
    apps.update(*found);
    EXPECT_EQ(rowByPosition(u"SELECT * FROM APLICACOES WHERE A_COD = 12"_s),
              (QStringList{u"12"_s, u"Estudante"_s, u"N"_s, u"S"_s}));

    apps.remove(12);
    EXPECT_FALSE(apps.find(12));
    EXPECT_EQ(count(u"APLICACOES"_s), 2);
}

TEST_P(Registers, StopsWrittenByPositionWithTheirType)
{
    auto t = database().prepare(u"INSERT INTO M2MTIPO (T_COD, T_DES) VALUES (:c, :d)"_s);
    // One prepared statement is rebound and run again for the second type.
    t.bind(u":c"_s, 12).bind(u":d"_s, u"Terminal"_s).exec();
    t.bind(u":c"_s, 3).bind(u":d"_s, u"Abrigo"_s).exec();

    Stops stops(database());
    // Items are sorted by type number, with the number padded to four characters; typeOfItem and
    // descriptionOfItem split such an item back into number and text.
    EXPECT_EQ(stops.typeItems(), (QStringList{u"3   Abrigo"_s, u"12  Terminal"_s}));
    EXPECT_EQ(Stops::typeOfItem(u"12  Terminal"_s), 12);
    EXPECT_EQ(Stops::descriptionOfItem(u"12  Terminal"_s), u"Terminal"_s);

    // A stop without a type is refused and points at field "tip".
    EXPECT_EQ(stops.checkSave(Stop{5, u"Praça"_s, std::nullopt})->message, u"Indique o tipo do ponto"_s);
    EXPECT_EQ(stops.checkSave(Stop{5, u"Praça"_s, std::nullopt})->field, u"tip"_s);
    EXPECT_FALSE(stops.checkSave(Stop{5, u"Praça"_s, 3}));

    stops.insert(Stop{40001, u"Praça da Matriz"_s, 12});
    // The second column receives the type (12) on insert only; the fourth holds the type that
    // update changes.
    EXPECT_EQ(rowByPosition(u"SELECT * FROM M2MPONTO"_s),
              (QStringList{u"40001"_s, u"12"_s, u"Praça da Matriz"_s, u"12"_s}));
    stops.update(Stop{40001, u"Praça Central"_s, 3});
    // The second column is not this system's to change.
    EXPECT_EQ(rowByPosition(u"SELECT * FROM M2MPONTO"_s),
              (QStringList{u"40001"_s, u"12"_s, u"Praça Central"_s, u"3"_s}));
    EXPECT_EQ(stops.find(40001)->type, 3);

    stops.insert(Stop{2, u"Avenida"_s, 12});
    const QList<ListRow> rows = stops.list(0);
    ASSERT_EQ(keys(rows), (QStringList{u"2"_s, u"40001"_s}));
    // The list shows the type's description, not its number.
    EXPECT_EQ(rows.at(0).cells, (QStringList{u"2"_s, u"Avenida"_s, u"Terminal"_s}));
    EXPECT_EQ(keys(stops.list(1)), (QStringList{u"2"_s, u"40001"_s}));
    // Column 2 orders by type description: Abrigo (40001, type 3) before Terminal (2).
    EXPECT_EQ(keys(stops.list(2)), (QStringList{u"40001"_s, u"2"_s}));

    stops.remove(40001);
    EXPECT_EQ(count(u"M2MPONTO"_s), 1);
}

TEST_P(Registers, SiblingTableOfAnotherLayoutIsNotWrittenByPosition)
{
    // A column added after A_ARE would take the area's place.
    database().exec(u"ALTER TABLE MANCARCE ADD A_EXTRA INTEGER"_s);
    // Bodies checks the column count first, so it refuses this 7-column table with a message
    // naming the count; FAIL is reached only if insert returned.
    Bodies bodies(database());
    try {
        bodies.insert(Body{u"C7"_s, u"Comil"_s, u"Svelto"_s, 42, money("18.2")});
        FAIL() << "written into a table of 7 columns";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.text().startsWith(u"A tabela MANCARCE não tem as colunas esperadas (7 colunas"_s))
            << e.text().toStdString();
    }
    // The refusal leaves no row and no open transaction.
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(count(u"MANCARCE"_s), 0);
}

// A change whose statement fails gives the database's message and leaves
// no transaction open; the connection goes on working.
TEST_P(Registers, FailedChangeRollsBack)
{
    // Body B01 exists for the vehicle case, whose vehicle refers to it.
    addBody(u"B01"_s, u"M"_s, u"M"_s, 1, "1.0");
    Vehicles vehicles(database(), u"001"_s);
    Bodies bodies(database());
    Employees employees(database(), u"001"_s);
    Applications apps(database());
    Stops stops(database());
    const struct {
        const char* what;
        std::function<void()> change;
        QString table;
    } cases[] = {
        {"vehicle", [&] { vehicles.insert(vehicle(u"V1"_s, 1, 0)); }, u"MANCARRO"_s},
        {"body", [&] { bodies.insert(Body{u"B02"_s, u"M"_s, u"M"_s, 1, money("1")}); }, u"MANCARCE"_s},
        {"employee", [&] { employees.insert(Employee{u"E1"_s, u"N"_s, {}}); }, u"FOLFUNCI"_s},
        {"application", [&] { apps.insert(Application{1, u"A"_s, false, false}); }, u"APLICACOES"_s},
        {"stop", [&] { stops.insert(Stop{1, u"P"_s, 1}); }, u"M2MPONTO"_s},
    };
    // The first call creates the row and the second repeats its key; the count taken between them
    // must not change.
    for (const auto& c : cases) {
        c.change();
        const int before = count(c.table);
        try {
            c.change();   // the same key again
            ADD_FAILURE() << c.what << ": a duplicate key was written";
        } catch (const db::Error& e) {
            EXPECT_FALSE(e.text().isEmpty()) << c.what;
            // isDuplicateKey must recognise the duplicate on every dialect these tests run
            // against.
            EXPECT_TRUE(e.isDuplicateKey()) << c.what << ": " << e.text().toStdString();
        }
        EXPECT_EQ(database().transactionDepth(), 0) << c.what;
        EXPECT_EQ(count(c.table), before) << c.what;
    }
    // Too wide for its column: refused before it reaches the server.
    Vehicle wide = vehicle(u"123456789"_s, 2, 0);
    EXPECT_THROW(vehicles.insert(wide), db::Error);
    EXPECT_EQ(database().transactionDepth(), 0);
    // After the refused insert the connection still works: V1, written in the loop above, takes
    // the update.
    vehicles.update(vehicle(u"V1"_s, 9, 0));
    EXPECT_EQ(vehicles.find(u"V1"_s)->ticketing, 9);
}

TEST_P(Registers, CodeTablesListedInEitherOrder)
{
    // The tables differ only in name and column prefix; %1 takes the code and %2 the description.
    const struct { CodeTable table; const char16_t* insert; } tables[] = {
        {CodeTable::ValidatorMessages, u"INSERT INTO MENSAGENS_VALIDADOR (MV_COD, MV_DESC) VALUES (%1, '%2')"},
        {CodeTable::ServiceStates, u"INSERT INTO ESTADOS_SERVICO (ES_COD, ES_DESC) VALUES (%1, '%2')"},
        {CodeTable::BusTypes, u"INSERT INTO TIPOS_ONIBUS (TO_COD, TO_DESC) VALUES (%1, '%2')"},
        {CodeTable::StatisticsCodes, u"INSERT INTO CODIGOS_ESTATISTICA (CO_COD, CO_DESC) VALUES (%1, '%2')"},
        {CodeTable::CardDesigns, u"INSERT INTO DESENHOS_CARTAO (DC_COD, DC_DESC) VALUES (%1, '%2')"},
        {CodeTable::CardIssuers, u"INSERT INTO EMISSORES (E_COD, E_DESC) VALUES (%1, '%2')"},
        {CodeTable::OperatorFunctions, u"INSERT INTO FUNCOES_OPERADOR (FO_COD, FO_DESC) VALUES (%1, '%2')"},
    };
    for (const auto& t : tables) {
        database().exec(QString::fromUtf16(t.insert).arg(2).arg(u"Alfa"_s));
        database().exec(QString::fromUtf16(t.insert).arg(10).arg(u"Beta"_s));
        database().exec(QString::fromUtf16(t.insert).arg(5).arg(u"Gama"_s));
        CodeTableList list(database(), t.table);
        EXPECT_EQ(list.columns().size(), 2);
        EXPECT_EQ(list.columns().at(0).title, u"CÓDIGO"_s);
        EXPECT_EQ(list.columns().at(1).title, u"DESCRIÇÃO"_s);
        // Column 0 orders codes numerically (2, 5, 10); column 1 orders by description Alfa, Beta,
        // Gama (2, 10, 5).
        EXPECT_EQ(keys(list.list(0)), (QStringList{u"2"_s, u"5"_s, u"10"_s})) << int(t.table);
        EXPECT_EQ(keys(list.list(1)), (QStringList{u"2"_s, u"10"_s, u"5"_s})) << int(t.table);
        // In code order the third row is code 10, and its pick is the bare code.
        EXPECT_EQ(list.list(0).at(2).cells, (QStringList{u"10"_s, u"Beta"_s}));
        EXPECT_EQ(list.list(0).at(2).pick, u"10"_s);
    }
}

TEST_P(Registers, CompaniesListedWithTheirInternalCodes)
{
    auto q = database().prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_DESC2, ET_INT) "
                                u"VALUES (:c, :p, :d1, :d2, :i)"_s);
    q.bind(u":c"_s, 3).bind(u":p"_s, 30).bind(u":d1"_s, u"Auto Viação"_s).bind(u":d2"_s, u"AUTO"_s)
        .bind(u":i"_s, u"002"_s).exec();
    q.bind(u":c"_s, 1).bind(u":p"_s, 50).bind(u":d1"_s, u"Viação Central"_s).bind(u":d2"_s, u"CENTRAL"_s)
        .bind(u":i"_s, u"002"_s).exec();
    q.bind(u":c"_s, 2).bind(u":p"_s, 10).bind(u":d1"_s, u"Expresso Sul"_s).bind(u":d2"_s, u"BUS"_s)
        .bind(u":i"_s, u"001"_s).exec();
    CodeTableList companies(database(), CodeTable::TransportCompanies);
    QStringList titles;
    for (const ListColumn& c : companies.columns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{u"CÓDIGO"_s, u"PERMISS"_s, u"DESCRIÇÃO"_s, u"NOME NO CARTÃO"_s,
                                   u"COD INTERNO"_s}));
    EXPECT_EQ(companies.list(0).at(0).cells,
              (QStringList{u"1"_s, u"50"_s, u"Viação Central"_s, u"CENTRAL"_s, u"002"_s}));
    // Column 1 orders by permission 10, 30, 50; columns 2 and 3 by the two descriptions; column 4
    // by internal code, where 1 and 3 tie on "002" and follow the code.
    const struct { int column; QStringList order; } cases[] = {
        {0, {u"1"_s, u"2"_s, u"3"_s}}, {1, {u"2"_s, u"3"_s, u"1"_s}}, {2, {u"3"_s, u"2"_s, u"1"_s}},
        {3, {u"3"_s, u"2"_s, u"1"_s}}, {4, {u"2"_s, u"1"_s, u"3"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys(companies.list(c.column)), c.order) << "column " << c.column;
}

// TEST_P tests run only once instantiated; this line does it for Registers.
ZARCOVIA_DIALECTS(Registers);

} // namespace
