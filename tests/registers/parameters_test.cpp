// The general parameters against real databases: every column saved and
// read back, the stored forms other programs read (P_UDP, P_LEITURA), the
// missing row, a failed save (the GPS settings included), the session
// switched at once.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "registers/messages.h"
#include "registers/parameters.h"
#include "session/session.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace registers;
using db::Money;
using testing_support::InitializedDatabaseTest;

namespace {

// Keeps the optional from Money::parse, so a text it rejects stays empty instead of being
// dereferenced the way registers_test's money() does.
std::optional<Money> number(const char* text)
{
    return Money::parse(QString::fromLatin1(text));
}

class Parameters : public InitializedDatabaseTest {
protected:
    // Reads one PROPARAM column of company 001 as the stored text, before any conversion load
    // applies; a missing row gives "<no row>", so the comparison fails visibly instead of matching
    // an empty string.
    QString raw(const QString& column)
    {
        auto q = database().prepare(u"SELECT "_s + column + u" FROM PROPARAM WHERE P_EMP = :emp"_s);
        q.bind(u":emp"_s, u"001"_s).exec();
        return q.next() ? q.raw(column) : u"<no row>"_s;
    }

    // Writes stored text straight into PROPARAM, bypassing save, to reproduce values that save
    // itself never writes.
    void setRaw(const QString& column, const QString& value)
    {
        auto q = database().prepare(u"UPDATE PROPARAM SET "_s + column + u" = :v WHERE P_EMP = :emp"_s);
        q.bind(u":v"_s, value).bind(u":emp"_s, u"001"_s).exec();
    }

    // Every value different from what init-db writes.
    static GeneralParameters changed(GeneralParameters p)
    {
        p.torvelo = true;
        p.changeGuides = true;
        p.splitVouchers = true;
        p.clockInVehicle = u"9999"_s;
        // Level i runs from bands[i] to bands[i + 1], so level 0 is 0.0 to 12.5 and level 1 is
        // 12.5 to 25.5; the array needs one entry more than ServiceLevels::Count.
        const char* bands[] = {"0.0", "12.5", "25.5", "30.0", "41.3", "50.0", "62.7", "80.1"};
        for (int i = 0; i < ServiceLevels::Count; ++i) {
            p.levels.from[i] = number(bands[i]);
            p.levels.to[i] = number(bands[i + 1]);
        }
        p.levels.to[6].reset();   // an empty "ATÉ" stays empty
        p.gps.service = 2;
        p.gps.protocol = 5;
        p.gps.server = u"gps.example.net"_s;
        p.gps.port = 5433;
        p.gps.database = u"m2m_dados"_s;
        p.gps.user = u"leitor"_s;
        p.gps.password = u"S3nh@ Gps"_s;
        p.gps.dateFormat = 3;
        p.tableInUse = 1;
        p.minimumTrip = u"00:25"_s;
        p.timeZone = true;
        p.timestampField = 1;
        // Nine flags stored as the first nine letters of P_UDP: S for true, N for false.
        p.importSwitches = {true, false, true, true, false, true, false, false, true};
        p.descending = true;
        p.daysKept = 10;
        // For seq 2 this gives used true (2 % 2 == 0), the sign flipped and quantity 2 * 7 = 14,
        // which the PROPARAM2 check below reads back.
        for (Criterion& k : p.criteria) {
            k.used = k.seq % 2 == 0;
            k.description = k.description + u" *"_s;
            k.above = !k.above;
            k.quantity = k.seq * 7;
        }
        return p;
    }
};

TEST_P(Parameters, EveryColumnSavedAndReadBack)
{
    // The row written by init-db must exist and carry 15 criteria, because changed() alters every
    // criterion and the checks below reach seq 2.
    const auto initial = GeneralParameters::load(database());
    ASSERT_TRUE(initial);
    ASSERT_EQ(initial->criteria.size(), 15);
    const GeneralParameters wanted = changed(*initial);
    wanted.save(database());

    const auto back = GeneralParameters::load(database());
    ASSERT_TRUE(back);
    // The parts are compared before the whole, so a failure points at levels, GPS or criteria
    // rather than at the whole struct.
    EXPECT_EQ(back->levels, wanted.levels);
    EXPECT_EQ(back->gps, wanted.gps);
    EXPECT_EQ(back->criteria, wanted.criteria);
    EXPECT_EQ(*back, wanted);

    // The stored forms the garage import and the reports read.
    EXPECT_EQ(raw(u"P_UDP"_s), u"SNSSNSNNSNNNNNNNNNNN"_s);
    // descending = true is stored as "D"; the table-driven test shows "C" for false.
    EXPECT_EQ(raw(u"P_LEITURA"_s), u"D"_s);
    EXPECT_EQ(raw(u"P_TORVELO"_s), u"S"_s);
    EXPECT_EQ(raw(u"P_FUSO"_s), u"S"_s);
    EXPECT_EQ(raw(u"P_VIA_MIN"_s), u"00:25"_s);
    // The criterion with seq 2 shows the stored forms: used becomes "S", the flipped sign "+" and
    // the quantity 14.
    auto c = database().prepare(u"SELECT P_SIM, P_UTI, P_QTD FROM PROPARAM2 WHERE P_EMP = :emp AND P_SEQ = :seq"_s);
    c.bind(u":emp"_s, u"001"_s).bind(u":seq"_s, 2).exec();
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.text(u"P_SIM"_s), u"S"_s);
    EXPECT_EQ(c.text(u"P_UTI"_s), u"+"_s);   // row 2 starts "-"
    EXPECT_EQ(c.integer(u"P_QTD"_s), 14);
}

TEST_P(Parameters, SwitchesAndReadingOrderStoredAsTheImportReadsThem)
{
    struct Case {
        std::array<bool, 9> switches;
        bool descending;
        const char16_t* udp;
        const char16_t* leitura;
    };
    // An empty brace list value-initialises std::array, so the second case has all nine switches
    // off. In every case positions 10 to 20 of P_UDP stay "N".
    const Case cases[] = {
        {{true, true, true, true, true, true, true, true, true}, false, u"SSSSSSSSSNNNNNNNNNNN", u"C"},
        {{}, true, u"NNNNNNNNNNNNNNNNNNNN", u"D"},
        {{false, false, false, false, false, false, false, false, true}, false, u"NNNNNNNNSNNNNNNNNNNN", u"C"},
    };
    // One struct is reused, so each save overwrites the previous case's row; the row from init-db
    // is assumed, so the load is not checked.
    auto p = *GeneralParameters::load(database());
    for (const Case& c : cases) {
        p.importSwitches = c.switches;
        p.descending = c.descending;
        p.save(database());
        EXPECT_EQ(raw(u"P_UDP"_s), QString::fromUtf16(c.udp));
        EXPECT_EQ(raw(u"P_LEITURA"_s), QString::fromUtf16(c.leitura));
        // The switches must also survive a load, not only be stored in the expected form.
        EXPECT_EQ(GeneralParameters::load(database())->importSwitches, c.switches);
    }
}

TEST_P(Parameters, StoredValuesOfOlderRowsRead)
{
    struct Case {
        const char16_t* column;
        const char16_t* value;
        std::function<bool(const GeneralParameters&)> holds;
    };
    // Only "C" reads as ascending; any other text, the empty one included, reads as descending.
    // Only an upper-case "S" counts as on, so the lower-case "s" leaves switch 0 and P_TORVELO
    // off.
    const Case cases[] = {
        {u"P_LEITURA", u"C", [](const GeneralParameters& p) { return !p.descending; }},
        {u"P_LEITURA", u"X", [](const GeneralParameters& p) { return p.descending; }},
        {u"P_LEITURA", u"", [](const GeneralParameters& p) { return p.descending; }},
        // Positions a short value lacks are off.
        {u"P_UDP", u"SN", [](const GeneralParameters& p) {
             return p.importSwitches == std::array<bool, 9>{true, false, false, false, false, false, false, false, false};
         }},
        {u"P_UDP", u"sSSSSSSSS", [](const GeneralParameters& p) { return !p.importSwitches[0] && p.importSwitches[8]; }},
        {u"P_TORVELO", u"s", [](const GeneralParameters& p) { return !p.torvelo; }},
    };
    for (const Case& c : cases) {
        // Cases change the same row one after another, so each case checks only the column it has
        // just set.
        setRaw(QString::fromUtf16(c.column), QString::fromUtf16(c.value));
        const auto p = GeneralParameters::load(database());
        ASSERT_TRUE(p);
        EXPECT_TRUE(c.holds(*p)) << QString::fromUtf16(c.column).toStdString() << " = \""
                                 << QString::fromUtf16(c.value).toStdString() << '"';
    }
}

TEST_P(Parameters, MissingRowFoundByNobody)
{
    // With no PROPARAM row, load returns an empty optional instead of defaults.
    database().exec(u"DELETE FROM PROPARAM"_s);
    EXPECT_FALSE(GeneralParameters::load(database()));
}

TEST_P(Parameters, FailedSaveChangesNothingAndLeavesNoTransactionOpen)
{
    const auto before = *GeneralParameters::load(database());
    const std::pair<const char*, std::function<void(GeneralParameters&)>> cases[] = {
        {"the row", [](GeneralParameters& p) { p.clockInVehicle = u"12345678901"_s; }},   // wider than P_FREQ
        // The GPS settings are written after the row: their failure undoes it.
        {"the GPS settings", [](GeneralParameters& p) { p.gps.server = QString(21, u'g'); }},   // wider than P_GPS_SER
    };
    // Each case starts from changed(before), so every column would differ if any part of the
    // failed save survived.
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        GeneralParameters p = changed(before);
        spoil(p);
        EXPECT_THROW(p.save(database()), db::Error);
        // The failed save must roll its transaction back instead of leaving it open on the shared
        // connection.
        EXPECT_EQ(database().transactionDepth(), 0);
        EXPECT_EQ(*GeneralParameters::load(database()), before);
    }
}

TEST_P(Parameters, CriterionFailingAfterTheRowUndoesTheRow)
{
    // SQLite keeps a VARCHAR wider than declared; the servers refuse it.
    if (dialect() == db::Dialect::SQLite)
        GTEST_SKIP() << "SQLite aceita texto maior que o VARCHAR";
    const auto before = *GeneralParameters::load(database());
    GeneralParameters p = changed(before);
    // The last of the 15 criteria gets a description wider than its column; it is written after
    // the row, so its failure has to undo the row as well.
    p.criteria[14].description = QString(51, u'x');
    EXPECT_THROW(p.save(database()), db::Error);
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(*GeneralParameters::load(database()), before);
}

TEST_P(Parameters, SavedChoiceSwitchesTheSessionAtOnce)
{
    // daysKept starts at 0, so seeing 4 afterwards shows that applyTo copied it.
    session::Session s;
    s.daysKept = 0;
    auto p = *GeneralParameters::load(database());
    p.tableInUse = 1;
    p.daysKept = 4;
    p.save(database());
    // The session is fed from a fresh load, so it reflects what was stored, not the struct in
    // memory.
    GeneralParameters::load(database())->applyTo(s);
    // tableInUse 1 selects the _GPS trip and revenue tables.
    EXPECT_EQ(s.tripTable(), u"PROVIAGE_GPS"_s);
    EXPECT_EQ(s.revenueTable(), u"PRORECEI_GPS"_s);
    EXPECT_EQ(s.daysKept, 4);

    // The same session switches back to the plain tables when tableInUse is 0, without being
    // rebuilt.
    p.tableInUse = 0;
    p.save(database());
    GeneralParameters::load(database())->applyTo(s);
    EXPECT_EQ(s.tripTable(), u"PROVIAGE"_s);
    EXPECT_EQ(s.revenueTable(), u"PRORECEI"_s);
}

// TEST_P tests run only once instantiated; this line does it for Parameters.
ZARCOVIA_DIALECTS(Parameters);

} // namespace
