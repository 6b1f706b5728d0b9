// The investigative screen driven headless: the grid, the enabling of
// "&Processar", the double-click rule and the inputs locked while it runs.
#include "investigation_fixture.h"

#include "investigation/messages.h"
#include "platform/report/preview_window.h"
#include "reports/catalog.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "support/message_boxes.h"
#include "support/modal_dialogs.h"
#include "ui/main/program_screens.h"
#include "ui/requests/trec_investigativo.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using testing_support::InvestigationTest;
using testing_support::MessageBoxCloser;
using testing_support::OnModal;

namespace {

// Ticks 1 with quantity 1 and 2 with quantity 0, and leaves 12 unticked. Card a gets four uses on
// Day1: 08:00 and 09:00 under application 1, and 08:01 and 09:01 under application 800.
class Screen : public InvestigationTest {
protected:
    void SetUp() override
    {
        InvestigationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_session.companyCode = Company;
        m_session.companyName = u"Viação Central"_s;
        criterion(1, true, 1);
        criterion(2, true, 0);     // ticked, nothing found
        criterion(12, false, 0);   // found, but not ticked
        const QString a = u"1000000000000001"_s;
        uses(a, Day1, 1, 0);
        uses(a, Day1, 800, 1);
    }

    // The screen is built only here, so a test can store findings or add companies before the
    // screen first reads the database.
    void open()
    {
        m_screen = std::make_unique<Trec_investigativo>(
            RequestSetup{database(), m_session, m_companies, m_cache, &ui::programScreens()},
            *reports::findReport(u"Trec_investigativo"_s));
        m_screen->show();
    }

    void TearDown() override
    {
        // The screen is destroyed before the base fixture's teardown runs.
        m_screen.reset();
        InvestigationTest::TearDown();
    }

    // Types a date and leaves the field.
    void enter(const QString& name, const QString& date)
    {
        auto* field = m_screen->findChild<QLineEdit*>(name);
        ASSERT_NE(field, nullptr);
        field->setText(date);
        // setText alone is not enough; the FocusOut event is what makes the screen handle the
        // field as if the user left it.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(field, &out);
    }

    QStringList counts() const
    {
        QStringList all;
        for (int seq = 1; seq <= 15; ++seq)
            all << m_screen->count(seq);
        return all;
    }

    // Double-clicks a row; whether a preview opened, and its page count.
    int preview(int seq)
    {
        // pages stays -1 unless a PreviewWindow opens modally. The handler records its page count
        // and rejects it so the double-click call returns.
        int pages = -1;
        OnModal<report::PreviewWindow> act([&](report::PreviewWindow& w) {
            pages = w.pageCount();
            w.reject();
        });
        // xgDblClick takes a zero-based row, so criterion seq maps to row seq - 1.
        m_screen->xgDblClick(seq - 1);
        return pages;
    }

    session::Session m_session;
    QStringList m_companies{u"  1 Viação Central"_s};
    session::LineCache m_cache;
    std::unique_ptr<Trec_investigativo> m_screen;
};

TEST_P(Screen, TheGridFollowsTheParameters)
{
    open();
    QTableWidget* xg = m_screen->xg();
    // The columns read as tick, seq, description, comparison, quantity, unit and count; a "."
    // marks a ticked row, and row 12 (index 11) shows none.
    ASSERT_EQ(xg->rowCount(), 15);
    ASSERT_EQ(xg->columnCount(), 7);
    const auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < 7; ++c)
            cells << xg->item(r, c)->text();
        return cells.join(u'|');
    };
    EXPECT_EQ(row(0), u".|1|Utilizações de Cartões no dia|Acima de|1|Ocorrências|0"_s);
    EXPECT_EQ(row(1), u".|2|Espaço entre utilização do Cartão|Abaixo de|0|Minutos|0"_s);
    EXPECT_EQ(row(11), u"|12|Cartão Senior|Acima de|0|Ocorrências|0"_s);
    // Processar stays off until both dates are valid.
    EXPECT_FALSE(m_screen->processar()->isEnabled());
    EXPECT_NE(m_screen->findChild<QProgressBar*>(u"status1"_s), nullptr);
    EXPECT_NE(m_screen->findChild<QProgressBar*>(u"status2"_s), nullptr);
}

TEST_P(Screen, LeavingADateReloadsTheCountsOfThePeriod)
{
    core::SilentFeedback quiet;
    // Stores findings for Day1..Day2 before the screen opens, so entering those dates shows the
    // stored counts.
    ASSERT_TRUE(process().ok);   // stored earlier: 1 card under 1 and under 12
    open();
    MessageBoxCloser boxes;
    enter(u"dat1"_s, u"04/03/2024"_s);
    EXPECT_FALSE(m_screen->processar()->isEnabled());
    enter(u"dat2"_s, u"05/03/2024"_s);
    EXPECT_TRUE(m_screen->processar()->isEnabled());
    EXPECT_EQ(counts().join(u' '), u"1 0 0 0 0 0 0 0 0 0 0 1 0 0 0"_s);

    // Another period has nothing stored; a date that is not one says so.
    enter(u"dat2"_s, u"06/03/2024"_s);
    EXPECT_EQ(counts().join(u' '), u"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"_s);
    // 31 February is not a date: Processar turns off again and exactly one message box appears.
    // The wait gives that box time to show.
    enter(u"dat2"_s, u"31/02/2024"_s);
    EXPECT_FALSE(m_screen->processar()->isEnabled());
    QTest::qWait(50);
    EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u'|').toStdString();
}

TEST_P(Screen, ChoosingAnotherCompanyShowsItsCounts)
{
    // ET_INT carries the code that the second combo entry puts into the session, which is 002 for
    // the second row.
    database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                    u"VALUES (1, 1, 'Viação Central', '001')"_s);
    database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                    u"VALUES (2, 2, 'Expresso Sul', '002')"_s);
    m_companies << u"  2 Expresso Sul"_s;
    ASSERT_TRUE(process().ok);
    open();
    MessageBoxCloser boxes;
    enter(u"dat1"_s, u"04/03/2024"_s);
    enter(u"dat2"_s, u"05/03/2024"_s);
    EXPECT_EQ(m_screen->count(1), u"1"_s);
    QComboBox* company = m_screen->todas_empresas();
    company->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user choice
    // would be.
    emit company->activated(1);
    EXPECT_EQ(m_session.companyCode, u"002"_s);
    EXPECT_EQ(m_screen->count(1), u"0"_s);
    company->setCurrentIndex(0);
    emit company->activated(0);
    EXPECT_EQ(m_screen->count(1), u"1"_s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
}

TEST_P(Screen, ProcessingLocksEveryInputUntilItEnds)
{
    open();
    MessageBoxCloser boxes;
    enter(u"dat1"_s, u"04/03/2024"_s);
    enter(u"dat2"_s, u"05/03/2024"_s);
    // running() is true right after the click, so the run continues while the test goes on.
    m_screen->ProcessarClick();
    ASSERT_TRUE(m_screen->running());
    for (const QString& name : {u"dat1"_s, u"dat2"_s, u"todas_empresas"_s, u"xg"_s, u"Processar"_s, u"Sair"_s})
        EXPECT_FALSE(m_screen->findChild<QWidget*>(name)->isEnabled()) << name.toStdString();
    // While the run is active, reject leaves the screen open and close returns false.
    m_screen->reject();
    EXPECT_TRUE(m_screen->isVisible());
    EXPECT_FALSE(m_screen->close());
    EXPECT_EQ(preview(1), -1);   // no preview mid-run

    // Waits up to 500 × 20 ms, that is 10 s, for the run to finish.
    for (int i = 0; i < 500 && m_screen->running(); ++i)
        QTest::qWait(20);
    ASSERT_FALSE(m_screen->running());
    for (int i = 0; i < 50 && boxes.texts.isEmpty(); ++i)
        QTest::qWait(20);
    EXPECT_EQ(boxes.texts, QStringList{investigation::msg::done.toString()});
    for (const QString& name : {u"dat1"_s, u"dat2"_s, u"todas_empresas"_s, u"xg"_s, u"Processar"_s, u"Sair"_s})
        EXPECT_TRUE(m_screen->findChild<QWidget*>(name)->isEnabled()) << name.toStdString();
    // After the run row 1 counts groups: applications 1 and 800 of the card-day.
    EXPECT_EQ(counts().join(u' '), u"2 0 0 0 0 0 0 0 0 0 0 1 0 0 0"_s);
    EXPECT_EQ(findings().size(), 4 + 4);   // the card-day under 1 and under 12

    // Double-click: only a ticked row whose count is not "0".
    EXPECT_GE(preview(1), 1);
    EXPECT_EQ(preview(2), -1);    // ticked, "0"
    EXPECT_EQ(preview(12), -1);   // "1", not ticked
    EXPECT_TRUE(m_screen->close());
}

INSTANTIATE_TEST_SUITE_P(Db, Screen, ::testing::Values(db::Dialect::SQLite), testing_support::dialectTestName);

} // namespace
