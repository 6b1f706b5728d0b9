// The register listings request: its options, buttons ready without dates,
// and the option ticked choosing the layout that runs.
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/report/text_output.h"
#include "reports/catalog.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "support/initialized_database.h"
#include "ui/main/program_screens.h"
#include "ui/requests/trec_linhas.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::InitializedDatabaseTest;

namespace {

class TrecLinhasTest : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_session.setCompany(1, u"VIACAO TESTE LTDA"_s, u"001"_s, 123, u"TESTE"_s);
        database().prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_TIPO, L_EMP) "
                           u"VALUES (12, 12, 'CENTRO - BAIRRO', '012A', 'I', '001')"_s).exec();
        database().prepare(u"INSERT INTO M2MTIPO (T_COD, T_DES) VALUES (1, 'ABRIGO')"_s).exec();
        database().prepare(u"INSERT INTO M2MPONTO (P_COD, P_CAT, P_DES, P_TIP) VALUES (20, 1, 'PRACA', 1)"_s).exec();
        database().prepare(u"INSERT INTO M2M_LINHA_PONTOS (LP_LIN, LP_SEN, LP_SEQ, LP_PON) VALUES (12, 'V', 1, 20)"_s)
            .exec();
        // findReport is dereferenced as it is, so a report named "Trec_linhas" must be in the
        // catalog. The setup passes the database, session, company list, line cache and program
        // screens to the request.
        m_screen = std::make_unique<Trec_linhas>(RequestSetup{database(), m_session, m_companies, m_cache, &ui::programScreens()}, *reports::findReport(u"Trec_linhas"_s));
    }

    // Returns null when no radio button has the name. The first test asserts on that, while the
    // others click the result directly.
    QRadioButton* option(const char* name) const
    {
        return m_screen->findChild<QRadioButton*>(QString::fromUtf8(name));
    }

    session::Session m_session;
    session::LineCache m_cache;
    // The company list uses the padded form of code and name seen across these request tests.
    QStringList m_companies{u"  1 VIACAO TESTE LTDA"_s};
    std::unique_ptr<Trec_linhas> m_screen;
};

TEST_P(TrecLinhasTest, ScreenOffersThreeListingsAndIsReadyWithoutDates)
{
    EXPECT_EQ(m_screen->objectName(), u"Trec_linhas"_s);
    EXPECT_EQ(m_screen->windowTitle(), u"Cadastro de Linhas e Pontos"_s);
    ASSERT_NE(m_screen->todas_empresas(), nullptr);

    const struct {
        const char* name;
        const char* caption;
    } options[] = {{"lin", "Linhas"}, {"pon", "Pontos"}, {"linpon", "Linhas e Pontos"}};
    for (const auto& o : options) {
        QRadioButton* b = option(o.name);
        ASSERT_NE(b, nullptr) << o.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(o.caption));
        // Only "lin" starts ticked. The name is wrapped in QByteArray because == on two const
        // char* values compares pointers, not text.
        EXPECT_EQ(b->isChecked(), QByteArray(o.name) == "lin") << o.name;
    }
    // No date to wait for: both buttons work from the start.
    EXPECT_TRUE(m_screen->visualizar()->isEnabled());
    EXPECT_TRUE(m_screen->imprimir()->isEnabled());
}

TEST_P(TrecLinhasTest, TickedOptionChoosesTheLayout)
{
    const struct {
        const char* option;
        const char* title;
        const char* printed;   // a detail only that layout prints
    } cases[] = {
        {"lin", "Cadastro de Linhas", "Intermunicipal"},
        {"pon", "Cadastro de Pontos", "PRACA"},
        {"linpon", "Cadastro de Linhas e Pontos", "CENTRO - BAIRRO"},
    };
    for (const auto& c : cases) {
        // The three options are auto-exclusive radio buttons in one parent, so each click leaves
        // only that option ticked for the next build.
        option(c.option)->click();
        const report::Report r = m_screen->buildReport();
        EXPECT_EQ(r.title, QString::fromUtf8(c.title)) << c.option;
        // Each report goes through Document and documentText, so the check is against the printed
        // text rather than the bands.
        const QString text = report::documentText(report::Document(r));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.printed))) << c.option << text.toStdString();
        // The company name set in SetUp appears on all three layouts.
        EXPECT_TRUE(text.contains(u"VIACAO TESTE LTDA"_s)) << c.option;
    }
    // The stops layout lists stops only.
    option("pon")->click();
    // "CENTRO - BAIRRO" is the line's description. It must not reach the stops layout, even though
    // the stop belongs to that line.
    EXPECT_FALSE(report::documentText(report::Document(m_screen->buildReport())).contains(u"CENTRO - BAIRRO"_s));
}

} // namespace

// Instantiates the suite for each database dialect the macro covers.
ZARCOVIA_DIALECTS(TrecLinhasTest);
