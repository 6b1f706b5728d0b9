// import-schedule and schedule-targets through the command table on a real
// SQLite file: the grid rows, the question left unanswered, the refusal.
#include "cli/command_table.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "schedule_builder.h"
#include "support/run_cli.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using planning_test::Rec;

namespace {

using Outcome = testing_support::CliOutcome;

class ScheduleCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile ini(path(u"z.INI"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write((u"[DataBase]\nProtocolo=sqlite\nBanco_de_Dados="_s + path(u"z.db"_s)
                   + u"\n[Empresa]\nId=1\n[Estatistica]\nPROGRAMACAO="_s + path(u"prog"_s) + u"\n"_s)
                      .toUtf8());
        ini.close();
        ASSERT_EQ(run(u"init-db --admin-user DEMO"_s).code, 0);
        sql(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) VALUES (1, 1, 'Viação Central', '001')"_s);
        QFile f(path(u"L12.TXT"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The two records differ only in direction, so they make one guide.
        f.write(planning_test::file({Rec().lin(u"12"_s), Rec().lin(u"12"_s).dir('V')}));
        f.close();
        sql(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_WPLEX, LP_DUT) VALUES (12, 12, 'Centro', '12', "
            u"'12', '"_s + f.fileName() + u"')"_s);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Opens a new connection for every statement and does not check the outcome, so a failing
    // statement shows up only in later expectations.
    void sql(const QString& statement)
    {
        db::ConnectionSettings s;
        s.protocol = u"sqlite"_s;
        s.database = path(u"z.db"_s);
        db::Database d(s);
        d.exec(statement);
    }

    qint64 count(const QString& table)
    {
        db::ConnectionSettings s;
        s.protocol = u"sqlite"_s;
        s.database = path(u"z.db"_s);
        db::Database d(s);
        auto q = d.prepare(u"SELECT COUNT(*) AS N FROM "_s + table);
        q.exec();
        return q.next() ? q.integer(u"N"_s) : -1;
    }

    Outcome run(const QString& line)
    {
        // Arguments are split on spaces, so no single argument in line may contain one; the INI
        // path is passed apart from the split.
        return testing_support::runCli(QStringList{u"--ini"_s, path(u"z.INI"_s)} + line.split(u' ', Qt::SkipEmptyParts));
    }

    QTemporaryDir m_dir;
};

// One database goes through five runs. The first import writes one guide, and a plain rerun stops
// at the question with exit 1, changing nothing. --replace re-imports without adding a guide, an
// impossible date gives exit 64, and once P_TORVELO is 'S' an import for a new date is refused
// with exit 1.
TEST_F(ScheduleCli, ImportAskReplaceAndRefuse)
{
    const Outcome first = run(u"import-schedule --company 1 --date 15/03/2024"_s);
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, u"12\t12\t"_s + path(u"L12.TXT"_s) + u"\tOk\nImportação realizada com sucesso !\n"_s);
    EXPECT_EQ(count(u"TRAPROGR"_s), 1);

    const Outcome asked = run(u"import-schedule --company 1 --date 15/03/2024"_s);
    EXPECT_EQ(asked.code, 1);
    EXPECT_EQ(asked.err, u"Já existem Guias geradas nesta data. <Ok> para Reprocessar !\n"_s);
    EXPECT_TRUE(asked.out.isEmpty());
    // Still the one planned-trip row left by the first import.
    EXPECT_EQ(count(u"TRAVIAGEMPREV"_s), 1);

    EXPECT_EQ(run(u"import-schedule --company 1 --date 15/03/2024 --replace"_s).code, 0);
    EXPECT_EQ(count(u"TRAPROGR"_s), 1);

    EXPECT_EQ(run(u"import-schedule --company 1 --date 32/03/2024"_s).code, 64);

    sql(u"UPDATE PROPARAM SET P_TORVELO = 'S' WHERE P_EMP = '001'"_s);
    const Outcome refused = run(u"import-schedule --company 1 --date 16/03/2024"_s);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.startsWith(u"De acordo com Parâmetros Gerais"_s)) << refused.err.toStdString();
    EXPECT_EQ(count(u"TRAPROGR"_s), 1);
}

// The header shows the line code and its L_DESC1. A non-numeric line gives 64, and a line not in
// LINHAS gives 1.
TEST_F(ScheduleCli, TargetsOfALine)
{
    const Outcome o = run(u"schedule-targets --line 12"_s);
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.startsWith(u"LINHA:  12  Centro\n"_s));
    EXPECT_TRUE(o.out.contains(u"Sábados"_s));
    EXPECT_EQ(run(u"schedule-targets --line x"_s).code, 64);
    EXPECT_EQ(run(u"schedule-targets --line 99"_s).code, 1);
}

} // namespace
