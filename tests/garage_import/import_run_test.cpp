// A whole import run over garage files laid out in a temporary folder:
// which files are read, what the registry lets each run write, the purge of
// old card uses, second turnstiles, the stop request and the listings.
#include "garage_import/garage_builder.h"
#include "demo_data/garage_generator.h"
#include "garage_import/import_run.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/partitioning.h"
#include "schema/verification.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace demo;
using namespace garage;
using namespace garage_test;
using db::ClockTime;
using testing_support::InitializedDatabaseTest;

namespace {

// The day every run imports by default: options() sets both ends of the period to it, and
// dateFolder() with no argument names its folder "20110106/". Each garage name carries the next
// day as its collection date. The first case shows that the folder, not the name, places a file in
// the period.
const QDate kDay(2011, 1, 6);

// Builds a KindSet from one-based kind numbers, so kinds({2, 4}) sets positions 1 and 3. The
// registry's TX_IMP1 to TX_IMP9 flags follow the same numbering, as the registry steps show. Every
// number used here lies in 1..9.
KindSet kinds(std::initializer_list<int> numbers)
{
    KindSet set{};
    for (int n : numbers)
        set[n - 1] = true;
    return set;
}

// Every kind is checked. After a run with it, a file's registry flags read "SSSSSSSSS".
const KindSet kAllKinds = kinds({1, 2, 3, 4, 5, 6, 7, 8, 9});

// "TG001_01234_01_0001_1_20110107_120000.TXT": the vehicle in the name and
// the collection date after the fifth "_".
QString garageName(int vehicle, QDate collected = kDay.addDays(1))
{
    // The vehicle is zero-padded to five digits and the date is written as yyyyMMdd. So
    // garageName(1234) gives "TG001_01234_01_0001_1_20110107_120000.TXT", and garageName(0) puts
    // "00000" in the vehicle field. The stored vehicle codes that the checks query have ten
    // digits, such as "0000001234".
    return u"TG001_%1_01_0001_1_%2_120000.TXT"_s.arg(vehicle, 5, 10, QChar(u'0'))
        .arg(collected.toString(u"yyyyMMdd"_s));
}

// Left-pads with '0' to `width`. QByteArray::rightJustified does not truncate by default, so a
// number longer than `width` keeps all its digits. dayFile() keeps its two-digit fields short with
// n % 100.
QByteArray digits(int n, int width)
{
    return QByteArray::number(n).rightJustified(width, '0');
}

// One trip with a record of every kind; codes and the card follow `n` so
// that files of several vehicles never share a key.
QList<QByteArray> dayFile(int n, QDate day = kDay)
{
    // Taking n % 100 makes vehicles 1001 and 1101 share crew "0000000101" and the same card,
    // checkpoint and pickup codes. The bulk and partition cases rely on that clash to provoke
    // duplicate-key errors, while 1001, 1002 and 1003 stay apart.
    const QByteArray crew = "00000001" + digits(n % 100, 2);
    const QByteArray card = "1234000123" + digits(n % 100, 2) + "7";
    // Two card uses fall inside the trip opened at 06:00 and closed at 07:00. The trip's PV_PASS
    // is expected to sum them to 2, and PROUTILI to hold two rows.
    Txn first{.date = day, .time = u"06:10:00"_s, .card = card};
    Txn second{.date = day, .time = u"06:20:00"_s, .card = card};
    // A fully imported file of this shape leaves eight rows in the tables rowsOfVehicle() counts:
    // one trip, one revenue row, two card uses, one time-out, one rejection, one PROPONTO row for
    // the two crew clock lines, and one checkpoint. The pickup goes to PRO_PEGADA_LARGADA, which
    // that count leaves out.
    return {header("001", "00000" + digits(n, 5)),
            crewClock(crew, day, u"05:00:00"_s, "001"),
            State{.code = "005", .date = day, .time = u"06:00:00"_s, .driver = crew}.bytes(),
            first.bytes(),
            second.bytes(),
            timeOut(day, u"06:25:00"_s),
            rejected(day, u"06:26:00"_s),
            checkpoint("00000005" + digits(n % 100, 2), day, u"06:30:00"_s),
            pickup("00000006" + digits(n % 100, 2), "00000" + digits(n, 5), day, u"06:35:00"_s),
            State{.code = "004", .date = day, .time = u"07:00:00"_s, .driver = crew}.bytes(),
            crewClock(crew, day, u"13:30:00"_s, "004")};
}

// Keeps what the run says; asks to stop once `stopAfter` files are done.
class RunRecorder : public RecordingFeedback {
public:
    // Every status text is kept in order, including the closing panel lines. This lets the cases
    // compare the tail of statuses with result.panel.
    void status(const QString& text) override { statuses << text; }
    // Every (value, maximum) pair is kept. The first case expects each file to be reported twice,
    // giving {1,2},{1,2},{2,2},{2,2} for two files.
    void progress(int value, int maximum) override { progress_ << std::pair(value, maximum); }
    // With stopAfter at -1 this never asks to stop, and polls are not even counted. Otherwise each
    // poll counts, so stopAfter = 1 answers true on the very first poll. The stop case expects
    // that poll to come after the first file is fully stored.
    bool stopRequested() override { return stopAfter >= 0 && ++m_polls >= stopAfter; }

    // The error line's messages, without the run clearing it.
    QStringList errors() const
    {
        // Empty entries in errorLines are dropped. A run that shows an error and later clears the
        // line still leaves the message here, and a clean run gives an empty list.
        QStringList shown;
        for (const QString& e : errorLines)
            if (!e.isEmpty())
                shown << e;
        return shown;
    }

    QStringList statuses;
    QList<std::pair<int, int>> progress_;
    // Number of polls after which a stop is asked for. A negative value disables it.
    int stopAfter = -1;

private:
    // Polls seen so far. It is counted only while stopAfter is non-negative, because the &&
    // short-circuits.
    int m_polls = 0;
};

// Runs once per database dialect. Each case gets an initialised database and a temporary folder of
// its own, which QTemporaryDir removes when the fixture goes.
class ImportRunTest : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // The base fixture may have skipped an unavailable dialect or failed. In either case the
        // line row and folder check below must not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        auto q = database().prepare(
            u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_TARIFA, L_EMP) VALUES (:codm, :codd, :d1, :tar, :emp)"_s);
        q.bind(u"codm"_s, 321).bind(u"codd"_s, 321).bind(u"d1"_s, u"CENTRO"_s);
        q.bind(u"tar"_s, *db::Money::parse(u"4.25"_s)).bind(u"emp"_s, u"001"_s).exec();
    }

    // Resolves a path inside the temporary folder, whose root the run options point at.
    QString path(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }

    // Creates the parent folders first. Each line gets a CRLF ending, and an existing file is
    // truncated, so rewriting a name replaces its content, as the header case does. A failed open
    // is reported with EXPECT, so the case goes on. Returns the absolute path, the form that
    // result.files and the statuses carry.
    QString writeFile(const QString& relative, const QList<QByteArray>& lines)
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
        for (const QByteArray& line : lines)
            f.write(line + "\r\n");
        return full;
    }

    // A date folder such as "20110106/", with a trailing slash so a file name can follow directly.
    QString dateFolder(QDate date = kDay) const { return date.toString(u"yyyyMMdd"_s) + u'/'; }

    // Company 001, a one-day period on kDay, and the temporary folder as root. `checked` picks
    // which kinds the run may write.
    RunOptions options(KindSet checked = kAllKinds) const
    {
        RunOptions o;
        o.company = u"001"_s;
        o.from = kDay;
        o.to = kDay;
        o.kinds = checked;
        o.folder = m_dir.path();
        return o;
    }

    // Runs one ImportRun on the fixture's connection and leaves the errors for the caller to
    // check.
    RunResult run(const RunOptions& o, RunRecorder& feedback) { return ImportRun(database(), o).run(feedback); }

    // For runs expected to be clean: any error line fails the case, with the messages joined one
    // per line.
    RunResult run(const RunOptions& o)
    {
        RunRecorder feedback;
        RunResult result = run(o, feedback);
        EXPECT_TRUE(feedback.errors().isEmpty()) << feedback.errors().join(u'\n').toStdString();
        return result;
    }

    // Runs a query whose single value is aliased N. Returns -1 when the query yields no row.
    qint64 number(const QString& sql)
    {
        auto q = database().prepare(sql);
        q.exec();
        return q.next() ? q.integer(u"N"_s) : -1;
    }

    // The table name is pasted into the SQL, so only fixed names from these cases go here.
    qint64 count(const QString& table) { return number(u"SELECT COUNT(*) AS N FROM "_s + table); }

    QStringList texts(const QString& sql, const QString& column)
    {
        auto q = database().prepare(sql);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.text(column);
        return out;
    }

    // The registry row's nine flags joined, or "none".
    QString flags(const QString& fileName)
    {
        // TX_EMP and TX_ARQ key the row. TX_ARQ holds the bare file name, not the path.
        auto q = database().prepare(u"SELECT * FROM PROTXT WHERE TX_EMP = :emp AND TX_ARQ = :arq"_s);
        q.bind(u"emp"_s, u"001"_s).bind(u"arq"_s, fileName).exec();
        if (!q.next())
            return u"none"_s;
        QString joined;
        // Each TX_IMPk is trimmed so padded columns join into nine letters, for example
        // "SSSSNNSNN" after the second registry step. "none" stays distinct from a row of all N.
        for (int k = 1; k <= 9; ++k)
            joined += q.text(u"TX_IMP"_s + QString::number(k)).trimmed();
        return joined;
    }

    // Rows every table holds for a vehicle.
    qint64 rowsOfVehicle(const QString& vehicle)
    {
        // Sums the seven movement tables that are keyed by vehicle. PRO_PEGADA_LARGADA and PROTXT
        // are checked separately. A full dayFile gives 1+1+2+1+1+1+1 = 8.
        qint64 total = 0;
        for (const auto& [table, column] : {std::pair(u"PROVIAGE"_s, u"PV_CAR"_s), std::pair(u"PRORECEI"_s, u"PR_CAR"_s),
                                            std::pair(u"PROUTILI"_s, u"PU_VEI"_s), std::pair(u"PROTIMEO"_s, u"T_CAR"_s),
                                            std::pair(u"PROREJEI"_s, u"R_CAR"_s), std::pair(u"PROPONTO"_s, u"PP_CAR"_s),
                                            std::pair(u"PROCHECAGEM"_s, u"C_CAR"_s)}) {
            auto q = database().prepare(u"SELECT COUNT(*) AS N FROM "_s + table + u" WHERE "_s + column + u" = :car"_s);
            q.bind(u"car"_s, vehicle).exec();
            total += q.next() ? q.integer(u"N"_s) : 0;
        }
        return total;
    }

    QTemporaryDir m_dir;
};

// ------------------------------------------------------------ files

TEST_P(ImportRunTest, OnlyGarageFilesInDateFoldersOfThePeriodAreImported)
{
    // There are five candidates: one in the previous day's folder, two garage files in kDay's
    // folder, one in a folder that is not a date, and a non-garage name in kDay's folder. Only the
    // two garage files in kDay's folder are expected to be read.
    writeFile(dateFolder(kDay.addDays(-1)) + garageName(1001), dayFile(1001, kDay.addDays(-1)));
    const QString second = writeFile(dateFolder() + garageName(1002), dayFile(1002));
    const QString third = writeFile(dateFolder() + garageName(1003), dayFile(1003));
    writeFile(u"outros/"_s + garageName(1004), dayFile(1004));
    writeFile(dateFolder() + u"LEIAME.TXT"_s, dayFile(1005));

    RunRecorder feedback;
    RunResult result = run(options(), feedback);
    EXPECT_TRUE(feedback.errors().isEmpty()) << feedback.errors().join(u'\n').toStdString();
    // By default result.files lists full paths in ascending order.
    EXPECT_EQ(result.files, QStringList({second, third}));
    EXPECT_EQ(result.filesRead, 2);
    EXPECT_EQ(texts(u"SELECT TX_ARQ FROM PROTXT ORDER BY TX_ARQ"_s, u"TX_ARQ"_s),
              QStringList({garageName(1002), garageName(1003)}));
    EXPECT_EQ(texts(u"SELECT DISTINCT PU_VEI FROM PROUTILI ORDER BY PU_VEI"_s, u"PU_VEI"_s),
              QStringList({u"0000001002"_s, u"0000001003"_s}));

    // The statuses open with two captions, then the path of each file as it is taken up. Whatever
    // follows is the closing panel.
    EXPECT_EQ(feedback.statuses.mid(0, 4),
              QStringList({u"Processando..."_s, u"Processando arquivo..."_s, second, third}));
    EXPECT_EQ(feedback.statuses.mid(4), result.panel);
    ASSERT_EQ(result.panel.size(), 3);
    EXPECT_EQ(result.panel[0], u"Processo realizado com sucesso."_s);
    EXPECT_EQ(result.panel[1], u"Arquivos lidos : 2"_s);
    // The third panel line is the elapsed time as hh:mm:ss. Only its shape is checked, because its
    // value depends on the clock.
    EXPECT_TRUE(QRegularExpression(u"^Tempo decorrido: \\d\\d:\\d\\d:\\d\\d$"_s).match(result.panel[2]).hasMatch())
        << result.panel[2].toStdString();
    EXPECT_EQ(feedback.progress_, (QList<std::pair<int, int>>{{1, 2}, {1, 2}, {2, 2}, {2, 2}}));

    // "Leitura Decrescente": the same files, last path first
    RunOptions descending = options();
    descending.descending = true;
    RunRecorder again;
    result = run(descending, again);
    EXPECT_EQ(result.files, QStringList({third, second}));
    EXPECT_TRUE(again.statuses.contains(u"Organizando arquivos..."_s));
    EXPECT_FALSE(feedback.statuses.contains(u"Organizando arquivos..."_s));
}

// ------------------------------------------------------------ registry

TEST_P(ImportRunTest, TheRegistryLetsEachKindOfAFileBeImportedOnce)
{
    // The same file is run four times with a growing set of kinds. Its registry row gathers flags,
    // and each run writes only the tables of kinds newly checked.
    const QString name = garageName(1234);
    writeFile(dateFolder() + name, dayFile(1234));

    // Each step gives the kinds checked, the expected flags and the cumulative row counts. Step
    // two adds kinds 1, 3 and 7 to 2 and 4, giving S at positions 1, 2, 3, 4 and 7. It adds two
    // card uses and one PROPONTO row, while the trip and checkpoint rows keep their first counts.
    const struct {
        const char* what;
        KindSet checked;
        const char* flags;
        // PROVIAGE, sum of PV_PASS, PRORECEI, PROUTILI, PROPONTO, PROCHECAGEM, PROTIMEO, PROREJEI, pickups
        std::array<qint64, 9> rows;
    } steps[] = {
        {"trips and checkpoints", kinds({2, 4}), "NSNSNNNNN", {1, 2, 1, 0, 0, 1, 0, 0, 0}},
        {"card uses checked later, crew and rescue mode", kinds({1, 3, 7}), "SSSSNNSNN", {1, 2, 1, 2, 1, 1, 0, 0, 0}},
        {"everything: only what is still missing", kAllKinds, "SSSSSSSSS", {1, 2, 1, 2, 1, 1, 1, 1, 1}},
        {"everything again: nothing", kAllKinds, "SSSSSSSSS", {1, 2, 1, 2, 1, 1, 1, 1, 1}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const RunResult result = run(options(step.checked));
        // The file counts as read on every run, even the last one, which writes nothing.
        EXPECT_EQ(result.filesRead, 1);
        EXPECT_EQ(flags(name), QString::fromLatin1(step.flags));
        const std::array<qint64, 9> rows = {
            count(u"PROVIAGE"_s),    number(u"SELECT SUM(PV_PASS) AS N FROM PROVIAGE"_s),
            count(u"PRORECEI"_s),    count(u"PROUTILI"_s),
            count(u"PROPONTO"_s),    count(u"PROCHECAGEM"_s),
            count(u"PROTIMEO"_s),    count(u"PROREJEI"_s),
            count(u"PRO_PEGADA_LARGADA"_s)};
        // Counts are cumulative across the steps, because nothing is cleared between runs.
        EXPECT_EQ(rows, step.rows);
    }
    // Four runs leave a single registry row.
    EXPECT_EQ(count(u"PROTXT"_s), 1);
}

// ------------------------------------------------------------ purge

TEST_P(ImportRunTest, OldCardUsesArePurgedBeforeTheRun)
{
    // Card uses are logged once a day from 19 Dec 2010 to 19 Jan 2011, the day before `start`, so
    // each purge can be checked day by day.
    const QDate start(2011, 1, 20);
    const QDate firstLogged(2010, 12, 19);
    // The "three days kept" case expects 21 Dec 2010 through 16 Jan 2011 to go. 21 Dec is 30 days
    // before the start, and 16 Jan is the day before the kept days 17–19 Jan, so 19 and 20 Dec
    // stay. An invalid firstPurged means nothing is expected to go.
    const struct {
        const char* what;
        int daysKept;
        bool cardUses;
        QDate from;
        QDate firstPurged, lastPurged;   // invalid: none
        bool startError;
    } cases[] = {
        {"three days kept", 3, true, start, QDate(2010, 12, 21), QDate(2011, 1, 16), false},
        {"all kept", 0, true, start, {}, {}, false},
        {"card uses not checked", 3, false, start, {}, {}, false},
        {"start date invalid", 3, true, QDate(), {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty PROUTILI, so the purges of earlier cases do not shape it.
        database().exec(u"DELETE FROM PROUTILI"_s);
        auto insert = database().prepare(u"INSERT INTO PROUTILI (PU_EMP, PU_DAT, PU_HOR, PU_CAR, PU_VEI, PU_LOG) "
                                         u"VALUES (:emp, :dat, :hor, :car, :vei, :log)"_s);
        QList<QDate> logged;
        for (QDate d = firstLogged; d < start; d = d.addDays(1)) {
            insert.bind(u"emp"_s, u"001"_s).bind(u"dat"_s, d).bind(u"hor"_s, u"10:00:00"_s);
            insert.bind(u"car"_s, u"12.34.00012345-7"_s).bind(u"vei"_s, u"0000001234"_s).bind(u"log"_s, d).exec();
            logged << d;
        }
        // another company's card uses are not this run's
        insert.bind(u"emp"_s, u"002"_s).bind(u"dat"_s, QDate(2011, 1, 1)).bind(u"hor"_s, u"10:00:00"_s);
        insert.bind(u"car"_s, u"12.34.00012345-7"_s).bind(u"vei"_s, u"0000001234"_s);
        // This row is dated 1 Jan, inside the purged span, yet it must survive because it belongs
        // to company 002.
        insert.bind(u"log"_s, QDate(2011, 1, 1)).exec();

        // Without kind 1 only trips are checked. The "card uses not checked" case uses this to
        // show that no purge happens.
        RunOptions o = options(c.cardUses ? kAllKinds : kinds({2}));
        // An invalid `from` must end in "Erro fatal A-06" and leave every card use in place.
        o.from = c.from;
        o.to = start;
        o.daysKept = c.daysKept;
        RunRecorder feedback;
        run(o, feedback);

        QStringList kept;
        QStringList undone;
        // Splits the logged days into those expected to remain, as ISO dates in the query's order,
        // and the per-day "Desfazendo data" statuses expected for the purged ones.
        for (const QDate& d : logged) {
            if (c.firstPurged.isValid() && d >= c.firstPurged && d <= c.lastPurged)
                undone << u"Desfazendo data "_s + d.toString(u"dd/MM/yyyy"_s);
            else
                kept << d.toString(Qt::ISODate);
        }
        QStringList remaining;
        auto q = database().prepare(u"SELECT PU_LOG FROM PROUTILI WHERE PU_EMP = :emp ORDER BY PU_LOG"_s);
        q.bind(u"emp"_s, u"001"_s).exec();
        while (q.next())
            remaining << q.date(u"PU_LOG"_s).toString(Qt::ISODate);
        EXPECT_EQ(remaining, kept);
        EXPECT_EQ(number(u"SELECT COUNT(*) AS N FROM PROUTILI WHERE PU_EMP = '002'"_s), 1);

        // A purge is expected only when days kept is above zero and card uses are checked. In that
        // case the first three statuses are the purge captions.
        const bool purging = c.daysKept > 0 && c.cardUses;
        const QStringList captions = {u"Inicializando..."_s, u"Utilização de Cartões"_s,
                                      u"Desfazendo datas anteriores"_s};
        EXPECT_EQ(feedback.statuses.mid(0, 3) == captions, purging);
        if (purging) {
            // One status per purged day, oldest first, then "Processando..." as the run proper
            // begins. In the invalid-start case no day is purged, so only "Processando..." must
            // follow the captions.
            EXPECT_EQ(feedback.statuses.mid(3, undone.size() + 1), undone + QStringList{u"Processando..."_s});
        }
        EXPECT_EQ(feedback.errors(), c.startError ? QStringList{u"Erro fatal A-06"_s} : QStringList());
    }
}

// ------------------------------------------------------------ mends

TEST_P(ImportRunTest, AFileWhoseRegistryRowCannotBeWrittenLeavesNothingBehind)
{
    // TX_ARQ holds 60 characters; the database layer refuses a longer name
    // on every server.
    const QString longName = u"TG001_01111_01_0001_1_20110107_120000_COLETA_REPETIDA_DA_GARAGEM_NORTE.TXT"_s;
    // The name must exceed the column width, or the registry write would succeed.
    ASSERT_GT(longName.size(), 60);
    writeFile(dateFolder() + longName, dayFile(1111));
    writeFile(dateFolder() + garageName(2222), dayFile(2222));

    // Running twice shows that the failure repeats the same way and that the first attempt left no
    // partial rows.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        RunRecorder feedback;
        const RunResult result = run(options(), feedback);
        // Both files count as read, the refused one included.
        EXPECT_EQ(result.filesRead, 2);
        EXPECT_EQ(rowsOfVehicle(u"0000001111"_s), 0);
        EXPECT_EQ(number(u"SELECT COUNT(*) AS N FROM PRO_PEGADA_LARGADA WHERE PL_CAR = '0000001111'"_s), 0);
        const QString reported = u"Erro gravando o registro de arquivos importados; nada foi gravado do arquivo "_s
            + longName;
        // The refused file's message is the only error, and it goes to the log as well.
        EXPECT_EQ(feedback.errors(), QStringList{reported});
        EXPECT_TRUE(feedback.logLines.contains(reported));
        // the run goes on with the next file
        EXPECT_EQ(flags(garageName(2222)), u"SSSSSSSSS"_s);
        EXPECT_EQ(rowsOfVehicle(u"0000002222"_s), 8);
    }
    // After both attempts, only vehicle 2222's registry row exists.
    EXPECT_EQ(count(u"PROTXT"_s), 1);
}

TEST_P(ImportRunTest, AFileThatDoesNotStartWithAHeaderIsNotReadAndStaysImportable)
{
    QList<QByteArray> lines = dayFile(1234);
    // After the swap, the first card use sits on top.
    lines.swapItemsAt(0, 3);   // a transaction first, the header after it
    const QString file = writeFile(dateFolder() + garageName(1234), lines);

    RunRecorder feedback;
    RunResult result = run(options(), feedback);
    // No file is read: there is no registry row ("none"), no movement row, and one log line naming
    // the full path.
    EXPECT_EQ(result.filesRead, 0);
    EXPECT_EQ(flags(garageName(1234)), u"none"_s);
    EXPECT_EQ(rowsOfVehicle(u"0000001234"_s), 0);
    EXPECT_EQ(feedback.logLines,
              QStringList{u"Arquivo não lido (a primeira linha não é um cabeçalho) "_s + file});

    // Rewriting the same name with the header in place imports the file whole, so a refused file
    // was never marked as handled.
    writeFile(dateFolder() + garageName(1234), dayFile(1234));
    result = run(options());
    EXPECT_EQ(result.filesRead, 1);
    EXPECT_EQ(flags(garageName(1234)), u"SSSSSSSSS"_s);
    EXPECT_EQ(rowsOfVehicle(u"0000001234"_s), 8);
}

TEST_P(ImportRunTest, NothingOfAnEarlierFileCarriesOverToTheNext)
{
    // The first file ends in the middle of a trip on line 00321.
    const QDate day = kDay;
    writeFile(dateFolder() + garageName(1001),
              {header("001", "0000001001"), State{.code = "005", .date = day, .time = u"06:00:00"_s}.bytes(),
               Txn{.date = day, .time = u"06:10:00"_s}.bytes()});
    // The second has passages only, and starts with a line of no known
    // type: read without a header, under the vehicle in its name.
    writeFile(dateFolder() + garageName(1002),
              {"999 an unknown record", Txn{.date = day, .time = u"08:10:00"_s}.bytes(),
               Txn{.date = day, .time = u"08:20:00"_s}.bytes()});

    const RunResult result = run(options());
    EXPECT_EQ(result.filesRead, 1);
    EXPECT_EQ(flags(garageName(1002)), u"SSSSSSSSS"_s);
    // Both card uses of 1002 carry line "00000", not the line of 1001's open trip. Its trip has no
    // driver (PV_MOT all zeros) and sums only its own two passages, while 1001's trip keeps its
    // single passage.
    EXPECT_EQ(texts(u"SELECT PU_LIN FROM PROUTILI WHERE PU_VEI = '0000001002'"_s, u"PU_LIN"_s),
              QStringList({u"00000"_s, u"00000"_s}));
    EXPECT_EQ(texts(u"SELECT PV_MOT FROM PROVIAGE WHERE PV_CAR = '0000001002'"_s, u"PV_MOT"_s),
              QStringList{u"0000000000"_s});
    EXPECT_EQ(number(u"SELECT SUM(PV_PASS) AS N FROM PROVIAGE WHERE PV_CAR = '0000001002'"_s), 2);
    EXPECT_EQ(number(u"SELECT SUM(PV_PASS) AS N FROM PROVIAGE WHERE PV_CAR = '0000001001'"_s), 1);
}

TEST_P(ImportRunTest, SecondTurnstileFilesGoUnderTheirVehicleAndVehicleZeroIsNone)
{
    // C_BIL 2000 with C_BIL2 5678 makes 5678 the second turnstile of vehicle 2000.
    auto vehicle = database().prepare(
        u"INSERT INTO MANCARRO (C_EMP, C_COD, C_BIL, C_BIL2) VALUES (:emp, :cod, :bil, :bil2)"_s);
    vehicle.bind(u"emp"_s, u"001"_s).bind(u"cod"_s, u"0001"_s).bind(u"bil"_s, 2000).bind(u"bil2"_s, 5678).exec();
    // a vehicle without a second turnstile
    vehicle.bind(u"emp"_s, u"001"_s).bind(u"cod"_s, u"0002"_s).bind(u"bil"_s, 1234).bind(u"bil2"_s, 0).exec();

    const QDate day = kDay;
    // Codes and cards follow the file's `index`.
    auto trip = [&](int n, int index, const char* start, const char* end, QList<const char*> passages) {
        // `index` gives each file distinct crew, card and checkpoint codes. Any merging seen
        // therefore comes from MANCARRO, not from shared keys.
        const QByteArray crew = "00000001" + digits(index, 2);
        QList<QByteArray> lines = {header("001", "00000" + digits(n, 5)),
                                   crewClock(crew, day, u"05:00:00"_s, "001"),
                                   State{.code = "005", .date = day, .time = QString::fromLatin1(start), .driver = crew}.bytes()};
        for (const char* at : passages)
            lines << Txn{.date = day, .time = QString::fromLatin1(at), .card = "1234000123" + digits(index, 2) + "7"}.bytes();
        lines << checkpoint("00000005" + digits(index, 2), day, u"06:30:00"_s)
              << State{.code = "004", .date = day, .time = QString::fromLatin1(end), .driver = crew}.bytes()
              << crewClock(crew, day, u"13:30:00"_s, "004");
        return lines;
    };
    // Main turnstile: a trip from 06:00 to 07:00 with two passages.
    writeFile(dateFolder() + garageName(2000), trip(2000, 1, "06:00:00", "07:00:00", {"06:10:00", "06:20:00"}));
    // Second turnstile: its single 06:40 passage falls inside the main trip's 06:00–07:00 span.
    writeFile(dateFolder() + garageName(5678), trip(5678, 2, "06:05:00", "06:55:00", {"06:40:00"}));
    // Vehicle 0's trip runs from 09:00 to 10:00, clear of the others.
    writeFile(dateFolder() + garageName(0), trip(0, 3, "09:00:00", "10:00:00", {"09:10:00"}));

    run(options());
    // No row is stored under the second turnstile's number or under 1234.
    EXPECT_EQ(rowsOfVehicle(u"0000005678"_s), 0);
    EXPECT_EQ(rowsOfVehicle(u"0000001234"_s), 0);
    // the second turnstile's passenger joins the main trip; its card use
    // and checkpoint are the vehicle's; its crew is the main file's business
    EXPECT_EQ(texts(u"SELECT PV_PASS FROM PROVIAGE WHERE PV_CAR = '0000002000'"_s, u"PV_PASS"_s),
              QStringList{u"3"_s});
    // The main file's 2 card uses plus the second file's 1 give 3. Both files' checkpoints count
    // (2), only the main crew's PROPONTO row counts (1), and the revenue quantity of 3 matches
    // PV_PASS.
    EXPECT_EQ(number(u"SELECT COUNT(*) AS N FROM PROUTILI WHERE PU_VEI = '0000002000'"_s), 3);
    EXPECT_EQ(number(u"SELECT COUNT(*) AS N FROM PROCHECAGEM WHERE C_CAR = '0000002000'"_s), 2);
    EXPECT_EQ(number(u"SELECT COUNT(*) AS N FROM PROPONTO WHERE PP_CAR = '0000002000'"_s), 1);
    EXPECT_EQ(number(u"SELECT SUM(PR_QTD) AS N FROM PRORECEI WHERE PR_CAR = '0000002000'"_s), 3);
    // vehicle 0 is a vehicle of its own, with its own trip
    EXPECT_EQ(texts(u"SELECT PV_PASS FROM PROVIAGE WHERE PV_CAR = '0000000000'"_s, u"PV_PASS"_s),
              QStringList{u"1"_s});
    EXPECT_EQ(number(u"SELECT COUNT(*) AS N FROM PROPONTO WHERE PP_CAR = '0000000000'"_s), 1);
}

// ------------------------------------------------------------ stop

TEST_P(ImportRunTest, AStopRequestEndsTheRunAfterTheFileInHand)
{
    // The three files are read in ascending order, so 1001 is the file in hand when the first poll
    // asks to stop.
    for (int v : {1001, 1002, 1003})
        writeFile(dateFolder() + garageName(v), dayFile(v));

    RunRecorder feedback;
    feedback.stopAfter = 1;
    const RunResult result = run(options(), feedback);
    // stopped is set, one file is read and registered, and nothing of 1002 is stored. The closing
    // panel still goes out as the last three statuses.
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.filesRead, 1);
    EXPECT_EQ(texts(u"SELECT TX_ARQ FROM PROTXT"_s, u"TX_ARQ"_s), QStringList{garageName(1001)});
    EXPECT_EQ(rowsOfVehicle(u"0000001001"_s), 8);
    EXPECT_EQ(rowsOfVehicle(u"0000001002"_s), 0);
    EXPECT_EQ(result.panel.value(1), u"Arquivos lidos : 1"_s);
    EXPECT_EQ(feedback.statuses.mid(feedback.statuses.size() - 3), result.panel);
}

// ------------------------------------------------------------ listings

TEST_P(ImportRunTest, ReadingListingsListTheFileAndWriteNothing)
{
    const QDate day(2011, 3, 5);
    // The file is dated 5 Mar 2011, far from the period on kDay. The reading actions open the
    // chosen `file` regardless of the period.
    const QString file = writeFile(dateFolder(day) + garageName(1234, day),
                                   {header(), State{.code = "005", .date = day, .time = u"06:00:00"_s}.bytes(),
                                    Txn{.date = day, .time = u"06:10:00"_s, .value = "000250"}.bytes(),
                                    Txn{.date = day, .time = u"06:10:00"_s, .value = "000200"}.bytes(),
                                    Txn{.application = "0592", .date = day, .time = u"06:20:00"_s, .value = "000000",
                                        .split = "1"}.bytes(),
                                    Txn{.date = day, .time = u"06:30:00"_s, .status = "2"}.bytes(),
                                    State{.code = "004", .date = day, .time = u"07:00:00"_s}.bytes()});
    // Each listing starts with the file's path and a blank line.
    const QStringList head = {file, QString()};

    RunOptions states = options();
    states.action = RunAction::ReadStates;
    states.file = file;
    RunResult result = run(states);
    // State "005" lists as Comercial and "004" as Placa, and the pair makes one trip.
    EXPECT_EQ(result.log, head + QStringList({u"DATA       HORA     VEICULO    STATUS"_s,
                                              u"-------------------------------------"_s,
                                              u"05/03/2011 06:00:00 0000001234 Comercial"_s,
                                              u"05/03/2011 07:00:00 0000001234 Placa"_s,
                                              u"Total de Viagens: 1"_s}));
    EXPECT_EQ(result.panel.value(1), u"Arquivos lidos : 1"_s);

    RunOptions applications = states;
    applications.action = RunAction::ReadApplications;
    result = run(applications);
    // A value of "000250" lists as 2.50, the 0592 entry's split shows as 1, and the status-2 entry
    // is marked rejected. The tally counts 0400 twice although three 0400 rows are listed, so the
    // rejected use stays out of TOTAL 3.
    EXPECT_EQ(result.log,
              head + QStringList({u"APLI  VALOR CARTAO           DATA       HORA       LINHA  STATUS"_s,
                                  u"----------------------------------------------------------------"_s,
                                  u"0400   2.50 12.34.00012345-7 05/03/2011 06:10:00 0 00321> "_s,
                                  u"0400   2.00 12.34.00012345-7 05/03/2011 06:10:00 0 00321> "_s,
                                  u"0592   0.00 12.34.00012345-7 05/03/2011 06:20:00 1 00321> "_s,
                                  u"0400   4.50 12.34.00012345-7 05/03/2011 06:30:00 0 00321> Cartão rejeitado"_s,
                                  u"-------------------------------------------------------"_s,
                                  u"0400   002"_s, u"0592   001"_s, u"TOTAL  3"_s}));

    // The listings write no row anywhere, not even in the registry.
    for (const QString& table : {u"PROTXT"_s, u"PROUTILI"_s, u"PROVIAGE"_s, u"PRORECEI"_s})
        EXPECT_EQ(count(table), 0) << table.toStdString();

    // a reading action needs a chosen file
    RunOptions none = states;
    none.file.clear();
    RunRecorder feedback;
    result = run(none, feedback);
    // Without a file the run does not start. It shows one message and no status.
    EXPECT_FALSE(result.started);
    EXPECT_EQ(feedback.messages, QStringList{u"Selecione um arquivo TG"_s});
    EXPECT_TRUE(feedback.statuses.isEmpty());
}

// ------------------------------------------------------------ a generated day

TEST_P(ImportRunTest, AGeneratedDayIsImportedOnceAndOnlyOnce)
{
    GeneratorOptions generator;
    // The generated files go into a "garagem" subfolder, which becomes the run's root.
    // writeRegisters stores the register rows the files refer to.
    generator.folder = path(u"garagem"_s);
    generator.from = generator.to = kDay;
    generator.vehicles = 3;
    // A fixed seed generates the same day on every run.
    generator.seed = 7;
    const GenerationSummary generated = GarageGenerator().generate(generator);
    ASSERT_TRUE(generated.ok()) << generated.error.toStdString();
    GarageGenerator().writeRegisters(database(), generator);

    RunOptions o = options();
    o.folder = generator.folder;
    o.operatingDayWindow = true;
    // The operating-day window starts at 04:00:00, which is 4 × 3600 = 14400 seconds.
    o.windowStart = ClockTime::fromSeconds(4 * 3600);

    // Only write failures count here: errors beginning with "Erro fatal I-", "Erro fatal S-" or
    // "Erro gravando". Other error lines the generated data causes are tolerated.
    const auto writeFailures = [](const RunRecorder& f) {
        QStringList failures;
        for (const QString& e : f.errors())
            if (e.startsWith(u"Erro fatal I-"_s) || e.startsWith(u"Erro fatal S-"_s) || e.startsWith(u"Erro gravando"_s))
                failures << e;
        return failures;
    };
    const QStringList tables = {u"PROVIAGE"_s, u"PRORECEI"_s, u"PROUTILI"_s, u"PROTIMEO"_s, u"PROREJEI"_s,
                                u"PROPONTO"_s, u"PROCHECAGEM"_s, u"PRO_PEGADA_LARGADA"_s};
    // Ten numbers: the eight table counts, then the passenger and revenue sums. They are compared
    // whole after the second run.
    const auto snapshot = [&] {
        QList<qint64> rows;
        for (const QString& t : tables)
            rows << count(t);
        rows << number(u"SELECT SUM(PV_PASS) AS N FROM PROVIAGE"_s) << number(u"SELECT SUM(PR_QTD) AS N FROM PRORECEI"_s);
        return rows;
    };

    RunRecorder first;
    RunResult result = run(o, first);
    EXPECT_EQ(writeFailures(first), QStringList());
    EXPECT_EQ(result.filesRead, generated.files.size());
    EXPECT_EQ(count(u"PROTXT"_s), generated.files.size());
    const QList<qint64> rows = snapshot();
    // Every table must get rows, so each kind appears in the generated day.
    for (qsizetype i = 0; i < tables.size(); ++i)
        EXPECT_GT(rows[i], 0) << tables[i].toStdString();

    int transactions = 0;
    QSet<QString> mainVehicles;
    for (const GeneratedFile& f : generated.files) {
        transactions += f.transactions;
        mainVehicles.insert(f.mainVehicle);
    }
    // most transactions are card uses; split payments merge into one
    EXPECT_LE(count(u"PROUTILI"_s), transactions);
    // The card uses must exceed half the transactions while not exceeding them all.
    EXPECT_GT(count(u"PROUTILI"_s), transactions / 2);
    const QStringList vehicles = texts(u"SELECT DISTINCT PU_VEI FROM PROUTILI"_s, u"PU_VEI"_s);
    // The vehicles in the card uses are exactly the main vehicles, so second-turnstile files
    // appear only under their main vehicle.
    EXPECT_EQ(QSet<QString>(vehicles.begin(), vehicles.end()), mainVehicles);

    RunRecorder second;
    result = run(o, second);
    EXPECT_EQ(writeFailures(second), QStringList());
    // The second run reads every file again, but the snapshot must not move.
    EXPECT_EQ(result.filesRead, generated.files.size());
    EXPECT_EQ(snapshot(), rows);
}

// ------------------------------------------------------------ database faults

// A lock held past the wait, or a statement refused by the server for a
// reason of its own: not the row's fault. The file in hand goes back whole,
// stays importable, and the run ends saying so.
TEST_P(ImportRunTest, ADatabaseFaultRollsTheFileBackAndEndsTheRun)
{
    const QString first = writeFile(dateFolder() + garageName(1001), dayFile(1001));
    writeFile(dateFolder() + garageName(1002), dayFile(1002));

    db::ConnectionSettings impatient = settings();
    // A 200 ms busy timeout makes the importing connection give up quickly on a held lock instead
    // of waiting long.
    impatient.busyTimeoutMs = 200;
    db::Database importer(impatient, schema::builtInCatalog());
    importer.open();
    // A second connection provokes the fault, so the importer's own connection stays untouched.
    db::Database other(settings(), schema::builtInCatalog());
    other.open();

    // SQLite: another connection holds the database. The servers: a
    // checkpoint row the server refuses with a transient failure.
    std::function<void()> release;
    switch (dialect()) {
    case db::Dialect::SQLite:
        other.begin();
        release = [&] { other.rollback(); };
        break;
    case db::Dialect::PostgreSQL:
        // SQLSTATE 40001 is PostgreSQL's serialization failure, a transient error class. Raised
        // before every PROCHECAGEM insert, it fails the first file's checkpoint row.
        other.exec(u"CREATE FUNCTION FALHA_TRANSITORIA() RETURNS trigger AS $$ BEGIN "
                   u"RAISE EXCEPTION 'falha transitória' USING ERRCODE = '40001'; END $$ LANGUAGE plpgsql"_s);
        other.exec(u"CREATE TRIGGER FALHA BEFORE INSERT ON PROCHECAGEM FOR EACH ROW EXECUTE FUNCTION FALHA_TRANSITORIA()"_s);
        release = [&] { other.exec(u"DROP TRIGGER FALHA ON PROCHECAGEM"_s); };
        break;
    default:
        GTEST_SKIP() << "no transient fault to provoke on this server";
    }

    RunRecorder feedback;
    RunResult result = ImportRun(importer, options()).run(feedback);
    // The run is marked failed with a non-empty failure text. Its panel reports the database stop
    // and counts the file in hand as read.
    EXPECT_TRUE(result.failed);
    EXPECT_FALSE(result.failure.isEmpty());
    ASSERT_EQ(result.panel.size(), 3);
    EXPECT_EQ(result.panel[0], u"Processo interrompido por falha no banco de dados."_s);
    EXPECT_EQ(result.panel[1], u"Arquivos lidos : 1"_s);
    // the file in hand is named, the next one is not tried
    EXPECT_EQ(feedback.errors().value(0), u"Erro gravando os movimentos; nada foi gravado do arquivo "_s + garageName(1001));
    EXPECT_TRUE(feedback.logLines.contains(
        u"Importação interrompida por falha no banco de dados; o arquivo pode ser importado novamente."_s));
    // path() gives the absolute form the statuses use. 1002 is never taken up.
    EXPECT_FALSE(feedback.statuses.contains(path(dateFolder() + garageName(1002))));
    EXPECT_TRUE(feedback.statuses.contains(first));
    // The fault is lifted before the checks and before the second run.
    release();
    // Neither a registry row nor any movement row of 1001 remains.
    EXPECT_EQ(count(u"PROTXT"_s), 0);
    EXPECT_EQ(rowsOfVehicle(u"0000001001"_s), 0);

    // Nothing was lost: the next run imports both files whole.
    RunRecorder again;
    // The same importer connection runs again, now unhindered.
    result = ImportRun(importer, options()).run(again);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.panel.value(0), u"Processo realizado com sucesso."_s);
    EXPECT_TRUE(again.errors().isEmpty()) << again.errors().join(u'\n').toStdString();
    EXPECT_EQ(flags(garageName(1001)), u"SSSSSSSSS"_s);
    EXPECT_EQ(rowsOfVehicle(u"0000001001"_s), 8);
    EXPECT_EQ(rowsOfVehicle(u"0000001002"_s), 8);
}

// ------------------------------------------------------------ concurrent runs

// Two runs of the same folder at once, each on its own connection: the
// registry row claims a file first, so the second run waits on it and then
// skips it with one line instead of a duplicate key per row.
TEST_P(ImportRunTest, TwoRunsOfTheSameFolderImportEveryRowOnce)
{
    if (dialect() == db::Dialect::Firebird)
        GTEST_SKIP() << "Firebird reports an update conflict instead of waiting";
    constexpr int kFiles = 6;
    for (int v = 1; v <= kFiles; ++v)
        writeFile(dateFolder() + garageName(3000 + v), dayFile(3000 + v));

    // Both runs are held at their first file's registry row until both are there.
    db::Database holder(settings(), schema::builtInCatalog());
    holder.open();
    // The holder's open transaction keeps both runs waiting at their first registry row. On
    // PostgreSQL, a SHARE lock on PROTXT blocks the registry inserts until the commit.
    holder.begin();
    if (dialect() == db::Dialect::PostgreSQL)
        holder.exec(u"LOCK TABLE PROTXT IN SHARE MODE"_s);

    struct Run {
        RunRecorder feedback;
        RunResult result;
        QString failure;
    } runs[2];
    std::vector<std::thread> threads;
    for (Run& r : runs) {
        // Each thread gets its own copy of the options and the connection recipe, and opens its
        // own connection. Any exception is kept in `failure`, because an exception escaping a
        // std::thread would call std::terminate.
        threads.emplace_back([&r, o = options(), recipe = database().recipe()] {
            try {
                db::Database own(recipe);
                own.open();
                r.result = ImportRun(own, o).run(r.feedback);
            } catch (const std::exception& e) {
                r.failure = QString::fromUtf8(e.what());
            }
        });
    }
    // The 1.5 s pause lets both threads reach the held registry row before the lock is released.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    holder.commit();
    for (std::thread& t : threads)
        t.join();

    int skipped = 0;
    for (const Run& r : runs) {
        EXPECT_EQ(r.failure, QString());
        EXPECT_FALSE(r.result.failed) << r.result.failure.toStdString();
        // Each run counts all six files as read, including those it skipped.
        EXPECT_EQ(r.result.filesRead, kFiles);
        EXPECT_TRUE(r.feedback.errors().isEmpty()) << r.feedback.errors().join(u'\n').toStdString();
        // a short log: at most one line a file
        EXPECT_LE(r.feedback.logLines.size(), kFiles) << r.feedback.logLines.join(u'\n').toStdString();
        // Every log line must be the "already imported" skip, and there can be at most one per
        // file.
        for (const QString& line : r.feedback.logLines) {
            EXPECT_TRUE(line.startsWith(u"Arquivo já importado por outra importação: TG001_"_s)) << line.toStdString();
            ++skipped;
        }
    }
    // the file both waited on was skipped by one of them
    EXPECT_GE(skipped, 1);
    // Each file ends with exactly one registry row, eight movement rows and one pickup.
    EXPECT_EQ(count(u"PROTXT"_s), kFiles);
    for (int v = 1; v <= kFiles; ++v) {
        EXPECT_EQ(flags(garageName(3000 + v)), u"SSSSSSSSS"_s) << v;
        EXPECT_EQ(rowsOfVehicle(u"000000%1"_s.arg(3000 + v)), 8) << v;
        EXPECT_EQ(number(u"SELECT COUNT(*) AS N FROM PRO_PEGADA_LARGADA WHERE PL_CAR = '000000%1'"_s.arg(3000 + v)), 1);
    }
}

// ------------------------------------------------------------ bulk writes

// PostgreSQL writes a file's rows in bulk. A generated day plus two files
// that share card, crew, checkpoint and pickup keys: the rows stored, the
// errors shown and the log are those of the row-by-row path.
TEST_P(ImportRunTest, TheBulkPathStoresAndReportsWhatTheRowPathDoes)
{
    if (dialect() != db::Dialect::PostgreSQL)
        GTEST_SKIP() << "rows go one by one on this server";
    GeneratorOptions generator;
    // The generated files go straight under the temporary root, beside the two extra files in
    // kDay's folder.
    generator.folder = m_dir.path();
    generator.from = generator.to = kDay;
    generator.vehicles = 3;
    generator.seed = 11;
    ASSERT_TRUE(GarageGenerator().generate(generator).ok());
    GarageGenerator().writeRegisters(database(), generator);
    // 1001 and 1101 share keys through n % 100, so 1101's rows collide with 1001's.
    writeFile(dateFolder() + garageName(1001), dayFile(1001));
    writeFile(dateFolder() + garageName(1101), dayFile(1101));

    const QStringList tables = {u"PROVIAGE"_s, u"PRORECEI"_s, u"PROUTILI"_s, u"PROTIMEO"_s, u"PROREJEI"_s,
                                u"PROPONTO"_s, u"PROCHECAGEM"_s, u"PRO_PEGADA_LARGADA"_s, u"PROTXT"_s};
    RunOptions o = options();
    o.operatingDayWindow = true;
    o.windowStart = ClockTime::fromSeconds(4 * 3600);

    // The first pass goes row by row to build the reference.
    database().setBatchWrites(false);
    RunRecorder oneByOne;
    EXPECT_FALSE(run(o, oneByOne).failed);
    for (const QString& t : tables) {
        // Each table, PROTXT included, is copied to REF_ and emptied, so the bulk pass imports
        // every file again from scratch.
        database().exec(u"CREATE TABLE REF_%1 AS SELECT * FROM %1"_s.arg(t));
        database().exec(u"DELETE FROM "_s + t);
    }

    database().setBatchWrites(true);
    RunRecorder bulk;
    EXPECT_FALSE(run(o, bulk).failed);
    EXPECT_EQ(bulk.errors(), oneByOne.errors());
    EXPECT_EQ(bulk.logLines, oneByOne.logLines);
    // the second shared file's card use, crew, checkpoint and pickup rows
    EXPECT_GE(bulk.errors().filter(u"Erro fatal I-"_s).size(), 4) << bulk.errors().join(u'\n').toStdString();
    for (const QString& t : tables) {
        EXPECT_GT(count(t), 0) << t.toStdString();
        EXPECT_EQ(count(t), count(u"REF_"_s + t)) << t.toStdString();
        // EXCEPT ALL is taken both ways and the results are unioned, which counts the rows whose
        // multiplicity differs. Zero means both tables hold the same rows with the same
        // duplicates.
        EXPECT_EQ(number(u"SELECT COUNT(*) AS N FROM ((SELECT * FROM %1 EXCEPT ALL SELECT * FROM REF_%1) UNION ALL "
                         u"(SELECT * FROM REF_%1 EXCEPT ALL SELECT * FROM %1)) D"_s.arg(t)),
                  0)
            << t.toStdString();
    }
}

// Movement tables partitioned by month keep their names, keys and
// duplicates; running it again adds only the months that are missing.
TEST_P(ImportRunTest, MonthlyPartitionsKeepTheTablesAsTheImportSeesThem)
{
    if (dialect() != db::Dialect::PostgreSQL)
        GTEST_SKIP() << "partitions are made on PostgreSQL only";
    const QStringList tables = {u"PROVIAGE"_s, u"PRORECEI"_s, u"PROUTILI"_s, u"PROTIMEO"_s, u"PROREJEI"_s,
                                u"PROPONTO"_s, u"PROCHECAGEM"_s, u"PRO_PEGADA_LARGADA"_s};
    // The plain tables are dropped so that the partitioned ones replace them under the same names.
    for (const QString& t : tables)
        database().exec(u"DROP TABLE "_s + t);
    RunRecorder schemaFeedback;
    // A January-only range makes two tables per movement table: the month partition, such as
    // PROUTILI_M201101, and PROUTILI_MOUTROS.
    const QStringList made = schema::createMonthlyPartitions(database(), schemaFeedback, kDay, kDay);
    EXPECT_EQ(made.size(), 2 * tables.size());
    EXPECT_TRUE(made.contains(u"PROUTILI_M201101"_s) && made.contains(u"PROUTILI_MOUTROS"_s)) << made.join(u' ').toStdString();
    schema::Verification::run(database(), schemaFeedback);
    // PostgreSQL folds unquoted identifiers to lower case, hence 'proutili_m201101' in pg_indexes.
    EXPECT_GT(number(u"SELECT COUNT(*) AS N FROM pg_indexes WHERE tablename = 'proutili_m201101'"_s), 8);

    writeFile(dateFolder() + garageName(1001), dayFile(1001));
    writeFile(dateFolder() + garageName(1101), dayFile(1101));
    RunRecorder feedback;
    EXPECT_FALSE(run(options(), feedback).failed);
    // Shared keys are still refused once the tables are partitioned.
    EXPECT_GE(feedback.errors().filter(u"Erro fatal I-"_s).size(), 4) << feedback.errors().join(u'\n').toStdString();
    for (const QString& t : tables) {
        EXPECT_GT(count(t), 0) << t.toStdString();
        // Every row of kDay lands in January's partition.
        EXPECT_EQ(count(t + u"_M201101"_s), count(t)) << t.toStdString();
    }

    const QStringList more = schema::createMonthlyPartitions(database(), schemaFeedback, kDay, kDay.addMonths(1));
    // Extending the range to February adds one new partition per table and nothing more.
    EXPECT_EQ(more.size(), tables.size());
    EXPECT_TRUE(more.contains(u"PROUTILI_M201102"_s));
}

// Instantiates ImportRunTest for each dialect. The cases that need a particular server skip the
// others.
ZARCOVIA_DIALECTS(ImportRunTest);

// ------------------------------------------------------------ parameters

TEST(ImportParametersText, WindowStartAsHor3KeepsIt)
{
    // In these cases the blanks of a field read as zeros on the right, so "1 :3 :  " gives
    // 10:30:00. "5 :3 :0 " would give 50:30:00, which is not a time, so there is no start. The end
    // is one second before the start, wrapping 00:00:00 to 23:59:59.
    const struct {
        const char* typed;
        const char* start;   // nullptr: not a time, the field is emptied
        const char* end;
    } cases[] = {
        {"1 :3 :  ", "10:30:00", "10:29:59"}, {"5 :3 :0 ", nullptr, nullptr},  {"04:00:00", "04:00:00", "03:59:59"},
        {"00:00:00", "00:00:00", "23:59:59"}, {"00:00:01", "00:00:01", "00:00:00"}, {"2a:00:00", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<ClockTime> start = normalisedWindowStart(QString::fromLatin1(c.typed));
        ASSERT_EQ(start.has_value(), c.start != nullptr);
        if (start) {
            EXPECT_EQ(start->text(), QString::fromLatin1(c.start));
            EXPECT_EQ(windowEnd(*start).text(), QString::fromLatin1(c.end));
        }
    }
}

TEST(ImportParametersText, ConfigurationChoosesTheOperatingDay)
{
    // Only fechamento "2" turns the operating day on. Otherwise the start is 04:00:00 whatever is
    // configured, as "1" with "05:00:00" shows. With "2", an empty start falls back to 04:00:00,
    // "03:30" gains its seconds, and "5:3:0" gives no start.
    const struct {
        const char* fechamento;
        const char* start;
        bool operatingDay;
        const char* expected;   // nullptr: the configured start is not a time
    } cases[] = {
        {"1", "05:00:00", false, "04:00:00"}, {"", "", false, "04:00:00"},        {"3", "", false, "04:00:00"},
        {"2", "", true, "04:00:00"},          {"2", "5:3:0", true, nullptr},  {"2", "03:30", true, "03:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fechamento) + " " + c.start);
        const DayWindow w = dayWindowFromConfig(QString::fromLatin1(c.fechamento), QString::fromLatin1(c.start));
        EXPECT_EQ(w.operatingDay, c.operatingDay);
        // A missing start compares as a null QString against the nullptr entry.
        EXPECT_EQ(w.start ? w.start->text() : QString(), QString::fromLatin1(c.expected));
    }
    // In "SNS", the S at positions 1 and 3 sets kinds 1 and 3. Twenty letters whose first nine are
    // S give every kind, with the trailing N letters having no effect.
    EXPECT_EQ(kindsFromUdp(u"SNS"), kinds({1, 3}));
    EXPECT_EQ(kindsFromUdp(u"SSSSSSSSSNNNNNNNNNNN"), kAllKinds);
}

class ImportParametersTest : public InitializedDatabaseTest {};

TEST_P(ImportParametersTest, TheParameterRowSetsTheScreensDefaults)
{
    // as init-db leaves it: every kind, but trips come from GPS
    ImportParameters p = ImportParameters::read(database());
    // These are the defaults init-db leaves: kind 2 is unset while tripsFromGps is on, reading is
    // ascending, and there is no purge.
    EXPECT_EQ(p.kinds, kinds({1, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(p.tripsFromGps);
    EXPECT_FALSE(p.descending);
    EXPECT_EQ(p.daysKept, 0);
    EXPECT_FALSE(p.fraVt);

    // P_UDP 'SSNS' gives kinds 1, 2 and 4. P_GPS_EMP 0 turns tripsFromGps off, P_LEITURA 'D' makes
    // reading descending, P_MANTER gives the days kept, and P_FRA_VT 'S' sets fraVt.
    database().exec(u"UPDATE PROPARAM SET P_UDP = 'SSNS', P_GPS_EMP = 0, P_LEITURA = 'D', P_MANTER = 10, "
                    u"P_FRA_VT = 'S' WHERE P_EMP = '001'"_s);
    p = ImportParameters::read(database());
    EXPECT_EQ(p.kinds, kinds({1, 2, 4}));
    EXPECT_FALSE(p.tripsFromGps);
    EXPECT_TRUE(p.descending);
    EXPECT_EQ(p.daysKept, 10);
    EXPECT_TRUE(p.fraVt);

    // With no parameter row, read still returns parameters, with no kind checked.
    database().exec(u"DELETE FROM PROPARAM"_s);
    p = ImportParameters::read(database());
    EXPECT_EQ(p.kinds, KindSet{});
}

// Instantiates ImportParametersTest for each dialect.
ZARCOVIA_DIALECTS(ImportParametersTest);

} // namespace
