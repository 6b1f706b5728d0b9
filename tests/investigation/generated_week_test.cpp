// A generated week imported as the garage import leaves it: every criterion
// has something to find, and what it finds stays a small share of the cards.
#include "investigation_fixture.h"

#include "demo_data/garage_generator.h"
#include "garage_import/import_run.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using testing_support::InvestigationTest;

namespace {

// The suite has no members of its own; it only gives TEST_P and INSTANTIATE_TEST_SUITE_P a fixture
// name built on InvestigationTest.
class GeneratedWeek : public InvestigationTest {};

TEST_P(GeneratedWeek, EveryCriterionFindsASmallShare)
{
    QTemporaryDir dir;
    demo::GeneratorOptions g;
    g.folder = dir.filePath(u"garagem"_s);
    g.from = Day1;
    g.to = Day1.addDays(6);
    g.vehicles = 6;
    g.seed = 1;
    // Generation must succeed before anything is read. writeRegisters then fills the database
    // registers, and ImportRun imports the same folder, company and seven-day period with every
    // kind enabled.
    ASSERT_TRUE(demo::GarageGenerator().generate(g).ok());
    demo::GarageGenerator().writeRegisters(database(), g);
    garage::RunOptions o;
    o.company = Company;
    o.from = g.from;
    o.to = g.to;
    o.kinds.fill(true);
    o.folder = g.folder;
    core::SilentFeedback quiet;
    garage::ImportRun(database(), o).run(quiet);

    // The thresholds an audit would use.
    for (const auto& [seq, quantity] : std::vector<std::pair<int, int>>{{1, 8}, {2, 2}, {3, 60}, {4, 60}, {5, 3},
                                                                        {6, 3}, {7, 1}, {8, 1}})
        criterion(seq, true, quantity);
    // Rows 9 and up keep P_SIM = 'N' from SetUp but get a quantity of 4, and the loop below still
    // expects each of them to find something.
    database().exec(u"UPDATE PROPARAM2 SET P_QTD = 4 WHERE P_SEQ >= 9"_s);
    const auto result = process(g.from, g.to);
    ASSERT_TRUE(result.ok) << result.error.toStdString();

    // The denominator is every distinct card in PROUTILI after the import.
    auto cards = database().prepare(u"SELECT COUNT(DISTINCT PU_CAR) AS N FROM PROUTILI"_s);
    cards.exec();
    ASSERT_TRUE(cards.next());
    const qint64 all = cards.integer(u"N"_s);
    const auto reloaded = investigation::reloadCounts(database(), period(g.from, g.to));
    // Rows 3 and 4 are given a quantity of 60 above but are left out of these checks.
    for (int seq : {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
        EXPECT_GT(reloaded[seq], 0) << "row " << seq;
        // Multiplying by 20 keeps the check in integers and strictly under 5%: with 200 cards, a
        // row may flag at most 9.
        EXPECT_LT(reloaded[seq] * 20, all) << "row " << seq << " flags more than one card in twenty";
    }
}

// This suite runs on SQLite only.
INSTANTIATE_TEST_SUITE_P(Db, GeneratedWeek, ::testing::Values(db::Dialect::SQLite), testing_support::dialectTestName);

} // namespace
