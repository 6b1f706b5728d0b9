// The M2M run on a real system database (every dialect) and a real SQLite
// tracking file: the rows written column by column, card uses on the
// boundary seconds, duplicates on a second run, deletion, and the reading of
// the passage table (window, P_FUSO, P_CAMPO, vehicle filter).
#include "gps_import/conecta_import.h"
#include "gps_import/m2m_import.h"
#include "gps_import/messages.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace gps;
using testing_support::InitializedDatabaseTest;

namespace {

// The run day for every test in this file: 5 March 2010.
const QDate kDay(2010, 3, 5);

// stopRequested counts its calls. With stopAfter = n, the first n calls answer false and every
// later call answers true. The default of -1 never stops.
class Recorder : public core::Feedback {
public:
    void status(const QString& t) override { statuses << t; }
    void errorLine(const QString& t) override { errors << t; }
    void log(const QString&) override {}
    void progress(int, int) override {}
    void message(const QString& t) override { messages << t; }
    bool confirm(const QString&) override { return true; }
    bool stopRequested() override { return stopAfter >= 0 && ++checks > stopAfter; }
    QStringList statuses, errors, messages;
    int stopAfter = -1;
    int checks = 0;
};

// One dado_lido row. A null dh copies dhs into DDL_DH.
struct Row {
    qint64 vehicle;
    const char* dhs;   // "YYYY-MM-DD HH:MM:SS"
    const char* dh;    // nullptr: as DDL_DHS
    int stop;
};

// The tracking database as an SQLite file holding dado_lido.
void writePassageFile(const QString& path, const std::vector<Row>& rows)
{
    // The columns are declared TEXT, so times are stored as the literal "YYYY-MM-DD HH:MM:SS"
    // strings. All inserts run in one committed transaction, and the file is closed before the
    // import opens it.
    db::ConnectionSettings s;
    s.protocol = u"sqlite"_s;
    s.database = path;
    db::Database file(s);
    file.open();
    file.exec(u"CREATE TABLE dado_lido (VEI_ID INTEGER, DDL_DHS TEXT, DDL_DH TEXT, PTP_IDR INTEGER)"_s);
    db::Transaction tx(file);
    for (const Row& r : rows) {
        auto q = file.prepare(u"INSERT INTO dado_lido (VEI_ID, DDL_DHS, DDL_DH, PTP_IDR) VALUES (:v, :s, :h, :p)"_s);
        q.bind(u":v"_s, r.vehicle)
            .bind(u":s"_s, QString::fromLatin1(r.dhs))
            .bind(u":h"_s, QString::fromLatin1(r.dh ? r.dh : r.dhs))
            .bind(u":p"_s, r.stop)
            .exec();
    }
    tx.commit();
    file.close();
}

class M2mRun : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // The base SetUp may skip (dialect not available) or fail. Returning then keeps fixture
        // rows off a database that is not usable.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        db::Database& d = database();
        auto line = [&](int code, const QString& name, const QString& minimum) {
            d.prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC2, L_TIPO1, L_TIPO2, L_TIPO3, L_TIPO4, L_TIPO5, "
                      u"L_VIA_MIN) VALUES (:c, :d, :n, 'S', 'S', 'S', 'S', 'S', :m)"_s)
                .bind(u":c"_s, code)
                .bind(u":d"_s, code)
                .bind(u":n"_s, name)
                .bind(u":m"_s, minimum)
                .exec();
        };
        line(10, u"LINHA10X"_s, u":"_s);
        line(12345, u"LONGA"_s, u"00:05"_s);
        // Stop 900 is registered but appears in no itinerary, so passages at it fall outside any
        // line.
        for (int stop : {101, 102, 103, 201, 202, 203, 900})
            d.prepare(u"INSERT INTO M2MPONTO (P_COD, P_DES) VALUES (:c, 'P')"_s).bind(u":c"_s, stop).exec();
        auto itinerary = [&](int line, const QString& dir, std::initializer_list<int> stops) {
            int seq = 1;
            for (int stop : stops)
                d.prepare(u"INSERT INTO M2M_LINHA_PONTOS (LP_LIN, LP_SEN, LP_SEQ, LP_PON) VALUES (:l, :s, :q, :p)"_s)
                    .bind(u":l"_s, line)
                    .bind(u":s"_s, dir)
                    .bind(u":q"_s, seq++)
                    .bind(u":p"_s, stop)
                    .exec();
        };
        itinerary(10, u"I"_s, {101, 102, 103});
        itinerary(10, u"V"_s, {103, 102, 101});
        itinerary(12345, u"I"_s, {201, 202, 203});
        // The C_GPS value is the tracker id used in dado_lido. The ticketing number C_BIL is what
        // the trips store in PV_CAR: tracker 77 gives vehicle 100, whose trips carry 0000004321.
        // C_TFO 2 marks vehicle 200 as support.
        auto vehicle = [&](const QString& cod, qint64 bil, qint64 gps, int tfo) {
            d.prepare(u"INSERT INTO MANCARRO (C_EMP, C_COD, C_BIL, C_GPS, C_TFO, C_TFO2) VALUES ('001', :c, :b, :g, :t, 0)"_s)
                .bind(u":c"_s, cod)
                .bind(u":b"_s, bil)
                .bind(u":g"_s, gps)
                .bind(u":t"_s, tfo)
                .exec();
        };
        vehicle(u"100"_s, 4321, 77, 0);
        vehicle(u"200"_s, 5555, 99, 2);   // a support vehicle
        vehicle(u"300"_s, 6666, 66, 0);
        // Application 901 has A_GRAT 'N' and 902 has 'S'. The 902 use later appears with value
        // 0.00, and its trip has PV_GRAT 1.
        for (auto [app, grat] : {std::pair{901, "N"}, std::pair{902, "S"}})
            d.prepare(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT) VALUES (:a, 'X', :g)"_s)
                .bind(u":a"_s, app)
                .bind(u":g"_s, QString::fromLatin1(grat))
                .exec();
    }

    void addUse(const char* time, int app, const char* value, const QString& driver, const QString& car = u"0000004321"_s,
                int dayOffset = 0)
    {
        // The static counter lasts for the whole test process, so card numbers never repeat across
        // calls or tests. The first call gives 01.02.00000001-1.
        static int card = 0;
        database()
            .prepare(u"INSERT INTO PROUTILI (PU_EMP, PU_DAT, PU_HOR, PU_CAR, PU_VEI, PU_MOT, PU_COB, PU_APL, PU_VLR) "
                     u"VALUES ('001', :d, :h, :c, :v, :m, '0000000000', :a, :vlr)"_s)
            .bind(u":d"_s, kDay.addDays(dayOffset))
            .bind(u":h"_s, QString::fromLatin1(time))
            .bind(u":c"_s, u"01.02.%1-1"_s.arg(++card, 8, 10, QChar(u'0')))
            .bind(u":v"_s, car)
            .bind(u":m"_s, driver)
            .bind(u":a"_s, app)
            .bind(u":vlr"_s, *db::Money::parse(QString::fromLatin1(value)))
            .exec();
    }

    M2mParameters parameters(int campo = 0, bool fuso = false)
    {
        // Points the GPS settings at a database named gps.db, which the import looks for under the
        // options' baseFolder. The UPDATE also sets P_CAMPO and P_FUSO from the arguments and an
        // empty trip minimum, then reloads the parameters from the row.
        auto q = database().prepare(u"UPDATE PROPARAM SET P_GPS_EMP = 2, P_GPS_PRO = 9, P_GPS_BAN = 'gps.db', "
                                    u"P_GPS_FOR = 2, P_CAMPO = :c, P_FUSO = :f, P_VIA_MIN = ':' WHERE P_EMP = '001'"_s);
        q.bind(u":c"_s, campo).bind(u":f"_s, fuso ? u"S"_s : u"N"_s).exec();
        return *M2mParameters::load(database());
    }

    M2mOptions options(qint64 filter = 0)
    {
        M2mOptions o;
        o.company = u"001"_s;
        o.integrationCompany = u"001"_s;
        o.window = RunWindow{kDay};
        // A filter of 0 reads every vehicle.
        o.vehicleFilter = filter;
        o.baseFolder = m_dir.path();
        return o;
    }

    QString gpsFile() const { return m_dir.filePath(u"gps.db"_s); }

    // Every listed column as text: dates ISO, money with two decimals.
    QStringList rows(const QString& columns, const QString& rest)
    {
        auto q = database().prepare(u"SELECT "_s + columns + u" FROM "_s + rest);
        q.exec();
        QStringList out;
        // Columns are split on exactly comma plus space, so callers must list them that way. _DAT
        // and _LOG columns are read as dates, the three money columns are printed with two
        // decimals, and all others are read as text.
        const QStringList names = columns.split(u", "_s);
        while (q.next()) {
            QStringList cells;
            for (const QString& c : names) {
                if (c.contains(u"_DAT") || c.endsWith(u"_LOG"))
                    cells << q.date(c).toString(Qt::ISODate);
                else if (c == u"PR_VLR" || c == u"PV_KMRO" || c == u"PV_TAR")
                    cells << q.money(c).toDecimalString(2);
                else
                    cells << q.text(c);
            }
            out << cells.join(u'|');
        }
        return out;
    }

    QStringList trips()
    {
        return rows(u"PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, PV_DAT1, PV_HOR1, "
                    u"PV_DAT2, PV_HOR2, PV_CHOR, PV_PASS, PV_SENT, PV_SUBL, PV_KMRO, PV_GRAT, PV_TAR, PV_LOG"_s,
                    u"PROVIAGE_GPS ORDER BY PV_CAR, PV_DAT, PV_HOR, PV_SEQ"_s);
    }
    QStringList revenue()
    {
        return rows(u"PR_EMP, PR_CAR, PR_DAT, PR_HOR, PR_APL, PR_QTD, PR_VLR, PR_LOG"_s,
                    u"PRORECEI_GPS ORDER BY PR_CAR, PR_DAT, PR_HOR, PR_APL"_s);
    }

    QTemporaryDir m_dir;
};

// Vehicle 77: a stretch at stop 900, line 10 out and back; 88 has no
// register row, 99 is a support vehicle; 66's passages locate nothing.
std::vector<Row> dayRows()
{
    // Tracing the window: 77 has seven readable passages (the one before the window, the one after
    // 23:59:00 and the stop-0 row are excluded), 66 has two, and 88 and 99 one each. That gives
    // the 11 passages expected below.
    return {
        {66, "2010-03-05 08:00:00", nullptr, 101},
        {66, "2010-03-05 08:10:00", nullptr, 102},
        {77, "2010-03-04 23:59:59", nullptr, 101},    // before the window
        {77, "2010-03-05 05:00:00", nullptr, 900},
        {77, "2010-03-05 05:40:00", nullptr, 900},
        {77, "2010-03-05 05:45:00", nullptr, 101},
        {77, "2010-03-05 05:50:00", nullptr, 0},      // no stop: not read
        {77, "2010-03-05 06:00:00", nullptr, 102},
        {77, "2010-03-05 06:20:00", nullptr, 103},
        {77, "2010-03-05 06:40:00", nullptr, 102},
        {77, "2010-03-05 07:00:00", nullptr, 101},
        {77, "2010-03-05 23:59:30", nullptr, 900},    // after 23:59:00
        {88, "2010-03-05 09:00:00", nullptr, 101},
        {99, "2010-03-05 09:00:00", nullptr, 101},
    };
}

TEST_P(M2mRun, RowsColumnByColumnAndDuplicatesOnASecondRun)
{
    writePassageFile(gpsFile(), dayRows());
    addUse("05:10:00", 901, "4.50", u"0000000011"_s);    // in the stretch: first trip's passengers
    addUse("06:00:00", 901, "4.505", u"0000000011"_s);   // 4.505 rounds half even to 4.50
    addUse("06:20:00", 902, "0", u"0000000011"_s);       // the trip's last second
    addUse("06:50:00", 901, "4.50", u"0000000022"_s);    // crew change: a new group
    addUse("08:00:00", 777, "3.00", u"0000000022"_s);    // no application row
    addUse("08:30:00", 901, "4.50", u"0000000022"_s);    // after the last trip: its passengers only
    addUse("06:10:00", 901, "4.50", u"0000000099"_s, u"0000005555"_s);   // another vehicle

    Recorder feedback;
    M2mImport job(database().recipe(), parameters(), options());
    const M2mResult r = job.run(feedback);
    EXPECT_FALSE(r.connectionFailed);
    // 7 + 2 + 1 + 1 = 11 passages, as traced in dayRows.
    EXPECT_EQ(r.passagesRead, 11);
    // Tracker 88 has no MANCARRO row and 99 is the support vehicle, so both are listed as not
    // located.
    EXPECT_EQ(r.notLocated, (QStringList{u"88"_s, u"99"_s}));
    EXPECT_TRUE(r.failedVehicles.isEmpty());
    EXPECT_TRUE(feedback.errors.isEmpty()) << feedback.errors.join(u'\n').toStdString();
    EXPECT_EQ(feedback.statuses.last(), msg::done.toString());

    const QStringList expectedTrips = {
        u"001|0000004321|2010-03-05|05:00:00|1|00000|0000000011|0000000000|2010-03-05|05:00:00|2010-03-05|05:40:00|"
        u"00:40:00|1|I|00000|0.00|0|0.00|2010-03-05"_s,
        u"001|0000004321|2010-03-05|05:00:00|2|00010|0000000011|0000000000|2010-03-05|05:45:00|2010-03-05|06:20:00|"
        u"00:35:00|2|I|00000|0.00|1|0.00|2010-03-05"_s,
        u"001|0000004321|2010-03-05|06:20:00|1|00010|0000000022|0000000000|2010-03-05|06:20:00|2010-03-05|07:00:00|"
        u"00:40:00|2|V|00000|0.00|0|0.00|2010-03-05"_s,
    };
    EXPECT_EQ(trips(), expectedTrips);
    // Revenue is summed per group start time and application. For 05:00:00 and 901, the 4.50 at
    // 05:10 plus the 4.505 at 06:00 (which rounds to 4.50) give quantity 2 and 9.00.
    const QStringList expectedRevenue = {
        u"001|0000004321|2010-03-05|05:00:00|901|2|9.00|2010-03-05"_s,
        u"001|0000004321|2010-03-05|05:00:00|902|1|0.00|2010-03-05"_s,
        // From 06:20:01: the use at 06:20:00 is the first group's alone.
        u"001|0000004321|2010-03-05|06:20:00|901|1|4.50|2010-03-05"_s,
    };
    EXPECT_EQ(revenue(), expectedRevenue);
    EXPECT_EQ(r.consistencies.size(), 2);
    EXPECT_EQ(r.unlocatedTrips.size(), 1);
    ASSERT_EQ(r.consolidated.size(), 3);
    EXPECT_TRUE(r.consolidated[0].startsWith(u'>'));
    EXPECT_FALSE(r.consolidated[1].startsWith(u'>'));
    EXPECT_TRUE(r.consistencies[0].contains(u"LINHA1"_s));

    // A second run skips every existing key and writes nothing twice.
    Recorder again;
    // The second run uses fresh parameters and options on the same tracking file. The rows must
    // match exactly.
    M2mImport(database().recipe(), parameters(), options()).run(again);
    EXPECT_EQ(trips(), expectedTrips);
    EXPECT_EQ(revenue(), expectedRevenue);
    EXPECT_TRUE(again.errors.isEmpty());

    // The garage import's tables stay untouched.
    EXPECT_TRUE(rows(u"PV_CAR"_s, u"PROVIAGE"_s).isEmpty());
    EXPECT_TRUE(rows(u"PR_CAR"_s, u"PRORECEI"_s).isEmpty());

    // Deleting the next day must leave the 5th's three trips. Deleting the 5th clears both trips
    // and revenue.
    deleteGpsDay(database(), u"001"_s, kDay.addDays(1));
    EXPECT_EQ(trips().size(), 3);
    deleteGpsDay(database(), u"001"_s, kDay);
    EXPECT_TRUE(trips().isEmpty());
    EXPECT_TRUE(revenue().isEmpty());
}

TEST_P(M2mRun, LongLineCodesAreWrittenWhole)
{
    writePassageFile(gpsFile(), {{77, "2010-03-05 10:00:00", nullptr, 201},
                                 {77, "2010-03-05 10:10:00", nullptr, 202},
                                 {77, "2010-03-05 10:20:00", nullptr, 203}});
    Recorder feedback;
    M2mImport(database().recipe(), parameters(), options()).run(feedback);
    const QStringList t = trips();
    ASSERT_EQ(t.size(), 1);
    // Field 5 is PV_LIN and field 6 is PV_MOT. With no card use, the driver stays all zeros.
    EXPECT_EQ(t[0].section(u'|', 5, 5), u"12345"_s);
    EXPECT_EQ(t[0].section(u'|', 6, 6), u"0000000000"_s);
}

TEST_P(M2mRun, StopBetweenVehiclesKeepsTheFinishedOnes)
{
    std::vector<Row> rows = {{77, "2010-03-05 05:45:00", nullptr, 101},
                             {77, "2010-03-05 06:00:00", nullptr, 102},
                             {77, "2010-03-05 06:20:00", nullptr, 103},
                             {78, "2010-03-05 07:45:00", nullptr, 101},
                             {78, "2010-03-05 08:00:00", nullptr, 102},
                             {78, "2010-03-05 08:20:00", nullptr, 103},
                             {79, "2010-03-05 05:45:00", nullptr, 101}};
    writePassageFile(gpsFile(), rows);
    // Makes register vehicle 300 trackable as 78. Tracker 79 matches no vehicle.
    database().prepare(u"UPDATE MANCARRO SET C_GPS = 78 WHERE C_COD = '300'"_s).exec();
    Recorder feedback;
    // Checks: after connecting, after opening, then before each passage;
    // 77 is handed over when 78's first passage is read, 78 only at 79's.
    feedback.stopAfter = 7;
    const M2mResult r = M2mImport(database().recipe(), parameters(), options()).run(feedback);
    EXPECT_TRUE(r.stopped);
    const QStringList t = trips();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].section(u'|', 1, 1), u"0000004321"_s);
}

TEST_P(M2mRun, MissingTrackingFileFailsToConnectAndIsNotCreated)
{
    Recorder feedback;
    // No tracking file is written before this run.
    const M2mResult r = M2mImport(database().recipe(), parameters(), options()).run(feedback);
    EXPECT_TRUE(r.connectionFailed);
    // The run gives exactly one message, ending with the file name, and the file is not created as
    // a side effect.
    EXPECT_EQ(feedback.messages, QStringList{msg::connectionFailed.toString() + u"gps.db)"_s});
    EXPECT_FALSE(QFileInfo::exists(gpsFile()));
}

// Conecta on the same registers: a view over a table in the tracking file.
TEST_P(M2mRun, ConectaChecksGroupsAndTheWriteRule)
{
    for (auto [code, desc] : {std::pair{30, "0042"}, std::pair{40, "42"}})
        database()
            .prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC2) VALUES (:c, :c2, :d)"_s)
            .bind(u":c"_s, code)
            .bind(u":c2"_s, code)
            .bind(u":d"_s, QString::fromLatin1(desc))
            .exec();
    {
        db::ConnectionSettings s;
        s.protocol = u"sqlite"_s;
        s.database = gpsFile();
        db::Database file(s);
        file.open();
        file.exec(u"CREATE TABLE oper (veicucodigo TEXT, linhacodigo INTEGER, sentido INTEGER, saidaGPS TEXT, "
                  u"chegadaGPS TEXT)"_s);
        file.exec(u"CREATE VIEW view_Torvelo_operacao AS SELECT * FROM oper"_s);
        // Seven rows fall inside the window. The 08:00 row fails the line and arrival checks, so
        // the arrival names the fault "Viagem incompleta". Both the 777 row and the abc row end on
        // "Carro inexistente". That gives the three inconsistencies, and the four 77/42 rows are
        // the consistencies.
        const char* rows[][5] = {
            {"77", "42", "1", "2010-03-05 06:00:00", "2010-03-05 06:30:00"},
            {"77", "42", "2", "2010-03-05 06:40:00", "2010-03-05 06:48:00"},   // 8 min, nobody: not written
            {"77", "42", "1", "2010-03-05 06:40:00", "2010-03-05 06:50:00"},   // same departure: skipped
            {"77", "42", "1", "2010-03-05 07:00:00", "2010-03-05 07:08:00"},   // 8 min, one passenger
            {"77", "0", "1", "2010-03-05 08:00:00", ""},
            {"777", "42", "1", "2010-03-05 09:00:00", "2010-03-05 09:30:00"},
            {"abc", "99", "1", "2010-03-05 09:00:00", "2010-03-05 09:30:00"},
            {"77", "42", "1", "2010-03-06 00:00:00", "2010-03-06 00:30:00"},   // outside the window
        };
        for (const auto& r : rows) {
            auto q = file.prepare(u"INSERT INTO oper VALUES (:v, :l, :s, :d, :a)"_s);
            q.bind(u":v"_s, QString::fromLatin1(r[0]))
                .bind(u":l"_s, QString::fromLatin1(r[1]).toInt())
                .bind(u":s"_s, QString::fromLatin1(r[2]).toInt())
                .bind(u":d"_s, QString::fromLatin1(r[3]))
                .bind(u":a"_s, QString::fromLatin1(r[4]))
                .exec();
        }
        file.close();
    }
    // The 06:10 use falls in the 06:00 trip. The 07:05 use is the one passenger that lets the
    // eight-minute 07:00 trip be written.
    addUse("06:10:00", 901, "4.50", u"0000000011"_s);
    addUse("07:05:00", 901, "4.50", u"0000000011"_s);

    gps::ConectaOptions o;
    o.company = u"001"_s;
    o.window = RunWindow{kDay};
    o.baseFolder = m_dir.path();
    Recorder feedback;
    const gps::ConectaResult r =
        gps::ConectaImport(database().recipe(), parameters().gps, gps::loadConectaLines(database()), o).run(feedback);
    EXPECT_FALSE(r.connectionFailed);
    EXPECT_FALSE(r.failed) << feedback.errors.join(u'\n').toStdString();
    EXPECT_EQ(r.rowsRead, 7);
    ASSERT_EQ(r.inconsistencies.size(), 3);
    EXPECT_TRUE(r.inconsistencies[0].endsWith(u"Viagem incompleta"_s));
    EXPECT_TRUE(r.inconsistencies[1].endsWith(u"Carro inexistente"_s));
    EXPECT_TRUE(r.inconsistencies[2].endsWith(u"Carro inexistente"_s));
    EXPECT_EQ(r.consistencies.size(), 4);
    // Each Conecta trip forms its own group, so PV_HOR equals the departure time and PV_SEQ is 1.
    EXPECT_EQ(trips(), (QStringList{
        u"001|0000004321|2010-03-05|06:00:00|1|00030|0000000011|0000000000|2010-03-05|06:00:00|2010-03-05|06:30:00|"
        u"00:30:00|1|I|00000|0.00|0|0.00|2010-03-05"_s,
        u"001|0000004321|2010-03-05|07:00:00|1|00030|0000000011|0000000000|2010-03-05|07:00:00|2010-03-05|07:08:00|"
        u"00:08:00|1|I|00000|0.00|0|0.00|2010-03-05"_s}));
    EXPECT_EQ(revenue(), (QStringList{u"001|0000004321|2010-03-05|06:00:00|901|1|4.50|2010-03-05"_s,
                                      u"001|0000004321|2010-03-05|07:00:00|901|1|4.50|2010-03-05"_s}));
    // The call with the fourth argument set to true must remove the day's Conecta trips and
    // revenue.
    deleteGpsDay(database(), u"001"_s, kDay, true);
    EXPECT_TRUE(trips().isEmpty());
    EXPECT_TRUE(revenue().isEmpty());
}

ZARCOVIA_DIALECTS(M2mRun);

// The passage table read on its own: the window's inclusive bounds bound as
// text, the chosen column, the hour added after the query, the filter.
class PassageReading : public ::testing::Test {
protected:
    // Follows the source's required call order: open, count, start, then next until false. The
    // count must equal the number of rows returned. Each row is shown as "dd HH:mm:ss@stop".
    std::vector<std::pair<qint64, QString>> read(M2mParameters p, qint64 filter = 0, RunWindow w = RunWindow{kDay})
    {
        M2mOptions o;
        o.window = w;
        o.vehicleFilter = filter;
        o.baseFolder = dir.path();
        PassageSource source(p, o);
        source.open();
        std::vector<std::pair<qint64, QString>> out;
        const qint64 n = source.count();
        source.start();
        qint64 id = 0;
        Passage passage;
        while (source.next(&id, &passage))
            out.push_back({id, passage.at.toString(u"dd HH:mm:ss"_s) + u'@' + QString::number(passage.stop)});
        EXPECT_EQ(qint64(out.size()), n);
        return out;
    }
    M2mParameters sqliteFile()
    {
        M2mParameters p;
        p.gps.protocol = GpsSettings::SQLiteFile;
        p.gps.database = u"gps.db"_s;
        p.gps.dateFormat = 2;
        return p;
    }
    QTemporaryDir dir;
};

TEST_F(PassageReading, WindowColumnShiftAndFilter)
{
    // With the defaults, DDL_DHS must fall between 05 00:00:00 and 05 23:59:00, both inclusive, so
    // stops 5, 6 and 8 are read. Results are ordered by vehicle, then time.
    writePassageFile(dir.filePath(u"gps.db"_s),
                     {{2, "2010-03-05 00:00:00", "2010-03-04 23:59:50", 5},
                      {1, "2010-03-05 23:59:00", "2010-03-05 23:58:58", 6},
                      {1, "2010-03-05 23:59:30", "2010-03-05 23:59:01", 7},
                      {1, "2010-03-05 10:15:00", "2010-03-05 10:15:03", 8},
                      {1, "2010-03-06 03:59:59", "2010-03-06 03:59:58", 9}});
    using V = std::vector<std::pair<qint64, QString>>;
    M2mParameters p = sqliteFile();
    EXPECT_EQ(read(p), (V{{1, u"05 10:15:00@8"_s}, {1, u"05 23:59:00@6"_s}, {2, u"05 00:00:00@5"_s}}));
    p.useDh = true;
    // Reading DDL_DH drops 04 23:59:50 and 05 23:59:01, which fall outside the window.
    EXPECT_EQ(read(p), (V{{1, u"05 10:15:03@8"_s}, {1, u"05 23:58:58@6"_s}}));
    p.useDh = false;
    p.shiftHour = true;
    // The hour is added after the query: 23:59:00 passes the window and is returned as 06
    // 00:59:00. The filter drops vehicle 2.
    EXPECT_EQ(read(p, 1), (V{{1, u"05 11:15:00@8"_s}, {1, u"06 00:59:00@6"_s}}));
    p.shiftHour = false;
    // This window runs to 06 03:59:59 inclusive, so 23:59:30 and the early-morning passage of the
    // 6th are read as well.
    EXPECT_EQ(read(p, 1, RunWindow{kDay, false, 4 * 3600}),
              (V{{1, u"05 10:15:00@8"_s}, {1, u"05 23:59:00@6"_s}, {1, u"05 23:59:30@7"_s},
                 {1, u"06 03:59:59@9"_s}}));
}

// The same table on MariaDB, with DATETIME columns, read by a SELECT-only user.
TEST(PassageReadingMariaDb, DatetimeColumns)
{
    const QByteArray host = qgetenv("ZARCOVIA_TEST_MY_HOST");
    // Skipped unless the environment names a MariaDB host. The loader account creates the table,
    // and a separate reader account reads it.
    if (host.isEmpty())
        GTEST_SKIP() << "MariaDB not started";
    db::ConnectionSettings loader;
    loader.protocol = u"mysql-5"_s;
    loader.host = QString::fromLocal8Bit(host);
    loader.port = qEnvironmentVariableIntValue("ZARCOVIA_TEST_MY_PORT");
    loader.database = qEnvironmentVariable("ZARCOVIA_TEST_MY_DATABASE");
    loader.user = qEnvironmentVariable("ZARCOVIA_TEST_MY_USER");
    loader.password = qEnvironmentVariable("ZARCOVIA_TEST_MY_PASSWORD");
    {
        db::Database d(loader);
        d.open();
        d.exec(u"DROP TABLE IF EXISTS dado_lido"_s);
        d.exec(u"CREATE TABLE dado_lido (VEI_ID INTEGER, DDL_DHS DATETIME, DDL_DH DATETIME, PTP_IDR INTEGER)"_s);
        d.exec(u"INSERT INTO dado_lido VALUES (1, '2010-03-05 23:59:00', '2010-03-05 23:58:00', 6), "
               u"(1, '2010-03-05 23:59:30', '2010-03-05 23:59:30', 7), (1, '2010-03-05 10:15:00', "
               u"'2010-03-05 10:15:09', 8), (1, '2010-03-05 11:00:00', '2010-03-05 11:00:00', 0)"_s);
        d.close();
    }
    M2mParameters p;
    p.gps.protocol = 2;
    p.gps.server = loader.host;
    p.gps.port = loader.port;
    p.gps.database = loader.database;
    p.gps.user = qEnvironmentVariable("ZARCOVIA_TEST_MY_READER_USER");
    p.gps.password = qEnvironmentVariable("ZARCOVIA_TEST_MY_READER_PASSWORD");
    p.gps.dateFormat = 2;
    p.shiftHour = true;
    M2mOptions o;
    o.window = RunWindow{kDay};
    PassageSource source(p, o);
    source.open();
    // Stop 0 and 23:59:30 are left out, leaving 10:15 and 23:59. With the hour added they become
    // 11:15 and 06 00:59.
    EXPECT_EQ(source.count(), 2);
    source.start();
    qint64 id = 0;
    Passage passage;
    QStringList got;
    while (source.next(&id, &passage))
        got << passage.at.toString(u"dd HH:mm:ss"_s);
    EXPECT_EQ(got, (QStringList{u"05 11:15:00"_s, u"06 00:59:00"_s}));
}

} // namespace
