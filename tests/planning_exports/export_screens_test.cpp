// The export screens and the transfer screen, headless.

#include "export_fixture.h"
#include "garage_import/garage_builder.h"
#include "session/company_list.h"
#include "session/session.h"
#include "support/initialized_database.h"
#include "support/message_boxes.h"
#include "ui/jobs/tfrmmyftp.h"
#include "ui/jobs/tgerar_proc4.h"
#include "ui/jobs/tgerar_recviage.h"
#include "ui/jobs/tgerar_wplex.h"
#include "session/line_cache.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::MessageBoxCloser;

namespace {

// Waits for `signal` of `sender`, at most `ms`.
template <class Sender, class Signal>
bool waitFor(Sender* sender, Signal signal, int ms = 60000)
{
    // Spins a local event loop so that signals queued from a worker thread get delivered. The loop
    // quits either when the signal arrives or when the single-shot timer runs out, and `fired` is
    // how the caller tells these two cases apart.
    QEventLoop loop;
    bool fired = false;
    QObject::connect(sender, signal, &loop, [&] {
        fired = true;
        loop.quit();
    });
    // A timeout only quits the loop and leaves `fired` false, so the caller's ASSERT fails instead
    // of the test hanging.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return fired;
}

class ExportScreens : public testing_support::InitializedDatabaseTest {
protected:
    session::Session m_session;
    QStringList m_companies;
    QTemporaryDir folder;

    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // When the base fixture skipped or failed, database() must not be touched, so the seeding
        // is left out.
        if (IsSkipped() || HasFatalFailure())
            return;
        // One prepared statement is rebound and executed once per company row.
        auto q = database().prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                                    u"VALUES (:c, :p, :d, :i)"_s);
        q.bind(u":c"_s, 1).bind(u":p"_s, 1).bind(u":d"_s, u"Viação Central"_s).bind(u":i"_s, u"101"_s).exec();
        q.bind(u":c"_s, 2).bind(u":p"_s, 2).bind(u":d"_s, u"Auto Viação NORVA"_s).bind(u":i"_s, u"102"_s).exec();
        // The entries follow the inserted rows: index 0 is selected by default, and index 1 is the
        // NORVA company used by the modal-fare test.
        m_companies = {session::companyEntry(1, u"Viação Central"_s), session::companyEntry(2, u"Auto Viação NORVA"_s)};
        m_session.selectCompany(database(), m_companies[0]);
        exports_test::insertLine(database(), 805, u"Centro"_s, u"805"_s);
        exports_test::Trip t;
        t.passengers = 12;
        t.free = 2;
        exports_test::insertTrip(database(), t);
    }

    template <class T>
    static T* child(QWidget* w, const QString& name)
    {
        auto* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
};

TEST_P(ExportScreens, WplexWritesEachLayoutAndSaysSo)
{
    session::LineCache cache;
    // The cache is declared before the screen, so it is destroyed after it and outlives every use
    // the screen makes of it.
    ui::ScreenContext context{database(), m_session, m_companies, cache, nullptr};
    Tgerar_wplex screen(context);
    screen.show();
    EXPECT_EQ(screen.windowTitle(), u"Gerar Arquivo das Viagems Realizadas"_s);
    auto* lay = child<QComboBox>(&screen, u"lay"_s);
    EXPECT_EQ(lay->currentText(), u"Tecmic -> Wplex"_s);
    // The modal field stays hidden for the first company, whose name lacks NORVA.
    EXPECT_FALSE(child<QLineEdit>(&screen, u"modal"_s)->isVisibleTo(&screen));
    child<QLineEdit>(&screen, u"datai"_s)->setText(u"15/03/2010"_s);
    child<QLineEdit>(&screen, u"dataf"_s)->setText(u"16/03/2010"_s);
    screen.setFolder(folder.path());
    // The name is built from both dates in ddMMyy form followed by -001, so 15/03/2010 and
    // 16/03/2010 give 150310-160310-001.TXT.
    screen.updateArquivo();
    EXPECT_EQ(child<QLineEdit>(&screen, u"arquivo"_s)->text(), u"150310-160310-001.TXT"_s);

    // The pagantes checkbox follows the layout on every change, so switching back to Wplex must
    // enable it again.
    lay->setCurrentText(u"MAS"_s);
    EXPECT_FALSE(child<QCheckBox>(&screen, u"pagantes"_s)->isEnabled());
    lay->setCurrentText(u"Wplex"_s);
    EXPECT_TRUE(child<QCheckBox>(&screen, u"pagantes"_s)->isEnabled());
    {
        // boxes.texts gathers the message-box texts shown while the object lives. Scoping it to
        // this block keeps this run's messages apart from those of the next block.
        MessageBoxCloser boxes;
        // The export runs asynchronously, and runFinished marks its end. The 100 ms wait processes
        // events still queued after that signal, such as the closing message box, before the texts
        // are compared.
        screen.ProcessarClick();
        ASSERT_TRUE(waitFor(&screen, &Tgerar_wplex::runFinished));
        QTest::qWait(100);
        EXPECT_EQ(boxes.texts, QStringList{u"Arquivo gerado com Sucesso !\nPassageiros Total: 12"_s});
    }
    EXPECT_EQ(screen.lastFiles(), QStringList{folder.filePath(u"150310-160310-001.TXT"_s)});
    // The last two columns are the vehicle's running count before and after the trip, here 0 and
    // then 12.
    EXPECT_EQ(exports_test::fileText(screen.lastFiles().front()),
              u"001 15032010 805   805   I 012345  06:10 07:00     0    12\r\n"_s);

    // Solenta hides the end date; a blank code is refused before anything runs.
    lay->setCurrentText(u"Solenta (Excel)"_s);
    EXPECT_FALSE(child<QLineEdit>(&screen, u"dataf"_s)->isVisibleTo(&screen));
    lay->setCurrentText(u"Wplex"_s);
    // The blank emp2 must be refused at once; running() staying false shows that no worker was
    // started.
    child<QLineEdit>(&screen, u"emp2"_s)->setText(u""_s);
    {
        MessageBoxCloser boxes;
        screen.ProcessarClick();
        // No worker runs here, so there is no runFinished to wait for, and the short wait alone
        // lets the box appear.
        QTest::qWait(100);
        EXPECT_EQ(boxes.texts, QStringList{u"Indique o Código Interno da Empresa"_s});
        EXPECT_FALSE(screen.running());
    }
}

TEST_P(ExportScreens, WplexShowsTheModalFareForNorva)
{
    // The company is switched before the screen is built, so the screen starts with the NORVA
    // company current.
    m_session.selectCompany(database(), m_companies[1]);
    session::LineCache cache;
    ui::ScreenContext context{database(), m_session, m_companies, cache, nullptr};
    Tgerar_wplex screen(context);
    screen.show();
    EXPECT_TRUE(child<QLineEdit>(&screen, u"modal"_s)->isVisibleTo(&screen));
    EXPECT_EQ(child<QLineEdit>(&screen, u"modal"_s)->text(), u"6.65"_s);
}

TEST_P(ExportScreens, DetailedTripsFromTheScreen)
{
    Tgerar_recviage screen(database(), m_session, m_companies);
    screen.show();
    EXPECT_EQ(screen.windowTitle(), u"Exportação de Arquivo de Viagens Detalhadas"_s);
    child<QLineEdit>(&screen, u"dat1"_s)->setText(u"15/03/2010"_s);
    child<QLineEdit>(&screen, u"dat2"_s)->setText(u"15/03/2010"_s);
    screen.setFolder(folder.path());
    MessageBoxCloser boxes;
    // Checked first so that a disabled button fails immediately rather than through the 60 s wait.
    ASSERT_TRUE(child<QPushButton>(&screen, u"Processar"_s)->isEnabled());
    screen.ProcessarClick();
    ASSERT_TRUE(waitFor(&screen, &Tgerar_recviage::runFinished));
    QTest::qWait(100);
    EXPECT_EQ(boxes.texts, QStringList{u"Exportação realizada com sucesso !"_s});
    EXPECT_EQ(screen.lastFile(), folder.filePath(u"RECVIAGE_150310-150310-001.TXT"_s));
    // Lines start with the company's ET_INT value 101, not with its code 1.
    EXPECT_TRUE(exports_test::fileText(screen.lastFile()).contains(u"101 15/03/2010 1 "_s));
}

// The passenger list screen with the transfer screen on the local server.
class PassengerScreen : public ExportScreens {
protected:
    // garage holds the input garage files, and config holds the INI file the session is pointed
    // at.
    QTemporaryDir garage, config;

    void SetUp() override
    {
        ExportScreens::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exports_test::insertApplication(database(), 400, u"N"_s, u"S"_s);
        // One garage file in the folder for 15 March, with a header and one transaction at
        // 06:10:42, so that the list has a passenger to write.
        QDir(garage.path()).mkpath(u"20100315"_s);
        QFile f(garage.filePath(u"20100315/TG001_01234_01_0001_001_20100315_120000.TXT"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        garage_test::Txn t;
        t.date = QDate(2010, 3, 15);
        t.time = u"06:10:42"_s;
        f.write(garage_test::header("001", "0000012345") + "\r\n" + t.bytes() + "\r\n");
    }

    // Writes a new INI that sends the passenger list to folder. The FTP section is added only when
    // a test host is set; without it the transfer reports the server as not configured. The
    // password is a parameter so a test can write a wrong one first.
    void writeIni(const QString& password)
    {
        m_session.iniPath = config.filePath(u"zarcovia.INI"_s);
        QFile ini(m_session.iniPath);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        QString text = u"[Txt]\nPasta_Passageiros=%1\n"_s.arg(folder.path());
        if (qEnvironmentVariableIsSet("ZARCOVIA_TEST_FTP_HOST"))
            text += u"[FTP]\nHost=%1\nPorta=%2\nUsuario=%3\nSenha=%4\n"_s.arg(
                qEnvironmentVariable("ZARCOVIA_TEST_FTP_HOST"), qEnvironmentVariable("ZARCOVIA_TEST_FTP_PORT"),
                qEnvironmentVariable("ZARCOVIA_TEST_FTP_USER"), password);
        ini.write(text.toUtf8());
    }

    // Runs the list; closes the transfer screen once its worker is done.
    std::pair<bool, QStringList> run(Tgerar_proc4& screen, QStringList* transferTexts)
    {
        MessageBoxCloser boxes;
        // Every 20 ms, any visible TfrmMyFTP whose worker has stopped has its progress and status
        // texts recorded and is then closed.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = qobject_cast<TfrmMyFTP*>(w); t && t->isVisible() && !t->running()) {
                    *transferTexts << t->progressText() << t->statusText();
                    t->close();
                }
        });
        closer.start(20);
        bool sent = false;
        QEventLoop loop;
        // runFinished carries whether the file was sent; if the 60 s timer quits the loop instead,
        // sent stays false.
        QObject::connect(&screen, &Tgerar_proc4::runFinished, &loop, [&](bool s) {
            sent = s;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // The click comes after every connection is made, so a quick finish cannot be missed.
        screen.ProcessarClick();
        loop.exec();
        return {sent, boxes.texts};
    }
};

// The first run uses a wrong password, and the file must be written locally yet reported as not
// transmitted. Without a test host the test ends after the not-configured check. With a host, a
// second run with the right password must upload the file byte for byte.
TEST_P(PassengerScreen, SentOnlyWhenTheServerConfirmed)
{
    const bool server = qEnvironmentVariableIsSet("ZARCOVIA_TEST_FTP_HOST");
    const QString password = qEnvironmentVariable("ZARCOVIA_TEST_FTP_PASSWORD");
    // Appending text makes the configured password differ from the server's.
    writeIni(password + u"errada"_s);
    Tgerar_proc4 screen(database(), m_session, m_companies);
    screen.show();
    EXPECT_EQ(screen.windowTitle(), u"Importação dos Arquivos Texto (UDPGarage)"_s);
    child<QLineEdit>(&screen, u"dat1"_s)->setText(u"15/03/2010"_s);
    child<QLineEdit>(&screen, u"dat2"_s)->setText(u"15/03/2010"_s);
    screen.setFolder(garage.path());
    // The expected name is EMPRESA_ plus the company code plus both dates as ddMMyyyy.
    const QString path = folder.filePath(u"EMPRESA_1_15032010_15032010.SQL"_s);

    QStringList transfer;
    auto [sent, texts] = run(screen, &transfer);
    EXPECT_FALSE(sent);
    EXPECT_TRUE(QFile::exists(path));
    // The message shows the path with native separators, so the expected text converts it the same
    // way.
    EXPECT_TRUE(texts.contains(u"Arquivo gerado, mas não transmitido: "_s + QDir::toNativeSeparators(path)))
        << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(u"Processo realizado com sucesso."_s));
    if (!server) {
        EXPECT_TRUE(texts.contains(u"Servidor FTP não configurado."_s));
        return;
    }
    EXPECT_TRUE(texts.contains(u"Não conectou : Login denied"_s)) << texts.join(u'|').toStdString();

    writeIni(password);
    transfer.clear();
    // The same screen runs a second time, and transfer was cleared so that only this run's texts
    // are checked.
    std::tie(sent, texts) = run(screen, &transfer);
    EXPECT_TRUE(sent);
    EXPECT_TRUE(texts.contains(u"Processo realizado com sucesso."_s)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(transfer.contains(u"Upload Concluído!"_s)) << transfer.join(u'|').toStdString();
    // No text from either screen may contain the password.
    for (const QString& t : transfer + texts)
        EXPECT_FALSE(t.contains(password));
    // ZARCOVIA_TEST_FTP_ROOT is opened as a local path, so the uploaded copy is read directly from
    // disk.
    QFile onServer(qEnvironmentVariable("ZARCOVIA_TEST_FTP_ROOT") + u"/EMPRESA_1_15032010_15032010.SQL"_s);
    ASSERT_TRUE(onServer.open(QIODevice::ReadOnly));
    EXPECT_EQ(onServer.readAll(), exports_test::fileBytes(path));
}

} // namespace

// Instantiates the TEST_P cases of each fixture; without these lines none of them would run.
ZARCOVIA_DIALECTS(ExportScreens);
ZARCOVIA_DIALECTS(PassengerScreen);
