// The voucher screen headless: a garage load on its worker, a totalization
// with its breakdown, a difference run with selection sums, the tab-change
// clearing; the credits screen and the ListaLog import.
#include "platform/db/query.h"
#include "session/company_list.h"
#include "session/session.h"
#include "support/initialized_database.h"
#include "support/message_boxes.h"
#include "ui/jobs/tgerar_proc5.h"
#include "ui/jobs/tt_imp_listalog.h"
#include "ui/registers/tcad_ressarcimento.h"
#include "vouchers/voucher_builders.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace voucher_test;
using db::Money;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;

namespace {

// The uses and the reimbursement below fall on this day, a Friday, so the grid labels it "Sex".
const QDate kDay(2024, 3, 15);

// Polls in slices of 20 ms until done() holds or ms milliseconds pass, which lets queued events
// from the screen's worker arrive. The last check is returned, so a timeout reads as false and the
// ASSERT fails.
bool waitUntil(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class VoucherScreen : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& db = database();
        auto q = db.prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) VALUES (1, 1, :d, :i)"_s);
        q.bind(u":d"_s, u"Viação Central"_s).bind(u":i"_s, u"001"_s).exec();
        db.prepare(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_VT) VALUES (400, 'VT', 'S')"_s).exec();
        auto l = db.prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_TARIFA) VALUES (321, 321, :t)"_s);
        l.bind(u":t"_s, *Money::parse(u"4.50")).exec();
        m_companies = {session::companyEntry(1, u"Viação Central"_s)};
        m_session.selectCompany(db, m_companies[0]);
        m_screen = std::make_unique<Tgerar_proc5>(db, m_session, m_companies);
        m_screen->show();
    }
    void TearDown() override
    {
        // The screen was built on this database and session, so it is destroyed before the base
        // tears them down.
        m_screen.reset();
        InitializedDatabaseTest::TearDown();
    }
    template <typename T>
    T* child(const QString& name)
    {
        auto* w = m_screen->findChild<T*>(name);
        // A missing widget records its name as a failure but still returns null, so the ASSERTs
        // that follow stop the test.
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // A cell with no item reads as an empty string, so every row has one entry per column and can
    // be compared whole.
    QStringList rowOf(QTableWidget* t, int row)
    {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells << (t->item(row, c) ? t->item(row, c)->text() : QString());
        return cells;
    }

    session::Session m_session;
    QStringList m_companies;
    std::unique_ptr<Tgerar_proc5> m_screen;
};

TEST_P(VoucherScreen, GarageLoadOnItsWorkerThenTotalsWithTheBreakdown)
{
    QTemporaryDir dir;
    writeLines(dir.path() + u"/20240316/TG001_01234_01_0001_1_20240316_120000.TXT"_s,
               {voucherHeader(), lineRecord("00321"), Use{kDay, u"06:00:00"_s}.bytes(), Use{kDay, u"06:30:00"_s}.bytes()});
    m_screen->setFolder(dir.path());
    EXPECT_EQ(m_screen->folder(), dir.path());
    // Collects the text of each message box and closes it, so the run does not block waiting for a
    // click.
    MessageBoxCloser boxes;
    child<QPushButton>(u"Processar"_s)->click();
    // Right after the click the load is running on its worker and Processar is disabled, which
    // prevents a second run from starting.
    EXPECT_TRUE(m_screen->running());
    EXPECT_FALSE(child<QPushButton>(u"Processar"_s)->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !m_screen->running(); }));
    // The success box may arrive after running() turns false, so its text is awaited on its own.
    ASSERT_TRUE(waitUntil([&] { return !boxes.texts.isEmpty(); }));
    EXPECT_EQ(boxes.texts, QStringList{u"Processo realizado com sucesso."_s});
    EXPECT_TRUE(child<QPushButton>(u"Processar"_s)->isEnabled());
    EXPECT_EQ(child<QListWidget>(u"erros"_s)->count(), 0);

    // A reimbursement of the same day, paid on the 20th.
    auto q = database().prepare(u"INSERT INTO PROVT_RESSARCIMENTO (VTR_EMP, VTR_PAG, VTR_DAT, VTR_TUR, VTR_CAR, VTR_SEQ, "
                                u"VTR_LIN, VTR_VL1, VTR_VL2, VTR_VL3) VALUES ('001', :p, :d, 1, '01234', 'S1', '321', :v, 0, 0)"_s);
    q.bind(u":p"_s, QDate(2024, 3, 20)).bind(u":d"_s, kDay).bind(u":v"_s, *Money::parse(u"8.00")).exec();

    auto* totaliza = child<QPushButton>(u"totaliza"_s);
    // Totaliza stays disabled until both dates are filled.
    EXPECT_FALSE(totaliza->isEnabled());
    child<QLineEdit>(u"dat10"_s)->setText(u"15/03/2024"_s);
    child<QLineEdit>(u"dat20"_s)->setText(u"16/03/2024"_s);
    ASSERT_TRUE(totaliza->isEnabled());
    totaliza->click();
    auto* grid = child<QTableWidget>(u"totaliza1"_s);
    ASSERT_EQ(grid->rowCount(), 2);
    // The reimbursement of 8.00 appears in the last two columns and in tot4. The 16/03 row is
    // present but has no figures.
    EXPECT_EQ(rowOf(grid, 0), (QStringList{u"15/03/2024"_s, u"Sex"_s, QString(), u"9.00"_s, u"8.00"_s, u"8.00"_s}));
    EXPECT_EQ(rowOf(grid, 1), (QStringList{u"16/03/2024"_s, u"Sab"_s, QString(), QString(), QString(), QString()}));
    EXPECT_EQ(child<QLabel>(u"tot4"_s)->text(), u"8.00"_s);

    // Double-clicking column 4 of the first day opens the reimbursement panel for that competence
    // and lists its payment dated the 20th. The tabs stay disabled until FecharClick closes the
    // panel.
    m_screen->totaliza1DblClick(0, 4);
    EXPECT_TRUE(child<QWidget>(u"ressarc"_s)->isVisible());
    EXPECT_EQ(child<QLabel>(u"ressarc0"_s)->text(), u" Ressarcimento  (Competencia 15/03/2024) "_s);
    EXPECT_EQ(rowOf(child<QTableWidget>(u"Lanca"_s), 0), (QStringList{u"20/03/2024"_s, u"8.00"_s}));
    EXPECT_FALSE(m_screen->findChild<QTabWidget*>()->isEnabled());
    m_screen->FecharClick();
    EXPECT_TRUE(m_screen->findChild<QTabWidget*>()->isEnabled());
}

TEST_P(VoucherScreen, DifferencesWithSelectionSumsAndTabChangeClearing)
{
    // Inserts one collection guide per call for card 01234 on kDay, each with its own shift.
    auto collected = [&](int shift, int guide, QStringView value) {
        auto q = database().prepare(u"INSERT INTO PROVT_ARRECADACAO (VTA_EMP, VTA_DAT, VTA_TUR, VTA_NUM, VTA_CAR, "
                                    u"VTA_VL1) VALUES ('001', :d, :t, :n, '01234', :v)"_s);
        q.bind(u":d"_s, kDay).bind(u":t"_s, shift).bind(u":n"_s, guide).bind(u":v"_s, *Money::parse(value)).exec();
    };
    collected(1, 10, u"10.00");
    collected(2, 11, u"2.50");
    auto* tabs = m_screen->findChild<QTabWidget*>();
    // Tab 4 holds the difference run.
    tabs->setCurrentIndex(4);
    child<QLineEdit>(u"dat100"_s)->setText(u"15/03/2024"_s);
    auto* run = child<QPushButton>(u"BitBtn1"_s);
    ASSERT_TRUE(run->isEnabled());
    run->click();
    auto* grid1 = child<QTableWidget>(u"DBGrid1"_s);
    ASSERT_EQ(grid1->rowCount(), 2);
    EXPECT_EQ(rowOf(grid1, 1), (QStringList{u"15/03/2024"_s, u"2"_s, u"01234"_s, u"2.50"_s}));
    grid1->selectRow(0);
    grid1->selectRow(1);
    // Selecting both rows sums 10.00 + 2.50 = 12.50 into soma1.
    EXPECT_EQ(child<QLabel>(u"soma1"_s)->text(), u"12.50"_s);
    EXPECT_FALSE(child<QPushButton>(u"conferido"_s)->isEnabled());

    // Changing tab clears the grid and the date and disables the run and query buttons.
    tabs->setCurrentIndex(5);
    EXPECT_EQ(grid1->rowCount(), 0);
    // The separators are removed before the empty check, because a cleared date field may still
    // show its input mask.
    EXPECT_TRUE(child<QLineEdit>(u"dat100"_s)->text().remove(u'/').trimmed().isEmpty());
    EXPECT_FALSE(run->isEnabled());
    EXPECT_FALSE(child<QPushButton>(u"consulta"_s)->isEnabled());
}

TEST_P(VoucherScreen, CreditsIncludeAlterDeleteWithPromptsAndOrder)
{
    Tcad_ressarcimento screen(database(), m_session);
    screen.show();
    auto* dat = screen.findChild<QLineEdit*>(u"dat"_s);
    auto* vlr = screen.findChild<QLineEdit*>(u"vlr"_s);
    auto* obs = screen.findChild<QLineEdit*>(u"obs"_s);
    auto* incluir = screen.findChild<QPushButton*>(u"Incluir"_s);
    auto* alterar = screen.findChild<QPushButton*>(u"Alterar"_s);
    auto* excluir = screen.findChild<QPushButton*>(u"Excluir"_s);
    auto* grid = screen.findChild<QTableWidget*>(u"consulta"_s);
    EXPECT_FALSE(incluir->isEnabled());

    // The first value uses a thousands separator, which must be read as 1234.50.
    for (auto [day, value, remark] : {std::tuple{u"15/03/2024", u"1,234.50", u"b"}, {u"16/03/2024", u"10.00", u"a"}}) {
        dat->setText(QString::fromUtf16(day));
        screen.datExit();
        // Incluir becomes enabled only after datExit finds no credit for the date, and Alterar
        // stays disabled.
        ASSERT_TRUE(incluir->isEnabled());
        EXPECT_FALSE(alterar->isEnabled());
        vlr->setText(QString::fromUtf16(value));
        obs->setText(QString::fromUtf16(remark));
        MessageBoxCloser yes;
        incluir->click();
        EXPECT_EQ(yes.texts, QStringList{u"Você Confirma a Inclusão ?"_s});
    }
    ASSERT_EQ(grid->rowCount(), 2);
    // Rows come newest date first, so 16/03 leads.
    EXPECT_EQ(rowOf(grid, 0), (QStringList{u"16/03/2024"_s, u"10.00"_s, u"a"_s}));
    // Sorting by the value column is numeric: 10.00 comes before 1,234.50, where a text sort would
    // reverse them.
    screen.consultaTitleClick(1);
    EXPECT_EQ(rowOf(grid, 0).value(1), u"10.00"_s);
    EXPECT_EQ(rowOf(grid, 1).value(1), u"1,234.50"_s);

    // An existing date offers only "&Alterar" and "&Excluir".
    screen.consultaDblClick(1);
    EXPECT_EQ(dat->text(), u"15/03/2024"_s);
    EXPECT_EQ(vlr->text(), u"1,234.50"_s);
    EXPECT_FALSE(incluir->isEnabled());
    EXPECT_TRUE(alterar->isEnabled() && excluir->isEnabled());
    vlr->setText(u"0.01"_s);
    {
        MessageBoxCloser none;
        alterar->click();
        // Altering asks no confirmation; the query below checks that the stored value became 0.01.
        EXPECT_TRUE(none.texts.isEmpty());
    }
    auto q = database().prepare(u"SELECT R_VLR FROM PRORESSARCIMENTO WHERE R_EMP = '001' AND R_DAT = :d"_s);
    q.bind(u":d"_s, kDay).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money(u"R_VLR"_s), *Money::parse(u"0.01"));

    dat->setText(u"15/03/2024"_s);
    screen.datExit();
    {
        // Answering Cancel to the delete prompt leaves both rows in place.
        MessageBoxCloser no(QMessageBox::Cancel);
        excluir->click();
        EXPECT_EQ(no.texts, QStringList{u"Você Confirma a Exclusão ?"_s});
    }
    EXPECT_EQ(grid->rowCount(), 2);
    {
        MessageBoxCloser yes;
        excluir->click();
    }
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST_P(VoucherScreen, ListaLogListsAndWritesTwiceMarkingRejections)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/LOG.TXT"_s;
    // Builds one fixed-width record with fields at set columns. The "1234" at column 75 is
    // expected to appear as 12.34.
    writeLines(path, {Line("X").at(17, "1234").at(27, "1").at(32, "15/03/2024").at(44, "06:10").at(60, "2")
                          .at(75, "1234").at(82, "A.BIN").bytes()});
    TT_imp_listalog screen(database(), m_session, m_companies);
    screen.show();
    auto* processar = screen.findChild<QPushButton*>(u"Processar"_s);
    // Processar stays disabled until a date is given, and then reports a missing file before
    // reading anything.
    EXPECT_FALSE(processar->isEnabled());
    screen.findChild<QLineEdit*>(u"dat"_s)->setText(u"01/03/2024"_s);
    ASSERT_TRUE(processar->isEnabled());
    {
        MessageBoxCloser boxes;
        processar->click();
        EXPECT_EQ(boxes.texts, QStringList{u"Arquivo texto não informado."_s});
    }
    screen.setArquivo(path);
    screen.findChild<QCheckBox*>(u"gravar"_s)->setChecked(true);
    // Two runs over the same file, with gravar checked, both report success.
    for (int run = 0; run < 2; ++run) {
        MessageBoxCloser boxes;
        processar->click();
        EXPECT_EQ(boxes.texts, QStringList{u"Importação realizada com sucesso !"_s});
    }
    auto* lidos = screen.findChild<QTableWidget*>(u"lidos"_s);
    ASSERT_EQ(lidos->rowCount(), 2);
    EXPECT_EQ(rowOf(lidos, 0), (QStringList{QString(), u"15/03/2024"_s, u"1"_s, u"06:10"_s, u"1234"_s, u"2"_s,
                                            u"12.34"_s, u"A.BIN"_s}));
    // The second read of the same record is marked "r". Because tvlr stays at 12.34, the marked
    // row is not added to the total.
    EXPECT_EQ(rowOf(lidos, 1).value(0), u"r"_s);
    EXPECT_EQ(screen.findChild<QLabel*>(u"tvlr"_s)->text(), u"12.34"_s);
}

// Runs every TEST_P of the fixture once per database dialect.
ZARCOVIA_DIALECTS(VoucherScreen);

} // namespace
