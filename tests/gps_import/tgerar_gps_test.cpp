// The M2M import screen, headless, on generated passages: a run to "Fim",
// the side panes and their export, the vehicle filter, and "Parar" and
// closing mid-run coming back only once the worker has ended.
#include "demo_data/garage_generator.h"
#include "demo_data/gps_generator.h"
#include "platform/core/feedback.h"
#include "platform/db/query.h"
#include "session/session.h"
#include "session/startup.h"
#include "support/message_boxes.h"
#include "support/test_databases.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "ui/jobs/tgerar_gps.h"
#include "ui/jobs/tgerar_gps_integra.h"
#include "ui/jobs/tgerar_gps_tecmic2.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::DatabaseTest;
using testing_support::MessageBoxCloser;

namespace {

// Fixture for the screen tests: each test gets a fresh database with the built-in catalog, one
// generated day of GPS passages in a temporary folder, the garage and GPS registers written from
// the same fleet options, one selected company and an ini file. The screen is only built when a
// test calls open().
class GpsScreen : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skipped or failed base setup leaves no usable database, so nothing below may run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The catalog is set before initDb, which creates the schema through it; SilentFeedback
        // keeps initialisation from showing anything.
        database().setCatalog(schema::builtInCatalog());
        core::SilentFeedback quiet;
        schema::InitDbOptions init;
        init.adminPassword = u"ABC"_s;
        schema::initDb(database(), quiet, init);
        ASSERT_TRUE(m_dir.isValid());
        demo::GpsGeneratorOptions o;
        // From and to are the same date, so exactly one day is generated: 5 March 2010, the date
        // start() types into dat1.
        o.fleet.from = o.fleet.to = QDate(2010, 3, 5);
        o.fleet.vehicles = vehicles();
        // The fixed seed keeps the generated passages the same across runs; the exact vehicle code
        // and counts asserted below assume that.
        o.fleet.seed = 3;
        // Both the passage files and gps.db live in m_dir, so they are removed with the temporary
        // directory.
        o.fleet.folder = m_dir.path();
        o.out = m_dir.filePath(u"gps.db"_s);
        ASSERT_TRUE(demo::GpsGenerator().generate(o).ok());
        demo::GarageGenerator().writeRegisters(database(), o.fleet);
        // The GPS register is written with the bare file name "gps.db", not the full path passed
        // as o.out.
        demo::GpsGenerator().writeRegisters(database(), o, u"gps.db"_s);
        // A one-entry company list; the same list is handed to every screen built by open() or in
        // the Conecta test.
        m_companies = {session::companyEntry(1, u"Viação Cidade Verde Ltda"_s)};
        m_session.selectCompany(database(), m_companies[0]);
        // The ini file is written during setup, before any screen is created with m_session.
        m_session.iniPath = m_dir.filePath(u"zarcovia.ini"_s);
        QFile ini(m_session.iniPath);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Caixa]\nFechamento=0\n");
    }
    void TearDown() override
    {
        // The screen, and any run it still owns, is destroyed before the base class tears the
        // database down, since the screen was built on database().
        m_screen.reset();
        DatabaseTest::TearDown();
    }
    // Read once in SetUp; BiggerGpsScreen returns 40 so a run lasts long enough to be stopped or
    // closed mid-way.
    virtual int vehicles() const { return 3; }

    Tgerar_gps& open()
    {
        // Calling open() again replaces and destroys the previous screen.
        m_screen = std::make_unique<Tgerar_gps>(database(), m_session, m_companies);
        m_screen->show();
        return *m_screen;
    }
    template <typename T = QWidget>
    T* child(const QString& name)
    {
        // A missing child only records a non-fatal failure and returns null, so the caller's
        // dereference is what stops the test.
        auto* w = m_screen->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void start()
    {
        auto* dat1 = child<QLineEdit>(u"dat1"_s);
        dat1->setText(u"05/03/2010"_s);
        // dat1Exit is called by hand because setText alone does not run the date check that
        // enables Processar.
        m_screen->dat1Exit();
        // An ASSERT in this void helper only leaves start(); the test itself goes on unless it
        // checks HasFatalFailure.
        ASSERT_TRUE(child<QPushButton>(u"Processar"_s)->isEnabled());
        m_screen->processarClick();
    }
    bool waitFor(const std::function<bool()>& done, int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        // Events are pumped in slices of at most 20 ms so the worker's queued signals reach the
        // screen while polling; done() is read once more after the loop so a success right at the
        // deadline still counts.
        while (!done() && t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    qint64 trips()
    {
        auto q = database().prepare(u"SELECT COUNT(*) AS N FROM PROVIAGE_GPS"_s);
        q.exec();
        // -1 marks a query that returned no row, which can never equal a real count.
        return q.next() ? q.integer(u"N"_s) : -1;
    }

    // Members are destroyed in reverse order: m_screen first, the temporary directory last.
    QTemporaryDir m_dir;
    session::Session m_session;
    QStringList m_companies;
    std::unique_ptr<Tgerar_gps> m_screen;
};

TEST_P(GpsScreen, RunToTheEndPanesAndExport)
{
    Tgerar_gps& s = open();
    EXPECT_EQ(s.windowTitle(), u"Importação das Viagens Realizadas (GPS - M2M)"_s);
    // Processar stays disabled until a date has been accepted.
    EXPECT_FALSE(child<QPushButton>(u"Processar"_s)->isEnabled());
    start();
    EXPECT_TRUE(s.running());
    EXPECT_FALSE(child<QLineEdit>(u"dat1"_s)->isEnabled());
    ASSERT_TRUE(waitFor([&] { return s.finished(); }));
    const QStringList panel = s.panelLines();
    EXPECT_EQ(panel[0], u"Processo realizado com sucesso."_s);
    EXPECT_TRUE(panel[1].startsWith(u"Arquivos lidos : "_s));
    // mid(17) skips the 17 characters of "Arquivos lidos : ", leaving the count that must match
    // passagesRead.
    EXPECT_EQ(panel[1].mid(17).toLongLong(), s.lastResult().passagesRead);
    auto* tabs = child<QTabWidget>(u"resultados"_s);
    EXPECT_EQ(tabs->tabText(2), u"Veículos não localizados"_s);
    auto* notLocated = qobject_cast<QListWidget*>(tabs->widget(2));
    // Of the generated vehicles, two have passages but are not found; "9001" is the first listed.
    ASSERT_EQ(notLocated->count(), 2);
    EXPECT_EQ(notLocated->item(0)->text(), u"9001"_s);
    EXPECT_GT(trips(), 20);
    // The fourth tab holds one line per PROVIAGE_GPS row written by the run.
    EXPECT_EQ(qobject_cast<QListWidget*>(tabs->widget(3))->count(), trips());

    s.pararClick();   // "Fim"
    // After a finished run the stop button ends the result view and gives the inputs back.
    EXPECT_FALSE(s.finished());
    EXPECT_TRUE(child<QLineEdit>(u"dat1"_s)->isEnabled());

    s.showPane(1);
    QStringList pane = s.paneLines();
    ASSERT_FALSE(pane.isEmpty());
    EXPECT_EQ(pane[0], u"LINHA        S VEIC.   PONTO MINIMO"_s);
    EXPECT_EQ(pane[1], u"-----------------------------------"_s);
    s.showPane(2);
    pane = s.paneLines();
    ASSERT_FALSE(pane.isEmpty());
    EXPECT_TRUE(pane[0].startsWith(u"xxxx "_s));
    MessageBoxCloser closer;
    // The name is given without an extension; the file is expected as "deteccoes.txt", in Latin-1
    // with CRLF line ends, holding the same lines as the pane. The closer dismisses the message
    // box shown after export.
    ASSERT_TRUE(s.exportPane(m_dir.filePath(u"deteccoes"_s)));
    QFile exported(m_dir.filePath(u"deteccoes.txt"_s));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(exported.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts), pane);
    s.showPane(0);
    // Pane 0 has no lines after this run.
    EXPECT_TRUE(s.paneLines().isEmpty());

    // The filter: shown with 0, a value reads one vehicle.
    s.filterToggled(true);
    // Toggling the filter on shows the vehicle spin box at 0.
    EXPECT_TRUE(child<QSpinBox>(u"nn"_s)->isVisible());
    EXPECT_EQ(child<QSpinBox>(u"nn"_s)->value(), 0);
}

class BiggerGpsScreen : public GpsScreen {
protected:
    int vehicles() const override { return 40; }
};

TEST_P(BiggerGpsScreen, PararComesBackOnlyWhenTheWorkerHasEnded)
{
    Tgerar_gps& s = open();
    start();
    // Parar is only pressed once the run is under way, so it meets a live worker rather than a
    // finished one.
    ASSERT_TRUE(waitFor([&] { return s.lastResult().passagesRead > 0 || s.running(); }));
    s.pararClick();
    // Still running until the worker has really ended; then the screen is back.
    ASSERT_TRUE(waitFor([&] { return !s.running(); }));
    // A stopped run is not a finished one, and lastResult records the stop.
    EXPECT_FALSE(s.finished());
    EXPECT_TRUE(s.lastResult().stopped);
    EXPECT_TRUE(child<QLineEdit>(u"dat1"_s)->isEnabled());
    EXPECT_TRUE(child<QPushButton>(u"Processar"_s)->isEnabled());
    // Whole vehicles only: a second run completes the day.
    const qint64 partial = trips();
    start();
    ASSERT_TRUE(waitFor([&] { return s.finished(); }, 120000));
    EXPECT_GE(trips(), partial);
    // Leaves the finished state before the fixture tears down.
    s.pararClick();
}

TEST_P(BiggerGpsScreen, ClosingMidRunStopsAndWaits)
{
    Tgerar_gps& s = open();
    start();
    s.close();
    // close() returns only after the run is over, so running() is already false on the next line.
    EXPECT_FALSE(s.running());
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(s.lastResult().stopped);
}

// The Tecmic viewer: one trip at a time on a timer, Processar off while it
// steps, the cells and the count, and closing stops it.
TEST_P(GpsScreen, TecmicStepsThroughTheDay)
{
    // Rows are inserted under the session's integration company code.
    const QString company = m_session.integrationCompanyCode;
    // Vehicle 7001 has one trip from 23:50 crossing midnight; 7002 has one on the run day and one
    // on the next day, and only two trips are expected to be shown.
    const char* rows[][4] = {{"2010-03-05 23:50:00", "2010-03-06 00:20:00", "101", "7001"},
                             {"2010-03-05 06:00:00", "2010-03-05 06:45:00", "102", "7002"},
                             {"2010-03-06 06:00:00", "2010-03-06 06:45:00", "102", "7002"}};
    for (const auto& r : rows)
        database()
            .prepare(u"INSERT INTO TRATECMIC (TE_EMP, TE_DA1, TE_DA2, TE_SEN, TE_LIN, TE_SER, TE_CAR, TE_COD) "
                     u"VALUES (:e, :d1, :d2, 'I', :l, '00012', :c, '123456')"_s)
            .bind(u":e"_s, company)
            .bind(u":d1"_s, QString::fromLatin1(r[0]))
            .bind(u":d2"_s, QString::fromLatin1(r[1]))
            .bind(u":l"_s, QString::fromLatin1(r[2]))
            .bind(u":c"_s, QString::fromLatin1(r[3]))
            .exec();
    Tgerar_gps_Tecmic2 s(database(), m_session);
    // 300 ms steps let both trips be shown well within the 10 s wait below.
    s.setStepInterval(300);
    s.show();
    auto* dat1 = s.findChild<QLineEdit*>(u"dat1"_s);
    auto* processar = s.findChild<QPushButton*>(u"Processar"_s);
    EXPECT_FALSE(processar->isEnabled());
    dat1->setText(u"05/03/2010"_s);
    // Unlike the M2M screen, setText alone enables Processar here.
    EXPECT_TRUE(processar->isEnabled());
    MessageBoxCloser closer;
    bool done = false;
    QObject::connect(&s, &Tgerar_gps_Tecmic2::done, [&] { done = true; });
    s.processarClick();
    EXPECT_TRUE(s.stepping());
    EXPECT_FALSE(processar->isEnabled());
    // Ordered by vehicle: 7001's trip first, crossing midnight.
    EXPECT_EQ(s.cells(), (QStringList{u"23:50:00"_s, u"00:20:00"_s, u"00:30"_s, u"I"_s, u"101"_s, u"00012"_s,
                                      u"7001"_s, u"123456"_s}));
    EXPECT_EQ(s.shown(), 1);
    EXPECT_TRUE(s.findChild<QLineEdit*>(u"Edit1"_s)->text().contains(u"TRATECMIC"_s));
    ASSERT_TRUE(waitFor([&] { return done; }, 10000));
    EXPECT_EQ(s.shown(), 2);
    EXPECT_EQ(s.findChild<QLabel*>(u"tot_via"_s)->text(), u"2"_s);
    EXPECT_TRUE(processar->isEnabled());
    // The success message box comes after done; the closer records its text as it dismisses it.
    ASSERT_TRUE(waitFor([&] { return !closer.texts.isEmpty(); }, 5000));
    EXPECT_EQ(closer.texts.last(), u"Processo realizado com sucesso."_s);

    // Closing mid-way stops the stepping.
    s.processarClick();
    EXPECT_TRUE(s.stepping());
    // Closing stops the step timer at once, so stepping() is false right after close().
    s.close();
    EXPECT_FALSE(s.stepping());
}

// The Conecta screen: settings read at creation, a run to "Fim" over a view.
TEST_P(GpsScreen, ConectaRunToTheEnd)
{
    {
        // The block scope closes the SQLite connection to conecta.db before the screen opens the
        // same file.
        db::ConnectionSettings s;
        s.protocol = u"sqlite"_s;
        s.database = m_dir.filePath(u"conecta.db"_s);
        db::Database file(s);
        file.open();
        file.exec(u"CREATE TABLE oper (veicucodigo TEXT, linhacodigo INTEGER, sentido INTEGER, saidaGPS TEXT, "
                  u"chegadaGPS TEXT)"_s);
        file.exec(u"CREATE VIEW view_Torvelo_operacao AS SELECT * FROM oper"_s);
        file.exec(u"INSERT INTO oper VALUES ('7001', 101, 1, '2010-03-05 06:00:00', '2010-03-05 06:50:00'), "
                  u"('7001', 101, 2, '2010-03-05 07:00:00', NULL), ('12', 555, 1, '2010-03-05 08:00:00', "
                  u"'2010-03-05 09:00:00')"_s);
        file.close();
    }
    // Adds a line whose L_DESC2 is '101', the line code carried by the 7001 rows.
    database().exec(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC2) VALUES (777, 777, '101')"_s);
    // PROPARAM is changed before the screen is built, because its settings are read at creation.
    database().exec(u"UPDATE PROPARAM SET P_GPS_EMP = 1, P_GPS_BAN = 'conecta.db' WHERE P_EMP = '001'"_s);
    Tgerar_gps_integra s(database(), m_session, m_companies);
    s.show();
    EXPECT_EQ(s.windowTitle(), u"Importação das Viagens Realizadas (GPS - Conecta)"_s);
    s.findChild<QLineEdit*>(u"dat1"_s)->setText(u"05/03/2010"_s);
    s.dat1Exit();
    s.processarClick();
    ASSERT_TRUE(waitFor([&] { return s.finished(); }));
    // All three view rows are read; only one becomes a consistent trip and the other two are
    // listed as inconsistencies, in the order asserted.
    EXPECT_EQ(s.panelLines().value(1), u"Registros lidos : 3"_s);
    EXPECT_EQ(s.lastResult().consistencies.size(), 1);
    ASSERT_EQ(s.lastResult().inconsistencies.size(), 2);
    EXPECT_TRUE(s.lastResult().inconsistencies[0].endsWith(u"Carro inexistente"_s));
    EXPECT_TRUE(s.lastResult().inconsistencies[1].endsWith(u"Viagem incompleta"_s));
    s.pararClick();
    EXPECT_FALSE(s.finished());
    // Only the consistent trip is written to PROVIAGE_GPS.
    EXPECT_EQ(trips(), 1);
}

// Both suites run only on SQLite; the dialect name becomes the test name suffix.
INSTANTIATE_TEST_SUITE_P(Db, GpsScreen, ::testing::Values(db::Dialect::SQLite), testing_support::dialectTestName);
INSTANTIATE_TEST_SUITE_P(Db, BiggerGpsScreen, ::testing::Values(db::Dialect::SQLite),
                         testing_support::dialectTestName);

} // namespace
