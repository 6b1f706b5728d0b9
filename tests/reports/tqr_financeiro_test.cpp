// The financial summary by application: the running unit price, free passes
// valued in key order at each vehicle's fare, the NORVA guide totals, the
// by-vehicle quantities and the nine slots.
#include "reports/tqr_financeiro.h"
#include "trip_report_fixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace trip_reports;
using reports::RequestValues;

namespace {

// Fills aplicacao1 onwards with the given codes in order and sets every later slot up to nine to
// "0". With no codes, all nine slots are "0".
RequestValues withSlots(RequestValues v, std::initializer_list<const char16_t*> codes)
{
    int i = 1;
    for (const char16_t* code : codes)
        v.set(u"aplicacao%1"_s.arg(i++), QString::fromUtf16(code));
    for (; i <= 9; ++i)
        v.set(u"aplicacao%1"_s.arg(i), u"0"_s);
    return v;
}

class TqrFinanceiro : public TripReportTest {
protected:
    void SetUp() override
    {
        TripReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addLine(1, u"423"_s, u"CENTRO"_s);
        addApplication(100, u"ESPECIE"_s, false, false);
        addApplication(300, u"GRATUIDADE"_s, false, true);
        insert(std::vector<Trip>{
            {u"0000000101"_s, 1, u"05:00:00"_s, 1, u"00001"_s, u"05:00:00"_s, u"05:40:00"_s, u"00:40:00"_s},
            {u"0000000102"_s, 1, u"06:00:00"_s, 1, u"00001"_s, u"06:00:00"_s, u"06:40:00"_s, u"00:40:00"_s},
            {u"0000000103"_s, 2, u"07:00:00"_s, 1, u"00001"_s, u"07:00:00"_s, u"07:40:00"_s, u"00:40:00"_s}});
        // 101 charges 4.25, 102 charges 5.00; day 2 has free passes only;
        // day 3 has revenue but no trip.
        insert(std::vector<Revenue>{{u"0000000101"_s, 1, u"05:00:00"_s, 100, 10, u"42.50"_s},
                                    {u"0000000101"_s, 1, u"05:00:00"_s, 300, 2, u"0"_s},
                                    {u"0000000102"_s, 1, u"06:00:00"_s, 100, 5, u"25.00"_s},
                                    {u"0000000102"_s, 1, u"06:00:00"_s, 300, 3, u"0"_s},
                                    {u"0000000103"_s, 2, u"07:00:00"_s, 300, 4, u"0"_s},
                                    {u"0000000103"_s, 3, u"07:00:00"_s, 100, 9, u"38.25"_s}});
    }

    RequestValues request(std::initializer_list<std::pair<const char16_t*, const char16_t*>> more = {})
    {
        // The extra controls are set before the slots, so withSlots writes the two slots last,
        // with applications 100 and 300.
        RequestValues v = values({{u"dat1", u"01/10/2024"}, {u"dat2", u"07/10/2024"}});
        for (const auto& [c, value] : more)
            v.set(QString::fromUtf16(c), QString::fromUtf16(value));
        return withSlots(v, {u"100", u"300"});
    }
};

TEST_P(TqrFinanceiro, FreePassesValuedInKeyOrderAtEachVehiclesFare)
{
    // On day 1, 10 + 5 paid and 2 + 3 free make 20. The fares 42.50 / 10 = 4.25 and 25.00 / 5 =
    // 5.00 value the free passes at 2 × 4.25 + 3 × 5.00 = 23.50, and 67.50 + 23.50 = 91.00. Day 2
    // has no fare and prints no value row. Day 3's revenue has no trip and reaches no total.
    EXPECT_EQ(run(u"Trec_financeiro"_s, request({{u"passageiros", u"0"}, {u"gratuidades", u"1"}})),
              (QStringList{u"01/10/2024 (ter) 15 5 20"_s, u"67.50 23.50 91.00"_s, u"02/10/2024 (qua) 4 4"_s,
                           u"----"_s, u"15 9 24"_s, u"67.50 23.50 91.00"_s, u"----"_s, u"Fim do relatório"_s}));
    // Unvalued, and quantities only by default.
    EXPECT_EQ(run(u"Trec_financeiro"_s, request({{u"passageiros", u"0"}})),
              (QStringList{u"01/10/2024 (ter) 15 5 20"_s, u"67.50 67.50"_s, u"02/10/2024 (qua) 4 4"_s, u"----"_s,
                           u"15 9 24"_s, u"67.50 67.50"_s, u"----"_s, u"Fim do relatório"_s}));
    EXPECT_EQ(run(u"Trec_financeiro"_s, request()),
              (QStringList{u"01/10/2024 (ter) 15 5 20"_s, u"02/10/2024 (qua) 4 4"_s, u"----"_s, u"15 9 24"_s,
                           u"----"_s, u"Fim do relatório"_s}));
    // The last argument keeps the page text. ref2 selects the title by communication date, and the
    // columns follow the slot order.
    const QStringList page = run(u"Trec_financeiro"_s, request({{u"ref2", u"1"}}), true);
    EXPECT_TRUE(page.contains(u"Resumo Financeiro no Período de: 01/10/2024 a 07/10/2024 (Por Data de Comunicação)"_s))
        << page.join(u'\n').toStdString();
    EXPECT_TRUE(page.contains(u"DATA 100 300 TOTAL"_s)) << page.join(u'\n').toStdString();
    EXPECT_TRUE(page.contains(u"ESPECIE GRATUIDADE"_s)) << page.join(u'\n').toStdString();
}

TEST_P(TqrFinanceiro, NorvaGuideTotalsOnlyWithoutAVehicleBound)
{
    session.companyName = u"NORVA TURISMO"_s;
    addControl(1, u"001"_s, 3, u"12.75"_s);
    // The control entry of 3 at 12.75 comes off day 1: 15 − 3 = 12 paid and 67.50 − 12.75 = 54.75.
    // With the car1 bound set, the entry is ignored and the figures match the plain run.
    EXPECT_EQ(run(u"Trec_financeiro"_s, request({{u"passageiros", u"0"}})).mid(0, 2),
              (QStringList{u"01/10/2024 (ter) 12 5 17"_s, u"54.75 54.75"_s}));
    EXPECT_EQ(run(u"Trec_financeiro"_s, request({{u"passageiros", u"0"}, {u"car1", u"1"}})).mid(0, 2),
              (QStringList{u"01/10/2024 (ter) 15 5 20"_s, u"67.50 67.50"_s}));
}

TEST_P(TqrFinanceiro, ByVehicleQuantitiesOfThePeriod)
{
    // By vehicle, the quantities cover the whole period, so 103's paid 9 from day 3 counts even
    // though no trip ran that day.
    const QStringList rows = run(u"Trec_financeiro"_s, request({{u"o2", u"1"}, {u"passageiros", u"0"}}));
    EXPECT_EQ(rows, (QStringList{u"0000000101 10 2 12"_s, u"0000000102 5 3 8"_s, u"0000000103 9 4 13"_s, u"----"_s,
                                 u"24 9 33"_s, u"----"_s, u"Fim do relatório"_s}));
}

TEST_P(TqrFinanceiro, SlotsFromTheRequestOrTheConfiguration)
{
    QTemporaryDir dir;
    session.iniPath = dir.filePath(u"ZARCOVIA.INI"_s);
    QFile ini(session.iniPath);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The configured slots read "0300 GRATUIDADE" as 300 and "abc" as 0.
    ini.write("[Resumo_Financeiro]\nAplicacao1=0300 GRATUIDADE\nAplicacao2=abc\nAplicacao3=100\n");
    ini.close();

    // An empty request takes all nine slots from the file.
    EXPECT_EQ(reports::applicationSlots(RequestValues{}, session), (QList<qint64>{300, 0, 100, 0, 0, 0, 0, 0, 0}));
    RequestValues v;
    v.set(u"aplicacao1"_s, u"0"_s);
    v.set(u"aplicacao2"_s, u"300"_s);
    // A slot set in the request wins even when it is "0". Slot 3, not set here, still takes 100
    // from the file.
    EXPECT_EQ(reports::applicationSlots(v, session), (QList<qint64>{0, 300, 100, 0, 0, 0, 0, 0, 0}));
    v.set(u"aplicacao3"_s, u"0"_s);
    // Slot 4 repeats slot 2's 300, so the slots are rejected with a message.
    v.set(u"aplicacao4"_s, u"300"_s);
    try {
        reports::applicationSlots(v, session);
        ADD_FAILURE() << "a repeated application was taken";
    } catch (const reports::RequestError& e) {
        EXPECT_EQ(e.message(), u"Aplicação já selecionada !"_s);
    }
    try {
        // All nine slots are "0", so the run stops before any report is built.
        run(u"Trec_financeiro"_s, withSlots(values({{u"dat1", u"01/10/2024"}, {u"dat2", u"07/10/2024"}}), {}));
        ADD_FAILURE() << "a summary without applications ran";
    } catch (const reports::RequestError& e) {
        EXPECT_EQ(e.message(), u"Selecione pelo menos uma Aplicação"_s);
    }
}

// Instantiates the test for each database dialect.
ZARCOVIA_DIALECTS(TqrFinanceiro);

} // namespace
