// The movement deletion screen: when "Eliminar" may be pressed, "Marcar
// Todos", company selection, and a run on the worker thread with the inputs
// locked until it has ended.
#include "platform/core/feedback.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "session/session.h"
#include "session/startup.h"
#include "support/message_boxes.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"
#include "ui/jobs/tgerar_proc3.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using testing_support::DatabaseTest;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;

namespace {

// Fixture for the deletion screen. It seeds two transport companies and makes the first one
// current in the session. It then shows a Tgerar_proc3 built on that session and list, so each
// test starts on company 001 with a visible screen.
class DeletionScreen : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // The base setup may skip or fail. Returning here keeps the fixture from inserting rows
        // into, or building a screen over, a database that was never prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto q = database().prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                                    u"VALUES (:c, :p, :d, :i)"_s);
        // One prepared query is rebound and executed once per company. Codes 1 and 2 pair with the
        // integration codes "001" and "002". Those are the values PROUTILI rows use and the value
        // the session's company code takes later.
        q.bind(u":c"_s, 1).bind(u":p"_s, 1).bind(u":d"_s, u"Viação Central"_s).bind(u":i"_s, u"001"_s).exec();
        q.bind(u":c"_s, 2).bind(u":p"_s, 2).bind(u":d"_s, u"Expresso Sul"_s).bind(u":i"_s, u"002"_s).exec();
        // The list follows the order of the inserted rows, so index 1 of the company combo box is
        // the second company. The worker test depends on that.
        m_companies = {session::companyEntry(1, u"Viação Central"_s), session::companyEntry(2, u"Expresso Sul"_s)};
        m_session.selectCompany(database(), m_companies[0]);
        // The screen is built only after the company is selected, so it opens on company 001. It
        // is shown because the isVisible checks on the panel and the dialog mean nothing on a
        // hidden window.
        m_screen = std::make_unique<Tgerar_proc3>(database(), m_session, m_companies);
        m_screen->show();
    }

    void TearDown() override
    {
        // The screen is released first, while the database it was built with is still open.
        m_screen.reset();
        DatabaseTest::TearDown();
    }

    template <typename T>
    T* child(const QString& name)
    {
        // Lookup is by object name. A missing widget records a non-fatal failure that carries the
        // name, but null is still returned, and the callers dereference it at once.
        auto* w = m_screen->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QCheckBox* box(int n) { return child<QCheckBox>(u"arq%1"_s.arg(n)); }
    QPushButton* eliminar() { return child<QPushButton>(u"Eliminar"_s); }

    // Each field's exit handler is called after its text is set, as leaving the field would. The
    // enabling of Eliminar and the invalid-date message checked in the tests follow from these
    // calls.
    void setDates(const QString& from, const QString& to)
    {
        child<QLineEdit>(u"dat1"_s)->setText(from);
        m_screen->dat1Exit();
        child<QLineEdit>(u"dat2"_s)->setText(to);
        m_screen->dat2Exit();
    }

    // Inserts one card use for the given integration code and day. The time, card and vehicle are
    // fixed, and PU_LOG takes the same day.
    void insertCardUse(const QString& company, const QDate& day)
    {
        auto q = database().prepare(u"INSERT INTO PROUTILI (PU_EMP, PU_DAT, PU_HOR, PU_CAR, PU_VEI, PU_LOG) "
                                    u"VALUES (:e, :d, :h, :c, :v, :l)"_s);
        q.bind(u":e"_s, company).bind(u":d"_s, day).bind(u":h"_s, u"10:00:00"_s).bind(u":c"_s, u"01.02.00000001-5"_s)
            .bind(u":v"_s, u"0000000101"_s).bind(u":l"_s, day).exec();
    }

    // Returns -1 when the count query gives no row, so a failed query cannot pass for a count of
    // zero.
    qint64 cardUses(const QString& company)
    {
        auto q = database().prepare(u"SELECT COUNT(*) AS N FROM PROUTILI WHERE PU_EMP = :e"_s);
        q.bind(u":e"_s, company).exec();
        return q.next() ? q.integer(u"N"_s) : -1;
    }

    session::Session m_session;
    QStringList m_companies;
    std::unique_ptr<Tgerar_proc3> m_screen;
};

TEST_P(DeletionScreen, ShowsTheNineKindsAndAHiddenPanel)
{
    EXPECT_EQ(m_screen->windowTitle(), u"Eliminação de Movimentos (Esvaziar tabelas)"_s);
    const QString captions[] = {
        u"Marcar Todos"_s, u"Utilização de Cartões"_s, u"Viagens Realizadas e Receita"_s,
        u"Frequência da Tripulação"_s, u"Pontos de Checagem (Checkpoint)"_s,
        u"Tempo esgotado de Catraca (time out)"_s, u"Cartões rejeitados"_s, u"Pegada e Largada"_s,
        u"VT - ListaLog"_s, u"Investigativo"_s,
    };
    for (int n = 0; n <= 9; ++n)
        EXPECT_EQ(box(n)->text(), captions[n]) << n;
    EXPECT_EQ(child<QLineEdit>(u"dat1"_s)->inputMask(), u"99/99/9999"_s);
    EXPECT_EQ(child<QComboBox>(u"todas_empresas"_s)->currentIndex(), 0);
    // The panel stays hidden on a shown screen until a run starts.
    EXPECT_FALSE(child<QWidget>(u"painel"_s)->isVisible());
    EXPECT_EQ(m_screen->panelCaption(), u"Aguarde processamento..."_s);
}

TEST_P(DeletionScreen, EliminarNeedsTwoValidDatesAndACheckedBox)
{
    // The closer dismisses every message box that opens and keeps its text. Without it the
    // invalid-date and order messages would block the test.
    MessageBoxCloser boxes;
    EXPECT_FALSE(eliminar()->isEnabled());
    box(3)->click();
    EXPECT_FALSE(eliminar()->isEnabled());   // no dates yet
    setDates(u"16/09/2010"_s, QString());
    EXPECT_FALSE(eliminar()->isEnabled());
    EXPECT_TRUE(boxes.texts.isEmpty());      // a blank date is not an error
    setDates(u"16/09/2010"_s, u"17/09/2010"_s);
    EXPECT_TRUE(eliminar()->isEnabled());
    box(3)->click();
    EXPECT_FALSE(eliminar()->isEnabled());   // no box checked
    box(9)->click();
    EXPECT_TRUE(eliminar()->isEnabled());

    // 31/02/2010 is not a real date. Eliminar turns off, and exactly one message names the
    // end-date field and the value typed.
    setDates(u"16/09/2010"_s, u"31/02/2010"_s);
    EXPECT_FALSE(eliminar()->isEnabled());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(u"Data Final"_s) && boxes.texts[0].contains(u"31/02/2010"_s))
        << boxes.texts[0].toStdString();

    // A start after the end is refused when pressed, with a message.
    setDates(u"18/09/2010"_s, u"16/09/2010"_s);
    ASSERT_TRUE(eliminar()->isEnabled());
    eliminar()->click();
    // The press starts no run. The order message becomes the second box, after the earlier
    // invalid-date one.
    EXPECT_FALSE(m_screen->running());
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(boxes.texts[1], u"A Data Inicial não pode ser posterior à Data Final."_s);
}

TEST_P(DeletionScreen, MarcarTodosSetsTheNineBoxesToItsState)
{
    setDates(u"16/09/2010"_s, u"16/09/2010"_s);
    box(4)->click();
    box(0)->click();
    for (int n = 1; n <= 9; ++n)
        EXPECT_TRUE(box(n)->isChecked()) << n;
    EXPECT_TRUE(eliminar()->isEnabled());
    box(0)->click();
    for (int n = 1; n <= 9; ++n)
        EXPECT_FALSE(box(n)->isChecked()) << n;
    // With every kind cleared, no box is checked, so Eliminar goes off even though the dates are
    // valid.
    EXPECT_FALSE(eliminar()->isEnabled());
}

TEST_P(DeletionScreen, ARunOnTheWorkerLocksTheInputsUntilItEnds)
{
    // Four card uses: companies 001 and 002, each on 16 and 17 September. The run's range covers
    // both days.
    for (const QString& company : {u"001"_s, u"002"_s})
        for (const QDate& day : {QDate(2010, 9, 16), QDate(2010, 9, 17)})
            insertCardUse(company, day);
    // One imported-file row for company 002 with both flags set to "S", so the final check can see
    // which flag the run resets.
    database().prepare(u"INSERT INTO PROTXT (TX_EMP, TX_ARQ, TX_IMP1, TX_IMP2) VALUES (:e, :a, :f, :f2)"_s)
        .bind(u":e"_s, u"002"_s).bind(u":a"_s, u"TG002_20100917.TXT"_s).bind(u":f"_s, u"S"_s)
        .bind(u":f2"_s, u"S"_s).exec();

    // Picking a company in the list makes it the session's company.
    auto* company = child<QComboBox>(u"todas_empresas"_s);
    company->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice. The signal
    // is emitted by hand to drive the screen's company switch.
    emit company->activated(1);
    EXPECT_EQ(m_session.companyCode, u"002"_s);
    EXPECT_EQ(m_session.companyName, u"Expresso Sul"_s);

    setDates(u"16/09/2010"_s, u"17/09/2010"_s);
    box(1)->click();
    // Only box 1, card uses, is checked, so the run empties just that kind for the current
    // company.
    eliminar()->click();

    // These checks come straight after the click, before any event loop turns. They see the state
    // the screen enters on its own thread while the worker holds the run.
    ASSERT_TRUE(m_screen->running());
    EXPECT_TRUE(child<QWidget>(u"painel"_s)->isVisible());
    EXPECT_EQ(m_screen->panelCaption(), u"Aguarde processamento..."_s);
    for (const QString& name : {u"todas_empresas"_s, u"dat1"_s, u"dat2"_s, u"Eliminar"_s, u"arq0"_s, u"arq1"_s,
                                u"arq9"_s})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name.toStdString();
    m_screen->reject();
    EXPECT_TRUE(m_screen->isVisible());   // not closed under a running worker

    // A local loop waits for runFinished, with a 30-second timer as a fallback. If the timer ends
    // the loop, running() is still true and the next assertion reports the timeout.
    QEventLoop loop;
    QObject::connect(m_screen.get(), &Tgerar_proc3::runFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();

    ASSERT_FALSE(m_screen->running()) << "the worker did not finish in time";
    EXPECT_EQ(m_screen->panelCaption(), u"Eliminação realizada com sucesso !"_s);
    EXPECT_EQ(m_screen->messageLine(), u"Fim do processamento."_s);
    for (const QString& name : {u"todas_empresas"_s, u"dat1"_s, u"dat2"_s, u"Eliminar"_s, u"arq0"_s, u"arq9"_s})
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name.toStdString();
    // Both days of company 002 are gone, while the two rows of company 001 remain. The run is
    // limited to the session's company chosen in the combo box.
    EXPECT_EQ(cardUses(u"002"_s), 0);
    EXPECT_EQ(cardUses(u"001"_s), 2);
    auto r = database().prepare(u"SELECT TX_IMP1, TX_IMP2 FROM PROTXT"_s);
    r.exec();
    ASSERT_TRUE(r.next());
    // After the run, TX_IMP1 reads "N" while TX_IMP2 keeps its "S".
    EXPECT_EQ(r.text(u"TX_IMP1"_s), u"N"_s);
    EXPECT_EQ(r.text(u"TX_IMP2"_s), u"S"_s);
}

// The suite runs on the SQLite dialect only. dialectTestName names each instance.
INSTANTIATE_TEST_SUITE_P(Db, DeletionScreen, ::testing::Values(db::Dialect::SQLite),
                         testing_support::dialectTestName);

} // namespace
