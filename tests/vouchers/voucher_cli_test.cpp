// The voucher commands of zarcovia-cli as a site's scripts run them: what
// goes to stdout and stderr, the exit codes, on a SQLite file.
#include "garage_import/cli_process.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "vouchers/voucher_builders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace voucher_test;
using garage_test::CliRun;
using db::Money;

namespace {

const QDate kDay(2024, 3, 15);

// Each test gets a fresh temporary folder holding the INI and the SQLite file. The CLI runs as a
// separate process, so the fixture keeps its own connection to the same file to seed and inspect
// it.
class VoucherCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile ini(m_dir.filePath(u"z.INI"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The INI points the CLI at z.db in the folder and sets the company id to 1.
        ini.write((u"[DataBase]\nProtocolo=sqlite\nBanco_de_Dados="_s + m_dir.filePath(u"z.db"_s) +
                   u"\n[Empresa]\nId=1\n"_s).toUtf8());
        ini.close();
        // init-db must create the schema before this connection opens the file and inserts into
        // its tables.
        ASSERT_EQ(cli(u"init-db --admin-user DEMO"_s).exitCode, 0);
        db::ConnectionSettings s;
        s.protocol = u"sqlite"_s;
        s.database = m_dir.filePath(u"z.db"_s);
        m_db = std::make_unique<db::Database>(s);
        m_db->open();
        m_db->exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) VALUES (1, 1, 'UM', 'INT')"_s);
        m_db->exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_VT) VALUES (400, 'VT', 'S')"_s);
        m_db->exec(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_TARIFA) VALUES (321, 321, 4.5)"_s);
    }

    CliRun cli(const QString& line)
    {
        // Every run gets the INI argument first. "@DIR" becomes the temporary folder, and "@DIR/g"
        // becomes that path plus "/g", since mid(4) keeps the slash.
        QStringList args{u"--ini"_s, m_dir.filePath(u"z.INI"_s)};
        for (const QString& a : line.split(u' ', Qt::SkipEmptyParts))
            args << (a == u"@DIR" ? m_dir.path() : a.startsWith(u"@DIR/") ? m_dir.path() + a.mid(4) : a);
        return garage_test::runCli(args);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<db::Database> m_db;
};

TEST_F(VoucherCli, LoadsTotalsDifferencesAndQueries)
{
    writeLines(m_dir.filePath(u"g/20240316/TG001_01234_01_0001_1_20240316_120000.TXT"_s),
               {voucherHeader(), lineRecord("00321"), Use{kDay, u"06:00:00"_s}.bytes(),
                Use{kDay, u"06:00:01"_s}.bytes(), Use{kDay, u"13:00:00"_s}.bytes()});
    CliRun r = cli(u"import-vt-garage --company 1 --folder @DIR/g"_s);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Processo realizado com sucesso.\n");
    // The second run still exits 0, but it reports the duplicate PROVT inserts on stderr.
    r = cli(u"import-vt-garage --company 1 --folder @DIR/g"_s);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("INSERT INTO PROVT")) << r.err.toStdString();

    // A subfolder named "zz" is not a date, so the run fails with exit 1 and prints nothing on
    // stdout.
    writeLines(m_dir.filePath(u"g/zz/TG001_01234_01_0001_1_20240316_120000.TXT"_s), {voucherHeader()});
    r = cli(u"import-vt-garage --company 1 --folder @DIR/g"_s);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("Pasta fora do padrão:\n")) << r.err.toStdString();

    // One reimbursement of 9.00 for competence 15/03 on shift 1, paid on the default 05/03/2024. A
    // second run names the already loaded file on stderr.
    Reimbursement a;
    a.shift = "1";
    a.whole1 = "0000000009";
    a.cents1 = "00";
    a.competence = "20240315";
    writeLines(m_dir.filePath(u"r/R1.TXT"_s), {reimbursementHeader(), a.bytes()});
    r = cli(u"import-vt-reimbursement --company 1 --folder @DIR/r"_s);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Processo realizado com sucesso.\n");
    r = cli(u"import-vt-reimbursement --company 1 --folder @DIR/r"_s);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("R1.TXT")) << r.err.toStdString();

    addSection(*m_db, 1, u"1"_s);
    addGuide(*m_db, u"INT"_s, kDay, 1, 10, u"X01234"_s);
    addRevenue(*m_db, u"INT"_s, 10, kDay, 1, u"01234"_s, 1, u"9.00"_s);
    addGuide(*m_db, u"INT"_s, kDay, 2, 11, u"X01234"_s);
    addRevenue(*m_db, u"INT"_s, 11, kDay, 2, u"01234"_s, 1, u"1234.56"_s);
    // Guides 10 and 11 bring 9.00 and 1,234.56, printed as one day line of 1,243.56.
    r = cli(u"import-vt-collection --company 1 --from 15/03/2024 --to 15/03/2024"_s);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "15/03/2024 =>  R$   1,243.56\nProcesso realizado com sucesso.\n");

    r = cli(u"vt-totals --company 1 --from 15/03/2024 --to 16/03/2024"_s);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The 15/03 difference is 9.00 - 1,243.56 = -1,234.56. The 16/03 row has empty cells, not
    // zeros.
    EXPECT_EQ(QString::fromUtf8(r.out),
              u"COMPETÊNCIA\tSEM\tARRECADAÇÃO\tUDPGARAGE\tRESSARCIMENTO\tDIFERENÇA\n"
              u"15/03/2024\tSex\t1,243.56\t9.00\t9.00\t-1,234.56\n"
              u"16/03/2024\tSab\t\t\t\t\n"
              u"TOTAL\t\t1,243.56\t9.00\t9.00\t-1,234.56\n"_s);
    r = cli(u"vt-totals --company 1 --from 15/03/2024 --to 15/03/2024 --by folder --difference garage"_s);
    // By folder, the garage falls on folder day 16/03 and the reimbursement on payment day 05/03,
    // both outside the period, so 15/03 shows 0 - 1,243.56.
    EXPECT_EQ(QString::fromUtf8(r.out).section(u'\n', 1, 1), u"15/03/2024\tSex\t1,243.56\t\t\t-1,243.56"_s);

    r = cli(u"vt-differences --company 1 --date 15/03/2024"_s);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The 9.00 reimbursement on shift 1 matches guide 10. That leaves guide 11 as collected only
    // and the reimbursement section with headers only.
    EXPECT_EQ(QString::fromUtf8(r.out), u"ARRECADAÇÃO\nDATA\tTURNO\tCARRO\tVALOR\n15/03/2024\t2\t01234\t1,234.56\n"
                                        u"RESSARCIMENTO\nDATA\tTURNO\tCARRO\tVALOR\n"_s);

    r = cli(u"vt-query --company 1 --from 15/03/2024 --to 15/03/2024 --vehicle 01234"_s);
    // MALOTE shows the payment date of the reimbursement.
    EXPECT_EQ(QString::fromUtf8(r.out),
              u"ARRECADAÇÃO\nDATA\tTUR\tBCA\tCARRO\tVALOR\n15/03/2024\t1\t10\t01234\t9.00\n"
              u"15/03/2024\t2\t11\t01234\t1,234.56\n"
              u"RESSARCIMENTO\nDATA\tTUR\tCARRO\tVALOR\tMALOTE\n15/03/2024\t1\t01234\t9.00\t05/03/2024\n"_s);

    // An unknown --by value exits with 64, and an unknown company exits with 1.
    EXPECT_EQ(cli(u"vt-totals --company 1 --from 15/03/2024 --to 15/03/2024 --by nada"_s).exitCode, 64);
    EXPECT_EQ(cli(u"vt-differences --company 9 --date 15/03/2024"_s).exitCode, 1);
}

TEST_F(VoucherCli, ListaLogListsTotalsAndWrites)
{
    writeLines(m_dir.filePath(u"LOG.TXT"_s),
               {"cabecalho", Line("X").at(17, "1234").at(27, "1").at(32, "15/03/2024").at(44, "06:10").at(60, " 2")
                                 .at(75, "12,34").at(82, "A.BIN").bytes()});
    CliRun r = cli(u"import-listalog --company 1 --file @DIR/LOG.TXT --write"_s);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString header = u"\tDATA\tTUR\tHORA\tVEÍCULO\tQTD\tVALOR\tARQUIVO\n"_s;
    const QString row = u"\t15/03/2024\t1\t06:10\t1234\t2\t12.34\tA.BIN\n"_s;
    EXPECT_EQ(QString::fromUtf8(r.out), header + row + u"TOTAL\t12.34\nImportação realizada com sucesso !\n"_s);
    // A second write lists the stored row again followed by a copy marked "r", and the total stays
    // 12.34.
    r = cli(u"import-listalog --company 1 --file @DIR/LOG.TXT --write"_s);
    EXPECT_EQ(QString::fromUtf8(r.out),
              header + row + u"r"_s + row + u"TOTAL\t12.34\nImportação realizada com sucesso !\n"_s);
    // A missing file exits with 1 and puts the open error on stderr.
    r = cli(u"import-listalog --company 1 --file @DIR/NADA.TXT"_s);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("Erro abrindo arquivo ")) << r.err.toStdString();
}

} // namespace
