// The guide screens headless: the import screen's run on its worker, the
// refusal when the sibling package keeps the guides.
#include "../guides/guide_files.h"
#include "platform/db/query.h"
#include "session/session.h"
#include "session/startup.h"
#include "support/initialized_database.h"
#include "support/message_boxes.h"
#include "ui/jobs/tt_imp_guias.h"
#include "ui/registers/tcon_caixa.h"
#include "ui/registers/tcon_guias.h"

#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;

namespace {

// Adds one transport company with internal code I01 to the initialized database and selects it in
// the session. Each screen then opens as if the user had already chosen that company from a
// one-entry list.
class GuideScreens : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The row is inserted before selectCompany, which receives the database together with the
        // entry that matches this row.
        auto q = database().prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                                    u"VALUES (:c, :p, :d, :i)"_s);
        q.bind(u":c"_s, 1).bind(u":p"_s, 1).bind(u":d"_s, u"Viação Central"_s).bind(u":i"_s, u"I01"_s).exec();
        m_companies = {session::companyEntry(1, u"Viação Central"_s)};
        m_session.selectCompany(database(), m_companies[0]);
    }

    // Counts company I01's RECTROCA rows. -1 means the query returned no row at all, which keeps
    // it apart from a real count of 0.
    int exchanges()
    {
        auto q = database().prepare(u"SELECT COUNT(*) AS N FROM RECTROCA WHERE T_EMP = :emp"_s);
        q.bind(u":emp"_s, u"I01"_s).exec();
        return q.next() ? int(q.integer(u"N"_s)) : -1;
    }

    session::Session m_session;
    QStringList m_companies;
    QTemporaryDir m_dir;
};

TEST_P(GuideScreens, ImportRunsOnItsWorkerAndListsTheLines)
{
    // One shift header and one guide line, built by the guide_files helpers, form a file that
    // should import as exactly one listed line and one exchange row.
    const QString path = m_dir.filePath(u"GUIAS.TXT"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(guide_files::bgmShift(u"1"_s)
            + guide_files::bgm({u"05/03/2025"_s, u"012A"_s, u"101"_s, u"01234"_s, u"000777"_s, u"23:30"_s, u"00:10"_s,
                                u"000888"_s, u"99990"_s, u"00015"_s, u"3"_s}));
    f.close();

    TT_imp_guias screen(database(), m_session, m_companies);
    screen.show();
    MessageBoxCloser closer;
    auto* processar = screen.findChild<QPushButton*>(u"Processar"_s);
    auto* dat = screen.findChild<QLineEdit*>(u"dat"_s);
    ASSERT_TRUE(processar && dat);
    // Processar stays disabled until a date is typed and its field is left; calling datExit does
    // the leaving.
    EXPECT_FALSE(processar->isEnabled());
    dat->setText(u"05/03/2025"_s);
    screen.datExit();
    EXPECT_TRUE(processar->isEnabled());
    screen.setArquivo(path);
    // runFinished ends the local loop. The 30-second single shot also ends it, so a worker that
    // never finishes fails the assertions below instead of blocking.
    QEventLoop loop;
    QObject::connect(&screen, &TT_imp_guias::runFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    processar->click();
    loop.exec();
    ASSERT_FALSE(screen.running());
    // The listed line shows the guide's fields in screen format. For example, 00:40 is the trip
    // time from 23:30 to 00:10 across midnight.
    EXPECT_EQ(screen.lidosRows(), QStringList{u"i\t012A\t1\t   101\t01234\t000777\t23:30\t00:10\t00:40\t 3\t   25"_s});
    EXPECT_EQ(exchanges(), 1);
    // The success box can open after runFinished, so the comparison retries for up to five seconds
    // while the closer answers it.
    QTRY_COMPARE_WITH_TIMEOUT(closer.texts, QStringList{u"Importação realizada com sucesso !"_s}, 5000);
}

TEST_P(GuideScreens, ImportRefusedWhenTheSiblingKeepsTheGuides)
{
    // With this PROPARAM flag set the import screen refuses to run: as soon as it is shown, it
    // opens one box and closes itself.
    database().exec(u"UPDATE PROPARAM SET P_TORVELO = 'S'"_s);
    TT_imp_guias screen(database(), m_session, m_companies);
    MessageBoxCloser closer;
    screen.show();
    // Nothing is clicked; the test only waits for the screen to hide itself.
    QTRY_VERIFY_WITH_TIMEOUT(!screen.isVisible(), 5000);
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts[0].startsWith(u"De acordo com Parâmetros Gerais"_s));
}

TEST_P(GuideScreens, ConsoleCorrectsAGuideAndLogsIt)
{
    database().exec(u"UPDATE PROPARAM SET P_ALT_GUIA = 'S', P_GPS_EMP = 0"_s);
    database().exec(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_TARIFA) VALUES (12, 12, 'CENTRO', '12A', 4.5)"_s);
    database().exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT) VALUES (1, 'INTEIRA', 'N')"_s);
    // Two trips of car 123 on the same day, 06:00–06:30 and 06:40–07:10, carry 2 passengers each.
    // The revenue row holds 4 passengers and 18, which is 4 times the line's 4.5 fare, so the
    // guide's passenger total matches its revenue.
    auto t = database().prepare(u"INSERT INTO PROVIAGE (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, "
                                u"PV_DAT1, PV_HOR1, PV_DAT2, PV_HOR2, PV_CHOR, PV_PASS, PV_SENT, PV_GRAT, PV_LOG) VALUES "
                                u"('001', '0000000123', :d, '06:00:00', :seq, '00012', '0000000777', '0000000000', :d, "
                                u":h1, :d, :h2, '00:30:00', 2, 'I', 0, :d)"_s);
    const QDate day(2025, 3, 5);
    t.bind(u":d"_s, day).bind(u":seq"_s, 1).bind(u":h1"_s, u"06:00:00"_s).bind(u":h2"_s, u"06:30:00"_s).exec();
    t.bind(u":d"_s, day).bind(u":seq"_s, 2).bind(u":h1"_s, u"06:40:00"_s).bind(u":h2"_s, u"07:10:00"_s).exec();
    auto r = database().prepare(u"INSERT INTO PRORECEI (PR_EMP, PR_CAR, PR_DAT, PR_HOR, PR_APL, PR_QTD, PR_VLR, PR_LOG) "
                                u"VALUES ('001', '0000000123', :d, '06:00:00', 1, 4, 18, :d)"_s);
    r.bind(u":d"_s, day).exec();
    // The user code is set by hand because nothing in this test logs in; the change log checked
    // below records it.
    m_session.userCode = u"ADMIN"_s;

    Tcon_guias console(database(), m_session, m_companies);
    console.show();
    MessageBoxCloser closer;
    console.findChild<QLineEdit*>(u"dat1"_s)->setText(u"05/03/2025"_s);
    console.findChild<QLineEdit*>(u"dat2"_s)->setText(u"05/03/2025"_s);
    console.dat1Exit();
    auto* consulta = console.findChild<QTableWidget*>(u"consulta"_s);
    // Both trips fall into a single guide row, whose column 3 shows 2, matching the two rows in
    // DBGrid1.
    ASSERT_EQ(consulta->rowCount(), 1);
    EXPECT_EQ(consulta->item(0, 3)->text(), u"2"_s);
    EXPECT_EQ(console.findChild<QTableWidget*>(u"DBGrid1"_s)->rowCount(), 2);

    console.MenuItem1Click();
    ASSERT_TRUE(console.editing());
    EXPECT_TRUE(console.findChild<QWidget*>(u"tela_alt"_s)->isVisible());
    auto* lanca = console.findChild<QTableWidget*>(u"Lanca"_s);
    // 55 comes back padded to ten digits, the width of PV_MOT in the stored rows.
    lanca->item(1, 2)->setText(u"55"_s);   // MOT of the second trip
    EXPECT_EQ(lanca->item(1, 2)->text(), u"0000000055"_s);
    // Enter skips TEMPO; a refused cell keeps the focus.
    lanca->setCurrentCell(0, 5);
    QTest::keyClick(lanca, Qt::Key_Return);
    EXPECT_EQ(lanca->currentColumn(), 7);
    // A line code no line has is refused and the cell is emptied. With the refused cell current,
    // Enter stays in column 1. 12A, the line's L_DESC2, is then accepted.
    lanca->item(0, 1)->setText(u"99"_s);
    EXPECT_EQ(lanca->item(0, 1)->text(), QString());
    lanca->setCurrentCell(0, 1);
    QTest::keyClick(lanca, Qt::Key_Return);
    EXPECT_EQ(lanca->currentColumn(), 1);
    lanca->item(0, 1)->setText(u"12A"_s);
    // Enter in column 9 moves on to column 1 of the next row.
    lanca->setCurrentCell(0, 9);
    QTest::keyClick(lanca, Qt::Key_Return);
    EXPECT_EQ(lanca->currentRow(), 1);
    EXPECT_EQ(lanca->currentColumn(), 1);
    lanca->item(1, 8)->setText(u"3"_s);    // passengers no longer match the revenue
    // The first save is refused with one box and editing goes on. Once the second trip is back at
    // 2, making 2 + 2 match the revenue's 4, the save goes through and editing ends.
    console.BitBtn1Click();
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts[0].startsWith(u"Demonstrativo da Receita diferente do total de passageiros"_s));
    ASSERT_TRUE(console.editing());
    lanca->item(1, 8)->setText(u"2"_s);
    console.BitBtn1Click();
    EXPECT_FALSE(console.editing());
    {
        // Scoped: a statement left open would hold this connection's snapshot.
        auto log = database().prepare(u"SELECT A_USU, A_PAS1, A_PAS2 FROM PROALTERA"_s);
        log.exec();
        ASSERT_TRUE(log.next());
        EXPECT_EQ(log.text(u"A_USU"_s), u"ADMIN"_s);
    }
    // After the save the trips grid shows the corrected driver, padded as stored.
    EXPECT_EQ(console.findChild<QTableWidget*>(u"DBGrid1"_s)->item(1, 2)->text(), u"0000000055"_s);

    // Division at the second trip: two guides of one trip each.
    auto* trips = console.findChild<QTableWidget*>(u"DBGrid1"_s);
    // Dividing at the second trip splits the guide in two, so the guide list grows from one row to
    // two.
    trips->setCurrentCell(1, 0);
    console.DividirGuia1Click();
    EXPECT_EQ(consulta->rowCount(), 2);
}

TEST_P(GuideScreens, CashGuidesAndTheLog)
{
    // Two guides on the same day: number 7 in shift 2 and number 9 in shift 1. Only guide 9 has
    // revenue, 3 passengers for 1234.5.
    auto g = database().prepare(u"INSERT INTO RECGUIAS (G_EMP, G_SIT, G_DAT, G_TUR, G_NUM, G_LIN, G_CAR) "
                                u"VALUES ('I01', 'F', :dat, :tur, :num, :lin, '01234')"_s);
    g.bind(u":dat"_s, QDate(2025, 3, 5)).bind(u":tur"_s, 2).bind(u":num"_s, 7).bind(u":lin"_s, u"001"_s).exec();
    g.bind(u":dat"_s, QDate(2025, 3, 5)).bind(u":tur"_s, 1).bind(u":num"_s, 9).bind(u":lin"_s, u"002"_s).exec();
    database().exec(u"INSERT INTO RECSECAO (S_COD, S_DES) VALUES (1, 'INTEIRA')"_s);
    auto r = database().prepare(u"INSERT INTO RECRECEI (R_EMP, R_NUM, R_SEC, R_QTD, R_VLR) VALUES ('I01', 9, 1, 3, 1234.5)"_s);
    r.exec();
    Tcon_caixa cash(database(), m_session, m_companies);
    cash.show();
    cash.findChild<QLineEdit*>(u"dat1"_s)->setText(u"05/03/2025"_s);
    cash.findChild<QLineEdit*>(u"dat2"_s)->setText(u"05/03/2025"_s);
    cash.dat1Exit();
    auto* consulta = cash.findChild<QTableWidget*>(u"consulta"_s);
    ASSERT_EQ(consulta->rowCount(), 2);
    EXPECT_EQ(consulta->item(0, 1)->text(), u"9"_s);   // shift 1 first
    // The value total shows 1234.5 with a thousands separator and two decimals.
    EXPECT_EQ(cash.findChild<QLabel*>(u"t_vlr"_s)->text(), u"1,234.50"_s);
    cash.titleClick(1);   // by guide number
    EXPECT_EQ(consulta->item(0, 1)->text(), u"7"_s);
    EXPECT_EQ(cash.findChild<QLabel*>(u"t_pas"_s)->text(), u"0"_s);

    // Two log rows share the same change day and differ in trip date (5 and 6 March) and change
    // time. The grid starts with both, and after dat2 becomes 06/03/2025 and refresh runs, only
    // the 09:01:00 row is left.
    auto a = database().prepare(u"INSERT INTO PROALTERA (A_USU, A_HJ1, A_HJ2, A_EMP, A_CAR, A_DAT, A_HOR, A_PAS1, A_PAS2) "
                                u"VALUES ('ADMIN', :hj1, :hj2, '001', '0000000123', :dat, '06:00:00', 1, 2)"_s);
    a.bind(u":hj1"_s, QDate(2025, 3, 10)).bind(u":hj2"_s, u"09:00:00"_s).bind(u":dat"_s, QDate(2025, 3, 5)).exec();
    a.bind(u":hj1"_s, QDate(2025, 3, 10)).bind(u":hj2"_s, u"09:01:00"_s).bind(u":dat"_s, QDate(2025, 3, 6)).exec();
    Tcon_log log(database(), m_session);
    log.show();
    auto* grid = log.findChild<QTableWidget*>(u"DBGrid1"_s);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(log.findChild<QComboBox*>(u"usuarios"_s)->itemText(0), u"<todos>"_s);
    log.findChild<QLineEdit*>(u"dat2"_s)->setText(u"06/03/2025"_s);
    log.refresh();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 2)->text(), u"09:01:00"_s);
}

} // namespace

// Runs once for each dialect testDialects returns; a dialect without a configured server is
// skipped or fails, as the fixture decides.
ZARCOVIA_DIALECTS(GuideScreens);
