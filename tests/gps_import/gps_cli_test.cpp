// The GPS commands end to end on generated data: garage files and GPS
// passages of the same fleet, imported, re-imported, listed and deleted; and
// the Conecta checks and Tecmic durations as tables.
#include "cli/command_table.h"
#include "support/run_cli.h"
#include "gps_import/conecta_import.h"
#include "gps_import/tecmic.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Outcome = testing_support::CliOutcome;
using testing_support::runCli;

class GpsCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Writes the base INI with no extra sections. The file is opened with Truncate, so a later
        // writeIni call replaces the whole file rather than appending to it.
        writeIni(QString());
        ASSERT_EQ(cli(u"init-db --admin-user DEMO"_s).code, cli::Ok);
    }
    void writeIni(const QString& extra)
    {
        QFile f(m_dir.filePath(u"z.INI"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Any extra text lands after the [Empresa] section, so it must open with its own section
        // header. The database path points into the temporary folder, so each test works on its
        // own z.db.
        f.write((u"[DataBase]\nProtocolo=sqlite\nBanco_de_Dados="_s + path(u"z.db"_s) + u"\n[Empresa]\nId=1\n"_s + extra).toUtf8());
    }
    Outcome cli(const QString& line)
    {
        // The command line is split on single spaces and empty parts are dropped, so no argument
        // passed this way can contain a space.
        return runCli(QStringList{u"--ini"_s, m_dir.filePath(u"z.INI"_s)} + line.split(u' ', Qt::SkipEmptyParts));
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Opens a separate connection with mayCreate off, so a missing z.db is not created silently.
    // Only the column aliased V is read, so every query passed here must name its value V.
    QStringList column(const QString& sql)
    {
        db::ConnectionSettings s;
        s.protocol = u"sqlite"_s;
        s.database = path(u"z.db"_s);
        s.mayCreate = false;
        db::Database d(s);
        auto q = d.prepare(sql);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(u"V"_s).toString();
        return out;
    }
    // If the query returns no row, value(0) gives an empty string and toLongLong turns it into 0.
    qint64 count(const QString& table) { return column(u"SELECT COUNT(*) AS V FROM "_s + table).value(0).toLongLong(); }

    // Builds two days, 5 and 6 March 2010, for four vehicles: garage files in folder g and
    // passages in gps.db. The garage import then runs, so trips, revenue and card uses exist
    // before any GPS import is tried.
    void generate()
    {
        const QString period = u"--from 05/03/2010 --to 06/03/2010 --vehicles 4"_s;
        ASSERT_EQ(cli(u"generate-garage --folder %1 %2 --registers"_s.arg(path(u"g"_s), period)).code, cli::Ok);
        const Outcome gps = cli(u"generate-gps --out %1 %2 --registers"_s.arg(path(u"gps.db"_s), period));
        ASSERT_EQ(gps.code, cli::Ok) << gps.err.toStdString();
        const Outcome garage =
            cli(u"import-garage --company 1 --folder %1 --from 05/03/2010 --to 06/03/2010"_s.arg(path(u"g"_s)));
        ASSERT_EQ(garage.code, cli::Ok) << garage.err.toStdString();
    }

    QTemporaryDir m_dir;
};

TEST_F(GpsCommands, ImportReimportAndDeleteOnGeneratedData)
{
    generate();
    const qint64 garageTrips = count(u"PROVIAGE"_s);
    const qint64 garageRevenue = count(u"PRORECEI"_s);

    const Outcome first = cli(u"import-gps --company 001 --date 05/03/2010"_s);
    ASSERT_EQ(first.code, cli::Ok) << first.err.toStdString();
    const QStringList lines = first.out.split(u'\n');
    // The heading's index anchors the section. The two lines after it are the vehicles the import
    // could not locate.
    const qsizetype tab = lines.indexOf(u"Veículos não localizados"_s);
    ASSERT_GE(tab, 0) << first.out.toStdString();
    // The support vehicle and the unregistered tracker.
    EXPECT_EQ(lines.mid(tab + 1, 2), (QStringList{u"9001"_s, u"9999"_s}));
    // The report lists the consistencies section before the unlocated trips.
    EXPECT_LT(lines.indexOf(u"Consistências"_s), lines.indexOf(u"Viagens não localizadas"_s));
    EXPECT_TRUE(first.out.contains(u"Processo realizado com sucesso.\nArquivos lidos : "_s));

    const qint64 trips = count(u"PROVIAGE_GPS"_s);
    // Four vehicles, a day each, around fifteen trips.
    EXPECT_GT(trips, 40);
    // Every trip of the day, located or not, and nothing on the 6th.
    EXPECT_EQ(column(u"SELECT COUNT(*) AS V FROM PROVIAGE_GPS WHERE PV_DAT <> '2010-03-05'"_s).value(0), u"0"_s);
    // The card uses fall inside the rebuilt trips: most of the day's are counted.
    const qint64 uses = column(u"SELECT COUNT(*) AS V FROM PROUTILI WHERE PU_DAT = '2010-03-05'"_s).value(0).toLongLong();
    const qint64 counted = column(u"SELECT SUM(PR_QTD) AS V FROM PRORECEI_GPS"_s).value(0).toLongLong();
    // Integer arithmetic sets the bounds. With 100 card uses, 100 * 9 / 10 = 90, so counted must
    // be from 91 to 100.
    EXPECT_GT(counted, uses * 9 / 10);
    EXPECT_LE(counted, uses);
    // The GPS import writes only the _GPS tables. The garage import's row counts must not change.
    EXPECT_EQ(count(u"PROVIAGE"_s), garageTrips);
    EXPECT_EQ(count(u"PRORECEI"_s), garageRevenue);

    // Again: every key is there, nothing is added.
    const QStringList before = column(u"SELECT PV_CAR || PV_HOR || PV_SEQ || PV_PASS AS V FROM PROVIAGE_GPS ORDER BY 1"_s);
    // The company is given as 1 here and as 001 above. The command accepts both forms.
    const Outcome again = cli(u"import-gps --company 1 --date 05/03/2010"_s);
    EXPECT_EQ(again.code, cli::Ok);
    EXPECT_EQ(column(u"SELECT PV_CAR || PV_HOR || PV_SEQ || PV_PASS AS V FROM PROVIAGE_GPS ORDER BY 1"_s), before);

    // One vehicle only.
    const Outcome one = cli(u"import-gps --company 1 --date 06/03/2010 --vehicle 7002"_s);
    EXPECT_EQ(one.code, cli::Ok) << one.err.toStdString();
    EXPECT_EQ(column(u"SELECT DISTINCT PV_CAR AS V FROM PROVIAGE_GPS WHERE PV_DAT = '2010-03-06'"_s),
              QStringList{u"0000001002"_s});

    // The date without leading zeros is accepted and echoed exactly as typed in the confirmation
    // message.
    const Outcome deleted = cli(u"delete-gps --company 1 --date 5/3/2010"_s);
    EXPECT_EQ(deleted.code, cli::Ok);
    EXPECT_EQ(deleted.out, u"Movimento de 5/3/2010 foi eliminado.\n"_s);
    EXPECT_EQ(column(u"SELECT COUNT(*) AS V FROM PROVIAGE_GPS WHERE PV_DAT = '2010-03-05'"_s).value(0), u"0"_s);
    EXPECT_GT(count(u"PROVIAGE_GPS"_s), 0);   // the 6th stays
}

TEST_F(GpsCommands, FailuresAndTheClosingConfiguration)
{
    generate();
    // [Caixa] Fechamento=2 overrides the same-day window, and says so.
    writeIni(u"[Caixa]\nFechamento=2\nHora_Inicial_Fechamento_2=04:00:00\n"_s);
    const Outcome shifted = cli(u"import-gps --company 1 --date 05/03/2010"_s);
    EXPECT_EQ(shifted.code, cli::Ok);
    EXPECT_TRUE(shifted.err.contains(u"04:00:00"_s)) << shifted.err.toStdString();

    // The tracking file gone: exit 3, and no empty file left behind.
    QFile::rename(path(u"gps.db"_s), path(u"gps.bak"_s));
    const Outcome missing = cli(u"import-gps --company 1 --date 05/03/2010"_s);
    EXPECT_EQ(missing.code, cli::ConnectionFailed);
    EXPECT_TRUE(missing.err.contains(u"Falha em estabelecer conexão com o servidor de dados (gps.db)\n"_s)) << missing.err.toStdString();
    EXPECT_FALSE(QFile::exists(path(u"gps.db"_s)));

    // An impossible date, a non-numeric vehicle and an hour of 25 are rejected as usage errors. An
    // unknown company passes parsing and fails while running.
    EXPECT_EQ(cli(u"import-gps --company 1 --date 31/02/2010"_s).code, cli::Usage);
    EXPECT_EQ(cli(u"import-gps --company 1 --date 05/03/2010 --vehicle x"_s).code, cli::Usage);
    EXPECT_EQ(cli(u"import-gps --company 1 --date 05/03/2010 --day-start 25:00:00"_s).code, cli::Usage);
    EXPECT_EQ(cli(u"import-gps --company 7 --date 05/03/2010"_s).code, cli::Failed);
}

TEST(ConectaRules, LastFailingCheckNamesTheFault)
{
    struct Case {
        bool line, vehicle, arrival;
        const char16_t* fault;
    };
    // The checks run in the order line, vehicle, arrival, and the last one that fails names the
    // fault. With both line and vehicle failing but the arrival present, the fault is "Carro
    // inexistente". An empty fault means all three checks passed.
    const Case cases[] = {
        {false, false, false, u"Viagem incompleta"},
        {true, false, true, u"Carro inexistente"},
        {false, true, true, u"Linha inexistente"},
        {false, false, true, u"Carro inexistente"},
        {true, true, false, u"Viagem incompleta"},
        {true, true, true, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gps::conectaFault(c.line, c.vehicle, c.arrival), QString::fromUtf16(c.fault));
}

TEST(ConectaRules, WrittenWithAPassengerOrATenMinuteToFourHourTrip)
{
    const QDateTime d(QDate(2010, 3, 5), QTime(10, 0), Qt::UTC);
    struct Case {
        int passengers;
        int seconds;
        bool written;
    };
    // Both bounds are inclusive, so 600 s and exactly four hours are written while 599 s and four
    // hours plus one second are not. Any passenger count above zero writes the trip whatever its
    // length.
    const Case cases[] = {{0, 8 * 60, false}, {1, 8 * 60, true},          {0, 600, true},
                          {0, 599, false},    {0, 4 * 3600, true},        {0, 4 * 3600 + 1, false},
                          {0, 4 * 3600 + 1800, false}, {3, 4 * 3600 + 1800, true}};
    for (const Case& c : cases)
        EXPECT_EQ(gps::conectaWritesTrip(c.passengers, d, d.addSecs(c.seconds)), c.written) << c.seconds;
}

TEST(ConectaRules, FirstLineWhoseOfficialNumberMatches)
{
    // Lines are matched on the numeric value of the first string, and the second string is
    // returned. "0042" and "42" both equal 42, so the first in list order wins. "ABC" matches
    // nothing, and so do 0 and 7.
    const std::vector<gps::ConectaLine> lines = {{u"ABC"_s, u"00010"_s}, {u"0042"_s, u"00020"_s}, {u"42"_s, u"00030"_s}};
    EXPECT_EQ(gps::conectaLineCode(lines, 42), u"00020"_s);
    EXPECT_EQ(gps::conectaLineCode(lines, 0), QString());
    EXPECT_EQ(gps::conectaLineCode(lines, 7), QString());
}

TEST(TecmicDurations, FromHoursAndMinutes)
{
    struct Case {
        const char16_t *from, *to, *duration;
    };
    // Seconds are dropped, so 06:00:00 to 07:15:59 gives 01:15. An end earlier than the start
    // wraps past midnight, so 23:50 to 00:20 gives 00:30 and 10:00 to 09:59 gives 23:59. An
    // unreadable start such as ":" gives 00:00.
    const Case cases[] = {{u"23:50:00", u"00:20:00", u"00:30"}, {u"06:00:00", u"07:15:59", u"01:15"},
                          {u"06:00:00", u"06:00:30", u"00:00"}, {u":", u"06:00:00", u"00:00"},
                          {u"10:00:00", u"09:59:00", u"23:59"}};
    for (const Case& c : cases)
        EXPECT_EQ(gps::tecmicDuration(QString::fromUtf16(c.from), QString::fromUtf16(c.to)),
                  QString::fromUtf16(c.duration));
}

} // namespace
