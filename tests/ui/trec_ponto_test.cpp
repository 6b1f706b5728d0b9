// The crew frequency request driven headless: its controls, the enabling of
// the buttons, the function check, and the report its values give.
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/text_output.h"
#include "registers/line_selection.h"
#include "reports/catalog.h"
#include "reports/tqr_ponto.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "support/initialized_database.h"
#include "support/message_boxes.h"
#include "ui/main/program_screens.h"
#include "ui/requests/trec_ponto.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;

namespace {

// Fixture for the crew frequency request. It sets the session's company fields directly and builds
// Trec_ponto over them. The request must be named "Trec_ponto" in the catalog.
class TrecPonto : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session.companyCode = u"001"_s;
        session.companyName = u"VIAÇÃO SÃO JOÃO"_s;
        session.integrationCompanyCode = u"001"_s;
        screen = std::make_unique<Trec_ponto>(RequestSetup{database(), session, companies, lines, &ui::programScreens()}, *reports::findReport(u"Trec_ponto"_s));
    }

    void TearDown() override
    {
        // The screen is released before the database teardown.
        screen.reset();
        InitializedDatabaseTest::TearDown();
    }

    // A missing control records a failure naming it but still returns null.
    template <typename T>
    T* control(const QString& name)
    {
        T* w = screen->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    session::Session session;
    session::LineCache lines;
    QStringList companies{u"  1 VIAÇÃO SÃO JOÃO"_s};
    std::unique_ptr<Trec_ponto> screen;
};

TEST_P(TrecPonto, BuildsWithItsControlsAndDefaults)
{
    EXPECT_EQ(screen->windowTitle(), u"Frequencia Diária da Tripulação"_s);
    EXPECT_EQ(screen->objectName(), u"Trec_ponto"_s);
    for (const char16_t* name : {u"dat1", u"dat2", u"fun1", u"fun2"})
        control<QLineEdit>(QString::fromUtf16(name));
    EXPECT_EQ(control<QLineEdit>(u"cg1"_s)->inputMask(), u"99:99"_s);
    ASSERT_NE(control<QListWidget>(u"lins"_s), nullptr);

    // Each option's name, caption, and whether it starts ticked.
    const struct { const char16_t* name; const char16_t* caption; bool ticked; } options[] = {
        {u"cg0", u"<Todos>", true}, {u"cgs", u"Carga horária superior a", false},
        {u"cgi", u"Carga horária inferior a", false}, {u"o1", u"Por data e hora", true},
        {u"o2", u"Por Registro", false}, {u"o3", u"Por Função e Registro", false},
    };
    for (const auto& o : options) {
        auto* b = control<QRadioButton>(QString::fromUtf16(o.name));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf16(o.caption));
        EXPECT_EQ(b->isChecked(), o.ticked) << b->objectName().toStdString();
    }
    // The workload choices are one exclusive group, apart from the order.
    control<QRadioButton>(u"cgi"_s)->click();
    EXPECT_FALSE(control<QRadioButton>(u"cg0"_s)->isChecked());
    EXPECT_TRUE(control<QRadioButton>(u"o1"_s)->isChecked());

    for (const auto& [name, caption] : {std::pair{u"f1"_s, u"Motorista"_s}, std::pair{u"f2"_s, u"Cobrador"_s}}) {
        auto* c = control<QCheckBox>(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->text(), caption);
        EXPECT_TRUE(c->isChecked());
        // Both function boxes start ticked and sit directly in the " Função " group box.
        EXPECT_EQ(qobject_cast<QGroupBox*>(c->parentWidget())->title(), u" Função "_s);
    }
    EXPECT_EQ(qobject_cast<QGroupBox*>(control<QRadioButton>(u"o1"_s)->parentWidget())->title(), u" Ordem "_s);

    for (const char16_t* field : {u"fun1", u"fun2"}) {
        QPushButton* b = screen->lookupButton(QString::fromUtf16(field));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), u"Consulta Funcionários"_s);
    }
    ASSERT_NE(screen->lookupButton(u"lins"_s), nullptr);
    EXPECT_EQ(screen->lookupButton(u"lins"_s)->toolTip(), u"Consulta Linhas"_s);
}

TEST_P(TrecPonto, ButtonsWaitForBothDates)
{
    auto* dat1 = control<QLineEdit>(u"dat1"_s);
    auto* dat2 = control<QLineEdit>(u"dat2"_s);
    EXPECT_FALSE(screen->visualizar()->isEnabled());
    EXPECT_FALSE(screen->imprimir()->isEnabled());
    // Here setText alone drives the enabling. One date is not enough, and clearing either date
    // turns both buttons off again.
    dat1->setText(u"01/10/2024"_s);
    EXPECT_FALSE(screen->visualizar()->isEnabled());
    dat2->setText(u"07/10/2024"_s);
    EXPECT_TRUE(screen->visualizar()->isEnabled());
    EXPECT_TRUE(screen->imprimir()->isEnabled());
    dat1->clear();
    EXPECT_FALSE(screen->visualizar()->isEnabled());
    EXPECT_FALSE(screen->imprimir()->isEnabled());
}

TEST_P(TrecPonto, NoFunctionTickedStopsWithTheMessage)
{
    control<QLineEdit>(u"dat1"_s)->setText(u"01/10/2024"_s);
    control<QLineEdit>(u"dat2"_s)->setText(u"07/10/2024"_s);
    control<QCheckBox>(u"f1"_s)->setChecked(false);
    control<QCheckBox>(u"f2"_s)->setChecked(false);

    // Anything else that opens (a preview) is a report that should not exist.
    QStringList opened;
    // Every 20 ms the guard rejects and records any visible dialog that is neither the screen nor
    // a message box. It fires inside the message boxes' own event loops while the clicks are being
    // handled.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(w);
            if (d && d != screen.get() && !qobject_cast<QMessageBox*>(w) && d->isVisible()) {
                opened << d->windowTitle();
                d->reject();
            }
        }
    });
    guard.start(20);
    MessageBoxCloser closer;
    screen->show();
    screen->visualizar()->click();
    screen->imprimir()->click();
    // Each button stops with its own copy of the message, and neither goes on to a preview or
    // print.
    EXPECT_EQ(closer.texts, (QStringList{u"Selecione pelo menos uma função"_s, u"Selecione pelo menos uma função"_s}));
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u", "_s).toStdString();

    control<QCheckBox>(u"f2"_s)->setChecked(true);
    // With one function ticked, the report builds without throwing.
    EXPECT_NO_THROW(screen->buildReport());
}

TEST_P(TrecPonto, ScreenValuesGiveTheSameReport)
{
    // The :d placeholder appears twice, so each row starts and ends on the same day.
    auto insert = database().prepare(
        u"INSERT INTO PROPONTO (PP_EMP, PP_COD, PP_DAT1, PP_HOR1, PP_DAT2, PP_HOR2, PP_CHOR, PP_LINH, PP_CAR, PP_FUN) "
        "VALUES ('001', :cod, :d, :h1, :d, :h2, :ch, :lin, '0000000101', :fun)"_s);
    const struct { const char16_t* cod; int day; const char16_t* in; const char16_t* out; const char16_t* worked; const char16_t* line; const char16_t* fun; } rows[] = {
        {u"0000123456", 1, u"06:00:00", u"14:00:00", u"08:00:00", u"00012", u"1"},
        {u"0000123456", 2, u"06:00:00", u"12:00:00", u"06:00:00", u"00031", u"1"},
        {u"0000234567", 1, u"07:00:00", u"09:00:00", u"02:00:00", u"00012", u"2"},
        {u"0000345678", 1, u"08:00:00", u"17:00:00", u"09:00:00", u"00012", u"1"},
    };
    for (const auto& r : rows)
        insert.bind(u":cod"_s, r.cod).bind(u":d"_s, QDate(2024, 10, r.day)).bind(u":h1"_s, r.in)
            .bind(u":h2"_s, r.out).bind(u":ch"_s, r.worked).bind(u":lin"_s, r.line).bind(u":fun"_s, r.fun).exec();
    // Only crew 123456 gets a name in FOLFUNCI.
    database().prepare(u"INSERT INTO FOLFUNCI (FP_EMP, FP_COD, FP_NOM) VALUES ('001', '123456', 'JOAO DA SILVA')"_s).exec();

    control<QLineEdit>(u"dat1"_s)->setText(u"01/10/2024"_s);
    control<QLineEdit>(u"dat2"_s)->setText(u"07/10/2024"_s);
    // An upper bound of 300000 on the crew code leaves out 0000345678.
    control<QLineEdit>(u"fun2"_s)->setText(u"300000"_s);
    // The selected line carries id 12, which matches the "00012" in lineIds on the hand-built side
    // below.
    control<QListWidget>(u"lins"_s)->addItem(registers::lineSelectionItem(u"012A"_s, u"CENTRO"_s, 12));
    control<QRadioButton>(u"cgs"_s)->setChecked(true);
    // Only crew members whose total is above 10:00 are kept. For example, 8:00 plus 6:00 gives
    // 14:00, which passes, while 2:00 does not.
    control<QLineEdit>(u"cg1"_s)->setText(u"10:00"_s);
    control<QRadioButton>(u"o2"_s)->setChecked(true);

    // A fixed print time makes both documents carry the same timestamp, so their texts can be
    // compared whole.
    const QDateTime at(QDate(2024, 10, 31), QTime(9, 0));
    const QString fromScreen = report::documentText(report::Document(screen->buildReport(), at));

    // The same request is built by hand. Ticked radios are given as "1" and lines as ids, and both
    // documents must then print the same text.
    reports::RequestValues v;
    v.set(u"dat1"_s, u"01/10/2024"_s);
    v.set(u"dat2"_s, u"07/10/2024"_s);
    v.set(u"fun2"_s, u"300000"_s);
    v.set(u"cgs"_s, u"1"_s);
    v.set(u"cg1"_s, u"10:00"_s);
    v.set(u"o2"_s, u"1"_s);
    v.lineIds = {u"00012"_s};
    const reports::ReportContext context{database(), session, lines};
    EXPECT_EQ(fromScreen, report::documentText(report::Document(reports::trecPonto(context, v), at)));

    // Joao (14:00 over two lines) passes the threshold with his line-12 row
    // only; Maria (2:00) does not, Pedro is past the range.
    EXPECT_TRUE(fromScreen.contains(u"JOAO DA SILVA"_s)) << fromScreen.toStdString();
    EXPECT_TRUE(fromScreen.contains(u"14:00"_s));
    // 12:00 is the exit of the line-31 row. 07:00 is the entry of the 2-hour row, and 17:00 is the
    // exit of the row above the code bound.
    EXPECT_FALSE(fromScreen.contains(u"12:00"_s));
    EXPECT_FALSE(fromScreen.contains(u"07:00"_s));
    EXPECT_FALSE(fromScreen.contains(u"17:00"_s));
}

// Instantiates the suite for each database dialect the macro covers.
ZARCOVIA_DIALECTS(TrecPonto);

} // namespace
