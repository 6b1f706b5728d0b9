// The listing of one criterion as text, on findings the run stored.
#include "investigation_fixture.h"

#include "platform/report/document.h"
#include "platform/report/text_output.h"
#include "reports/tqr_investigativo.h"
#include "session/line_cache.h"
#include "session/session.h"

using namespace Qt::StringLiterals;
using testing_support::InvestigationTest;

namespace {

// Registers application 1 and the session company that the listing prints.
class Listing : public InvestigationTest {
protected:
    void SetUp() override
    {
        InvestigationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only application 1 is registered, so uses under 100 or 555 have no registered
        // description.
        database().exec(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_GRAT, A_VT) VALUES (1, 'Cartão Comum', 'N', 'N')"_s);
        m_session.companyCode = Company;
        m_session.companyName = u"Viação Central"_s;
    }

    // The body of the listing: the lines after the column titles, the
    // closing text left out.
    QStringList body(int criterion)
    {
        const session::LineCache cache({u"00012 LN012      Centro"_s});
        const reports::ReportContext context{database(), m_session, cache};
        reports::RequestValues v;
        v.set(u"dat1"_s, u"04/03/2024"_s);
        v.set(u"dat2"_s, u"05/03/2024"_s);
        // "xg" selects which criterion is listed; the dates match the period process() stored.
        v.set(u"xg"_s, QString::number(criterion));
        // A fixed generation time keeps the text independent of the clock.
        const report::Document document(reports::trecInvestigativo(context, v),
                                        QDateTime(QDate(2024, 11, 5), QTime(9, 30)));
        // Trailing blank lines are trimmed, then the first three lines are dropped; what remains
        // starts at the report title, as the expected lists show.
        QStringList lines = report::documentText(document).split(u'\n');
        while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
            lines.removeLast();
        return lines.mid(3);
    }

    session::Session m_session;
};

TEST_P(Listing, CardsWithTheirUsesPerCriterion)
{
    const QString a = u"1000000000000001"_s, b = u"1000000000000002"_s;
    // Criterion 1 flags a card with more than one use on a day. Criterion 2, with quantity 3,
    // flags gaps under 3 minutes: card a's 08:00 to 08:02 qualifies, while its 09:00 use, 58
    // minutes later, does not.
    criterion(1, true, 1);
    criterion(2, true, 3);
    criterion(5, true, 1);
    // Positional fields: card, day, time, application, TSN, then driver and conductor where given.
    use({a, Day1, u"08:00:00"_s, 1, 7});
    // The expected listing shows this driver as 001234 and leaves COBRADOR blank.
    use({a, Day1, u"08:02:00"_s, 1, 5, u"0000001234"_s, u"0000001234"_s});
    use({a, Day1, u"09:00:00"_s, 100, 6, u"0000000000"_s, u"0000000000"_s});   // not registered: blank description
    use({b, Day2, u"10:00:00"_s, 1, 9});
    use({b, Day2, u"10:01:00"_s, 1, 8});
    use({u"1000000000000003"_s, Day1, u"12:00:00"_s, 555, 3});   // not registered: no description
    use({u"1000000000000003"_s, Day1, u"12:01:00"_s, 555, 4});
    // These calls take a vehicle argument, so T_CAR holds the vehicle while T_CARTAO holds card b.
    // The listing for criterion 5 shows the Day1 event with switch 1 before the Day2 event with
    // switch 2.
    timeOut(b, Day2, u"10:00:00"_s, u"0000000101"_s, u"2"_s);
    timeOut(b, Day1, u"10:00:00"_s, u"0000000102"_s, u"1"_s);
    ASSERT_TRUE(process().ok);

    // Criterion 1 lists each card's uses by TSN (5, 6, 7), and it lists card a's use under
    // application 100 too. Criterion 2 lists only the close pair, in time order (7, then 5).
    const struct {
        int criterion;
        QStringList expected;
    } cases[] = {
        {1,
         {u"                          Investigativo - Utilização de Cartões no dia"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"Período: 04/03/2024 a 05/03/2024"_s,
          u"CARTÃO           APLICAÇÃO         TSN  DATA      UTILIZAÇÃO VEÍCULO  LINHA MOTORISTA COBRADOR SENT"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"1000000000000001 Cartão Comum        5  04/03/2024 08:02:00 0000000101 LN012 001234         I"_s,
          u"                                     6  04/03/2024 09:00:00 0000000101 LN012                I"_s,
          u"                                     7  04/03/2024 08:00:00 0000000101 LN012 001111 002222  I"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"1000000000000002 Cartão Comum        8  05/03/2024 10:01:00 0000000101 LN012 001111 002222  I"_s,
          u"                                     9  05/03/2024 10:00:00 0000000101 LN012 001111 002222  I"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"1000000000000003                     3  04/03/2024 12:00:00 0000000101 LN012 001111 002222  I"_s,
          u"                                     4  04/03/2024 12:01:00 0000000101 LN012 001111 002222  I"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"                                        Fim do relatório"_s}},
        {2,
         {u"                       Investigativo - Espaço entre utilização de Cartões"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"Período: 04/03/2024 a 05/03/2024"_s,
          u"CARTÃO           APLICAÇÃO         TSN  DATA      UTILIZAÇÃO VEÍCULO  LINHA MOTORISTA COBRADOR SENT"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"1000000000000001 Cartão Comum        7  04/03/2024 08:00:00 0000000101 LN012 001111 002222  I"_s,
          u"                                     5  04/03/2024 08:02:00 0000000101 LN012 001234         I"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"1000000000000002 Cartão Comum        9  05/03/2024 10:00:00 0000000101 LN012 001111 002222  I"_s,
          u"                                     8  05/03/2024 10:01:00 0000000101 LN012 001111 002222  I"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"1000000000000003                     3  04/03/2024 12:00:00 0000000101 LN012 001111 002222  I"_s,
          u"                                     4  04/03/2024 12:01:00 0000000101 LN012 001111 002222  I"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"                                        Fim do relatório"_s}},
        {5,
         {u"                          Investigativo - Cartão com timeout de roleta"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"Período: 04/03/2024 a 05/03/2024"_s,
          u"CARTÃO           APLICAÇÃO              DATA      UTILIZAÇÃO VEÍCULO  LINHA MOTORISTA COBRADOR SW"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"1000000000000002 Cartão Comum           04/03/2024 10:00:00 0000000102 LN012 001111 002222  1"_s,
          u"                                        05/03/2024 10:00:00 0000000101 LN012 001111 002222  2"_s,
          u"-----------------------------------------------------------------------------------------------"_s,
          u"                                        Fim do relatório"_s}},
    };
    // SCOPED_TRACE tags each failure with the criterion, and a mismatch prints the whole body.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.criterion);
        const QStringList lines = body(c.criterion);
        EXPECT_EQ(lines, c.expected) << lines.join(u'\n').toStdString();
    }
}

ZARCOVIA_DIALECTS(Listing);

} // namespace
