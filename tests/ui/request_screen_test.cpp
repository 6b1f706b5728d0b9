// The request machinery every report screen is made of: the enabling rule of
// the buttons, the company chooser, the lookups handing values back, the
// values a run reads, and a run that ends with a message and no report.
#include "platform/db/query.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"
#include "platform/report/standard_header.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "support/main_window.h"
#include "support/initialized_database.h"
#include "support/message_boxes.h"
#include "support/modal_dialogs.h"
#include "reports/catalog.h"
#include "ui/main/command_map.h"
#include "ui/main/program_screens.h"
#include "ui/widgets/picker.h"
#include "ui/widgets/request_screen.h"
#include "ui/registers/tc_veiculos.h"
#include "ui/registers/tcon_linha2.h"
#include "ui/main/tmenuprinc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;
using testing_support::OnModal;

namespace {

// A request laid out with every kind of control the machinery offers.
class SampleRequest : public RequestScreen {
public:
    // The name and caption go to RequestScreen, then each control is added in turn; the first one
    // added, dat1, is where the focus starts, as ButtonsWaitForEveryDate checks, and finish()
    // closes the layout.
    SampleRequest(const RequestSetup& setup, Build build) : RequestScreen(setup, u"Trec_amostra"_s, u"Amostra"_s, std::move(build))
    {
        addDate(u"dat1"_s, u"Data Inicial:"_s);
        addDate(u"dat2"_s, u"Data Final:"_s, true);
        // Each range gets a lookup button; opening car1's lookup writes its character, 'K', into
        // the session's pickerTarget, and the Vehicles lookup's button carries the tooltip
        // "Consulta Veículos".
        addRange(u"car1"_s, u"Veículo Inicial:"_s, u"car2"_s, u"Veículo Final:"_s, 10, Lookup::Vehicles, u'K', u'L');
        addRange(u"mot1"_s, u"Motorista Inicial:"_s, u"mot2"_s, u"Motorista Final:"_s, 10, Lookup::Employees, u'M', u'N');
        // c2 is left untouched in ValuesARunReads, and its text still has to pass
        // reports::onlyMask.
        addCardRange(u"c1"_s, u"Cartão Inicial:"_s, u"c2"_s, u"Cartão Final:"_s);
        // Adds the "lins" list and its "consulta_lins" button; the ids of the lines listed come
        // back in values().lineIds.
        addLines(u'D');
        // The two radio buttons o1 and o2 form one choice; values().choice returns the name of
        // whichever is checked.
        addOptions(u" Ordem "_s, {{u"o1"_s, u"Por data"_s}, {u"o2"_s, u"Por Veículo"_s}});
        addCheck(u"pagantes"_s, u"Somente Pagantes:"_s);
        finish();
    }
};

// Seeds two transport companies and puts the session on the first, so each request opens with the
// company combo on index 0.
class RequestScreens : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // A skipped or failed base setup leaves no usable database, so the inserts below must not
        // run.
        if (IsSkipped() || HasFatalFailure())
            return;
        database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                        u"VALUES (1, 1, 'Viação Central', '001')"_s);
        database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                        u"VALUES (2, 2, 'Expresso Sul', '002')"_s);
        // The code "001" matches the first entry of m_companies, which is why the combo's starting
        // index is 0.
        m_session.setCompany(1, u"Viação Central"_s, u"001"_s, 1, {});
        // Reset to '0' so LookupsHandTheirValuesBack can see a lookup change it to 'K'.
        m_session.pickerTarget = u'0';
    }

    // Builds a fresh SampleRequest; assigning m_screen destroys any earlier one, which lets the
    // loop in ARunThatFailsShowsItsMessageAndNoReport reopen the screen for each case.
    SampleRequest& open(RequestScreen::Build build = {})
    {
        if (!build)
            build = [this](const reports::ReportContext&, const reports::RequestValues& v) {
                m_ran = v;
                return report::Report{};
            };
        m_screen = std::make_unique<SampleRequest>(RequestSetup{database(), m_session, m_companies, m_cache, &ui::programScreens()}, build);
        m_screen->show();
        // Activating the window and processing events settles the focus before a test reads
        // focusWidget.
        QApplication::setActiveWindow(m_screen.get());
        QApplication::processEvents();
        return *m_screen;
    }

    // findChild returns nullptr when no child has that name and type, so a wrong name or type
    // fails at the first use.
    template <typename T = QLineEdit>
    T* field(const QString& name) { return m_screen->findChild<T*>(name); }

    // Combo entries: the code right-aligned, then the name; index 1 is company 2.
    QStringList m_companies{u"  1 Viação Central"_s, u"  2 Expresso Sul"_s};
    session::LineCache m_cache;
    session::Session m_session;
    std::unique_ptr<SampleRequest> m_screen;
    // Stays empty until a build runs, so a test can tell whether the run reached its build.
    std::optional<reports::RequestValues> m_ran;
};

TEST_P(RequestScreens, ButtonsWaitForEveryDate)
{
    SampleRequest& w = open();
    EXPECT_EQ(QApplication::focusWidget(), field(u"dat1"_s)) << "the focus starts on the first date";
    EXPECT_FALSE(w.visualizar()->isEnabled());
    EXPECT_FALSE(w.imprimir()->isEnabled());
    EXPECT_EQ(w.visualizar()->text(), u"&Visualizar"_s);
    EXPECT_EQ(w.imprimir()->text(), u"&Imprimir"_s);

    // The focus move after each setText is what a user leaving the field would do.
    field(u"dat1"_s)->setText(u"07/10/2024"_s);
    field(u"car1"_s)->setFocus();
    EXPECT_FALSE(w.visualizar()->isEnabled()) << "dat2 is still empty";

    field(u"dat2"_s)->setText(u"13/10/2024"_s);
    field(u"car1"_s)->setFocus();
    EXPECT_TRUE(w.visualizar()->isEnabled());
    EXPECT_TRUE(w.imprimir()->isEnabled());

    // Clearing a date disables the buttons at once, with no focus move.
    field(u"dat1"_s)->clear();
    EXPECT_FALSE(w.visualizar()->isEnabled());
}

TEST_P(RequestScreens, ChoosingACompanyMovesTheSession)
{
    SampleRequest& w = open();
    EXPECT_EQ(w.todas_empresas()->currentIndex(), 0);
    QSignalSpy moved(&m_session, &session::Session::companyChanged);
    // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the test
    // emits it itself.
    w.todas_empresas()->setCurrentIndex(1);
    emit w.todas_empresas()->activated(1);
    EXPECT_EQ(m_session.companyCode, u"002"_s);
    EXPECT_EQ(m_session.companyName, u"Expresso Sul"_s);
    EXPECT_EQ(m_session.integrationCompanyCode, u"002"_s);
    // Exactly one companyChanged for a single choice.
    EXPECT_EQ(moved.count(), 1) << "the main window's status bar follows the signal";
}

TEST_P(RequestScreens, ValuesARunReads)
{
    SampleRequest& w = open();
    field(u"dat1"_s)->setText(u"07/10/2024"_s);
    field(u"dat2"_s)->setText(u"13/10/2024"_s);
    field(u"car1"_s)->setText(u"123"_s);
    field(u"c1"_s)->setText(u"01.02.00001234-5"_s);
    field<QRadioButton>(u"o2"_s)->setChecked(true);
    field<QCheckBox>(u"pagantes"_s)->setChecked(true);
    // Each item is the line text padded to 57 characters followed by its id; for "012A  Centro"
    // padded plus "00012", values() takes "00012" into lineIds.
    field<QListWidget>(u"lins"_s)->addItems({u"012A  Centro"_s.leftJustified(57) + u"00012"_s,
                                            u"031   Bairro"_s.leftJustified(57) + u"00031"_s});

    const reports::RequestValues v = w.values();
    EXPECT_EQ(v.text(u"dat1"_s), u"07/10/2024"_s);
    EXPECT_EQ(v.text(u"car1"_s), u"123"_s);
    // A range side left empty hands back an empty string.
    EXPECT_EQ(v.text(u"car2"_s), QString());
    EXPECT_EQ(v.text(u"c1"_s), u"01.02.00001234-5"_s);
    EXPECT_TRUE(reports::onlyMask(v.text(u"c2"_s))) << v.text(u"c2"_s).toStdString();
    EXPECT_EQ(v.choice({u"o1"_s, u"o2"_s}), u"o2"_s);
    EXPECT_TRUE(v.checked(u"pagantes"_s));
    EXPECT_EQ(v.lineIds, (QStringList{u"00012"_s, u"00031"_s}));
    // The company combo moves the session instead of being handed to the build.
    EXPECT_FALSE(v.has(u"todas_empresas"_s)) << "the company is the session's, not a criterion";

    // The closer gathers the text of each message box shown while it lives; here it must stay
    // empty.
    MessageBoxCloser boxes;
    // Registers a handler for the next PreviewWindow shown modally; rejecting it closes the
    // preview so the click returns.
    OnModal<report::PreviewWindow> preview([](report::PreviewWindow& p) { p.reject(); });
    // The click runs the build with the screen's values, then shows the preview; m_ran proves the
    // build saw the same line ids.
    w.visualizarClick();
    EXPECT_TRUE(preview.ran());
    ASSERT_TRUE(m_ran.has_value());
    EXPECT_EQ(m_ran->lineIds, v.lineIds);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
}

TEST_P(RequestScreens, ARunThatFailsShowsItsMessageAndNoReport)
{
    // A RequestError and a database error are each expected to reach the user as the single
    // message box, with the exception's text unchanged.
    const struct { std::function<void()> fail; QString message; } cases[] = {
        {[] { throw reports::RequestError(u"Selecione pelo menos uma função"_s); }, u"Selecione pelo menos uma função"_s},
        {[] { throw db::Error(u"tabela PROPONTO inexistente"_s); }, u"tabela PROPONTO inexistente"_s},
    };
    for (const auto& c : cases) {
        // The build captures the case by reference and throws before returning, so no report ever
        // exists.
        SampleRequest& w = open([&](const reports::ReportContext&, const reports::RequestValues&) -> report::Report {
            c.fail();
            return {};
        });
        field(u"dat1"_s)->setText(u"07/10/2024"_s);
        field(u"dat2"_s)->setText(u"13/10/2024"_s);
        MessageBoxCloser boxes;
        OnModal<report::PreviewWindow> preview([](report::PreviewWindow& p) { p.reject(); });
        w.visualizarClick();
        // A throwing build means the preview is never opened.
        EXPECT_FALSE(preview.ran());
        EXPECT_EQ(boxes.texts, QStringList{c.message});
        // The screen and the dates typed into it survive the failure, so the user can correct and
        // rerun.
        EXPECT_TRUE(w.isVisible()) << "the request stays open with its criteria";
        EXPECT_EQ(field(u"dat1"_s)->text(), u"07/10/2024"_s);
    }
}

TEST_P(RequestScreens, LookupsHandTheirValuesBack)
{
    // One body model, one vehicle and one line give each lookup exactly one row to pick.
    database().exec(u"INSERT INTO MANCARCE (A_EMP, A_CO, A_MA, A_MO, A_LOT, A_ARE) VALUES ('001', '001', 'Marca', 'Modelo', 40, 20)"_s);
    // Of the values inserted here, 123 appears only in C_BIL, and 123 is what the pick writes into
    // car1, not the C_COD 1001.
    database().exec(u"INSERT INTO MANCARRO (C_EMP, C_COD, C_PLA, C_CON, C_AMA, C_BIL, C_BIL2, C_GPS, C_TFO, C_TFO2) "
                    u"VALUES ('001', '1001', 'ABC-1234', 'A', '001', 123, 0, 0, 0, 0)"_s);
    // L_CODM 12 is what comes back as the zero-padded id "00012" after the lines pick.
    database().exec(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2, L_TIPO, L_GRUPO, L_TARIFA, L_EMP) "
                    u"VALUES (12, 12, 'Centro', '012A', 'M', 'A', 4.5, '001')"_s);
    SampleRequest& w = open();
    EXPECT_EQ(w.lookupButton(u"car1"_s)->toolTip(), u"Consulta Veículos"_s);
    EXPECT_EQ(w.lookupButton(u"mot2"_s)->toolTip(), u"Consulta Funcionários"_s);
    EXPECT_EQ(w.findChild<QPushButton*>(u"consulta_lins"_s)->toolTip(), u"Consulta Linhas"_s);

    // Double-clicking the grid's only row is the pick; the asserts inside stop the handler if the
    // grid is missing or not holding that single row.
    OnModal<Tc_veiculos> vehicle([](Tc_veiculos& register_) {
        QTableView* grid = register_.findChild<QTableView*>(u"consulta"_s);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->model()->rowCount(), 1);
        emit grid->doubleClicked(grid->model()->index(0, 0));
    });
    w.openLookup(u"car1"_s);
    ASSERT_TRUE(vehicle.ran());
    // Opening car1's lookup set the session target to the first character given for that range.
    EXPECT_EQ(m_session.pickerTarget, QChar(u'K'));
    EXPECT_EQ(field(u"car1"_s)->text(), u"123"_s);
    // After a pick on the first side the focus moves to the second side of the same range.
    EXPECT_EQ(w.focusWidget(), field(u"car2"_s)) << "the first side's pick moves on to the second";

    // The last vehicle side hands over to the next range.
    OnModal<Tc_veiculos> again([](Tc_veiculos& register_) {
        QTableView* grid = register_.findChild<QTableView*>(u"consulta"_s);
        emit grid->doubleClicked(grid->model()->index(0, 0));
    });
    w.openLookup(u"car2"_s);
    ASSERT_TRUE(again.ran());
    EXPECT_EQ(field(u"car2"_s)->text(), u"123"_s);
    // After the second side, the focus moves on to mot1, the first field of the next range.
    EXPECT_EQ(w.focusWidget(), field(u"mot1"_s));

    OnModal<Tcon_linha2> lines([](Tcon_linha2& consult) {
        // The lines lookup is opened for several picks; selecting row 0 and pressing OK returns
        // that one line.
        EXPECT_TRUE(consult.multiplePick());
        consult.consulta()->selectRow(0);
        consult.OkClick();
    });
    w.openLookup(u"lins"_s);
    ASSERT_TRUE(lines.ran());
    EXPECT_EQ(w.values().lineIds, QStringList{u"00012"_s});
}

// The suite runs once, against SQLite.
INSTANTIATE_TEST_SUITE_P(Db, RequestScreens, ::testing::Values(db::Dialect::SQLite), testing_support::dialectTestName);

// The report commands of the menu open their requests; a company chosen in
// a request becomes the main window's company.
class RequestCommands : public InitializedDatabaseTest {
protected:
    // Beyond the two companies, writes an ini pointing the main window at the test database's
    // protocol and name and at company 1.
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                        u"VALUES (1, 1, 'Viação Central', '001')"_s);
        database().exec(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                        u"VALUES (2, 2, 'Expresso Sul', '002')"_s);
        // The file lives in the temporary directory, which is removed with the fixture.
        m_ini = m_dir.filePath(u"zarcovia.INI"_s);
        QFile f(m_ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream out(&f);
        const auto& s = settings();
        out << "[DataBase]\nProtocolo=" << s.protocol << "\nBanco_de_Dados=" << s.database << "\n[Empresa]\nId=1\n";
    }


    QTemporaryDir m_dir;
    QString m_ini;
    session::Session m_session;
};

TEST_P(RequestCommands, MenuOpensEachRequest)
{
    // The main window reads the ini written in SetUp; logging in as admin gives it access to these
    // commands.
    TMenuPrinc w(m_session, m_ini);
    ASSERT_NO_FATAL_FAILURE(testing_support::logInAsAdmin(w));

    // Each menu command, the object name of the request it must open, and that request's caption.
    const struct { const char16_t* command; const char16_t* screen; const char16_t* caption; } cases[] = {
        {u"menu309", u"Trec_ponto", u"Frequencia Diária da Tripulação"},
        {u"menu310", u"Trec_timeout", u"Emissão das Ocorrências de Time-Out"},
        {u"menu311", u"Trec_rejeitados", u"Emissão de Cartões Rejeitados"},
        {u"menu308", u"Trec_checagem", u"Pontos de Checagem (Checkpoint)"},
        {u"Linhas2", u"Trec_linhas", u"Cadastro de Linhas e Pontos"},
    };
    for (const auto& c : cases) {
        QString opened, caption, company;
        // Runs while the request is modal: it switches to company 2, reads the main window's
        // panel, then switches back to index 0 so the next case starts from company 1 again.
        OnModal<RequestScreen> act([&](RequestScreen& request) {
            opened = request.objectName();
            caption = request.windowTitle();
            // The second company, chosen here, moves the main window too.
            request.todas_empresas()->setCurrentIndex(1);
            emit request.todas_empresas()->activated(1);
            company = w.findChild<QLabel*>(u"painel_empresa"_s)->text();
            request.todas_empresas()->setCurrentIndex(0);
            emit request.todas_empresas()->activated(0);
            request.reject();
        });
        MessageBoxCloser boxes;
        // runCommand reports whether the command was handled; the request itself is seen only
        // through the handler.
        EXPECT_TRUE(w.runCommand(QString::fromUtf16(c.command)));
        ASSERT_TRUE(act.ran()) << QString::fromUtf16(c.command).toStdString();
        EXPECT_EQ(opened, QString::fromUtf16(c.screen));
        EXPECT_EQ(caption, QString::fromUtf16(c.caption));
        EXPECT_EQ(company, u"Empresa: Expresso Sul"_s);
        // Switching back inside the request restored the main window's company.
        EXPECT_EQ(w.findChild<QLabel*>(u"painel_empresa"_s)->text(), u"Empresa: Viação Central"_s);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
    }
}

// The report registry walked: each catalogue row has its request screen,
// named and captioned as the row says, holding every control the row lists
// and handing over no criterion the row leaves out.
TEST_P(RequestCommands, EveryCatalogueRowHasItsScreenAndControls)
{
    const QStringList companies{u"  1 Viação Central"_s, u"  2 Expresso Sul"_s};
    const session::LineCache cache;
    // The context has no main window; each screen is built directly from the registry.
    const ui::ScreenContext context{database(), m_session, companies, cache, &ui::programScreens()};
    ASSERT_FALSE(reports::reportCatalog().empty());
    for (const reports::ReportDefinition& report : reports::reportCatalog()) {
        SCOPED_TRACE(report.name.toStdString());
        const ui::ScreenRegistry::Entry* entry = ui::programScreens().find(report.name);
        ASSERT_NE(entry, nullptr);
        // Report screens are created anew for each use.
        EXPECT_EQ(entry->lifetime, ui::ScreenLifetime::PerUse);
        // A null parent makes the unique_ptr the screen's only owner.
        std::unique_ptr<QWidget> screen(ui::programScreens().create(report.name, context, nullptr));
        auto* request = qobject_cast<RequestScreen*>(screen.get());
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->objectName(), report.name);
        EXPECT_EQ(request->windowTitle(), report.caption);
        // Every request screen must keep itself above other windows.
        EXPECT_TRUE(request->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(report.controlNames.isEmpty());
        for (const QString& control : report.controlNames)
            EXPECT_NE(request->findChild<QWidget*>(control), nullptr) << control.toStdString();
        // The line list hands its ids in lineIds, not as a control, so it is added here by hand to
        // be checked against the catalogue too.
        QStringList handed = request->values().controls();
        if (request->findChild<QListWidget*>(u"lins"_s))
            handed << u"lins"_s;
        for (const QString& control : std::as_const(handed))
            EXPECT_TRUE(report.controlNames.contains(control)) << control.toStdString() << " is not in the catalogue";
    }
}

// Every menu command whose screen is a report opens that request, modal
// over the main window and kept above it; every report has such a command.
TEST_P(RequestCommands, EveryReportCommandOpensItsRequestAboveTheMainWindow)
{
    TMenuPrinc w(m_session, m_ini);
    ASSERT_NO_FATAL_FAILURE(testing_support::logInAsAdmin(w));
    QStringList reached;
    // Separators and commands whose screen is not in the report catalogue are skipped.
    for (const ui::MenuItem& item : ui::commandMap()) {
        if (item.isSeparator() || !reports::findReport(item.screen))
            continue;
        SCOPED_TRACE(item.name.toStdString());
        QString opened;
        bool modal = false, onTop = false, overMain = false;
        OnModal<RequestScreen> act([&](RequestScreen& request) {
            opened = request.objectName();
            // Being modal means both the modal flag and being the application's active modal
            // widget.
            modal = request.isModal() && QApplication::activeModalWidget() == &request;
            onTop = request.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // The request's parent must be the main window and its native window must be transient
            // for the main window's.
            overMain = request.parentWidget() == &w && request.windowHandle()
                       && request.windowHandle()->transientParent() == w.windowHandle();
            request.reject();
        });
        MessageBoxCloser boxes;
        EXPECT_TRUE(w.runCommand(item.name));
        ASSERT_TRUE(act.ran());
        EXPECT_EQ(opened, item.screen);
        EXPECT_TRUE(modal);
        EXPECT_TRUE(onTop);
        EXPECT_TRUE(overMain);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
        reached << item.screen;
    }
    // Checks the other direction: every catalogue report was reached by at least one command.
    for (const reports::ReportDefinition& report : reports::reportCatalog())
        EXPECT_TRUE(reached.contains(report.name)) << report.name.toStdString() << " has no menu command";
}

// Same single SQLite instantiation as the first suite.
INSTANTIATE_TEST_SUITE_P(Db, RequestCommands, ::testing::Values(db::Dialect::SQLite), testing_support::dialectTestName);

} // namespace
