// The planning screens headless: the schedule import (date, weekday, grid,
// layout panel, a run, the refusal), the allocation and the refresh it
// leaves, and the daily operational request's dates, buttons and group lock.
#include "platform/db/query.h"
#include "reports/catalog.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "session/startup.h"
#include "support/initialized_database.h"
#include "support/message_boxes.h"
#include "support/modal_dialogs.h"
#include "ui/jobs/tgerar_alocacao.h"
#include "ui/jobs/tgerar_programacao.h"
#include "ui/registers/tcon_metas.h"
#include "ui/requests/tgra_pontualidade.h"
#include "ui/requests/trec_diario_operacional.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QListWidget>
#include <QRadioButton>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;
using testing_support::OnModal;

namespace {

class PlanningScreens : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                        u"VALUES (1, 1, 'Viação Central', '001')"_s);
        m_companies = {session::companyEntry(1, u"Viação Central"_s)};
        m_session.selectCompany(database(), m_companies[0]);
        QFile f(m_dir.filePath(u"L12.TXT"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray rec(82, ' ');
        rec.replace(46, 2, "1A");
        rec.replace(57, 5, "00012");
        rec.replace(63, 13, "I 05:30 06:15");
        f.write(rec + "\r\n");
        f.close();
        database()
            .prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_WPLEX, LP_DUT) "
                     u"VALUES (12, 12, 'Centro', '012', '00012', :f)"_s)
            .bind(u":f"_s, f.fileName())
            .exec();
        database().exec(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC2, L_WPLEX) VALUES (31, 31, '031', '00031')"_s);
    }

    template <typename T>
    static T* child(QWidget& w, const QString& name)
    {
        auto* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    session::Session m_session;
    QStringList m_companies;
    QTemporaryDir m_dir;
};

TEST_P(PlanningScreens, ScheduleImportScreen)
{
    Tgerar_programacao screen(database(), m_session, m_companies);
    screen.show();
    QTableWidget* grid = screen.grid();
    EXPECT_EQ(grid->rowCount(), 17);
    EXPECT_EQ(grid->horizontalHeaderItem(5)->text(), u"STATUS"_s);
    EXPECT_EQ(grid->item(0, 0)->text(), u"00012"_s);
    EXPECT_EQ(grid->item(1, 1)->text(), u"031"_s);
    auto* processar = child<QPushButton>(screen, u"Processar"_s);
    EXPECT_FALSE(processar->isEnabled());

    child<QLineEdit>(screen, u"dat"_s)->setText(u"15/03/2024"_s);
    // datExit is called directly in place of a focus change. 15/03/2024 is a Friday, giving the
    // label "Sexta-feira" and day type 'U', and a valid date enables Processar.
    screen.datExit();
    EXPECT_EQ(child<QLabel>(screen, u"dia"_s)->text(), u"Sexta-feira"_s);
    EXPECT_EQ(screen.dayType(), u'U');
    EXPECT_TRUE(processar->isEnabled());
    // The holiday box turns the day type to 'F' and empties the file column. The second click puts
    // 'U' back before the run.
    child<QCheckBox>(screen, u"feriado"_s)->click();
    EXPECT_EQ(screen.dayType(), u'F');
    EXPECT_EQ(grid->item(0, 2)->text(), QString());   // no holiday file
    child<QCheckBox>(screen, u"feriado"_s)->click();

    // The layout panel covers the screen until "&Ok".
    screen.LayoutClick();
    auto* panel = child<QFrame>(screen, u"painel_layout"_s);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(processar->isEnabled());
    EXPECT_TRUE(child<QPlainTextEdit>(screen, u"layout_texto"_s)->toPlainText().contains(
        u"| Turno         |   80  |  80 |   1 | Turno: \"1\" ou \"2\"                  |"_s));
    screen.LayoutOkClick();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(processar->isEnabled());

    MessageBoxCloser boxes;
    screen.ProcessarClick();
    // The run goes on a worker. The test waits up to 500 × 10 ms for it to end, then 50 ms more so
    // its final box and grid updates arrive.
    for (int i = 0; i < 500 && screen.running(); ++i)
        QTest::qWait(10);
    QTest::qWait(50);
    EXPECT_EQ(boxes.texts, (QStringList{u"Importação realizada com sucesso !"_s}));
    ASSERT_NE(grid->item(0, 5), nullptr);
    EXPECT_EQ(grid->item(0, 5)->text(), u"Ok"_s);
    EXPECT_EQ(grid->item(1, 5)->text(), u"Ok"_s);
    auto q = database().prepare(u"SELECT COUNT(*) AS N FROM TRAPROGR"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    // One TRAPROGR row is expected from the single record in L12.TXT, although both grid rows show
    // "Ok".
    EXPECT_EQ(q.integer(u"N"_s), 1);
}

TEST_P(PlanningScreens, AllocationRefreshesTheImportGrid)
{
    Tgerar_programacao screen(database(), m_session, m_companies);
    screen.show();
    // A Saturday gives day type 'S', so the allocation fills the "sab" field.
    child<QLineEdit>(screen, u"dat"_s)->setText(u"16/03/2024"_s);   // Saturday
    screen.datExit();
    EXPECT_EQ(screen.dayType(), u'S');
    const QString path = m_dir.filePath(u"SAB12.TXT"_s);
    // Runs on the Tgerar_alocacao dialog that AlocarClick opens, and closes it with accept when
    // done.
    OnModal<Tgerar_alocacao> act([&](Tgerar_alocacao& a) {
        QTableWidget* grid = a.grid();
        EXPECT_EQ(grid->item(0, 0)->text(), u"12"_s);
        // Line 31 has no description: nothing to store.
        grid->setCurrentCell(1, 0);
        EXPECT_FALSE(a.findChild<QPushButton*>(u"Alterar"_s)->isEnabled());
        grid->setCurrentCell(0, 0);
        EXPECT_TRUE(a.findChild<QPushButton*>(u"Alterar"_s)->isEnabled());
        a.findChild<QLineEdit*>(u"sab"_s)->setText(path);
        a.AlterarClick();
        EXPECT_EQ(grid->currentRow(), 0);
        // Sorting by column 1 makes that header bold and takes the bold off column 0.
        a.tituloClick(1);   // by "OFICIAL"
        EXPECT_TRUE(grid->horizontalHeaderItem(1)->font().bold());
        EXPECT_FALSE(grid->horizontalHeaderItem(0)->font().bold());
        a.accept();
    });
    screen.AlocarClick();
    EXPECT_TRUE(act.ran());
    EXPECT_EQ(screen.grid()->item(0, 2)->text(), path);
}

TEST_P(PlanningScreens, RefusedWhenTheSiblingKeepsTheSchedule)
{
    // With P_TORVELO 'S', the schedule import refuses once shown. The test waits up to about one
    // second for that box.
    database().exec(u"UPDATE PROPARAM SET P_TORVELO = 'S' WHERE P_EMP = '001'"_s);
    Tgerar_programacao screen(database(), m_session, m_companies);
    MessageBoxCloser boxes;
    screen.show();
    for (int i = 0; i < 100 && boxes.texts.isEmpty(); ++i)
        QTest::qWait(10);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.first().startsWith(u"De acordo com Parâmetros Gerais"_s));
    EXPECT_FALSE(screen.isVisible());
}

TEST_P(PlanningScreens, DailyOperationalRequest)
{
    const session::LineCache cache;
    const ui::ScreenContext context{database(), m_session, m_companies, cache, nullptr};
    {
        Trec_diario_operacional screen(context, *reports::findReport(u"Trec_diario_operacional"_s));
        auto* visualizar = child<QPushButton>(screen, u"visualizar"_s);
        auto* imprimir = child<QPushButton>(screen, u"Imprimir"_s);
        EXPECT_FALSE(visualizar->isEnabled());
        child<QLineEdit>(screen, u"dat0"_s)->setText(u"15/03/2012"_s);
        // A dat0 of 15/03/2012 sets dat1 to the first day of that month and dat2 to the same date.
        screen.dat0Exit();
        EXPECT_EQ(child<QLineEdit>(screen, u"dat1"_s)->text(), u"01/03/2012"_s);
        EXPECT_EQ(child<QLineEdit>(screen, u"dat2"_s)->text(), u"15/03/2012"_s);
        EXPECT_TRUE(visualizar->isEnabled());
        EXPECT_TRUE(imprimir->isEnabled());
        // The two buttons follow different dates.
        child<QLineEdit>(screen, u"dat2"_s)->clear();
        EXPECT_TRUE(visualizar->isEnabled());
        EXPECT_FALSE(imprimir->isEnabled());
        EXPECT_TRUE(child<QComboBox>(screen, u"gr_grupo"_s)->isEnabled());
        EXPECT_TRUE(child<QCheckBox>(screen, u"pagantes"_s)->isChecked());
    }
    // Once the session has a user group, gr_grupo opens fixed to that group and disabled.
    m_session.userGroup = u"C"_s;
    Trec_diario_operacional locked(context, *reports::findReport(u"Trec_diario_operacional"_s));
    EXPECT_EQ(child<QComboBox>(locked, u"gr_grupo"_s)->currentText(), u"C"_s);
    EXPECT_FALSE(child<QComboBox>(locked, u"gr_grupo"_s)->isEnabled());
}

TEST_P(PlanningScreens, TargetsConsult)
{
    database().exec(u"UPDATE LINHAS SET L_DESC2 = '00012' WHERE L_CODM = 12"_s);
    database().exec(u"INSERT INTO LINHAS_FAIXAS (LF_CODM, LF_SEQ, LF_FAIXA, LF_Q_DU1) VALUES (12, 5, '05:00', 90)"_s);
    m_session.scheduleFolder = m_dir.path();
    Tcon_metas screen(database(), m_session);
    auto* visualizar = child<QPushButton>(screen, u"visualizar"_s);
    EXPECT_FALSE(visualizar->isEnabled());
    screen.lines()->setCurrentCell(0, 0);
    ASSERT_EQ(screen.lines()->item(0, 0)->text(), u"12"_s);
    MessageBoxCloser boxes;   // the record has no date: nothing comes of it
    // compute fills 24 rows in the first services grid and enables visualizar.
    screen.compute();
    EXPECT_TRUE(visualizar->isEnabled());
    EXPECT_EQ(screen.services(0)->rowCount(), 24);
    // Selecting another line disables visualizar again until compute runs.
    screen.lines()->setCurrentCell(1, 0);
    EXPECT_FALSE(visualizar->isEnabled());
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_P(PlanningScreens, ComplianceChartScreen)
{
    database().exec(u"INSERT INTO TRAPROGR (P_EMP, P_DAT, P_NUM, P_V01) VALUES ('001', '2024-03-15', 1, "
                    u"'I 05:30 06:15 00012')"_s);
    const session::LineCache cache;
    reports::Tqr_pontualidade1::Criteria c;
    c.date = QDate(2024, 3, 15);
    Tgra_pontualidade screen(reports::ReportContext{database(), m_session, cache}, c);
    screen.show();
    EXPECT_EQ(screen.chart().title, u"PARTIDAS PROGRAMADAS X REALIZADAS EM 15/03/2024 (Ida e Volta)"_s);
    EXPECT_EQ(screen.chartView()->chart()->title(), screen.chart().title);
    EXPECT_EQ(screen.chart().categories, (QStringList{u"05:00"_s}));
    // Type 1 with "volta" turns the chart into return-trip compliance, with one series and an axis
    // top of 100.
    child<QComboBox>(screen, u"tipo"_s)->setCurrentIndex(1);
    child<QRadioButton>(screen, u"volta"_s)->click();
    EXPECT_EQ(screen.chart().title, u"CUMPRIMENTO DE PARTIDAS EM 15/03/2024 (Volta)"_s);
    EXPECT_EQ(screen.chart().series.size(), 1);
    EXPECT_EQ(screen.chart().axisMaximum, 100.0);
    auto* legenda = child<QPushButton>(screen, u"legenda"_s);
    EXPECT_EQ(legenda->text(), u"Inibir Legenda"_s);
    // The legend button switches its text and hides the chart's legend.
    legenda->click();
    EXPECT_EQ(legenda->text(), u"Exibir Legenda"_s);
    EXPECT_FALSE(screen.chartView()->chart()->legend()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Db, PlanningScreens, ::testing::Values(db::Dialect::SQLite), testing_support::dialectTestName);

} // namespace
