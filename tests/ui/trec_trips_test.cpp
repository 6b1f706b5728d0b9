// The trip and revenue requests driven headless: the switches of the
// conditional expression, the application slots of the financial summary
// and when each request lets its buttons run.
#include "platform/db/query.h"
#include "reports/catalog.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "support/initialized_database.h"
#include "support/message_boxes.h"
#include "ui/main/program_screens.h"
#include "ui/requests/trec_financeiro.h"
#include "ui/requests/trec_irregularidades.h"
#include "ui/requests/trec_viagens.h"

#include <QComboBox>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;

namespace {

// Fixture for the request screens: each test gets the base class's database, a session set to
// company "001", and an INI file in a private temporary directory that the financial summary reads
// its application slots from.
class TrecTrips : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // A skipped or fatally failed base setup leaves no usable database, so the session and INI
        // file are not prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        session.companyCode = u"001"_s;
        session.companyName = u"VIAÇÃO SÃO JOÃO"_s;
        // The INI file lives in m_dir, so each test writes its own copy and it disappears with the
        // directory.
        session.iniPath = m_dir.filePath(u"ZARCOVIA.INI"_s);
        QFile ini(session.iniPath);
        // A failed open ends SetUp here. The file is closed when `ini` leaves scope, so the
        // contents are on disk before any screen is built.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // A code named twice fills one slot; a text that is no code none.
        ini.write("[Resumo_Financeiro]\nAplicacao1=0100 ESPECIE\nAplicacao2=100\nAplicacao3=abc\n");
    }

    // Builds a screen for the named report after recreating applications 100, 200 and 300.
    // Deleting each code before inserting it lets one test call open several times without
    // duplicate rows.
    template <typename Screen>
    std::unique_ptr<Screen> open(const QString& name)
    {
        for (const auto& [code, desc] : {std::pair{100, u"ESPECIE"_s}, {200, u"VALE"_s}, {300, u"GRATUIDADE"_s}}) {
            database().prepare(u"DELETE FROM APLICACOES WHERE A_COD = :c"_s).bind(u":c"_s, code).exec();
            database().prepare(u"INSERT INTO APLICACOES (A_COD, A_DESC) VALUES (:c, :d)"_s)
                .bind(u":c"_s, code).bind(u":d"_s, desc).exec();
        }
        // findReport's result is dereferenced without a check, so the name must be one the report
        // catalog knows.
        return std::make_unique<Screen>(RequestSetup{database(), session, companies, lines, &ui::programScreens()},
                                        *reports::findReport(name));
    }

    // Finds a child widget by object name. EXPECT rather than ASSERT reports the missing name and
    // lets the test go on.
    template <typename T>
    static T* control(QWidget* screen, const QString& name)
    {
        T* w = screen->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    QTemporaryDir m_dir;
    session::Session session;
    session::LineCache lines;
    QStringList companies{u"  1 VIAÇÃO SÃO JOÃO"_s};
};

// The two "se" buttons share one state. Clicking either one flips both between "E" and "OU", and
// values() reports that shared text.
TEST_P(TrecTrips, SwitchesAlwaysAgreeAndStartAtE)
{
    auto screen = open<Trec_viagens2>(u"Trec_viagens2"_s);
    auto* se1 = control<QPushButton>(screen.get(), u"se1"_s);
    auto* se2 = control<QPushButton>(screen.get(), u"se2"_s);
    EXPECT_EQ(se1->text(), u"E"_s);
    EXPECT_EQ(se2->text(), u"E"_s);
    // Trace: E/E, then clicking se2 gives OU/OU, then clicking se1 gives E/E again.
    se2->click();
    EXPECT_EQ(se1->text(), u"OU"_s);
    EXPECT_EQ(se2->text(), u"OU"_s);
    EXPECT_EQ(screen->values().text(u"se1"_s), u"OU"_s);
    se1->click();
    EXPECT_EQ(se2->text(), u"E"_s);
    EXPECT_EQ(screen->values().text(u"se2"_s), u"E"_s);

    // Defaults of the day's detailed trips.
    EXPECT_TRUE(control<QRadioButton>(screen.get(), u"o2"_s)->isChecked());
    EXPECT_EQ(control<QComboBox>(screen.get(), u"sentido"_s)->currentText(), u"Ida"_s);
    EXPECT_EQ(control<QComboBox>(screen.get(), u"pas1"_s)->currentText(), u"Total"_s);
    EXPECT_NE(screen->findChild<QLineEdit*>(u"pla1"_s), nullptr);

    // The realized-trips request has no "pla1" field, unlike Trec_viagens2, and starts with only
    // "pagantes" checked.
    auto realized = open<Trec_viagens>(u"Trec_viagens"_s);
    EXPECT_TRUE(control<QCheckBox>(realized.get(), u"pagantes"_s)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(realized.get(), u"media"_s)->isChecked());
    EXPECT_EQ(realized->findChild<QLineEdit*>(u"pla1"_s), nullptr);
    auto brevia = open<Trec_brevia>(u"Trec_brevia"_s);
    EXPECT_EQ(control<QComboBox>(brevia.get(), u"sentido"_s)->currentText(), u"Ambos"_s);
    EXPECT_TRUE(control<QRadioButton>(brevia.get(), u"o2"_s)->isChecked());
}

// The INI gives "0100 ESPECIE", "100" and "abc". The first fills slot 1 with 100, the repeated 100
// fills nothing and "abc" is no code, so only one of the nine slots is set.
TEST_P(TrecTrips, SlotsFromTheConfigurationAndByDoubleClick)
{
    auto screen = open<Trec_financeiro>(u"Trec_financeiro"_s);
    EXPECT_EQ(screen->slotCodes(), (QList<qint64>{100, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(screen->available()->rowCount(), 3);
    ASSERT_EQ(screen->selected()->rowCount(), 1);

    {
        // The closer is scoped to this block, so it collects only the duplicate warning.
        MessageBoxCloser closer;
        screen->chooseAvailable(0);   // 100 again
        EXPECT_EQ(closer.texts, QStringList{u"Aplicação já selecionada !"_s});
    }
    screen->chooseAvailable(2);       // 300 into the first empty slot
    EXPECT_EQ(screen->slotCodes(), (QList<qint64>{100, 300, 0, 0, 0, 0, 0, 0, 0}));
    // dropSelected takes a row of the selected grid, not a slot index. Row 0 is 100 here because
    // the grid is ordered by code.
    screen->dropSelected(0);          // the selected grid is in code order: 100
    EXPECT_EQ(screen->slotCodes(), (QList<qint64>{0, 300, 0, 0, 0, 0, 0, 0, 0}));
    screen->chooseAvailable(1);       // 200 takes the emptied first slot
    EXPECT_EQ(screen->slotCodes(), (QList<qint64>{200, 300, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(screen->selected()->rowCount(), 2);
    EXPECT_EQ(screen->selected()->item(0, 0)->text(), u"200"_s);
    EXPECT_EQ(screen->values().text(u"aplicacao2"_s), u"300"_s);

    // After one drop the remaining row moves to index 0, so dropping 0 twice empties every slot.
    // The dates are filled so that the missing application is the only error left.
    screen->dropSelected(0);
    screen->dropSelected(0);
    control<QLineEdit>(screen.get(), u"dat1"_s)->setText(u"01/10/2024"_s);
    control<QLineEdit>(screen.get(), u"dat2"_s)->setText(u"07/10/2024"_s);
    try {
        screen->buildReport();
        ADD_FAILURE() << "ran without applications";
    } catch (const reports::RequestError& e) {
        EXPECT_EQ(e.message(), u"Selecione pelo menos uma Aplicação"_s);
    }
}

// On the non-conformity request, both buttons stay disabled until "dat1" has text. The GPS request
// enables them at once, yet buildReport still throws on its empty input.
TEST_P(TrecTrips, NonConformityButtonsWaitForTheDateButNotOnTheGpsRequest)
{
    auto screen = open<Trec_irregularidades>(u"Trec_irregularidades"_s);
    EXPECT_FALSE(screen->visualizar()->isEnabled());
    EXPECT_EQ(control<QListWidget>(screen.get(), u"lins"_s)->count(), 0);
    EXPECT_TRUE(control<QCheckBox>(screen.get(), u"pagantes"_s)->isChecked());
    EXPECT_EQ(control<QComboBox>(screen.get(), u"hea1"_s)->currentText(), u"abaixo de"_s);
    EXPECT_EQ(control<QLineEdit>(screen.get(), u"pas2"_s)->text(), u"0"_s);
    control<QLineEdit>(screen.get(), u"dat1"_s)->setText(u"01/10/2024"_s);
    EXPECT_TRUE(screen->visualizar()->isEnabled());
    EXPECT_TRUE(screen->imprimir()->isEnabled());

    auto gps = open<Trec_nao_gps>(u"Trec_nao_gps"_s);
    EXPECT_TRUE(gps->visualizar()->isEnabled());
    EXPECT_TRUE(gps->imprimir()->isEnabled());
    EXPECT_THROW(gps->buildReport(), reports::RequestError);
}

// The TEST_P cases above run only through this instantiation of the fixture.
ZARCOVIA_DIALECTS(TrecTrips);

} // namespace
