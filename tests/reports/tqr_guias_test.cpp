// The guide reports and the vehicles without garage communication, read as
// text on every database.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/text_output.h"
#include "reports/request.h"
#include "reports/tqr_comunicacao.h"
#include "reports/tqr_guias.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "support/initialized_database.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace reports;
using testing_support::InitializedDatabaseTest;

namespace {

QStringList printedLines(report::Report r)
{
    // An empty page header and a fixed print time keep the text independent of the clock, leaving
    // only body lines to compare.
    r.pageHeader = report::Band(report::BandKind::PageHeader, 0);
    const QString text = report::documentText(report::Document(std::move(r), QDateTime(QDate(2025, 3, 9), QTime(9, 0))));
    QStringList out;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        QString l = line.simplified();
        // Every all-dash rule becomes "----" whatever its width, so expectations do not depend on
        // column sizes. Blank lines are dropped.
        if (QRegularExpression(u"^-+$"_s).match(l).hasMatch())
            l = u"----"_s;
        if (!l.isEmpty())
            out << l;
    }
    return out;
}

TEST(GarageCommunication, MidnightRuleAndOverlap)
{
    // In these cases the end gains 24 hours when it is before 06:00 and earlier than the start:
    // 22:00 to 01:30 becomes 25:30. 22:00 to 06:00 and 01:00 to 02:00 keep their end.
    EXPECT_EQ(endAcrossMidnight(u"22:00"_s, u"01:30"_s), u"25:30"_s);
    EXPECT_EQ(endAcrossMidnight(u"22:00"_s, u"05:59"_s), u"29:59"_s);
    EXPECT_EQ(endAcrossMidnight(u"22:00"_s, u"06:00"_s), u"06:00"_s);   // later hours stay
    EXPECT_EQ(endAcrossMidnight(u"01:00"_s, u"02:00"_s), u"02:00"_s);
    // A trip counts when it overlaps the shift, including a trip that ends exactly at the shift
    // start. A trip starting at 22:01 misses a shift ending at 22:00, and 23:00 falls inside the
    // extended 22:00 to 25:30.
    EXPECT_TRUE(tripTouchesShift(u"05:00"_s, u"13:00"_s, u"05:10"_s, u"06:00"_s));
    EXPECT_TRUE(tripTouchesShift(u"22:00"_s, u"25:30"_s, u"23:00"_s, u"23:50"_s));
    EXPECT_FALSE(tripTouchesShift(u"14:00"_s, u"22:00"_s, u"06:00"_s, u"13:50"_s));
    EXPECT_TRUE(tripTouchesShift(u"14:00"_s, u"22:00"_s, u"13:00"_s, u"14:00"_s));   // ends at the shift start
    EXPECT_FALSE(tripTouchesShift(u"14:00"_s, u"22:00"_s, u"22:01"_s, u"23:00"_s));
}

class GuideReports : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session.companyCode = u"001"_s;
        session.companyName = u"VIAÇÃO TESTE"_s;
        // Employees and vehicles below are stored under this integration code rather than the
        // company code.
        session.integrationCompanyCode = u"I01"_s;
        database().exec(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2) VALUES (12, 12, 'CENTRO', '12A')"_s);
        lines = session::LineCache::load(database());
        auto emp = database().prepare(u"INSERT INTO FOLFUNCI (FP_EMP, FP_COD, FP_NOM, FP_CARTAO) VALUES (:e, :c, :n, :k)"_s);
        emp.bind(u":e"_s, u"I01"_s).bind(u":c"_s, u"000777"_s).bind(u":n"_s, u"JOAO MOTORISTA"_s)
            .bind(u":k"_s, u"11.11.11111111-1"_s).exec();
        emp.bind(u":e"_s, u"I01"_s).bind(u":c"_s, u"000888"_s).bind(u":n"_s, u"ANA COBRADORA"_s)
            .bind(u":k"_s, u"22.22.22222222-2"_s).exec();
    }

    void trip(const QString& car, const QString& hour, int seq, const QString& h1, const QString& h2, int pass,
              int grat, const QString& cob = u"0000000888"_s, const QDate& day = QDate(2025, 3, 5))
    {
        auto q = database().prepare(u"INSERT INTO PROVIAGE (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, "
                                    u"PV_COB, PV_DAT1, PV_HOR1, PV_DAT2, PV_HOR2, PV_CHOR, PV_PASS, PV_SENT, PV_GRAT) "
                                    u"VALUES ('001', :car, :dat, :hor, :seq, '00012', '0000000777', :cob, :dat, :h1, "
                                    u":dat, :h2, '00:30:00', :pass, 'I', :grat)"_s);
        q.bind(u":car"_s, car).bind(u":dat"_s, day).bind(u":hor"_s, hour).bind(u":seq"_s, seq).bind(u":cob"_s, cob)
            .bind(u":h1"_s, h1).bind(u":h2"_s, h2).bind(u":pass"_s, pass).bind(u":grat"_s, grat).exec();
    }

    // Asks for the single day 5 March 2025 with the given layout control set to "1".
    QStringList run(const QString& format)
    {
        RequestValues v;
        v.set(u"dat1"_s, u"05/03/2025"_s);
        v.set(u"dat2"_s, u"05/03/2025"_s);
        v.set(format, u"1"_s);
        return printedLines(trecGuias({database(), session, lines}, v));
    }

    session::Session session;
    session::LineCache lines;
};

TEST_P(GuideReports, ListingTakesEachGuideFromItsFirstTrip)
{
    // Guide 06:00 of vehicle 123 sums its trips' 10 + 5 passengers with 2 free, giving 13 paying.
    // Both trips have the driver as conductor.
    trip(u"0000000123"_s, u"06:00:00"_s, 1, u"06:00:00"_s, u"06:30:00"_s, 10, 0, u"0000000777"_s);
    trip(u"0000000123"_s, u"06:00:00"_s, 2, u"06:40:00"_s, u"07:10:00"_s, 5, 2, u"0000000777"_s);
    trip(u"0000000200"_s, u"07:00:00"_s, 2, u"07:00:00"_s, u"07:30:00"_s, 9, 0);   // first trip deleted
    EXPECT_EQ(run(u"for2"_s),
              (QStringList{u"05/03/2025 06:00:00 0000000123 12A 000777 15 2 13 2"_s, u"----"_s,
                           u"Fim do relatório"_s}));
}

TEST_P(GuideReports, FormCrewRevenueBlocksAndTimeOuts)
{
    trip(u"0000000123"_s, u"06:00:00"_s, 1, u"06:00:00"_s, u"06:30:00"_s, 12, 0);
    // Both prepared inserts are rebound and run again on each turn of the loop.
    auto app = database().prepare(u"INSERT INTO APLICACOES (A_COD, A_DESC) VALUES (:c, :d)"_s);
    auto rev = database().prepare(u"INSERT INTO PRORECEI (PR_EMP, PR_CAR, PR_DAT, PR_HOR, PR_APL, PR_QTD, PR_VLR) "
                                  u"VALUES ('001', '0000000123', :dat, '06:00:00', :apl, 1, :vlr)"_s);
    // Twelve applications with one passenger each at 4.50 overflow the first column, and together
    // they make 12 × 4.50 = 54.00.
    for (int a = 1; a <= 12; ++a) {
        app.bind(u":c"_s, a).bind(u":d"_s, u"APL%1"_s.arg(a)).exec();
        rev.bind(u":dat"_s, QDate(2025, 3, 5)).bind(u":apl"_s, a).bind(u":vlr"_s, db::Money::parse(u"4.5").value()).exec();
    }
    auto to = database().prepare(u"INSERT INTO PROTIMEO (T_EMP, T_CAR, T_DAT, T_HOR, T_APL, T_LIN, T_SWI) "
                                 u"VALUES ('001', '0000000123', :dat, :hor, 1, '00012', :swi)"_s);
    // 06:15 falls inside the 06:00 to 06:30 trip and prints as S1. 06:31 falls after it, so S9
    // must be absent.
    to.bind(u":dat"_s, QDate(2025, 3, 5)).bind(u":hor"_s, u"06:15:00"_s).bind(u":swi"_s, u"S1"_s).exec();
    to.bind(u":dat"_s, QDate(2025, 3, 5)).bind(u":hor"_s, u"06:31:00"_s).bind(u":swi"_s, u"S9"_s).exec();
    const QStringList text = run(u"for1"_s);
    const QString all = text.join(u'\n');
    EXPECT_TRUE(text.contains(u"GUIA DE VIAGEM"_s));
    EXPECT_TRUE(all.contains(u"Sindicato: 000777 Empresa: 000777 Cartão: 11.11.11111111-1 Nome: JOAO MOTORISTA"_s));
    EXPECT_TRUE(all.contains(u"Nome: ANA COBRADORA"_s));
    // Rows 11 and 12 go beside rows 1 and 2; the time-out inside the guide beside them.
    EXPECT_TRUE(text.contains(u"1 APL1 1 4.50 11 APL11 1 4.50 1 12A S1"_s)) << all.toStdString();
    EXPECT_TRUE(text.contains(u"2 APL2 1 4.50 12 APL12 1 4.50"_s));
    EXPECT_FALSE(all.contains(u"S9"_s));
    EXPECT_TRUE(text.contains(u"PASSAGEIROS: 12 54.00"_s));
}

TEST_P(GuideReports, OnePersonCrewPrintsNoConductor)
{
    // The conductor equals the driver, so the conductor's block is left out and the driver's name
    // appears once.
    trip(u"0000000123"_s, u"06:00:00"_s, 1, u"06:00:00"_s, u"06:30:00"_s, 1, 0, u"0000000777"_s);
    const QString all = run(u"for1"_s).join(u'\n');
    EXPECT_FALSE(all.contains(u"ANA COBRADORA"_s));
    EXPECT_EQ(all.count(u"JOAO MOTORISTA"_s), 1);
}

TEST_P(GuideReports, VehiclesWithoutCommunication)
{
    // Trips name a vehicle by its ticketing number in ten-digit form, so trip vehicle 0000000001
    // belongs to fleet A1 with ticketing 1.
    auto car = database().prepare(u"INSERT INTO MANCARRO (C_EMP, C_COD, C_PLA, C_BIL) VALUES ('I01', :cod, :pla, :bil)"_s);
    auto shift = database().prepare(u"INSERT INTO RECTROCA (T_EMP, T_NUM, T_DAT, T_CAR, T_HIN, T_HFI) "
                                    u"VALUES ('I01', :num, :dat, :car, :hin, :hfi)"_s);
    const struct {
        const char16_t* fleet;
        int ticketing;
        const char16_t* start;
        const char16_t* end;
    } shifts[] = {{u"A1", 1, u"05:00", u"13:00"}, {u"A2", 2, u"22:00", u"01:30"}, {u"A3", 3, u"14:00", u"22:00"},
                  {u"A4", 4, u"08:00", u"09:00"}, {u"A5", 5, u"14:00", u"22:00"}};
    int n = 0;
    for (const auto& s : shifts) {
        car.bind(u":cod"_s, QString::fromUtf16(s.fleet)).bind(u":pla"_s, u"PLA"_s + QString::fromUtf16(s.fleet))
            .bind(u":bil"_s, s.ticketing).exec();
        shift.bind(u":num"_s, ++n).bind(u":dat"_s, QDate(2025, 3, 5)).bind(u":car"_s, QString::fromUtf16(s.fleet))
            .bind(u":hin"_s, QString::fromUtf16(s.start)).bind(u":hfi"_s, QString::fromUtf16(s.end)).exec();
    }
    // A1 and A2 have trips inside their shifts, and A5's trip touches the start, so these three
    // are not listed. A3's trip ends at 13:50, before its 14:00 shift. A4's only trip is on the
    // 6th. Both A3 and A4 are therefore listed.
    trip(u"0000000001"_s, u"05:10:00"_s, 1, u"05:10:00"_s, u"06:00:00"_s, 1, 0);
    trip(u"0000000001"_s, u"05:10:00"_s, 2, u"06:05:00"_s, u"07:00:00"_s, 1, 0);
    trip(u"0000000002"_s, u"23:00:00"_s, 1, u"23:00:00"_s, u"23:50:00"_s, 1, 0);
    trip(u"0000000003"_s, u"06:00:00"_s, 1, u"06:00:00"_s, u"13:50:00"_s, 1, 0);
    trip(u"0000000005"_s, u"13:00:00"_s, 1, u"13:00:00"_s, u"14:00:00"_s, 1, 0);   // touches the start
    trip(u"0000000004"_s, u"08:30:00"_s, 1, u"08:30:00"_s, u"08:50:00"_s, 1, 0, u"0000000888"_s, QDate(2025, 3, 6));
    RequestValues v;
    v.set(u"dat1"_s, u"05/03/2025"_s);
    report::Report r = trecComunicacao({database(), session, lines}, v);
    // The title appears in the full document text, and printedLines then checks the body lines.
    EXPECT_TRUE(report::documentText(report::Document(r, QDateTime(QDate(2025, 3, 9), QTime(9, 0))))
                    .contains(u"Veículos que não Comunicaram com a Garagem em: 05/03/2025"_s));
    EXPECT_EQ(printedLines(r), (QStringList{u"A3 PLAA3 3 14:00 - 22:00"_s,
                                            u"A4 PLAA4 4 08:00 - 09:00"_s, u"----"_s, u"Fim do Relatório"_s}));
}

} // namespace

// Instantiates the test for each database dialect.
ZARCOVIA_DIALECTS(GuideReports);
