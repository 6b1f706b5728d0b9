// The guide commands of zarcovia-cli as a person runs them: exit codes,
// where the messages go, and what stays in the database.
#include "../guides/guide_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Result of one run of the command-line program: its exit code and its standard output and error
// decoded as UTF-8, so a test can check which stream a message went to.
struct Outcome {
    int code = -1;
    QString out, err;
};

// Each test gets a fresh temporary directory holding its own INI and SQLite database, so no run
// sees another test's rows.
class GuideCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile ini(path(u"z.INI"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The INI names SQLite and points the database at z.db inside the temporary directory,
        // with company Id 1; every cli() call passes this file through --ini.
        ini.write((u"[DataBase]\nProtocolo=sqlite\nBanco_de_Dados="_s + path(u"z.db"_s) + u"\n[Empresa]\nId=1\n"_s)
                      .toUtf8());
        ini.close();
        // The schema comes from the program's own init-db, which also creates the DEMO user the
        // edit tests sign in as; the inserts below rely on its tables, PROPARAM among them.
        ASSERT_EQ(cli(u"init-db --admin-user DEMO"_s).code, 0);
        sql({u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) VALUES (1, 1, 'VIACAO', 'I01')"_s,
             u"UPDATE PROPARAM SET P_ALT_GUIA = 'S', P_GPS_EMP = 0"_s,
             u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_TARIFA) VALUES (12, 12, 'CENTRO', '12A', 4.5)"_s,
             u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT) VALUES (1, 'INTEIRA', 'N')"_s,
             u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT) VALUES (9, 'IDOSO', 'S')"_s,
             u"INSERT INTO PROVIAGE VALUES ('001','0000000123','2025-03-05','06:00:00',1,'00012','0000000777',"
             u"'0000000888','2025-03-05','06:00:00','2025-03-05','06:40:00','00:40:00',10,'I','00000',0,2,0,'2025-03-06')"_s,
             u"INSERT INTO PROVIAGE VALUES ('001','0000000123','2025-03-05','06:00:00',2,'00012','0000000777',"
             u"'0000000888','2025-03-05','06:50:00','2025-03-05','07:30:00','00:40:00',4,'V','00000',0,0,0,'2025-03-06')"_s,
             u"INSERT INTO PRORECEI VALUES ('001','0000000123','2025-03-05','06:00:00',1,12,54,'2025-03-06')"_s,
             u"INSERT INTO PRORECEI VALUES ('001','0000000123','2025-03-05','06:00:00',9,2,0,'2025-03-06')"_s});
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Runs the statements on a connection of its own; the inner block destroys the database and
    // query objects before removeDatabase, as Qt wants no live handle on a connection it removes.
    // A failing statement stops the rest and is printed in the failure.
    void sql(const QStringList& statements)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fixture"_s);
            db.setDatabaseName(path(u"z.db"_s));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString& s : statements)
                ASSERT_TRUE(q.exec(s)) << s.toStdString();
        }
        QSqlDatabase::removeDatabase(u"fixture"_s);
    }

    // Reads the first column of every row as text over a separate connection; it uses EXPECT
    // rather than ASSERT so it still returns what it collected.
    QStringList column(const QString& select)
    {
        QStringList out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"reader"_s);
            db.setDatabaseName(path(u"z.db"_s));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(select));
            while (q.next())
                out << q.value(0).toString();
        }
        QSqlDatabase::removeDatabase(u"reader"_s);
        return out;
    }

    // Starts the built program with --ini first and the line split on single spaces, so no
    // argument may contain a space. A run longer than 120 seconds is recorded as a failure, yet
    // the outcome is still returned.
    Outcome cli(const QString& line)
    {
        QProcess p;
        p.start(QString::fromUtf8(ZARCOVIA_CLI_PATH),
                QStringList{u"--ini"_s, path(u"z.INI"_s)} + line.split(u' ', Qt::SkipEmptyParts));
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Writes the edit panel text to painel.txt, truncating it, so each call replaces the previous
    // panel; returns the path to hand to --panel.
    QString panel(const QByteArray& text)
    {
        QFile f(path(u"painel.txt"_s));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return f.fileName();
    }

    // Identifies the guide seeded in SetUp.
    const QString key = u"--company 1 --vehicle 0000000123 --date 05/03/2025 --hour 06:00:00"_s;
    QTemporaryDir m_dir;
};

TEST_F(GuideCli, ImportTwiceAndAnotherCompetence)
{
    QFile f(path(u"guias.txt"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(guide_files::bgmShift(u"1"_s)
            + guide_files::bgm({u"05/03/2025"_s, u"12A"_s, u"101"_s, u"01234"_s, u"000777"_s, u"23:30"_s, u"00:10"_s,
                                u"000888"_s, u"99990"_s, u"00015"_s, u"3"_s}));
    f.close();
    const QString line = u"import-guides --company 1 --date 05/03/2025 --file "_s + f.fileName();
    Outcome first = cli(line);
    EXPECT_EQ(first.code, 0) << first.err.toStdString();
    // The report line's counters 99990 to 00015 give 25 passengers, (100000 − 99990) + 15, and its
    // times 23:30 to 00:10 give 00:40 across midnight.
    EXPECT_TRUE(first.out.contains(u"\ni\t12A\t1\t   101\t01234\t000777\t23:30\t00:10\t00:40\t 3\t   25\n"_s))
        << first.out.toStdString();
    EXPECT_TRUE(first.out.endsWith(u"Importação realizada com sucesso !\n"_s));
    // A second run of the same file marks the guide with '.' instead of 'i', and RECTROCA still
    // holds the single row.
    EXPECT_TRUE(cli(line).out.contains(u"\n.\t12A"_s));
    EXPECT_EQ(column(u"SELECT T_PAS FROM RECTROCA"_s), QStringList{u"25"_s});

    // Reading the same bgm file with the news layout fails with exit code 1 and the message on
    // standard error alone.
    const Outcome news = cli(u"import-guides --company 1 --date 05/03/2025 --layout news --file "_s + f.fileName());
    EXPECT_EQ(news.code, 1);
    EXPECT_EQ(news.err, u"Arquivo texto não possui layout esperado.\n"_s);
}

TEST_F(GuideCli, EditChecksThenWritesAndLogs)
{
    // Trip passengers 11 + 4 = 15 against the stored revenue 12 + 2 = 14, so the edit is refused
    // and no PROALTERA row is written.
    const Outcome refused = cli(u"guide-edit "_s + key + u" --user DEMO --panel "_s
                                + panel("viagem=12A;55;;06:00:00;06:45:00;I;11;2\nviagem=12A;55;;06:50:00;07:30:00;V;4;0\n"));
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, u"Demonstrativo da Receita diferente do total de passageiros\nSoma de Passageiros nas "
                           u"viagens = 15\nSoma de Passageiros na receita = 14\n"_s);
    EXPECT_TRUE(column(u"SELECT A_USU FROM PROALTERA"_s).isEmpty());
    // Only DEMO was created by init-db, so NINGUEM is refused.
    EXPECT_EQ(cli(u"guide-edit "_s + key + u" --user NINGUEM --panel "_s + panel("data=05/03/2025\n")).code, 1);

    // With revenue 13 + 2 = 15 the edit passes. Each trip's PV_TAR becomes (passengers − free) ×
    // 4.5: (11 − 2) × 4.5 = 40.5 and 4 × 4.5 = 18; driver 55 is zero-filled, the empty conductor
    // becomes zeros, and application 1 gets 13 × 4.5 = 58.5. The log keeps 14 before and 15 after.
    const Outcome done = cli(u"guide-edit "_s + key + u" --user DEMO --panel "_s
                             + panel("viagem=12A;55;;06:00:00;06:45:00;I;11;2\nviagem=12A;55;;06:50:00;07:30:00;V;4;0\n"
                                     "receita=1;13\nreceita=9;2\n"));
    EXPECT_EQ(done.code, 0) << done.err.toStdString();
    EXPECT_EQ(column(u"SELECT PV_MOT || ' ' || PV_COB || ' ' || PV_CHOR || ' ' || PV_TAR FROM PROVIAGE ORDER BY PV_SEQ"_s),
              (QStringList{u"0000000055 0000000000 00:45:00 40.5"_s, u"0000000055 0000000000 00:40:00 18"_s}));
    EXPECT_EQ(column(u"SELECT PR_APL || ' ' || PR_QTD || ' ' || PR_VLR FROM PRORECEI ORDER BY PR_APL"_s),
              (QStringList{u"1 13 58.5"_s, u"9 2 0"_s}));
    EXPECT_EQ(column(u"SELECT TRIM(A_USU) || ' ' || A_PAS1 || ' ' || A_PAS2 FROM PROALTERA"_s),
              QStringList{u"DEMO 14 15"_s});
    const Outcome shown = cli(u"guide-show "_s + key);
    // The communication day shown is the last value seeded in the trip rows, 06/03/2025.
    EXPECT_TRUE(shown.out.contains(u"Comunicação: 06/03/2025\n"_s));
    EXPECT_TRUE(shown.out.contains(u"TOTAL\t15\t58.50\n"_s)) << shown.out.toStdString();
}

TEST_F(GuideCli, WithoutTheParameterPassengersStay)
{
    // With P_ALT_GUIA 'N' the passenger change (11 instead of 10) is refused, and so are divide
    // and delete; the last edit keeps the stored counts 10/2 and 4/0 and changes only the driver.
    sql({u"UPDATE PROPARAM SET P_ALT_GUIA = 'N'"_s});
    const Outcome refused = cli(u"guide-edit "_s + key + u" --user DEMO --panel "_s
                                + panel("viagem=12A;55;;06:00:00;06:45:00;I;11;2\nviagem=12A;55;;06:50:00;07:30:00;V;4;0\n"));
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(cli(u"guide-divide "_s + key + u" --at 2"_s).code, 1);
    EXPECT_EQ(cli(u"guide-delete "_s + key).code, 1);
    // The crew may change.
    EXPECT_EQ(cli(u"guide-edit "_s + key + u" --user DEMO --panel "_s
                  + panel("viagem=12A;55;;06:00:00;06:45:00;I;10;2\nviagem=12A;55;;06:50:00;07:30:00;V;4;0\n"))
                  .code,
              0);
}

TEST_F(GuideCli, ListDivideDelete)
{
    Outcome list = cli(u"guide-list --company 1 --from 05/03/2025 --to 05/03/2025"_s);
    EXPECT_EQ(list.out, u"DATA\tHORA\tVEÍCULO\tVIAG\n05/03/2025\t06:00:00\t0000000123\t2\n"_s);
    // Dividing at trip 2 moves that trip into a new guide keyed at 06:40:00, the first trip's
    // arrival, so each guide lists one trip.
    EXPECT_EQ(cli(u"guide-divide "_s + key + u" --at 2"_s).code, 0);
    list = cli(u"guide-list --company 1 --from 05/03/2025 --to 05/03/2025"_s);
    EXPECT_EQ(list.out, u"DATA\tHORA\tVEÍCULO\tVIAG\n05/03/2025\t06:00:00\t0000000123\t1\n"
                        u"05/03/2025\t06:40:00\t0000000123\t1\n"_s);
    // Deleting the original key leaves only the new guide's trip, and guide-show of the deleted
    // key exits with 1.
    EXPECT_EQ(cli(u"guide-delete "_s + key).code, 0);
    EXPECT_EQ(column(u"SELECT PV_HOR FROM PROVIAGE"_s), QStringList{u"06:40:00"_s});
    EXPECT_EQ(cli(u"guide-show "_s + key).code, 1);
}

} // namespace
