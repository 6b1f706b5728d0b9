// The export commands' contract, through the program itself.

#include "export_fixture.h"
#include "schema/catalog.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Exit code and the full standard output and error of one run.
struct Outcome {
    int code;
    QString out, err;
};

// Each test has its own INI and SQLite file, with no [FTP] section. SetUp initializes the
// database, adds company 1 with internal code "101" and one trip of 12 passengers on 15/03/2010,
// and creates the out folder.
class CliExports : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        QFile f(dir.filePath(u"z.INI"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((u"[DataBase]\nProtocolo=sqlite\nBanco_de_Dados="_s + dir.filePath(u"z.db"_s)
                 + u"\n[Empresa]\nId=1\n"_s).toUtf8());
        f.close();
        ASSERT_EQ(cli(u"init-db --admin-user DEMO"_s).code, 0);
        db::ConnectionSettings s;
        s.protocol = u"sqlite"_s;
        s.database = dir.filePath(u"z.db"_s);
        // Opened with the built-in catalog so the inserts below go through the same schema the
        // program uses.
        db::Database d(s, schema::builtInCatalog());
        auto q = d.prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) VALUES (1, 1, :n, :i)"_s);
        q.bind(u":n"_s, u"Viação Central"_s).bind(u":i"_s, u"101"_s).exec();
        exports_test::Trip t;
        t.passengers = 12;
        exports_test::insertTrip(d, t);
        QDir(dir.path()).mkpath(u"out"_s);
    }

    Outcome cli(const QString& line)
    {
        QProcess p;
        // Runs the built program as a separate process and waits up to 120 seconds. The error
        // stream is kept so failures can show it.
        p.start(QString::fromUtf8(ZARCOVIA_CLI_PATH),
                QStringList{u"--ini"_s, dir.filePath(u"z.INI"_s)} + line.split(u' ', Qt::SkipEmptyParts));
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(CliExports, ExitCodes)
{
    const QString out = dir.filePath(u"out"_s);
    struct Case {
        QString args;
        // Each case pairs an argument line with its required exit code; a mismatch prints the
        // arguments and the error text.
        int code;
    } cases[] = {
        {u"export-trips --layout wplex --company 1 --from 15/03/2010 --folder "_s + out, 0},
        {u"export-trips --layout mas --company 1 --from 15/03/2010 --folder "_s + out + u" --paying"_s, 64},
        {u"export-trips --layout solenta --company 1 --from 15/03/2010 --to 16/03/2010 --lines 805 --folder "_s + out, 64},
        {u"export-trips --layout solenta --company 1 --from 15/03/2010 --folder "_s + out, 64},
        {u"export-trips --layout wplex --company 1 --from 15/03/2010 --modal-fare 6.65 --folder "_s + out, 64},
        {u"export-trips --layout wplex --company 1 --from 15/03/2010 --internal-code A/1 --folder "_s + out, 64},
        {u"export-trips --layout xls --company 1 --from 15/03/2010 --folder "_s + out, 64},
        {u"export-trips --layout wplex --company 1 --from 15/03/2010 --folder "_s + out + u"/nao"_s, 64},
        {u"export-detailed-trips --company 1 --from 15/03/2010 --to 15/03/2010 --folder "_s + out, 0},
        {u"passenger-list --company 1 --folder "_s + out + u" --from 15/03/2010 --to 15/03/2010 --out "_s + out
             + u" --no-send"_s, 0},
        // No [FTP] Host: written, not sent.
        {u"passenger-list --company 1 --folder "_s + out + u" --from 15/03/2010 --to 15/03/2010 --out "_s + out, 1},
    };
    for (const Case& c : cases) {
        const Outcome o = cli(c.args);
        EXPECT_EQ(o.code, c.code) << c.args.toStdString() << "\n" << o.err.toStdString();
    }
    const Outcome wplex = cli(u"export-trips --layout wplex --company 1 --from 15/03/2010 --folder "_s + out);
    // With no --to, both dates in the file name come out as 150310. The passenger total matches
    // the one trip inserted in SetUp.
    EXPECT_EQ(wplex.out, QDir::toNativeSeparators(out + u"/150310-150310-001.TXT"_s)
                             + u"\nArquivo gerado com Sucesso !\nPassageiros Total: 12\n"_s);
    // Without an FTP host, the list is still written: the error stream says so, and the success
    // message never reaches standard output.
    const Outcome list = cli(u"passenger-list --company 1 --folder "_s + out + u" --from 15/03/2010 --to 15/03/2010 --out "_s + out);
    EXPECT_TRUE(list.err.contains(u"Servidor FTP não configurado."_s));
    EXPECT_TRUE(list.err.contains(u"Arquivo gerado, mas não transmitido: "_s));
    EXPECT_FALSE(list.out.contains(u"Processo realizado com sucesso."_s));
}

} // namespace
