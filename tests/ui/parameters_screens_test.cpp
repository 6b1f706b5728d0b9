// The general parameters screen and the employee file import screen driven
// headless against real databases: what opening shows, what saving stores
// and switches in the session, the refusals that close them, the GPS
// password's handling, a file processed with its counters.
#include "platform/db/query.h"
#include "registers/employee_import.h"
#include "gps_import/messages.h"
#include "registers/messages.h"
#include "registers/parameters.h"
#include "session/session.h"
#include "support/main_window.h"
#include "support/initialized_database.h"
#include "support/message_boxes.h"
#include "support/test_databases.h"
#include "ui/registers/tc_parametros.h"
#include "ui/jobs/tgerar_funcionarios.h"
#include "ui/main/tmenuprinc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using registers::GeneralParameters;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;

namespace {

// A missing widget is recorded as a failure with its name, but the null is still returned, and
// callers use the result directly.
template <typename T>
T* child(QWidget* screen, const QString& name)
{
    T* w = screen->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// Shown as the main window shows it; the opening runs once the window is up.
void open(QDialog& screen)
{
    // Two passes of the event loop let the work queued while showing, and whatever that work
    // queues in turn, run before the test looks at the screen.
    screen.show();
    QApplication::setActiveWindow(&screen);
    QApplication::processEvents();
    QApplication::processEvents();
}

// Focus is put on from and then on to, with events run after each step, so from really loses focus
// and its leave handling runs before the checks.
void leave(QWidget* from, QWidget* to)
{
    from->setFocus();
    QApplication::processEvents();
    to->setFocus();
    QApplication::processEvents();
}

class ParametersScreens : public InitializedDatabaseTest {
protected:
    // Writes P_TORVELO straight into company "001"'s PROPARAM row, without going through
    // GeneralParameters, to set what the screens read when they open.
    void setTorvelo(const QString& value)
    {
        auto q = database().prepare(u"UPDATE PROPARAM SET P_TORVELO = :v WHERE P_EMP = :emp"_s);
        q.bind(u":v"_s, value).bind(u":emp"_s, u"001"_s).exec();
    }

    QString raw(const QString& column)
    {
        // column is pasted into the SQL text, so callers pass only fixed column names. The value
        // comes back unconverted, or empty when the row is missing.
        auto q = database().prepare(u"SELECT "_s + column + u" FROM PROPARAM WHERE P_EMP = :emp"_s);
        q.bind(u":emp"_s, u"001"_s).exec();
        return q.next() ? q.raw(column) : QString();
    }

    // The session handed to each screen; after saving, the tests read it to see which tables and
    // kept days were switched.
    session::Session m_session;
};

TEST_P(ParametersScreens, OpensWithTheStoredRow)
{
    // Starts from the stored row and changes a few fields, so everything else the screen shows is
    // the stored value.
    auto stored = *GeneralParameters::load(database());
    stored.torvelo = true;
    // A zero amount is expected to show as "0.0" in de1, not as "0".
    stored.levels.from[0] = db::Money::parse(u"0"_s);
    stored.levels.to[0] = db::Money::parse(u"12.5"_s);
    stored.gps.server = u"gps.local"_s;
    stored.gps.password = u"GUARDADA"_s;
    stored.gps.dateFormat = 1;
    stored.daysKept = 7;
    // Criterion 1's quantity 15 is expected at row 1, column 4 of the xg grid.
    stored.criteria[1].quantity = 15;
    stored.save(database());
    // Any stored order other than "C" reads as descending.
    database().exec(u"UPDATE PROPARAM SET P_LEITURA = 'X'"_s);

    // The box closer is created before open so that any box raised while the screen opens is
    // collected in its texts.
    Tc_parametros screen(database(), m_session);
    MessageBoxCloser closer;
    open(screen);
    EXPECT_TRUE(closer.texts.isEmpty()) << closer.texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(child<QPushButton>(&screen, u"Alterar"_s)->isEnabled());
    EXPECT_TRUE(screen.windowFlags() & Qt::WindowStaysOnTopHint);

    EXPECT_TRUE(child<QCheckBox>(&screen, u"torvelo"_s)->isChecked());
    EXPECT_EQ(child<QLineEdit>(&screen, u"de1"_s)->text(), u"0.0"_s);
    EXPECT_EQ(child<QLineEdit>(&screen, u"ate1"_s)->text(), u"12.5"_s);
    EXPECT_EQ(child<QLineEdit>(&screen, u"gps_ser"_s)->text(), u"gps.local"_s);
    EXPECT_EQ(child<QComboBox>(&screen, u"gps_for"_s)->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>(&screen, u"manter"_s)->currentText(), u"7 dias"_s);
    EXPECT_EQ(child<QComboBox>(&screen, u"leitura"_s)->currentText(), u"Leitura Decrescente"_s);
    QLineEdit* sen = child<QLineEdit>(&screen, u"gps_sen"_s);
    EXPECT_EQ(sen->echoMode(), QLineEdit::Password);
    // The stored password must not appear in the field. Only its displayed text is compared with
    // the stored value.
    EXPECT_NE(sen->displayText(), u"GUARDADA"_s);

    auto* xg = child<QTableWidget>(&screen, u"xg"_s);
    // Fifteen criteria rows: column 0 holds the use check, 2 the description, 3 the comparison, 4
    // the quantity and 5 the unit.
    ASSERT_EQ(xg->rowCount(), 15);
    EXPECT_EQ(xg->item(0, 2)->text(), u"Utilizações de Cartões no dia"_s);
    EXPECT_EQ(xg->item(1, 3)->text(), u"Abaixo de"_s);
    EXPECT_EQ(xg->item(1, 4)->text(), u"15"_s);
    EXPECT_EQ(xg->item(1, 5)->text(), u"Minutos"_s);
    EXPECT_EQ(xg->item(2, 5)->text(), u"Ocorrências"_s);
    EXPECT_EQ(xg->item(0, 0)->checkState(), Qt::Checked);
}

TEST_P(ParametersScreens, SavesWhatIsOnScreenAndSwitchesTheSession)
{
    Tc_parametros screen(database(), m_session);
    MessageBoxCloser closer;
    open(screen);

    // Nine imp boxes checked. P_UDP is expected to be twenty flags, the first nine "S" and the
    // other eleven "N".
    for (int i = 0; i < 9; ++i)
        child<QCheckBox>(&screen, u"imp%1"_s.arg(i))->setChecked(true);
    // Index 1 of the reading order is stored as "D" in P_LEITURA.
    child<QComboBox>(&screen, u"leitura"_s)->setCurrentIndex(1);
    // Choosing PROVIAGE_GPS stores tableInUse 1 and moves the session to the PROVIAGE_GPS trip
    // table and the PRORECEI_GPS revenue table.
    child<QComboBox>(&screen, u"tab_uso"_s)->setCurrentText(u"PROVIAGE_GPS"_s);
    // Index 3 of the kept-days list is expected to be stored as 3 days, both in the row and in the
    // session.
    child<QComboBox>(&screen, u"manter"_s)->setCurrentIndex(3);
    child<QCheckBox>(&screen, u"fuso"_s)->setChecked(true);
    child<QLineEdit>(&screen, u"car"_s)->setText(u"1020"_s);

    // Leaving "ATÉ" of level B starts level C at the same value.
    QLineEdit* ate2 = child<QLineEdit>(&screen, u"ate2"_s);
    QLineEdit* ate3 = child<QLineEdit>(&screen, u"ate3"_s);
    ate2->setText(u"25.5"_s);
    leave(ate2, ate3);
    EXPECT_EQ(child<QLineEdit>(&screen, u"de3"_s)->text(), u"25.5"_s);
    EXPECT_TRUE(child<QLineEdit>(&screen, u"de3"_s)->isReadOnly());
    EXPECT_FALSE(child<QLineEdit>(&screen, u"de1"_s)->isReadOnly());

    auto* xg = child<QTableWidget>(&screen, u"xg"_s);
    // Row 4 is unchecked, set to "Abaixo de" and 3. It is expected back as used false, above
    // false, quantity 3.
    xg->item(4, 0)->setCheckState(Qt::Unchecked);
    xg->item(4, 3)->setText(u"Abaixo de"_s);
    xg->item(4, 4)->setText(u"3"_s);

    child<QPushButton>(&screen, u"Alterar"_s)->click();
    EXPECT_TRUE(closer.texts.isEmpty()) << closer.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(screen.result(), QDialog::Accepted);
    EXPECT_FALSE(screen.isVisible());

    EXPECT_EQ(raw(u"P_UDP"_s), u"SSSSSSSSSNNNNNNNNNNN"_s);
    EXPECT_EQ(raw(u"P_LEITURA"_s), u"D"_s);
    EXPECT_EQ(raw(u"P_FUSO"_s), u"S"_s);
    const auto saved = *GeneralParameters::load(database());
    EXPECT_EQ(saved.levels.from[2], db::Money::parse(u"25.5"_s));
    EXPECT_EQ(saved.levels.to[1], db::Money::parse(u"25.5"_s));
    EXPECT_EQ(saved.tableInUse, 1);
    EXPECT_EQ(saved.daysKept, 3);
    EXPECT_EQ(saved.clockInVehicle, u"1020"_s);
    EXPECT_FALSE(saved.criteria[4].used);
    EXPECT_FALSE(saved.criteria[4].above);
    EXPECT_EQ(saved.criteria[4].quantity, 3);

    EXPECT_EQ(m_session.tripTable(), u"PROVIAGE_GPS"_s);
    EXPECT_EQ(m_session.revenueTable(), u"PRORECEI_GPS"_s);
    EXPECT_EQ(m_session.daysKept, 3);
}

TEST_P(ParametersScreens, FailedSaveKeepsTheScreenOpen)
{
    Tc_parametros screen(database(), m_session);
    MessageBoxCloser closer;
    open(screen);
    child<QComboBox>(&screen, u"tab_uso"_s)->setCurrentIndex(1);
    // Past what the row holds (the field alone would not let it be typed).
    child<QLineEdit>(&screen, u"car"_s)->setMaxLength(20);
    // Eleven characters are more than the clock-in column holds, so saving fails. The checks then
    // expect exactly one box, the screen still open, no transaction left open, P_TAB_USO still
    // "0", and the session still on PROVIAGE even though tab_uso was changed.
    child<QLineEdit>(&screen, u"car"_s)->setText(u"12345678901"_s);
    child<QPushButton>(&screen, u"Alterar"_s)->click();
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(database().transactionDepth(), 0);
    EXPECT_EQ(raw(u"P_TAB_USO"_s).trimmed(), u"0"_s);
    EXPECT_EQ(m_session.tripTable(), u"PROVIAGE"_s);
}

TEST_P(ParametersScreens, MissingRowSaysSoAndCloses)
{
    // With no PROPARAM row, opening shows one box and ends the dialog as rejected.
    database().exec(u"DELETE FROM PROPARAM"_s);
    Tc_parametros screen(database(), m_session);
    MessageBoxCloser closer;
    open(screen);
    EXPECT_EQ(closer.texts, QStringList{u"Parâmetros Gerais não encontrado"_s});
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.result(), QDialog::Rejected);
}

TEST_P(ParametersScreens, StoredPasswordGoesToNoNewServer)
{
    auto stored = *GeneralParameters::load(database());
    stored.gps.service = 1;
    // The protocol is stored as its index within gps::protocols().
    stored.gps.protocol = int(gps::protocols().indexOf(u"postgresql"_s));
    stored.gps.server = u"gps.empresa.com.br"_s;
    stored.gps.password = u"GUARDADA1"_s;
    stored.save(database());

    Tc_parametros screen(database(), m_session);
    MessageBoxCloser closer;
    open(screen);
    QLineEdit* ser = child<QLineEdit>(&screen, u"gps_ser"_s);
    QLineEdit* sen = child<QLineEdit>(&screen, u"gps_sen"_s);
    QLineEdit* por = child<QLineEdit>(&screen, u"gps_por"_s);
    // The stored password came with the old server. After the server changes, the test button asks
    // for it to be retyped and puts focus on the password field instead of connecting.
    ser->setText(u"127.0.0.1"_s);
    por->setText(u"1"_s);
    child<QPushButton>(&screen, u"testar"_s)->click();
    EXPECT_EQ(closer.texts, QStringList{gps::msg::retypePassword.toString()});
    EXPECT_EQ(screen.focusWidget(), sen);

    // Typed again: now the test connects, and fails without showing it.
    closer.texts.clear();
    sen->clear();
    sen->setFocus();
    // Each character is sent as a key press, as typing would be, rather than set with setText.
    for (const QChar c : u"DIGITADA2"_s) {
        QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(sen, &press);
    }
    EXPECT_EQ(sen->text(), u"DIGITADA2"_s);
    child<QPushButton>(&screen, u"testar"_s)->click();
    // Connecting to port 1 on the local address is expected to fail with one box. That box must be
    // neither the retype request nor the phase1 message.
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_NE(closer.texts[0], gps::msg::retypePassword.toString());
    EXPECT_NE(closer.texts[0], gps::msg::phase1.toString());
    for (const QString& text : closer.texts) {
        EXPECT_FALSE(text.contains(u"DIGITADA2"_s)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"GUARDADA1"_s)) << text.toStdString();
    }
}

TEST_P(ParametersScreens, EmployeeImportRefusedWhileTheSiblingKeepsThem)
{
    // With P_TORVELO "S", the employee import refuses as it opens. The refusal has two CRLF
    // breaks, so three lines.
    setTorvelo(u"S"_s);
    Tgerar_funcionarios screen(database(), m_session);
    MessageBoxCloser closer;
    open(screen);
    EXPECT_EQ(closer.texts, QStringList{registers::msg::employeesKeptBySibling.toString()});
    EXPECT_EQ(closer.texts.value(0).count(u"\r\n"_s), 2);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.result(), QDialog::Rejected);
}

TEST_P(ParametersScreens, EmployeeFileProcessed)
{
    // "N" lets the employee import open and run.
    setTorvelo(u"N"_s);
    database().exec(u"DELETE FROM EMPRESAS_TRANSPORTE"_s);
    database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) VALUES (1, 9, 'UM', '071')"_s);
    database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) VALUES (2, 3, 'DOIS', '072')"_s);
    // The session's company is 1, with integration code "071". Company 2, with "072", is still
    // offered in the novas list.
    m_session.setCompany(1, u"UM"_s, u"071"_s, 9, QString());

    QTemporaryDir dir;
    const QString path = dir.filePath(u"FUNC.TXT"_s);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Three lines in all, with an empty line between two records. The checks below expect r1
        // 3, r3 0 and r5 2.
        f.write("000077123456789011234567890123456   123ANA\r\n"
                "\r\n"
                "000078123456789011234567890123456   124BETO\r\n");
    }

    Tgerar_funcionarios screen(database(), m_session);
    MessageBoxCloser closer;
    open(screen);
    auto* novas = child<QComboBox>(&screen, u"novas"_s);
    EXPECT_EQ(novas->count(), 2);
    // Each entry in the list is the code, three spaces, then the description.
    EXPECT_EQ(novas->currentText(), u"1   UM"_s);

    auto* processar = child<QPushButton>(&screen, u"Processar"_s);
    // Processar stays disabled until a file is set through setArquivo.
    EXPECT_FALSE(processar->isEnabled());
    screen.setArquivo(path);
    EXPECT_TRUE(processar->isEnabled());
    child<QRadioButton>(&screen, u"acao2"_s)->setChecked(true);
    processar->click();
    // The run goes on a worker thread; its last box comes after it ends.
    for (int i = 0; i < 3000 && (screen.running() || closer.texts.isEmpty()); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    EXPECT_EQ(closer.texts, QStringList{u"Fim do Processamento"_s});
    EXPECT_EQ(child<QLabel>(&screen, u"r1"_s)->text(), u"3"_s);
    EXPECT_EQ(child<QLabel>(&screen, u"r3"_s)->text(), u"0"_s);
    EXPECT_EQ(child<QLabel>(&screen, u"r5"_s)->text(), u"2"_s);
    // The empty line is refused, shown with its number, and never written.
    EXPECT_TRUE(screen.logText().startsWith(u"Linha 2 recusada: "_s)) << screen.logText().toStdString();
    // Under the session's integration code, whatever the list shows.
    auto q = database().prepare(u"SELECT COUNT(*) AS N FROM FOLFUNCI WHERE FP_EMP = :emp"_s);
    q.bind(u":emp"_s, u"071"_s).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(u"N"_s), 2);

    // Layout replaces the log with the importer's layout lines joined by newlines. Limpar then
    // empties the log, the file field and the counters, and disables Processar again.
    screen.LayoutClick();
    EXPECT_EQ(screen.logText(), registers::EmployeeImport::layoutText().join(u'\n'));
    screen.LimparClick();
    EXPECT_FALSE(processar->isEnabled());
    EXPECT_TRUE(screen.logText().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(&screen, u"arquivo"_s)->text().isEmpty());
    EXPECT_EQ(child<QLabel>(&screen, u"r1"_s)->text(), u"0"_s);
}

ZARCOVIA_DIALECTS(ParametersScreens);

class ParametersCommands : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        // If the base setup skipped the test or failed fatally, there is no database to fill, so
        // the rest is not run.
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                        u"VALUES (1, 1, 'Viação Central', '001')"_s);
        // The INI names the test database's protocol and database and company Id 1, the company
        // inserted just above. TMenuPrinc is built from it.
        m_ini = m_dir.filePath(u"zarcovia.INI"_s);
        QFile f(m_ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream out(&f);
        out << "[DataBase]\nProtocolo=" << settings().protocol << "\nBanco_de_Dados=" << settings().database
            << "\n[Empresa]\nId=1\n";
    }

    QTemporaryDir m_dir;
    QString m_ini;
    session::Session m_session;
};

TEST_P(ParametersCommands, BothOpenFromTheMenu)
{
    TMenuPrinc w(m_session, m_ini);
    ASSERT_NO_FATAL_FAILURE(testing_support::logInAsAdmin(w));

    // Each case gives a menu command, the objectName its dialog must have, and a button that is
    // only enabled once that dialog's opening has finished.
    const struct { const char16_t* command; const char16_t* screen; const char16_t* ready; } cases[] = {
        {u"ParmetrosGerais1", u"Tc_parametros", u"Alterar"},
        {u"menu102", u"Tgerar_funcionarios", u"layout"},
    };
    for (const auto& c : cases) {
        QString opened;
        QTimer closer;
        // Closed once its opening has run.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* screen = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!screen)
                return;
            auto* ready = screen->findChild<QPushButton*>(QString::fromUtf16(c.ready));
            if (!ready || !ready->isEnabled())
                return;
            opened = screen->objectName();
            screen->reject();
        });
        closer.start(10);
        MessageBoxCloser boxes;
        EXPECT_TRUE(w.runCommand(QString::fromUtf16(c.command)));
        EXPECT_EQ(opened, QString::fromUtf16(c.screen));
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
    }
}

// This suite runs on SQLite only.
INSTANTIATE_TEST_SUITE_P(Db, ParametersCommands, ::testing::Values(db::Dialect::SQLite),
                         testing_support::dialectTestName);

} // namespace
