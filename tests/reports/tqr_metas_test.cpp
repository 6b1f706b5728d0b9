// The targets layout as printed from the consult: the line and day
// captions, a service shown once, zero counts blank, a subtotal after each
// service with the two totals.
#include "report_fixture.h"
#include "reports/tqr_metas.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace reports;
using report_test::printedRows;

namespace {

// Builds one fixed-width schedule record of 82 bytes plus CRLF. The date 15032024 goes at offset
// 31, the day letter at 40, the service at 46, line code 123 at 57, the direction at 63 and the
// HH:MM time at 65. Every other byte stays a space.
QByteArray record(const char* service, const char* time, char direction, char day)
{
    QByteArray r(82, ' ');
    r.replace(31, 8, "15032024");
    r[40] = day;
    r.replace(46, int(qstrlen(service)), service);
    r.replace(57, 5, "123  ");
    r[63] = direction;
    r.replace(65, 5, time);
    return r + "\r\n";
}

class TqrMetas : public report_test::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The temporary directory becomes the schedule folder, so A.TXT, written below, is the
        // file the report reads.
        ASSERT_TRUE(m_dir.isValid());
        session.companyName = u"VIACAO TESTE"_s;
        session.scheduleFolder = m_dir.path();
        database().exec(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_DESC2) VALUES (5, 5, 'Vila Nova', '123')"_s);
        database().exec(u"INSERT INTO LINHAS_FAIXAS (LF_CODM, LF_SEQ, LF_FAIXA, LF_Q_DU1, LF_Q_DU2, LF_Q_SA1) "
                        u"VALUES (5, 7, '07:00', 120, 30, 90)"_s);
        QFile f(m_dir.filePath(u"A.TXT"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Five weekday records: three outbound at 07:10, 07:40 and 07:50 (two of 14A, one of 3B),
        // and two returns of 3B at 07:55 and 08:05.
        f.write(record("14A", "07:10", 'I', 'U') + record("14A", "07:40", 'I', 'U') + record("3B", "07:50", 'I', 'U')
                + record("3B", "07:55", 'V', 'U') + record("3B", "08:05", 'V', 'U'));
    }
    QTemporaryDir m_dir;
};

TEST_P(TqrMetas, WeekdayServices)
{
    report::Report r = tconMetas(context(), report_test::requestValues({{u"lin"_s, u"5"_s}, {u"dia"_s, u"U"_s}}));
    // The first nine lines of the document text hold the captions.
    const QString header = report::documentText(report::Document(r)).section(u'\n', 0, 8);
    EXPECT_TRUE(header.contains(u"LINHA:  123  Vila Nova"_s)) << header.toStdString();
    EXPECT_TRUE(header.contains(u"DIAS ÚTEIS"_s));
    // The 120 outbound target is spread over the three 07:00 outbound trips at 40 each, so 14A
    // gets 80. The single 07:00 return takes all 30.
    EXPECT_EQ(printedRows(r), (QStringList{
                                  u"14A 07:00 2 80 2 80"_s,
                                  u"2 80 2 80"_s,
                                  // 3B: one outbound (40) and one return (30) at 07:00, one return at 08:00
                                  // without a target.
                                  u"03B 07:00 1 40 1 30 2 70"_s,
                                  u"08:00 1 1"_s,
                                  u"1 40 2 30 3 70"_s,
                                  u"Fim do relatório"_s}));
    // No record carries day S, so only the closing line prints.
    const QStringList saturday =
        printedRows(tconMetas(context(), report_test::requestValues({{u"lin"_s, u"5"_s}, {u"dia"_s, u"S"_s}})));
    EXPECT_EQ(saturday, (QStringList{u"Fim do relatório"_s}));
    // An unknown day letter and a line with no LINHAS row both stop the run with RequestError.
    EXPECT_THROW(tconMetas(context(), report_test::requestValues({{u"lin"_s, u"5"_s}, {u"dia"_s, u"X"_s}})),
                 RequestError);
    EXPECT_THROW(tconMetas(context(), report_test::requestValues({{u"lin"_s, u"99"_s}})), RequestError);
}

ZARCOVIA_DIALECTS(TqrMetas);

} // namespace
