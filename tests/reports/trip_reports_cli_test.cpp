// The trip reports through the command-line program: a choice by its
// caption, a marked cell, a screen check on stderr with exit 64, the slots
// of the configuration and the tables the parameter row switches to.
#include "trip_report_fixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace trip_reports;

namespace {

// Exit code, stdout and stderr of one run of the command-line program; code starts at -1.
struct Outcome {
    int code = -1;
    QString out, err;
};

class TripReportsCli : public TripReportTest {
protected:
    void SetUp() override
    {
        TripReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Transport company Id 1 maps to company code 001 through ET_INT, matching the [Empresa]
        // Id written to the ini below.
        database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_DESC2, ET_INT) "
                        "VALUES (1, 1, 'VIACAO SAO JOAO', 'SJ', '001')"_s);
        addLine(1, u"423"_s, u"CENTRO"_s);
        addApplication(100, u"ESPECIE"_s, false, false);
        const db::ConnectionSettings& s = settings();
        m_ini = m_dir.filePath(u"zarcovia.INI"_s);
        QFile f(m_ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The ini gives the child process the test database's own connection settings, with a port
        // of 0 written as empty. Slot 1 of the financial summary already holds application 0100.
        f.write(u"[DataBase]\nProtocolo=%1\nHost=%2\nPorta=%3\nBanco_de_Dados=%4\nUsuario=%5\nSenha=%6\n"
                u"[Empresa]\nId=1\n[Resumo_Financeiro]\nAplicacao1=0100 ESPECIE\n"_s
                    .arg(s.protocol, s.host, s.port ? QString::number(s.port) : QString(), s.database, s.user,
                         s.password)
                    .toUtf8());
    }

    Outcome cli(const QStringList& args)
    {
        database().close();
        QProcess p;
        p.start(QStringLiteral(ZARCOVIA_CLI), QStringList{u"--ini"_s, m_ini} + args);
        // Waits up to 120 seconds. A timeout fails the expectation, but the exit code and output
        // are still collected.
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir m_dir;
    QString m_ini;
};

TEST_P(TripReportsCli, ChoicesByCaptionMarksAndScreenChecks)
{
    insert(std::vector<Trip>{
        {u"0000000101"_s, 1, u"06:00:00"_s, 1, u"00001"_s, u"06:00:00"_s, u"06:40:00"_s, u"00:40:00"_s, 30},
        {u"0000000102"_s, 1, u"06:00:00"_s, 1, u"00001"_s, u"06:12:00"_s, u"06:50:00"_s, u"00:38:00"_s, 12}});
    // 102 departs 12 minutes after 101. With the headway check above 00:10, that headway is
    // printed with a '*' mark.
    Outcome o = cli({u"report"_s, u"Trec_irregularidades"_s, u"--text"_s, u"--set"_s, u"dat1=01/10/2024"_s,
                     u"--set"_s, u"hea0=1"_s, u"--set"_s, u"hea1=acima de"_s, u"--set"_s, u"hea2=00:10"_s});
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.contains(u"00:12*"_s)) << o.out.toStdString();

    // Slot 1 already holds 100 from the ini, so choosing it again in slot 2 is refused. The
    // program exits with 64, puts the message on stderr and prints nothing on stdout.
    o = cli({u"report"_s, u"Trec_financeiro"_s, u"--text"_s, u"--set"_s, u"dat1=01/10/2024"_s, u"--set"_s,
             u"dat2=01/10/2024"_s, u"--set"_s, u"aplicacao2=100"_s});
    EXPECT_EQ(o.code, 64);
    EXPECT_TRUE(o.err.contains(u"Aplicação já selecionada !"_s)) << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty());

    // Setting slot 1 to 0 leaves no application chosen.
    o = cli({u"report"_s, u"Trec_financeiro"_s, u"--text"_s, u"--set"_s, u"dat1=01/10/2024"_s, u"--set"_s,
             u"dat2=01/10/2024"_s, u"--set"_s, u"aplicacao1=0"_s});
    EXPECT_EQ(o.code, 64);
    EXPECT_TRUE(o.err.contains(u"Selecione pelo menos uma Aplicação"_s)) << o.err.toStdString();
}

TEST_P(TripReportsCli, ParameterRowSwitchesToTheGpsTables)
{
    // Each table gets a trip from a different vehicle, so the output shows which table was read.
    insert(std::vector<Trip>{{u"0000000101"_s, 1, u"06:00:00"_s, 1, u"00000"_s, u"06:00:00"_s, u"06:40:00"_s,
                              u"00:40:00"_s, 30}},
           u"PROVIAGE"_s);
    insert(std::vector<Trip>{{u"0000000201"_s, 1, u"06:00:00"_s, 1, u"00000"_s, u"06:00:00"_s, u"06:40:00"_s,
                              u"00:40:00"_s, 30}},
           u"PROVIAGE_GPS"_s);
    const QStringList args{u"report"_s, u"Trec_nao_gps"_s, u"--text"_s, u"--set"_s, u"dat1=01/10/2024"_s};
    Outcome o = cli(args);
    EXPECT_TRUE(o.out.contains(u"0000000101"_s)) << o.out.toStdString();
    EXPECT_FALSE(o.out.contains(u"0000000201"_s));
    // With P_TAB_USO set to 1 for company 001, the next run reads the GPS tables. The child takes
    // this from the parameter row, not from the test's session.
    database().exec(u"UPDATE PROPARAM SET P_TAB_USO = 1 WHERE P_EMP = '001'"_s);
    o = cli(args);
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.contains(u"0000000201"_s)) << o.out.toStdString();
    EXPECT_FALSE(o.out.contains(u"0000000101"_s));
}

ZARCOVIA_DIALECTS(TripReportsCli);

} // namespace
