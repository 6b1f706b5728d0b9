// Movement deletion: which rows each check box removes, how the garage-file
// registry is reset, one transaction per day, and what a failure leaves.
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "schema/movement_deletion.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>

using namespace Qt::StringLiterals;
using schema::MovementDeletion;
using testing_support::DatabaseTest;
using testing_support::InitializedDatabaseTest;

namespace {

// Three consecutive days. A deletion of day 2 alone must leave days 1 and 3 untouched.
const QDate kDay1(2010, 9, 16);
const QDate kDay2(2010, 9, 17);
const QDate kDay3(2010, 9, 18);
// Every request names kOurs; rows of kOther must never be deleted.
const QString kOurs = u"001"_s;
const QString kOther = u"002"_s;

// Every table the deletion empties, with its company and log-date columns.
struct Table {
    QString name, company, log;
};
// The last two tables have no log column, so their deletion is checked against R_DAT and I_DAT1.
const Table kTables[] = {
    {u"PROUTILI"_s, u"PU_EMP"_s, u"PU_LOG"_s},
    {u"PROVIAGE"_s, u"PV_EMP"_s, u"PV_LOG"_s},
    {u"PRORECEI"_s, u"PR_EMP"_s, u"PR_LOG"_s},
    {u"PROVIAGE_GPS"_s, u"PV_EMP"_s, u"PV_LOG"_s},
    {u"PRORECEI_GPS"_s, u"PR_EMP"_s, u"PR_LOG"_s},
    {u"PROPONTO"_s, u"PP_EMP"_s, u"PP_LOG"_s},
    {u"PROCHECAGEM"_s, u"C_EMP"_s, u"C_LOG"_s},
    {u"PROTIMEO"_s, u"T_EMP"_s, u"T_LOG"_s},
    {u"PROREJEI"_s, u"R_EMP"_s, u"R_LOG"_s},
    {u"PRO_PEGADA_LARGADA"_s, u"PL_EMP"_s, u"PL_LOG"_s},
    {u"PRORESSARCIMENTO"_s, u"R_EMP"_s, u"R_DAT"_s},
    {u"PROTEMP_INVEST"_s, u"I_EMPR"_s, u"I_DAT1"_s},
};

// Garage files in the registry, and whether each is one of company 001's
// files of 17/09/2010.
struct RegistryRow {
    QString company, file;
    bool matchesOursOnDay2;
};
// Only rows marked true may change when 001's day 2 is deleted. Each of the others differs in one
// thing: the day, the characters between code and date, the code in the name, or the company of
// the registry row.
const RegistryRow kRegistry[] = {
    {kOurs, u"TG001_20100917.TXT"_s, true},
    {kOurs, u"TG0001X20100917_2.TXT"_s, true},      // any single character after the code
    {kOurs, u"TG00120100917.TXT"_s, false},         // no character between code and date
    {kOurs, u"TG001__20100917.TXT"_s, false},       // two characters
    {kOurs, u"TG001_20100916.TXT"_s, false},        // another day
    {kOurs, u"TG001_20100918.TXT"_s, false},
    {kOurs, u"TG002_20100917.TXT"_s, false},        // another company's code in the name
    {kOther, u"TG001_20100917.TXT"_s, false},       // another company's registry
};

// Records what the job says; hooks let a test act at a given moment.
class Recorder : public core::SilentFeedback {
public:
    // Holds the connection only to read its transaction depth at each status.
    explicit Recorder(db::Database& db) : m_db(db) {}
    void status(const QString& text) override
    {
        statuses << text;
        // Pairs each status with the transaction depth at that moment, which shows whether the
        // message came from inside a day's transaction.
        depths << m_db.transactionDepth();
    }
    void errorLine(const QString& text) override { errors << text; }
    // Without a hook the job is never asked to stop. The hook sees the statuses so far.
    bool stopRequested() override { return stop && stop(statuses); }

    QStringList statuses, errors;
    QList<int> depths;
    std::function<bool(const QStringList&)> stop;

private:
    db::Database& m_db;
};

class MovementDeletionTest : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
    }

    // One row per table, company and log date, and the registry rows with
    // every kind imported. Dates other than the log date lie elsewhere, so
    // a deletion by the wrong date column removes nothing.
    void seed()
    {
        // Seeding runs in one transaction and first empties each table, so it can be repeated
        // between cases.
        db::Transaction t(database());
        for (const Table& table : kTables) {
            database().prepare(u"DELETE FROM "_s + table.name).exec();
            // Columns come from the schema catalog, so every column of every table gets a value
            // without being listed here.
            const auto columns = database().catalog()->columns(table.name);
            QStringList names, holders;
            for (int i = 0; i < columns.size(); ++i) {
                names << columns[i].name;
                holders << u":c%1"_s.arg(i);
            }
            // Six rows per table: both companies on each of the three days.
            for (const QString& company : {kOurs, kOther}) {
                for (const QDate& day : {kDay1, kDay2, kDay3}) {
                    auto q = database().prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                        table.name, names.join(u", "_s), holders.join(u", "_s)));
                    for (int i = 0; i < columns.size(); ++i) {
                        const auto& c = columns[i];
                        const QString h = holders[i];
                        // Company and log columns take the loop's values. Other dates lie 100 days
                        // later, text columns get "1" and everything else the number 1.
                        if (c.name == table.company)
                            q.bind(h, company);
                        else if (c.name == table.log)
                            q.bind(h, day);
                        else if (c.type == db::ColumnType::Date)
                            q.bind(h, day.addDays(100));
                        else if (c.type == db::ColumnType::Char || c.type == db::ColumnType::Varchar)
                            q.bind(h, u"1"_s);
                        else
                            q.bind(h, 1);
                    }
                    q.exec();
                }
            }
        }
        database().prepare(u"DELETE FROM PROTXT"_s).exec();
        // Every registry row starts with all nine import flags set to 'S'.
        auto r = database().prepare(
            u"INSERT INTO PROTXT (TX_EMP, TX_ARQ, TX_IMP1, TX_IMP2, TX_IMP3, TX_IMP4, TX_IMP5, TX_IMP6, TX_IMP7, "
            u"TX_IMP8, TX_IMP9) VALUES (:e, :a, 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S')"_s);
        for (const RegistryRow& row : kRegistry)
            r.bind(u":e"_s, row.company).bind(u":a"_s, row.file).exec();
        t.commit();
    }

    qint64 rows(const Table& table, const QString& company, const QDate& day)
    {
        auto q = database().prepare(u"SELECT COUNT(*) AS N FROM %1 WHERE %2 = :e AND %3 = :d"_s.arg(
            table.name, table.company, table.log));
        q.bind(u":e"_s, company).bind(u":d"_s, day).exec();
        // Returns -1 when the count yields no row, which fails any expectation of 0 or 1.
        return q.next() ? q.integer(u"N"_s) : -1;
    }

    // "SSSSSSSSS" per registry row, empty when the row is gone.
    std::map<std::pair<QString, QString>, QString> registry()
    {
        // Keyed by company and file name; the value joins TX_IMP1 to TX_IMP9 in order.
        std::map<std::pair<QString, QString>, QString> out;
        auto q = database().prepare(u"SELECT * FROM PROTXT"_s);
        q.exec();
        while (q.next()) {
            QString flags;
            for (int n = 1; n <= 9; ++n)
                flags += q.text(u"TX_IMP%1"_s.arg(n));
            out[{q.text(u"TX_EMP"_s), q.text(u"TX_ARQ"_s)}] = flags;
        }
        return out;
    }

    // Every table holds its seeded row except where `gone` says otherwise.
    void expectRows(const std::function<bool(const QString& table, const QString& company, const QDate& day)>& gone)
    {
        // Checks all 72 combinations: 12 tables, 2 companies and 3 days.
        for (const Table& table : kTables)
            for (const QString& company : {kOurs, kOther})
                for (const QDate& day : {kDay1, kDay2, kDay3})
                    EXPECT_EQ(rows(table, company, day), gone(table.name, company, day) ? 0 : 1)
                        << table.name.toStdString() << ' ' << company.toStdString() << ' '
                        << day.toString(Qt::ISODate).toStdString();
    }

    // Boxes are numbered from 1, as on the screen, and stored at index b - 1. twins selects the
    // GPS trip and revenue tables.
    static MovementDeletion::Request request(std::initializer_list<int> boxes, const QDate& from, const QDate& to,
                                             bool twins = false)
    {
        MovementDeletion::Request r;
        r.companyCode = kOurs;
        r.from = from;
        r.to = to;
        for (const int b : boxes)
            r.boxes[b - 1] = true;
        r.tripTable = twins ? u"PROVIAGE_GPS"_s : u"PROVIAGE"_s;
        r.revenueTable = twins ? u"PRORECEI_GPS"_s : u"PRORECEI"_s;
        return r;
    }
};

// Boxes 1 and 8 over three days give two statuses per day at depth 1, then the final message at
// depth 0 after the last commit. Only company 001's PROUTILI and PRORESSARCIMENTO rows go, on all
// three days.
TEST_P(MovementDeletionTest, ARangeRunsOneTransactionPerDayWithItsMessages)
{
    seed();
    Recorder feedback(database());
    const auto result = MovementDeletion(request({1, 8}, kDay1, kDay3)).run(database(), feedback);

    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.daysDone, 3);
    EXPECT_EQ(result.caption, u"Eliminação realizada com sucesso !"_s);
    EXPECT_EQ(result.messageLine, u"Fim do processamento."_s);
    EXPECT_EQ(feedback.statuses, (QStringList{
                                     u"Apagando Utilização de Cartões em 16/09/2010 ..."_s,
                                     u"Apagando VT - ListaLog em 16/09/2010 ..."_s,
                                     u"Apagando Utilização de Cartões em 17/09/2010 ..."_s,
                                     u"Apagando VT - ListaLog em 17/09/2010 ..."_s,
                                     u"Apagando Utilização de Cartões em 18/09/2010 ..."_s,
                                     u"Apagando VT - ListaLog em 18/09/2010 ..."_s,
                                     u"Fim do processamento."_s,
                                 }));
    EXPECT_EQ(feedback.depths, (QList<int>{1, 1, 1, 1, 1, 1, 0}));
    EXPECT_TRUE(feedback.errors.isEmpty());
    EXPECT_EQ(database().transactionDepth(), 0);
    expectRows([](const QString& table, const QString& company, const QDate&) {
        return company == kOurs && (table == u"PROUTILI" || table == u"PRORESSARCIMENTO");
    });
}

TEST_P(MovementDeletionTest, EachChoiceEmptiesItsTablesAndResetsTheRegistry)
{
    const QStringList plainTrips = {u"PROVIAGE"_s, u"PRORECEI"_s};
    const QStringList gpsTrips = {u"PROVIAGE_GPS"_s, u"PRORECEI_GPS"_s};
    QStringList everyTable;
    for (const Table& t : kTables)
        everyTable << t.name;
    const auto without = [&](QStringList list, const QStringList& removed) {
        for (const QString& r : removed)
            list.removeAll(r);
        return list;
    };

    // The expectations map box 1 to PROUTILI, box 2 to the trip and revenue tables, boxes 3 to 7
    // to PROPONTO through PRO_PEGADA_LARGADA, box 8 to PRORESSARCIMENTO and box 9 to
    // PROTEMP_INVEST. Box 7 clears registry kind 8, and boxes 8 and 9 alone clear no flag. Only
    // all nine boxes on the plain tables delete the matching registry row.
    const struct {
        const char* what;
        std::initializer_list<int> boxes;
        bool twins;
        QStringList emptied;
        QString flags;   // of the matching registry rows; empty: row removed
    } cases[] = {
        {"trips, plain tables", {2}, false, plainTrips, u"SNSSSSSSS"_s},
        // The twins are not what the garage import wrote: kind 2 stays imported.
        {"trips, GPS twins", {2}, true, gpsTrips, u"SSSSSSSSS"_s},
        {"all nine, plain tables", {1, 2, 3, 4, 5, 6, 7, 8, 9}, false, without(everyTable, gpsTrips), QString()},
        {"all nine, GPS twins", {1, 2, 3, 4, 5, 6, 7, 8, 9}, true, without(everyTable, plainTrips),
         u"NSNNNNNNN"_s},
        // Pickups and releases are registry kind 8.
        {"kinds with a flag, twins", {1, 3, 4, 5, 6, 7}, true,
         {u"PROUTILI"_s, u"PROPONTO"_s, u"PROCHECAGEM"_s, u"PROTIMEO"_s, u"PROREJEI"_s, u"PRO_PEGADA_LARGADA"_s},
         u"NSNNNNSNS"_s},
        {"voucher and investigative only", {8, 9}, false, {u"PRORESSARCIMENTO"_s, u"PROTEMP_INVEST"_s},
         u"SSSSSSSSS"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reseeded for each case, so every case starts from the same rows and an all-'S' registry.
        seed();
        Recorder feedback(database());
        // Every case deletes day 2 only.
        const auto result = MovementDeletion(request(c.boxes, kDay2, kDay2, c.twins)).run(database(), feedback);
        ASSERT_TRUE(result.ok()) << result.caption.toStdString();

        expectRows([&](const QString& table, const QString& company, const QDate& day) {
            return company == kOurs && day == kDay2 && c.emptied.contains(table);
        });
        const auto reg = registry();
        for (const RegistryRow& row : kRegistry) {
            SCOPED_TRACE(row.file.toStdString() + " " + row.company.toStdString());
            const auto it = reg.find({row.company, row.file});
            // Rows outside 001's day-2 files keep all flags in every case. Matching rows either
            // vanish or take the case's flags.
            if (!row.matchesOursOnDay2) {
                ASSERT_NE(it, reg.end());
                EXPECT_EQ(it->second, u"SSSSSSSSS"_s);
            } else if (c.flags.isEmpty()) {
                EXPECT_EQ(it, reg.end());
            } else {
                ASSERT_NE(it, reg.end());
                EXPECT_EQ(it->second, c.flags);
            }
        }
    }
}

TEST_P(MovementDeletionTest, AFailureKeepsTheDaysBeforeAndStopsTheRun)
{
    seed();
    // A row that refers to the voucher entry of 17/09/2010 makes that
    // day's deletion fail, and only that day's.
    if (dialect() == db::Dialect::SQLite)
        database().exec(u"PRAGMA foreign_keys = ON"_s);
    // Firebird keeps DATE columns as TIMESTAMP; the key's types must agree.
    database().exec(u"CREATE TABLE ZT_VINCULO (V_EMP CHAR(3) NOT NULL, V_DAT %1 NOT NULL, "
                    u"FOREIGN KEY (V_EMP, V_DAT) REFERENCES PRORESSARCIMENTO (R_EMP, R_DAT))"_s.arg(
                        dialect() == db::Dialect::Firebird ? u"TIMESTAMP"_s : u"DATE"_s));
    // Points at 001's day-2 voucher entry, which seed() wrote with R_DAT set to day 2.
    database().prepare(u"INSERT INTO ZT_VINCULO (V_EMP, V_DAT) VALUES (:e, :d)"_s)
        .bind(u":e"_s, kOurs)
        .bind(u":d"_s, kDay2)
        .exec();

    Recorder feedback(database());
    const auto result = MovementDeletion(request({1, 8}, kDay1, kDay3)).run(database(), feedback);

    // Day 1 committed, so daysDone is 1. Day 2's failure carries its date in the caption and in
    // the single error line, and day 3 never starts.
    EXPECT_EQ(result.outcome, MovementDeletion::Result::Outcome::Failed);
    EXPECT_EQ(result.daysDone, 1);
    EXPECT_EQ(result.failedDay, kDay2);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(result.caption.contains(u"17/09/2010"_s)) << result.caption.toStdString();
    EXPECT_NE(result.caption, u"Eliminação realizada com sucesso !"_s);
    EXPECT_NE(result.messageLine, u"Fim do processamento."_s);
    EXPECT_FALSE(feedback.statuses.contains(u"Fim do processamento."_s));
    EXPECT_FALSE(feedback.statuses.contains(u"Apagando Utilização de Cartões em 18/09/2010 ..."_s));
    ASSERT_EQ(feedback.errors.size(), 1);
    EXPECT_TRUE(feedback.errors[0].contains(u"17/09/2010"_s));
    // Depth 0 shows the failed day's transaction was rolled back rather than left open.
    EXPECT_EQ(database().transactionDepth(), 0);

    // Day 1 committed; day 2 rolled back, its card uses included; day 3 untouched.
    expectRows([](const QString& table, const QString& company, const QDate& day) {
        // Day 2 still holds its card uses even though they are deleted before the voucher entries
        // within a day: the rollback undid them.
        return company == kOurs && day == kDay1 && (table == u"PROUTILI" || table == u"PRORESSARCIMENTO");
    });
    const auto reg = registry();
    // Box 1 cleared kind 1 of day 1's file. Day 2's file stays all 'S' because its registry update
    // was rolled back along with the rows.
    EXPECT_EQ(reg.at({kOurs, u"TG001_20100916.TXT"_s}), u"NSSSSSSSS"_s);
    EXPECT_EQ(reg.at({kOurs, u"TG001_20100917.TXT"_s}), u"SSSSSSSSS"_s);
    EXPECT_EQ(reg.at({kOurs, u"TG001_20100918.TXT"_s}), u"SSSSSSSSS"_s);

    // The connection goes on working.
    database().prepare(u"DELETE FROM ZT_VINCULO"_s).exec();
    Recorder again(database());
    EXPECT_TRUE(MovementDeletion(request({1, 8}, kDay2, kDay3)).run(database(), again).ok());
}

TEST_P(MovementDeletionTest, AStopBetweenDaysEndsTheRunEarly)
{
    seed();
    Recorder feedback(database());
    // Asks to stop as soon as any status exists. The results show the request is honoured only
    // after day 1 is fully deleted, and day 2 never begins.
    feedback.stop = [](const QStringList& statuses) { return !statuses.isEmpty(); };
    const auto result = MovementDeletion(request({1}, kDay1, kDay3)).run(database(), feedback);

    EXPECT_EQ(result.outcome, MovementDeletion::Result::Outcome::Stopped);
    EXPECT_EQ(result.daysDone, 1);
    // A stop has its own caption, and messageLine names the last day done.
    EXPECT_EQ(result.caption, u"Eliminação interrompida pelo usuário."_s);
    EXPECT_TRUE(result.messageLine.contains(u"16/09/2010"_s)) << result.messageLine.toStdString();
    EXPECT_FALSE(feedback.statuses.contains(u"Fim do processamento."_s));
    EXPECT_EQ(database().transactionDepth(), 0);
    expectRows([](const QString& table, const QString& company, const QDate& day) {
        return company == kOurs && day == kDay1 && table == u"PROUTILI";
    });
}

ZARCOVIA_DIALECTS(MovementDeletionTest);

// problem() describes what is wrong with a request, and run() throws std::invalid_argument for the
// same requests.
TEST(MovementDeletionRequest, UnusableRequestsAreRefusedBeforeAnyStatement)
{
    // A request problem() accepts; the GPS trip table may pair with the plain revenue table.
    MovementDeletion::Request good;
    good.companyCode = u"001"_s;
    good.from = good.to = kDay2;
    good.boxes[0] = true;
    good.tripTable = u"PROVIAGE_GPS"_s;
    good.revenueTable = u"PRORECEI"_s;
    EXPECT_TRUE(MovementDeletion::problem(good).isEmpty()) << MovementDeletion::problem(good).toStdString();

    // Each spoiler breaks one rule: a two-character code, a pattern character in the code, an
    // invalid start, an end before the start, no box, a trip table that is not a trip table, and a
    // revenue table name carrying another statement.
    const std::function<void(MovementDeletion::Request&)> spoilers[] = {
        [](auto& r) { r.companyCode = u"01"_s; },
        [](auto& r) { r.companyCode = u"0%1"_s; },   // would widen the file-name match
        [](auto& r) { r.from = QDate(); },
        [](auto& r) { r.to = kDay1; },
        [](auto& r) { r.boxes = {}; },
        [](auto& r) { r.tripTable = u"PROUTILI"_s; },
        [](auto& r) { r.revenueTable = u"PRORECEI; DROP TABLE PROTXT"_s; },
    };
    core::SilentFeedback quiet;
    // A fresh in-memory SQLite connection that is never initialized here; run() must throw before
    // sending it any statement.
    db::Database unused(db::ConnectionSettings{u"sqlite"_s, {}, 0, u":memory:"_s, {}, {}});
    for (size_t i = 0; i < std::size(spoilers); ++i) {
        SCOPED_TRACE(i);
        // Each spoiler starts from a copy of the good request, so exactly one thing is wrong.
        MovementDeletion::Request r = good;
        spoilers[i](r);
        EXPECT_FALSE(MovementDeletion::problem(r).isEmpty());
        EXPECT_THROW(MovementDeletion(r).run(unused, quiet), std::invalid_argument);
    }
}

} // namespace
