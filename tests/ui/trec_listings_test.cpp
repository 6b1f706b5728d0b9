// The time-out, rejected-card and checkpoint requests: their controls, the
// registers they pick from and where a pick moves the focus, and the report
// the screen's own values give.
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "reports/catalog.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "support/initialized_database.h"
#include "ui/main/program_screens.h"
#include "ui/registers/tc_func.h"
#include "ui/registers/tc_veiculos.h"
#include "ui/requests/trec_checagem.h"
#include "ui/requests/trec_rejeitados.h"
#include "ui/requests/trec_timeout.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The single day of every inserted movement. It lies inside the 01/10/2024 to 31/10/2024 range
// that setDates enters.
const QDate Day(2024, 10, 1);

// Double-clicks the first row of the first register of type T that opens modally.
template <typename T>
class PickFirstRow {
public:
    // The timer polls every 10 ms. openLookup runs the register modally, in its own event loop,
    // and the timer fires inside that loop. The m_done flag makes each picker act on one register
    // only.
    PickFirstRow()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!w || m_done)
                return;
            m_done = true;
            // The template keyword is required because the type of w depends on T.
            QTableView* grid = w->template findChild<QTableView*>(u"consulta"_s);
            // Double-clicking row 0 is the pick. An empty grid rejects instead, so the lookup
            // returns and the test fails on the field text rather than waiting forever.
            if (grid && grid->model()->rowCount() > 0)
                emit grid->doubleClicked(grid->model()->index(0, 0));
            else
                w->reject();
        });
        // The timer starts in the constructor, so a picker must exist before openLookup is called.
        // Destroying it stops the polling.
        m_timer.start(10);
    }
    bool ran() const { return m_done; }

private:
    QTimer m_timer;
    bool m_done = false;
};

// Collects the second label of each detail band, in band order. The tests compare that list with
// the hours of the inserted rows, which checks both the filtering and the ordering.
QStringList hours(const report::Report& r)
{
    QStringList out;
    for (const report::Band& b : r.bands)
        if (b.kind == report::BandKind::Detail && b.labels.size() > 1)
            out << b.labels[1].text;
    return out;
}

class ListingRequests : public testing_support::InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_session.setCompany(1, u"Viação Central"_s, u"001"_s, 1, {});
        m_session.pickerTarget = u'0';
        // The seed rows are the registers the pickers and the report read. Vehicle 1001 has C_BIL
        // 123, employee 4521 is in FOLFUNCI, application 7 exists, and validator message 41
        // exists.
        database().exec(u"INSERT INTO MANCARCE (A_EMP, A_CO, A_MA, A_MO, A_LOT, A_ARE) "
                        u"VALUES ('001', '001', 'Marca', 'Modelo', 40, 20)"_s);
        database().exec(u"INSERT INTO MANCARRO (C_EMP, C_COD, C_PLA, C_CON, C_AMA, C_BIL, C_BIL2, C_GPS, C_TFO, C_TFO2) "
                        u"VALUES ('001', '1001', 'ABC-1234', 'A', '001', 123, 0, 0, 0, 0)"_s);
        database().exec(u"INSERT INTO FOLFUNCI (FP_EMP, FP_COD, FP_NOM, FP_DET) VALUES ('001', '4521', 'Ana', '4521')"_s);
        database().exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT, A_VT) VALUES (7, 'Idoso', 'S', 'N')"_s);
        database().exec(u"INSERT INTO MENSAGENS_VALIDADOR (MV_COD, MV_DESC) VALUES (41, 'Cartão vencido')"_s);
    }

    void TearDown() override
    {
        m_screen.reset();
        InitializedDatabaseTest::TearDown();
    }

    // The report is found under the screen's class name, so each request's catalog entry must be
    // named like its class. Showing, activating and processing events lets focus and enabling
    // settle before any check.
    template <typename Screen>
    Screen& open()
    {
        auto* s = new Screen(RequestSetup{database(), m_session, m_companies, m_cache, &ui::programScreens()},
                            *reports::findReport(QString::fromLatin1(Screen::staticMetaObject.className())));
        // Resetting the pointer deletes any screen an earlier open call made.
        m_screen.reset(s);
        s->show();
        QApplication::setActiveWindow(s);
        QApplication::processEvents();
        return *s;
    }

    template <typename T = QLineEdit>
    T* field(const QString& name)
    {
        T* f = m_screen->findChild<T*>(name);
        EXPECT_NE(f, nullptr) << name.toStdString();
        return f;
    }

    // Every control a request names, of its kind.
    void expectControls(const QStringList& fields, const QList<QPair<QString, QString>>& orders)
    {
        for (const QString& name : fields)
            EXPECT_NE(m_screen->findChild<QLineEdit*>(name), nullptr) << name.toStdString();
        EXPECT_NE(m_screen->findChild<QListWidget*>(u"lins"_s), nullptr);
        for (const auto& [name, caption] : orders) {
            auto* b = m_screen->findChild<QRadioButton*>(name);
            ASSERT_NE(b, nullptr) << name.toStdString();
            EXPECT_EQ(b->text(), caption);
            EXPECT_EQ(b->isChecked(), name == u"o1"_s) << name.toStdString();
            auto* box = qobject_cast<QGroupBox*>(b->parentWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->title(), u" Ordem "_s);
        }
        // The radio count must equal the order count, so a screen with any extra radio button
        // fails.
        EXPECT_EQ(m_screen->findChildren<QRadioButton*>().size(), orders.size());
    }

    template <typename Register>
    void pick(const QString& fieldName)
    {
        // The picker is created before openLookup, which blocks while the register is open. ran()
        // then tells whether a register of that type ever appeared.
        PickFirstRow<Register> picker;
        m_screen->openLookup(fieldName);
        ASSERT_TRUE(picker.ran()) << fieldName.toStdString();
    }

    void setDates()
    {
        field(u"dat1"_s)->setText(u"01/10/2024"_s);
        field(u"dat2"_s)->setText(u"31/10/2024"_s);
    }

    QStringList m_companies{u"  1 Viação Central"_s};
    session::LineCache m_cache;
    session::Session m_session;
    std::unique_ptr<RequestScreen> m_screen;
};

TEST_P(ListingRequests, TimeOuts)
{
    Trec_timeout& w = open<Trec_timeout>();
    EXPECT_EQ(w.objectName(), u"Trec_timeout"_s);
    EXPECT_EQ(w.windowTitle(), u"Emissão das Ocorrências de Time-Out"_s);
    expectControls({u"dat1"_s, u"dat2"_s, u"car1"_s, u"car2"_s, u"c1"_s, u"c2"_s, u"mot1"_s, u"mot2"_s,
                    u"cob1"_s, u"cob2"_s, u"apl1"_s, u"apl2"_s},
                   {{u"o1"_s, u"Por data"_s},
                    {u"o2"_s, u"Por Veículo"_s},
                    {u"o3"_s, u"Por Linha"_s},
                    {u"o4"_s, u"Por Cartão Utilizado"_s},
                    {u"o5"_s, u"Por Motorista"_s},
                    {u"o6"_s, u"Por Cobrador"_s},
                    {u"o7"_s, u"Por Aplicação"_s}});
    auto* swith = field<QComboBox>(u"swith"_s);
    ASSERT_NE(swith, nullptr);
    EXPECT_EQ(swith->currentText(), u"todos"_s);
    QStringList items;
    for (int i = 0; i < swith->count(); ++i)
        items << swith->itemText(i);
    EXPECT_EQ(items, (QStringList{u"1"_s, u"2"_s, u"1 e 2"_s, u"todos"_s}));
    EXPECT_EQ(w.lookupButton(u"car2"_s)->toolTip(), u"Consulta Veículos"_s);
    EXPECT_EQ(w.lookupButton(u"cob1"_s)->toolTip(), u"Consulta Funcionários"_s);
    EXPECT_EQ(w.lookupButton(u"apl2"_s)->toolTip(), u"Consulta Aplicações"_s);
    // The c1 field has no lookup button.
    EXPECT_EQ(w.lookupButton(u"c1"_s), nullptr);
    // Visualizar stays off until both dates are filled.
    EXPECT_FALSE(w.visualizar()->isEnabled());

    // The picked ticketing number lands unpadded; the focus moves on.
    pick<Tc_veiculos>(u"car1"_s);
    // 123 is the vehicle's C_BIL, entered without zero padding. By contrast, the employee pick
    // below arrives padded to ten digits.
    EXPECT_EQ(field(u"car1"_s)->text(), u"123"_s);
    EXPECT_EQ(m_screen->focusWidget(), field(u"car2"_s));
    pick<Tc_func>(u"mot2"_s);
    EXPECT_EQ(field(u"mot2"_s)->text(), u"0000004521"_s);
    EXPECT_EQ(m_screen->focusWidget(), field(u"cob1"_s));
    pick<Tc_func>(u"cob2"_s);
    // A pick in the last conductor field moves focus to the application field, apl1.
    EXPECT_EQ(m_screen->focusWidget(), field(u"apl1"_s));
    // The employee bounds are cleared so they do not narrow the report below. Only the car1 value
    // of 123 stays.
    field(u"mot2"_s)->clear();
    field(u"cob2"_s)->clear();

    // Picked "123" selects 0000000123 and above; the card fields show only
    // their mask and add nothing.
    const std::pair<QString, QString> timeouts[] = {
        {u"0000000099"_s, u"08:00:00"_s}, {u"0000000123"_s, u"08:10:00"_s}, {u"0000000200"_s, u"08:20:00"_s}};
    // Vehicle 99 is below the picked 123 and is left out. Vehicle 200 is listed even though its
    // card column is empty.
    for (const auto& [car, hour] : timeouts) {
        auto q = database().prepare(
            u"INSERT INTO PROTIMEO (T_EMP, T_CAR, T_DAT, T_HOR, T_APL, T_LIN, T_MOT, T_COB, T_CARTAO, T_SWI) "
            u"VALUES ('001', :car, :dat, :hor, 7, '00012', '0000004521', '0000004521', :cartao, '03')"_s);
        q.bind(u":car"_s, car).bind(u":dat"_s, Day).bind(u":hor"_s, hour);
        q.bind(u":cartao"_s, car == u"0000000200"_s ? QString() : u"01.02.00000010-1"_s).exec();
    }
    setDates();
    EXPECT_TRUE(w.visualizar()->isEnabled());
    // Ordered by date, the two rows at or above vehicle 123 appear in time order.
    EXPECT_EQ(hours(w.buildReport()), (QStringList{u"08:10:00"_s, u"08:20:00"_s}));
    swith->setCurrentText(u"1"_s);
    // With "1" chosen, no row stored with T_SWI '03' is listed. "1 e 2" lists them again.
    EXPECT_EQ(hours(w.buildReport()), QStringList{});
    swith->setCurrentText(u"1 e 2"_s);
    // Ordering by vehicle keeps 123 before 200, so the hours come out in the same order.
    field<QRadioButton>(u"o2"_s)->setChecked(true);
    EXPECT_EQ(hours(w.buildReport()), (QStringList{u"08:10:00"_s, u"08:20:00"_s}));
}

TEST_P(ListingRequests, RejectedCards)
{
    Trec_rejeitados& w = open<Trec_rejeitados>();
    EXPECT_EQ(w.objectName(), u"Trec_rejeitados"_s);
    EXPECT_EQ(w.windowTitle(), u"Emissão de Cartões Rejeitados"_s);
    expectControls({u"dat1"_s, u"dat2"_s, u"car1"_s, u"car2"_s, u"c1"_s, u"c2"_s, u"mot1"_s, u"mot2"_s,
                    u"cob1"_s, u"cob2"_s, u"apl1"_s, u"apl2"_s, u"err1"_s, u"err2"_s},
                   {{u"o1"_s, u"Por data"_s},
                    {u"o2"_s, u"Por Veículo"_s},
                    {u"o3"_s, u"Por Linha"_s},
                    {u"o4"_s, u"Por Cartão Utilizado"_s},
                    {u"o5"_s, u"Por Motorista"_s},
                    {u"o6"_s, u"Por Cobrador"_s},
                    {u"o7"_s, u"Por Aplicação"_s},
                    {u"o8"_s, u"Por Código de Erro"_s}});
    // The rejected-card screen has no filter combo.
    EXPECT_EQ(m_screen->findChild<QComboBox*>(u"swith"_s), nullptr);
    EXPECT_EQ(w.lookupButton(u"err1"_s)->toolTip(), u"Consulta Mensagens"_s);

    auto q = database().prepare(
        u"INSERT INTO PROREJEI (R_EMP, R_CAR, R_DAT, R_HOR, R_APL, R_LIN, R_MOT, R_COB, R_CARTAO, R_ERRO) "
        u"VALUES ('001', '0000000123', :dat, :hor, 7, '00012', '0000004521', '0000004521', '01.02.00000010-1', :erro)"_s);
    // The same prepared insert is rebound for the second row, which differs only in its hour and
    // error code.
    q.bind(u":dat"_s, Day).bind(u":hor"_s, u"06:00:00"_s).bind(u":erro"_s, 41).exec();
    q.bind(u":dat"_s, Day).bind(u":hor"_s, u"06:10:00"_s).bind(u":erro"_s, 7).exec();   // no message: left out
    setDates();
    EXPECT_EQ(hours(w.buildReport()), QStringList{u"06:00:00"_s});
    // An error lower bound of 42 is above the remaining row's code 41, so nothing is listed.
    field(u"err1"_s)->setText(u"42"_s);
    EXPECT_EQ(hours(w.buildReport()), QStringList{});
}

TEST_P(ListingRequests, Checkpoints)
{
    Trec_checagem& w = open<Trec_checagem>();
    EXPECT_EQ(w.objectName(), u"Trec_checagem"_s);
    EXPECT_EQ(w.windowTitle(), u"Pontos de Checagem (Checkpoint)"_s);
    expectControls({u"dat1"_s, u"dat2"_s, u"car1"_s, u"car2"_s, u"fis1"_s, u"fis2"_s, u"mot1"_s, u"mot2"_s,
                    u"cob1"_s, u"cob2"_s},
                   {{u"o1"_s, u"Por data"_s},
                    {u"o2"_s, u"Por Veículo"_s},
                    {u"o3"_s, u"Por Fiscal"_s},
                    {u"o4"_s, u"Por Motorista"_s},
                    {u"o5"_s, u"Por Cobrador"_s}});
    EXPECT_EQ(w.lookupButton(u"fis2"_s)->toolTip(), u"Consulta Funcionários"_s);

    pick<Tc_func>(u"fis2"_s);
    // The inspector pick is padded to ten digits like the employee picks, and focus moves on to
    // the first driver field.
    EXPECT_EQ(field(u"fis2"_s)->text(), u"0000004521"_s);
    EXPECT_EQ(m_screen->focusWidget(), field(u"mot1"_s));
    pick<Tc_func>(u"cob2"_s);
    EXPECT_EQ(m_screen->focusWidget(), field(u"mot1"_s)) << "the last conductor pick goes back to the drivers";
    // The picked bounds are cleared so only the dates filter the report.
    field(u"fis2"_s)->clear();
    field(u"cob2"_s)->clear();

    // One checkpoint on Day whose vehicle, driver and conductor codes match the seeded registers.
    auto q = database().prepare(u"INSERT INTO PROCHECAGEM (C_EMP, C_DAT, C_HOR, C_OPE, C_CAR, C_MOT, C_COB) VALUES "
                                u"('001', :dat, '10:15:00', '0000009001', '0000000123', '0000004521', '0000004521')"_s);
    q.bind(u":dat"_s, Day).exec();
    setDates();
    EXPECT_EQ(hours(w.buildReport()), QStringList{u"10:15:00"_s});
}

// Instantiates the suite for each database dialect the macro covers.
ZARCOVIA_DIALECTS(ListingRequests);

} // namespace
