// `investigate` and `report Trec_investigativo` through the program, on
// every dialect.
#include "investigation_fixture.h"
#include "support/ini_file.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using testing_support::InvestigationTest;

namespace {

// Each test runs the command-line program as a separate process against the fixture's database,
// reached through an INI file written from the fixture's settings.
class Command : public InvestigationTest {
protected:
    void SetUp() override
    {
        // The base setup runs first; if it skipped or failed fatally, nothing below may touch the
        // database.
        InvestigationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Company code 1 is the one the first `investigate` call passes with `--company`.
        database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                        u"VALUES (1, 1, 'Viação Central', '001')"_s);
        m_ini = m_dir.filePath(u"zarcovia.INI"_s);
        // ASSERT so that a failed write stops the test before any process is started without its
        // settings.
        ASSERT_TRUE(testing_support::writeIni(m_ini, settings()));
    }

    // Holds one run's exit code, its non-empty stdout lines and its whole stderr.
    struct Outcome {
        // -1 stays when the process did not end normally, so a crash never passes as exit 0.
        int code = -1;
        QStringList out;
        QString err;
    };

    Outcome cli(const QStringList& arguments)
    {
        QProcess p;
        // `--ini` always comes first, so every invocation reads this fixture's settings whatever
        // the arguments.
        p.start(QStringLiteral(ZARCOVIA_CLI), QStringList{u"--ini"_s, m_ini} + arguments);
        // Waits up to 120000 ms, two minutes; EXPECT records a timeout but still collects whatever
        // output there is.
        EXPECT_TRUE(p.waitForFinished(120000));
        Outcome o;
        o.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Empty lines are dropped, so `out.size()` counts only printed rows and messages.
        o.out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        o.err = QString::fromUtf8(p.readAllStandardError());
        return o;
    }

    // Turns the first 15 grid lines into "seq=count" from tab columns 0 and 6, e.g. "1\tS\t…\t2"
    // becomes "1=2".
    static QStringList countsOf(const QStringList& grid)
    {
        QStringList counts;
        for (const QString& line : grid.mid(0, 15))
            counts << line.section(u'\t', 0, 0) + u'=' + line.section(u'\t', 6, 6);
        return counts;
    }

    // The INI lives in this temporary directory and is removed with the fixture.
    QTemporaryDir m_dir;
    QString m_ini;
};

TEST_P(Command, ProcessesReloadsAndLists)
{
    const QString a = u"1000000000000001"_s;
    criterion(1, true, 1);
    criterion(5, true, 1);
    uses(a, Day1, 1, 0);
    uses(a, Day1, 2, 1);   // a second group of the same card-day: 2 after the run, 1 on reload
    uses(a, Day1, 1, 2);
    timeOut(a, Day1, u"10:00:00"_s, u"0000000101"_s);
    timeOut(a, Day2, u"10:00:00"_s, u"0000000101"_s);

    // Output is 15 grid rows, one per criterion, followed by the success line, hence 16.
    const Outcome run = cli({u"investigate"_s, u"--company"_s, u"1"_s, u"--from"_s, u"04/03/2024"_s, u"--to"_s,
                             u"05/03/2024"_s});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    ASSERT_EQ(run.out.size(), 16);
    EXPECT_EQ(run.out.at(0), u"1\tS\tUtilizações de Cartões no dia\tAcima de\t1\tOcorrências\t2"_s);
    EXPECT_EQ(run.out.at(1), u"2\tN\tEspaço entre utilização do Cartão\tAbaixo de\t0\tMinutos\t0"_s);
    // Card a has two time-outs over the period, one per day: 2 is above 1, and the card counts
    // once.
    EXPECT_EQ(run.out.at(4), u"5\tS\tCartão com time out de roleta\tAcima de\t1\tOcorrências\t1"_s);
    EXPECT_EQ(run.out.at(15), u"Processamento realizado com sucesso !"_s);
    // Eight stored rows in total for criteria 1 and 5 over the period.
    EXPECT_EQ(findings().size(), 6 + 2);

    // With `--reload` the grid is rebuilt from stored findings, with no success line, so 15 lines.
    const Outcome reload = cli({u"investigate"_s, u"--from"_s, u"04/03/2024"_s, u"--to"_s, u"05/03/2024"_s,
                                u"--reload"_s});
    ASSERT_EQ(reload.code, 0) << reload.err.toStdString();
    EXPECT_EQ(reload.out.size(), 15);
    EXPECT_EQ(countsOf(reload.out).join(u' '), u"1=1 2=0 3=0 4=0 5=1 6=0 7=0 8=0 9=0 10=0 11=0 12=0 13=0 14=0 15=0"_s);

    // `xg=5` picks criterion 5's listing; `--text` makes the report print as text on stdout.
    const Outcome listing = cli({u"report"_s, u"Trec_investigativo"_s, u"--set"_s, u"dat1=04/03/2024"_s, u"--set"_s,
                                 u"dat2=05/03/2024"_s, u"--set"_s, u"xg=5"_s, u"--text"_s});
    ASSERT_EQ(listing.code, 0) << listing.err.toStdString();
    EXPECT_TRUE(listing.out.join(u'\n').contains(u"Investigativo - Cartão com timeout de roleta"_s));
    EXPECT_TRUE(listing.out.join(u'\n').contains(u"Período: 04/03/2024 a 05/03/2024"_s));

    // `xg=16` lies past the 15 criteria, so the program refuses it with exit 64 and a message.
    const Outcome beyond = cli({u"report"_s, u"Trec_investigativo"_s, u"--set"_s, u"dat1=04/03/2024"_s, u"--set"_s,
                                u"dat2=05/03/2024"_s, u"--set"_s, u"xg=16"_s, u"--text"_s});
    EXPECT_EQ(beyond.code, 64);
    EXPECT_FALSE(beyond.err.isEmpty());
}

TEST_P(Command, ABadDateOrAFailureSaysWhy)
{
    const QString a = u"1000000000000001"_s;
    criterion(1, true, 1);
    criterion(7, true, 1);
    uses(a, Day1, 1, 0);

    // 31 February does not exist; the date is refused before any processing, so nothing is printed
    // or stored.
    const Outcome bad = cli({u"investigate"_s, u"--from"_s, u"31/02/2024"_s, u"--to"_s, u"05/03/2024"_s});
    EXPECT_EQ(bad.code, 64);
    EXPECT_TRUE(bad.err.contains(u"Data inválida: \"31/02/2024\""_s)) << bad.err.toStdString();
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_TRUE(findings().isEmpty());

    // Criterion 7 reads PROREJEI, so dropping it makes the run fail after criterion 1 has
    // finished.
    database().exec(u"DROP TABLE PROREJEI"_s);
    const Outcome failed = cli({u"investigate"_s, u"--from"_s, u"04/03/2024"_s, u"--to"_s, u"05/03/2024"_s});
    // A failure during processing exits 1, unlike the 64 given for bad arguments, and prints no
    // grid.
    EXPECT_EQ(failed.code, 1);
    EXPECT_FALSE(failed.err.trimmed().isEmpty());
    EXPECT_TRUE(failed.out.isEmpty());
    EXPECT_EQ(findings().size(), 2);   // criterion 1 was committed before
}

// Instantiates every test above once per database dialect.
ZARCOVIA_DIALECTS(Command);

} // namespace
