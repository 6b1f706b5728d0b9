// The garage import screen: when "Processar" and hor3 may be used, what the
// configuration and the parameter row decide, hor3 as it is left, and runs
// through the screen with "Parar" and "Fim".
#include "demo_data/garage_generator.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "session/session.h"
#include "session/startup.h"
#include "support/initialized_database.h"
#include "support/message_boxes.h"
#include "support/test_databases.h"
#include "ui/jobs/tgerar_proc2.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testing_support::DatabaseTest;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;

namespace {

// The one day that every generated file covers and every date field gets, typed as 06/01/2011 in
// the screen's dd/MM/yyyy form.
const QDate kDay(2011, 1, 6);

// What a person can change; during a run all of them are locked.
const QStringList kInputs = {u"todas_empresas"_s, u"dat1"_s,  u"dat2"_s,    u"tipo1"_s,      u"tipo2"_s,
                             u"imp0"_s,           u"imp1"_s,  u"imp8"_s,    u"drive"_s,      u"diretorio"_s,
                             u"toda_pasta"_s,     u"arq_especifico"_s,      u"Limpar"_s,     u"Processar"_s};

// Each test gets an initialized database for its dialect, company 1 selected in the session, and
// an INI file in its own temporary folder. The screen is made only by open(), so a test can set
// parameters and the INI first.
class Proc2ImportScreen : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // A skipped dialect or a failed base setup leaves nothing to prepare.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        // ET_INT '001' ties company 1 to the PROPARAM row that setParameters updates with P_EMP =
        // '001'.
        database().prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                           u"VALUES (1, 1, :d, '001')"_s)
            .bind(u":d"_s, u"Viação Central"_s)
            .exec();
        m_companies = {session::companyEntry(1, u"Viação Central"_s)};
        m_session.selectCompany(database(), m_companies[0]);
        m_session.iniPath = m_dir.filePath(u"zarcovia.ini"_s);
        // Every test starts with an INI holding only a newline. Tests that need sections call
        // writeIni again before open().
        writeIni({});
    }

    void TearDown() override
    {
        // The screen holds database(), so it goes before the base tear-down.
        m_screen.reset();
        DatabaseTest::TearDown();
    }

    void writeIni(const QStringList& lines)
    {
        QFile f(m_session.iniPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each call rewrites the whole file, and an empty list writes a single newline.
        f.write(lines.join(u'\n').toUtf8() + '\n');
    }

    // P_UDP holds one S or N per import kind, P_GPS_EMP where trips come from, and P_MANTER the
    // days kept. As the tests below check, imp0..imp8 follow the first nine letters of P_UDP, a
    // missing letter counts as N, and P_GPS_EMP = 2 turns imp1 off and disables it.
    void setParameters(const QString& udp, int gps, int daysKept = 0)
    {
        database().prepare(u"UPDATE PROPARAM SET P_UDP = :u, P_GPS_EMP = :g, P_MANTER = :m WHERE P_EMP = '001'"_s)
            .bind(u":u"_s, udp).bind(u":g"_s, gps).bind(u":m"_s, daysKept).exec();
    }

    Tgerar_proc2& open()
    {
        m_screen = std::make_unique<Tgerar_proc2>(database(), m_session, m_companies);
        m_screen->show();
        m_screen->activateWindow();
        // Allows up to 50 event passes for the window to become active, which the focus moves in
        // the hor3 test rely on. The loop does not fail if the window never becomes active.
        for (int i = 0; i < 50 && !m_screen->isActiveWindow(); ++i)
            QApplication::processEvents();
        return *m_screen;
    }

    // A missing child is reported as a non-fatal failure carrying its name, and nullptr is still
    // returned.
    template <typename T = QWidget>
    T* child(const QString& name)
    {
        auto* w = m_screen->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QCheckBox* imp(int k) { return child<QCheckBox>(u"imp%1"_s.arg(k)); }
    QLineEdit* field(const QString& name) { return child<QLineEdit>(name); }
    QPushButton* button(const QString& name) { return child<QPushButton>(name); }

    void setDates(const QString& from, const QString& to)
    {
        field(u"dat1"_s)->setText(from);
        field(u"dat2"_s)->setText(to);
    }

    // Sends one synthetic MouseButtonDblClick at the widget's centre, synchronously and with no
    // press or release around it, so the handler has run when this returns.
    static void doubleClick(QWidget* w)
    {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent e(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    qint64 count(const QString& table)
    {
        auto q = database().prepare(u"SELECT COUNT(*) AS N FROM "_s + table);
        q.exec();
        // -1 stands for a query that gave no row.
        return q.next() ? q.integer(u"N"_s) : -1;
    }

    // A day of generated garage files and the registers they need; trips
    // come from the garage files, not from GPS.
    demo::GenerationSummary generate(int vehicles)
    {
        demo::GeneratorOptions o;
        o.folder = m_dir.filePath(u"garagem"_s);
        o.from = o.to = kDay;
        o.vehicles = vehicles;
        o.seed = 11;
        demo::GarageGenerator generator;
        const demo::GenerationSummary summary = generator.generate(o);
        EXPECT_TRUE(summary.ok()) << summary.error.toStdString();
        generator.writeRegisters(database(), o);
        // The first nine letters are S, so imp0..imp8 all start checked, and P_GPS_EMP 0 leaves
        // imp1 enabled.
        setParameters(u"SSSSSSSSSNNNNNNNNNNN"_s, 0);
        // Replaces the INI so that the screen, once opened, finds the generated folder.
        writeIni({u"[Txt]"_s, u"Path="_s + o.folder});
        return summary;
    }

    // "Processar", then the window's event loop until the worker has ended.
    void process()
    {
        button(u"Processar"_s)->click();
        QElapsedTimer clock;
        clock.start();
        // Each processEvents call handles events for at most 20 ms, and the loop gives up after
        // 120 s of the run going on.
        while (m_screen->running() && clock.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(m_screen->running()) << "the run did not end";
    }

    // Three vehicles' files and the screen ready to run them, with another
    // connection holding the database (it lets go with rollback()): the
    // first file waits for it, so the run is in hand when the test acts.
    std::unique_ptr<db::Database> openHeldRun()
    {
        const demo::GenerationSummary generated = generate(3);
        // Three or more files are required. With fewer, nullptr is returned and the caller's
        // ASSERT on it fails.
        if (generated.files.size() <= 2)
            return nullptr;
        open();
        setDates(kDay.toString(u"dd/MM/yyyy"_s), kDay.toString(u"dd/MM/yyyy"_s));
        auto holder = std::make_unique<db::Database>(settings());
        holder->open();
        // begin() opens the holder's transaction before the run starts. The tests roll it back
        // from their probes once "status" shows the first file.
        holder->begin();
        return holder;
    }

    // Calls `check` from the window's event loop while the run goes on.
    void whileRunning(std::function<void()> check)
    {
        // Replaces any earlier probe. The zero-interval timer calls `check` on every event-loop
        // pass, but only while running() is true, so nothing runs before "Processar" or after the
        // worker ends.
        m_probe = std::make_unique<QTimer>();
        QObject::connect(m_probe.get(), &QTimer::timeout, [this, check] {
            if (m_screen->running())
                check();
        });
        m_probe->start(0);
    }

    QTemporaryDir m_dir;
    session::Session m_session;
    QStringList m_companies;
    std::unique_ptr<Tgerar_proc2> m_screen;
    std::unique_ptr<QTimer> m_probe;
};

// Processar is enabled only when both fields hold a full dd/MM/yyyy date. "06/01/20" lacks two
// year digits, so it keeps the button disabled.
TEST_P(Proc2ImportScreen, ProcessarNeedsBothDatesFilled)
{
    open();
    const struct {
        const char* from;
        const char* to;
        bool enabled;
    } cases[] = {
        {"", "", false},
        {"06/01/2011", "", false},
        {"", "06/01/2011", false},
        {"06/01/2011", "06/01/20", false},
        {"06/01/2011", "07/01/2011", true},
    };
    for (const auto& c : cases) {
        setDates(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        EXPECT_EQ(button(u"Processar"_s)->isEnabled(), c.enabled) << c.from << " - " << c.to;
    }
}

// By default tipo1 is chosen, hor3 reads 04:00:00 and hor4 one second less, 03:59:59. Choosing
// tipo2 enables hor3, while hor4 stays read-only and is filled from hor3.
TEST_P(Proc2ImportScreen, Hor3CanBeTypedOnlyWhileTipo2IsChosen)
{
    open();
    auto* tipo1 = child<QRadioButton>(u"tipo1"_s);
    auto* tipo2 = child<QRadioButton>(u"tipo2"_s);
    EXPECT_TRUE(tipo1->isChecked());
    EXPECT_EQ(field(u"hor3"_s)->text(), u"04:00:00"_s);
    EXPECT_EQ(field(u"hor4"_s)->text(), u"03:59:59"_s);
    EXPECT_FALSE(field(u"hor3"_s)->isEnabled());
    tipo2->click();
    EXPECT_TRUE(field(u"hor3"_s)->isEnabled());
    EXPECT_TRUE(field(u"hor4"_s)->isReadOnly());
    tipo1->click();
    EXPECT_FALSE(field(u"hor3"_s)->isEnabled());
}

TEST_P(Proc2ImportScreen, TheParameterRowAndTheConfigurationSetTheScreen)
{
    QTemporaryDir folder;
    // Fechamento=2 picks tipo2, and Hora_Inicial_Fechamento_2=05:30 becomes hor3 05:30:00 with
    // hor4 05:29:59. P_MANTER 7 reaches the session as daysKept.
    writeIni({u"[Txt]"_s, u"Path="_s + folder.path(), u"[Caixa]"_s, u"Fechamento=2"_s,
              u"Hora_Inicial_Fechamento_2=05:30"_s});
    setParameters(u"SNSNSNSNS"_s, 0, 7);
    open();
    // folder() is the INI's path after QDir::cleanPath.
    EXPECT_EQ(m_screen->folder(), QDir::cleanPath(folder.path()));
    EXPECT_TRUE(child<QRadioButton>(u"tipo2"_s)->isChecked());
    EXPECT_TRUE(field(u"hor3"_s)->isEnabled());
    EXPECT_EQ(field(u"hor3"_s)->text(), u"05:30:00"_s);
    EXPECT_EQ(field(u"hor4"_s)->text(), u"05:29:59"_s);
    EXPECT_EQ(m_session.daysKept, 7);

    // Read again on double-clicking "Data Inicial:", each time as the row is now.
    const struct {
        const char* what;
        const char* udp;
        int gps;
        const char* checked;   // imp0 .. imp8
        bool imp1Enabled;
    } cases[] = {
        {"every other kind", "SNSNSNSNS", 0, "SNSNSNSNS", true},
        {"trips from GPS", "SSSSSSSSS", 2, "SNSSSSSSS", false},
        {"a short P_UDP", "SSN", 0, "SSNNNNNNN", true},
    };
    for (const auto& c : cases) {
        setParameters(QString::fromUtf8(c.udp), c.gps);
        // Each double-click on the label rereads the parameter row, so the boxes follow what
        // setParameters just wrote. For "SSN", imp0 and imp1 are on, imp2 is off, and imp3..imp8
        // are off for lack of letters.
        doubleClick(child<QLabel>(u"rotulo_dat1"_s));
        QString checked;
        for (int k = 0; k < 9; ++k)
            checked += imp(k)->isChecked() ? u'S' : u'N';
        EXPECT_EQ(checked, QString::fromUtf8(c.checked)) << c.what;
        EXPECT_EQ(imp(1)->isEnabled(), c.imp1Enabled) << c.what;
    }

    // Double-clicking the frame inverts the boxes, but "Viagens Realizadas"
    // stays off while trips come from GPS.
    setParameters(u"SSSSSSSSS"_s, 2);
    doubleClick(child<QLabel>(u"rotulo_dat1"_s));
    // With "SSSSSSSSS" and GPS 2, the reload leaves imp1 off and the rest on. Inverting turns
    // those eight off and would turn imp1 on, but it stays off, so all nine end off. With
    // "NNNNNNNNN" and GPS 0, every box goes from off to on.
    doubleClick(child<QWidget>(u"importacao"_s));
    for (int k = 0; k < 9; ++k)
        EXPECT_FALSE(imp(k)->isChecked()) << k;
    setParameters(u"NNNNNNNNN"_s, 0);
    doubleClick(child<QLabel>(u"rotulo_dat1"_s));
    doubleClick(child<QWidget>(u"importacao"_s));
    for (int k = 0; k < 9; ++k)
        EXPECT_TRUE(imp(k)->isChecked()) << k;
}

TEST_P(Proc2ImportScreen, Hor3IsNormalisedWhenLeft)
{
    open();
    // hor3 can be edited only while tipo2 is chosen.
    child<QRadioButton>(u"tipo2"_s)->click();
    QLineEdit* hor3 = field(u"hor3"_s);
    // Blank places are taken as 0, so "1", "3" and "" give 10:30:00, and hor4 is one second
    // earlier at 10:29:59. 00:00:00 gives hor4 23:59:59, wrapping back across midnight. 50:30:00
    // and 23:50:90 are not times, so hor3 is emptied and keeps the focus.
    const struct {
        const char* parts[3];
        const char* hor3;   // nullptr: emptied, and the focus stays
        const char* hor4;
    } cases[] = {
        {{"1", "3", ""}, "10:30:00", "10:29:59"},
        {{"5", "3", "0"}, nullptr, nullptr},
        {{"00", "00", "00"}, "00:00:00", "23:59:59"},
        {{"00", "00", "01"}, "00:00:01", "00:00:00"},
        {{"23", "5", "9"}, nullptr, nullptr},   // 23:50:90
        {{"", "", ""}, "00:00:00", "23:59:59"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.parts[0]) + "|" + c.parts[1] + "|" + c.parts[2];
        hor3->setFocus();
        hor3->clear();
        for (int part = 0; part < 3; ++part) {
            // Parts go in at cursor 0, 3 and 6, the starts of hh, mm and ss, and a part shorter
            // than two digits leaves its places blank.
            hor3->setCursorPosition(part * 3);
            hor3->insert(QString::fromUtf8(c.parts[part]));
        }
        // Moving the focus to dat1 is what sets off hor3's normalisation.
        field(u"dat1"_s)->setFocus();   // leaves hor3
        if (c.hor3) {
            EXPECT_EQ(hor3->text(), QString::fromUtf8(c.hor3)) << what;
            EXPECT_EQ(field(u"hor4"_s)->text(), QString::fromUtf8(c.hor4)) << what;
            EXPECT_EQ(QApplication::focusWidget(), field(u"dat1"_s)) << what;
        } else {
            // An emptied field may keep its separators, so the check is only that no digit is
            // left.
            EXPECT_FALSE(hor3->text().contains(QRegularExpression(u"\\d"_s)))
                << what << " " << hor3->text().toStdString();
            EXPECT_EQ(QApplication::focusWidget(), hor3) << what;
        }
    }
}

// Runs two vehicles' files in full. On each pass while running, the probe records any input found
// enabled and calls processarClick, which must not start a second run, and exactly one runFinished
// shows that it did not.
TEST_P(Proc2ImportScreen, ARunImportsTheTreeAndFimReleasesTheInputs)
{
    const demo::GenerationSummary generated = generate(2);
    open();
    ASSERT_EQ(m_screen->folder(), QDir::cleanPath(m_dir.filePath(u"garagem"_s)));
    setDates(kDay.toString(u"dd/MM/yyyy"_s), kDay.toString(u"dd/MM/yyyy"_s));
    ASSERT_TRUE(imp(1)->isEnabled());

    int finishedSignals = 0;
    QObject::connect(m_screen.get(), &Tgerar_proc2::runFinished, [&] { ++finishedSignals; });
    QStringList unlocked;
    bool panelSeen = false;
    whileRunning([&] {
        panelSeen = panelSeen || child<QWidget>(u"painel"_s)->isVisible();
        for (const QString& name : kInputs)
            if (child<QWidget>(name)->isEnabled() && !unlocked.contains(name))
                unlocked << name;
        m_screen->processarClick();   // no second run from inside the first
    });

    process();

    EXPECT_TRUE(panelSeen);
    EXPECT_EQ(unlocked, QStringList());
    EXPECT_EQ(finishedSignals, 1);
    ASSERT_TRUE(m_screen->finished());
    const QStringList panel = m_screen->panelLines();
    // The final panel has three lines: the outcome, the count of files read, and the elapsed time
    // as hh:mm:ss.
    ASSERT_EQ(panel.size(), 3);
    EXPECT_EQ(panel[0], u"Processo realizado com sucesso."_s);
    EXPECT_EQ(panel[1], u"Arquivos lidos : %1"_s.arg(generated.files.size()));
    EXPECT_TRUE(QRegularExpression(u"^Tempo decorrido: \\d\\d:\\d\\d:\\d\\d$"_s).match(panel[2]).hasMatch());
    EXPECT_EQ(button(u"Parar"_s)->text(), u"Fim"_s);
    EXPECT_TRUE(button(u"Parar"_s)->isEnabled());
    // PROTXT gets one row per file read, and PROVIAGE and PROUTILI both get rows.
    EXPECT_EQ(count(u"PROTXT"_s), generated.files.size());
    EXPECT_GT(count(u"PROVIAGE"_s), 0);
    EXPECT_GT(count(u"PROUTILI"_s), 0);

    // Still locked until "Fim".
    for (const QString& name : kInputs)
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name.toStdString();
    // Clicking "Fim" leaves the finished state, hides the panel, unlocks every input and gives the
    // button back its "Parar" text.
    button(u"Parar"_s)->click();
    EXPECT_FALSE(m_screen->finished());
    EXPECT_FALSE(child<QWidget>(u"painel"_s)->isVisible());
    for (const QString& name : kInputs)
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name.toStdString();
    EXPECT_EQ(button(u"Parar"_s)->text(), u"Parar"_s);
}

TEST_P(Proc2ImportScreen, PararEndsTheRunAfterTheFileInHand)
{
    // The first file waits for the database until "Parar" is pressed, so
    // the stop comes while it is in hand.
    const std::unique_ptr<db::Database> holder = openHeldRun();
    ASSERT_TRUE(holder);
    // The probe waits until "Parar" can be pressed and "status" shows a file, which happens while
    // the first file waits on the holder. It then presses "Parar" and rolls the holder back so
    // that file can be finished.
    whileRunning([&] {
        auto* parar = button(u"Parar"_s);
        if (parar->isVisible() && parar->isEnabled() && !child<QLabel>(u"status"_s)->text().isEmpty()) {
            parar->click();
            holder->rollback();
        }
    });

    process();

    // The stop takes effect after the file in hand, so one file is read and written with its
    // PROTXT row.
    ASSERT_TRUE(m_screen->finished());
    const garage::RunResult& result = m_screen->lastResult();
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.filesRead, 1);
    EXPECT_EQ(m_screen->panelLines().value(1), u"Arquivos lidos : 1"_s);
    // The file in hand was written whole, with its registry row.
    EXPECT_EQ(count(u"PROTXT"_s), 1);
    EXPECT_GT(count(u"PROUTILI"_s), 0);
    EXPECT_EQ(button(u"Parar"_s)->text(), u"Fim"_s);
}

TEST_P(Proc2ImportScreen, ClosingDuringARunStopsItAfterTheFileInHandAndWaits)
{
    // The first file waits for the database until the screen is closed.
    const std::unique_ptr<db::Database> holder = openHeldRun();
    ASSERT_TRUE(holder);
    bool closed = false;
    bool runningAfterClose = true;
    // On the first tick that shows a file, the holder lets go and the screen is rejected, and
    // `closed` keeps this to one time. running() is read right after reject() to show that the
    // worker had ended by then.
    whileRunning([&] {
        if (closed || child<QLabel>(u"status"_s)->text().isEmpty())
            return;
        closed = true;
        holder->rollback();
        m_screen->reject();   // returns once the worker has ended
        runningAfterClose = m_screen->running();
    });

    process();

    EXPECT_TRUE(closed);
    EXPECT_FALSE(runningAfterClose);
    EXPECT_FALSE(m_screen->isVisible());
    // A run ended by closing leaves no final panel waiting, so show() brings back a screen with
    // every input unlocked.
    EXPECT_FALSE(m_screen->finished());   // closing the final panel is "Fim"
    const garage::RunResult& result = m_screen->lastResult();
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.filesRead, 1);
    EXPECT_EQ(count(u"PROTXT"_s), 1);
    // Opened again, it takes a new run.
    m_screen->show();
    for (const QString& name : kInputs)
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name.toStdString();
}

TEST_P(Proc2ImportScreen, AReadingActionNeedsAChosenFile)
{
    open();
    MessageBoxCloser boxes;
    // ler_mudancas switches the screen to a reading action: "qual" names it and the "toda_pasta"
    // list shows.
    child<QAction>(u"ler_mudancas"_s)->trigger();
    EXPECT_EQ(child<QLabel>(u"qual"_s)->text(), u"Ler Mudança de Estado"_s);
    EXPECT_TRUE(child<QWidget>(u"toda_pasta"_s)->isVisible());
    setDates(kDay.toString(u"dd/MM/yyyy"_s), kDay.toString(u"dd/MM/yyyy"_s));

    // No file is chosen, so "Processar" only shows the box, running() is already false, and
    // process() returns at once.
    process();

    EXPECT_EQ(boxes.texts, QStringList{u"Selecione um arquivo TG"_s});
    EXPECT_FALSE(m_screen->running());
    EXPECT_FALSE(m_screen->finished());
    EXPECT_FALSE(child<QWidget>(u"painel"_s)->isVisible());
    EXPECT_TRUE(button(u"Processar"_s)->isEnabled());
    EXPECT_TRUE(child<QWidget>(u"dat1"_s)->isEnabled());
}

TEST_P(Proc2ImportScreen, AReadingActionListsTheFileChosenInTheList)
{
    const demo::GenerationSummary generated = generate(1);
    const QString path = generated.files.value(0).path;
    open();
    // setFolder fills "toda_pasta" with that folder's files. Choosing an item fills
    // "arq_especifico" with the item's absolute path in native separators, which is why
    // fromNativeSeparators is applied before comparing.
    m_screen->setFolder(QFileInfo(path).path());
    child<QAction>(u"ler_aplicacoes"_s)->trigger();
    EXPECT_EQ(child<QLabel>(u"qual"_s)->text(), u"Ler Aplicação"_s);
    auto* list = child<QListWidget>(u"toda_pasta"_s);
    const QList<QListWidgetItem*> found = list->findItems(QFileInfo(path).fileName(), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found[0]);
    EXPECT_EQ(QDir::fromNativeSeparators(field(u"arq_especifico"_s)->text()), QFileInfo(path).absoluteFilePath());

    // Its raw lines first, on double-clicking the chosen file.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString firstLine = QString::fromLatin1(f.readLine()).trimmed();
    // Double-clicking the path field shows the file's raw lines in "log" before any run.
    doubleClick(field(u"arq_especifico"_s));
    EXPECT_TRUE(child<QWidget>(u"log"_s)->isVisible());
    EXPECT_EQ(m_screen->logLines().value(0).trimmed(), firstLine);

    setDates(kDay.toString(u"dd/MM/yyyy"_s), kDay.toString(u"dd/MM/yyyy"_s));
    process();
    ASSERT_TRUE(m_screen->finished());
    const QStringList log = m_screen->logLines();
    // The reading run lists the file rather than importing it. The log starts with the file's
    // path, the third line is the column heading, a dashed separator follows, and no PROTXT or
    // PROUTILI row is written.
    EXPECT_EQ(log.value(0), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(log.value(2), u"APLI  VALOR CARTAO           DATA       HORA       LINHA  STATUS"_s);
    EXPECT_TRUE(log.contains(u"-------------------------------------------------------"_s));
    EXPECT_TRUE(child<QWidget>(u"log"_s)->isVisible());
    EXPECT_EQ(m_screen->panelLines().value(1), u"Arquivos lidos : 1"_s);
    EXPECT_EQ(count(u"PROTXT"_s), 0);
    EXPECT_EQ(count(u"PROUTILI"_s), 0);

    // A chosen file that cannot be opened any more.
    button(u"Parar"_s)->click();
    // With the run ended by "Fim" just above, the file is removed, so the double-click finds a
    // path that no longer opens and shows an error box.
    ASSERT_TRUE(QFile::remove(path));
    MessageBoxCloser boxes;
    doubleClick(field(u"arq_especifico"_s));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(u"Erro Tentando abrir arquivo TG !"_s)) << boxes.texts[0].toStdString();
}

TEST_P(Proc2ImportScreen, DoubleClickShowsAnyLineEndAndRefusesWhatIsNoGarageFile)
{
    open();
    const QString crOnly = m_dir.filePath(u"TG001.TXT"_s);
    {
        QFile f(crOnly);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Three lines, ended by CR, by CR LF and by nothing, and the log must split each form.
        f.write("100 primeira\r200 segunda\r\n300 terceira");
    }
    field(u"arq_especifico"_s)->setText(QDir::toNativeSeparators(crOnly));
    doubleClick(field(u"arq_especifico"_s));
    EXPECT_EQ(m_screen->logLines(), (QStringList{u"100 primeira"_s, u"200 segunda"_s, u"300 terceira"_s}));

    // A name that leads to an endless device is refused within the bound.
    const QString endless = m_dir.filePath(u"TG002.TXT"_s);
    // A symlink to /dev/zero never reaches end of file. The read must stop at its bound, refuse
    // the file with a box and leave the log empty.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, endless));
    field(u"arq_especifico"_s)->setText(QDir::toNativeSeparators(endless));
    MessageBoxCloser boxes;
    doubleClick(field(u"arq_especifico"_s));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(u"Arquivo recusado "_s)) << boxes.texts[0].toStdString();
    EXPECT_TRUE(m_screen->logLines().join(QString()).isEmpty());
}

// This suite is instantiated for SQLite only.
INSTANTIATE_TEST_SUITE_P(Db, Proc2ImportScreen, ::testing::Values(db::Dialect::SQLite),
                         testing_support::dialectTestName);

// The run has a connection of its own: a register saved through the shared
// connection while a file's transaction is open commits by itself, and the
// file rolled back later does not take it along.
class Proc2SharedConnection : public Proc2ImportScreen {};

// The register and the file's rows go through different connections. saveRegister runs on the
// shared database() while the run's transaction is open, and `observer`, a third connection, sees
// only committed rows.
TEST_P(Proc2SharedConnection, ARegisterSavedDuringARunCommitsOnItsOwn)
{
    generate(1);
    // Trips are refused for their data (each one a message box, the first
    // while the file's transaction is open); revenue fails for a reason of
    // the server's, which rolls the file back and ends the run.
    switch (dialect()) {
    // Each trigger makes every insert into its table fail. PROVIAGE raises a refusal, and on
    // SQLite PRORECEI calls a function that does not exist.
    case db::Dialect::SQLite:
        database().exec(u"CREATE TRIGGER RECUSA_VIAGEM BEFORE INSERT ON PROVIAGE BEGIN "
                        u"SELECT RAISE(ABORT, 'viagem recusada'); END"_s);
        database().exec(u"CREATE TRIGGER FALHA_RECEITA BEFORE INSERT ON PRORECEI BEGIN "
                        u"SELECT funcao_que_nao_existe(); END"_s);
        break;
    case db::Dialect::PostgreSQL:
        database().exec(u"CREATE FUNCTION RECUSA_VIAGEM() RETURNS trigger AS $$ BEGIN "
                        u"RAISE EXCEPTION 'viagem recusada' USING ERRCODE = '23514'; END $$ LANGUAGE plpgsql"_s);
        database().exec(u"CREATE TRIGGER RECUSA_VIAGEM BEFORE INSERT ON PROVIAGE FOR EACH ROW "
                        u"EXECUTE FUNCTION RECUSA_VIAGEM()"_s);
        database().exec(u"CREATE FUNCTION FALHA_RECEITA() RETURNS trigger AS $$ BEGIN "
                        u"RAISE EXCEPTION 'falha transitória' USING ERRCODE = '40001'; END $$ LANGUAGE plpgsql"_s);
        database().exec(u"CREATE TRIGGER FALHA_RECEITA BEFORE INSERT ON PRORECEI FOR EACH ROW "
                        u"EXECUTE FUNCTION FALHA_RECEITA()"_s);
        break;
    default:
        // Any other dialect is skipped, since the triggers exist only for these two.
        GTEST_SKIP() << "the triggers are written for SQLite and PostgreSQL";
    }
    open();
    setDates(kDay.toString(u"dd/MM/yyyy"_s), kDay.toString(u"dd/MM/yyyy"_s));

    // Saves the register in its own transaction on the shared connection and commits it at once.
    const auto saveRegister = [this] {
        db::Transaction t(database());
        database().prepare(u"INSERT INTO TIPOS_ONIBUS (TO_COD, TO_DESC) VALUES (:c, :d)"_s)
            .bind(u":c"_s, 777).bind(u":d"_s, u"ARTICULADO"_s).exec();
        t.commit();
    };
    db::Database observer(settings(), schema::builtInCatalog());
    observer.open();
    const auto seen = [&observer](const QString& sql) {
        auto q = observer.prepare(sql);
        q.exec();
        // -1 when the query gives no row.
        return q.next() ? q.integer(u"N"_s) : -1;
    };

    int boxes = 0;
    bool sharedInTransaction = true;
    qint64 registerSeen = -1, claimSeen = -1;
    QTimer boxCloser;
    QObject::connect(&boxCloser, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Only the first box, the first refused trip's, does the checks. The shared connection
        // must not be in a transaction, the observer must see the committed register, and PROTXT
        // must show no row from the file's still open transaction. Every later box is only closed.
        if (++boxes == 1) {
            EXPECT_EQ(box->text(), u"Erro fatal I-01"_s);
            sharedInTransaction = database().inTransaction();
            // The run goes on meanwhile (its boxes do not hold it); on
            // SQLite the save waits for the file's transaction to end.
            saveRegister();
            registerSeen = seen(u"SELECT COUNT(*) AS N FROM TIPOS_ONIBUS WHERE TO_COD = 777"_s);
            claimSeen = seen(u"SELECT COUNT(*) AS N FROM PROTXT"_s);
            box->button(QMessageBox::Ok)->click();
            return;
        }
        box->button(QMessageBox::Ok)->click();
    });
    // Polls every 10 ms for a modal message box, and the boxes do not hold the run.
    boxCloser.start(10);

    process();
    boxCloser.stop();

    EXPECT_GE(boxes, 1);
    // False shows that the run's transaction was not on the shared connection.
    EXPECT_FALSE(sharedInTransaction);
    EXPECT_EQ(registerSeen, 1);
    EXPECT_EQ(claimSeen, 0);
    ASSERT_TRUE(m_screen->finished());
    // The revenue failure ends the run with this panel line and `failed` set. The file's rows are
    // rolled back while the register remains.
    EXPECT_EQ(m_screen->panelLines().value(0), u"Processo interrompido por falha no banco de dados."_s);
    EXPECT_TRUE(m_screen->lastResult().failed);
    // the register stays; nothing of the file does
    EXPECT_EQ(seen(u"SELECT COUNT(*) AS N FROM TIPOS_ONIBUS WHERE TO_COD = 777"_s), 1);
    EXPECT_EQ(count(u"PROTXT"_s), 0);
    EXPECT_EQ(count(u"PROUTILI"_s), 0);
    EXPECT_EQ(count(u"PROVIAGE"_s), 0);
}

// ZARCOVIA_DIALECTS instantiates this suite, and the switch above skips any dialect it gives other
// than SQLite and PostgreSQL.
ZARCOVIA_DIALECTS(Proc2SharedConnection);

} // namespace
