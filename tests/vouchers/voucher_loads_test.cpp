// The three voucher loads on a real database of each dialect: what they
// write, what they refuse and what a second run leaves.
#include "demo_data/garage_generator.h"
#include "vouchers/collection_load.h"
#include "vouchers/garage_vouchers.h"
#include "vouchers/messages.h"
#include "vouchers/reimbursement_load.h"
#include "vouchers/voucher_builders.h"

#include "support/initialized_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace voucher_test;
using db::Money;
using garage_test::RecordingFeedback;
using testing_support::InitializedDatabaseTest;

namespace {

const QDate kDay(2024, 3, 15);

// Fixture for the garage, reimbursement and collection loads on the dialect in use. Its readers
// return each table as pipe-joined strings in key order, so a whole table compares in one
// expectation.
class VoucherLoads : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& db = database();
        for (auto [code, vt] : {std::pair{400, "S"}, {300, "N"}}) {
            auto q = db.prepare(u"INSERT INTO APLICACOES (A_COD, A_DESC, A_VT) VALUES (:c, :d, :v)"_s);
            q.bind(u":c"_s, code).bind(u":d"_s, u"VT"_s).bind(u":v"_s, QString::fromLatin1(vt));
            q.exec();
        }
        for (auto [code, fare] : {std::pair{321, u"4.50"}, {500, u"0.15"}}) {
            auto q = db.prepare(u"INSERT INTO LINHAS (L_CODM, L_CODD, L_TARIFA, L_EMP) VALUES (:c, :c2, :t, :e)"_s);
            q.bind(u":c"_s, code).bind(u":c2"_s, code).bind(u":t"_s, *Money::parse(fare)).bind(u":e"_s, u"001"_s);
            q.exec();
        }
    }

    QString folder(const QString& name) { return m_dir.path() + u'/' + name; }

    // PROVT as "pas|dat|tur|hor|car|vlr", in key order.
    QStringList provt()
    {
        // Also checks each row as the garage load writes it: status "0", VT_MAL equal to VT_DAT
        // and no payment date.
        QStringList rows;
        auto q = database().prepare(u"SELECT VT_PAS, VT_DAT, VT_TUR, VT_HOR, VT_CAR, VT_VLR, VT_STA, VT_MAL, VT_PAG "
                                    u"FROM PROVT ORDER BY VT_PAS, VT_DAT, VT_TUR, VT_HOR, VT_CAR"_s);
        q.exec();
        while (q.next()) {
            EXPECT_EQ(q.text(u"VT_STA"_s), u"0"_s);
            EXPECT_EQ(q.date(u"VT_MAL"_s), q.date(u"VT_DAT"_s));
            EXPECT_TRUE(q.isNull(u"VT_PAG"_s));
            rows << u"%1|%2|%3|%4|%5|%6"_s.arg(q.date(u"VT_PAS"_s).toString(u"yyyyMMdd"_s),
                                               q.date(u"VT_DAT"_s).toString(u"yyyyMMdd"_s))
                        .arg(q.integer(u"VT_TUR"_s))
                        .arg(q.text(u"VT_HOR"_s), q.text(u"VT_CAR"_s), q.money(u"VT_VLR"_s).toDecimalString(2));
        }
        return rows;
    }

    // Reimbursement rows as "pag|dat|tur|car|seq|lin|vl1|vl2|vl3", with dates as yyyyMMdd and
    // values with two decimals.
    QStringList reimbursements()
    {
        QStringList rows;
        auto q = database().prepare(u"SELECT VTR_PAG, VTR_DAT, VTR_TUR, VTR_CAR, VTR_SEQ, VTR_LIN, VTR_VL1, VTR_VL2, "
                                    u"VTR_VL3 FROM PROVT_RESSARCIMENTO ORDER BY VTR_PAG, VTR_DAT, VTR_TUR, VTR_CAR, VTR_SEQ"_s);
        q.exec();
        while (q.next())
            rows << u"%1|%2|%3|%4|%5|%6|%7|%8|%9"_s
                        .arg(q.date(u"VTR_PAG"_s).toString(u"yyyyMMdd"_s), q.date(u"VTR_DAT"_s).toString(u"yyyyMMdd"_s))
                        .arg(q.integer(u"VTR_TUR"_s))
                        .arg(q.text(u"VTR_CAR"_s), q.text(u"VTR_SEQ"_s), q.text(u"VTR_LIN"_s),
                             q.money(u"VTR_VL1"_s).toDecimalString(2), q.money(u"VTR_VL2"_s).toDecimalString(2),
                             q.money(u"VTR_VL3"_s).toDecimalString(2));
        return rows;
    }

    // Collection rows as "emp|dat|tur|num|car|lin|vl1|qtg", in date, shift, guide and vehicle
    // order.
    QStringList collections()
    {
        QStringList rows;
        auto q = database().prepare(u"SELECT VTA_EMP, VTA_DAT, VTA_TUR, VTA_NUM, VTA_CAR, VTA_LIN, VTA_VL1, VTA_QTG "
                                    u"FROM PROVT_ARRECADACAO ORDER BY VTA_DAT, VTA_TUR, VTA_NUM, VTA_CAR"_s);
        q.exec();
        while (q.next())
            rows << u"%1|%2|%3|%4|%5|%6|%7|%8"_s
                        .arg(q.text(u"VTA_EMP"_s), q.date(u"VTA_DAT"_s).toString(u"yyyyMMdd"_s))
                        .arg(q.integer(u"VTA_TUR"_s))
                        .arg(q.integer(u"VTA_NUM"_s))
                        .arg(q.text(u"VTA_CAR"_s), q.text(u"VTA_LIN"_s), q.money(u"VTA_VL1"_s).toDecimalString(2))
                        .arg(q.integer(u"VTA_QTG"_s));
        return rows;
    }

    QTemporaryDir m_dir;
};

// File name for company 001 with file date 20240316 and the given vehicle. The tests vary the
// vehicle and the folder it is written under.
QString tgName(const char* vehicle = "01234")
{
    return u"TG001_%1_01_0001_1_20240316_120000.TXT"_s.arg(QLatin1StringView(vehicle));
}

TEST_P(VoucherLoads, GarageLoadWritesOneRowPerGroupAndASecondRunListsEveryRow)
{
    const QString root = folder(u"garagem"_s);
    writeLines(root + u"/20240316/"_s + tgName(),
               {voucherHeader(), lineRecord("00321"), Use{kDay, u"06:00:00"_s}.bytes(),
                Use{kDay, u"06:00:01"_s}.bytes(), Use{kDay, u"06:30:00"_s}.bytes(), lineRecord("00500"),
                Use{kDay, u"13:00:00"_s}.bytes(), Use{kDay.addDays(1), u"12:30:00"_s}.bytes()});
    // Lower-case name in a nested date folder, another company's file.
    writeLines(root + u"/sub/x20240317/tg001_07777_01_0001_1_20240317_120000.txt"_s,
               {voucherHeader("001", "07777"), lineRecord("00321"), Use{kDay, u"18:00:00"_s}.bytes()});
    writeLines(root + u"/20240316/TG002_05555_01_0001_1_20240316_120000.TXT"_s,
               {voucherHeader("002", "05555"), lineRecord("00321"), Use{kDay, u"18:00:00"_s}.bytes()});

    RecordingFeedback feedback;
    const auto result = vouchers::GarageVoucherLoad(database(), u"001"_s).run(root, feedback);
    EXPECT_TRUE(result.finished);
    // The company 002 file is counted as read, yet none of its rows reach PROVT.
    EXPECT_EQ(result.filesRead, 3);
    EXPECT_EQ(feedback.messages, QStringList{vouchers::msg::success.toString()});
    EXPECT_TRUE(feedback.errorLines.isEmpty()) << feedback.errorLines.join(u'\n').toStdString();
    // The folder date becomes VT_PAS: 20240316 from its own folder and 20240317 from "x20240317".
    const QStringList expected = {
        u"20240316|20240315|1|06:00:00|01234|9.15"_s,
        u"20240316|20240316|2|12:30:00|01234|0.15"_s,
        u"20240317|20240315|2|18:00:00|07777|4.50"_s,
    };
    EXPECT_EQ(provt(), expected);

    // A second run finishes but lists one duplicate-insert line per stored row, 3 in all, and
    // leaves the table as it was.
    RecordingFeedback again;
    EXPECT_TRUE(vouchers::GarageVoucherLoad(database(), u"001"_s).run(root, again).finished);
    EXPECT_EQ(again.errorLines.size(), 3);
    EXPECT_TRUE(again.errorLines.value(0).contains(u"INSERT INTO PROVT"_s));
    EXPECT_EQ(provt(), expected);
}

// A folder whose name carries no date stops the run. Nothing is kept, not even the rows of the
// valid 20240316 file.
TEST_P(VoucherLoads, GarageLoadStopsAndRollsBackOnAFolderOutOfPatternOrABadDate)
{
    const QString root = folder(u"garagem"_s);
    writeLines(root + u"/20240316/"_s + tgName(), {voucherHeader(), lineRecord("00321"), Use{kDay, u"06:00:00"_s}.bytes()});
    writeLines(root + u"/zz_sem_data/"_s + tgName("04444"),
               {voucherHeader("001", "04444"), lineRecord("00321"), Use{kDay, u"07:00:00"_s}.bytes()});
    RecordingFeedback feedback;
    EXPECT_FALSE(vouchers::GarageVoucherLoad(database(), u"001"_s).run(root, feedback).finished);
    EXPECT_EQ(feedback.messages, QStringList{u"Pasta fora do padrão:\n"_s + root + u"/zz_sem_data"_s});
    EXPECT_TRUE(provt().isEmpty());

    // With that folder removed, a voucher date of "x" is fatal, and again nothing stays in PROVT.
    QDir(root + u"/zz_sem_data"_s).removeRecursively();
    Use bad{kDay, u"08:00:00"_s};
    bad.rawDate = "x";
    writeLines(root + u"/20240317/"_s + tgName("04444"), {voucherHeader("001", "04444"), bad.bytes()});
    RecordingFeedback stopped;
    EXPECT_FALSE(vouchers::GarageVoucherLoad(database(), u"001"_s).run(root, stopped).finished);
    EXPECT_EQ(stopped.messages, QStringList{u"Erro Fatal: Registro 002 => Data"_s});
    EXPECT_TRUE(provt().isEmpty());
}

TEST_P(VoucherLoads, GarageLoadListsABadTimeWithFileAndLine)
{
    const QString root = folder(u"garagem"_s);
    Use bad{kDay, u"08:00:00"_s};
    bad.rawTime = "12a45";
    const QString path = root + u"/20240316/"_s + tgName();
    writeLines(path, {voucherHeader(), lineRecord("00321"), Use{kDay, u"06:00:00"_s}.bytes(), bad.bytes()});
    RecordingFeedback feedback;
    EXPECT_TRUE(vouchers::GarageVoucherLoad(database(), u"001"_s).run(root, feedback).finished);
    EXPECT_EQ(feedback.errorLines, QStringList{u"Erro Registro 002 => Hora - "_s + path + u" linha 4"_s});
    EXPECT_EQ(provt(), QStringList{u"20240316|20240315|1|06:00:00|01234|9.00"_s});
}

TEST_P(VoucherLoads, ReimbursementFilesLoadOncePerPeriodAndAddSameKeys)
{
    const QString root = folder(u"ressarc"_s);
    // Detail rows with the same key add up their parts: 10.50 + 1.05 = 11.55 and blank + 2.00 =
    // 2.00 in the first row.
    Reimbursement a;
    Reimbursement same = a;   // same key: its values add to the row
    same.whole1 = "0000000001";
    same.cents1 = "05";
    same.whole2 = "0000000002";
    same.cents2 = "00";
    Reimbursement other;
    other.sequence = "0000000002";
    other.vehicle = "05555";
    other.shift = "2";
    other.whole1 = "0000000000";
    other.cents1 = "00";
    other.whole3 = "0000001234";
    other.cents3 = "56";
    Reimbursement zero = other;
    zero.sequence = "0000000003";
    zero.whole3 = "0000000000";
    zero.cents3 = "00";
    Reimbursement badDate = a;
    badDate.competence = "20240231";
    Reimbursement notDetail = a;
    notDetail.type = "05";
    writeLines(root + u"/a.txt"_s, {reimbursementHeader(), a.bytes(), same.bytes(), other.bytes(), zero.bytes(),
                                    badDate.bytes(), notDetail.bytes()});
    RecordingFeedback feedback;
    const auto result = vouchers::ReimbursementLoad(database(), u"001"_s).run(root, feedback);
    EXPECT_TRUE(result.finished);
    // Only the bad competence 20240231 is reported, with its raw line. The type "05" row and the
    // all-zero row produce no message.
    EXPECT_EQ(feedback.errorLines, QStringList{u"Erro: "_s + QString::fromLatin1(badDate.bytes())});
    // other keeps 1234.56 in its third part. zero, badDate and notDetail leave no row.
    const QStringList expected = {
        u"20240305|20240301|1|01234|0000000001|000321|11.55|2.00|0.00"_s,
        u"20240305|20240301|2|05555|0000000002|000321|0.00|0.00|1234.56"_s,
    };
    EXPECT_EQ(reimbursements(), expected);

    // The period is paid now: a second file of it is skipped, silently but
    // for the log; a file with another first line too.
    writeLines(root + u"/b/B.TXT"_s, {reimbursementHeader("20240301", "20240305"), other.bytes()});
    writeLines(root + u"/c.TXT"_s, {"91OUTRA COISA", a.bytes()});
    RecordingFeedback second;
    const auto again = vouchers::ReimbursementLoad(database(), u"001"_s).run(root, second);
    // The 3 skipped files are a.txt, already loaded, plus B.TXT and c.TXT.
    EXPECT_EQ(again.filesSkipped, 3);
    EXPECT_TRUE(second.errorLines.isEmpty());
    EXPECT_EQ(reimbursements(), expected);

    // Another company's payments do not hold this company's first file back;
    // once it is in, the overlapping second one is paid for this company too.
    RecordingFeedback third;
    const auto forOther = vouchers::ReimbursementLoad(database(), u"002"_s).run(root, third);
    // For 002, a.txt inserts its 2 rows. B.TXT then overlaps that payment and c.TXT has a wrong
    // first line, so 2 files are skipped.
    EXPECT_EQ(forOther.filesSkipped, 2);
    EXPECT_EQ(forOther.rowsInserted, 2);
}

TEST_P(VoucherLoads, CollectionRowsPerGroupWithDayLinesAndOnlyTheCompanysRevenue)
{
    auto& db = database();
    addSection(db, 1, u"1"_s);
    addSection(db, 2, u"2"_s);
    addSection(db, 3, u"0"_s);
    // Guide 10: two groups (shifts 1 and 2 of its revenue); guide 11 on the next day.
    addGuide(db, u"INT"_s, kDay, 1, 10, u"X01234Z"_s);
    addRevenue(db, u"INT"_s, 10, kDay, 1, u"01234"_s, 1, u"10.10"_s);
    addRevenue(db, u"INT"_s, 10, kDay, 1, u"01234"_s, 2, u"0.20"_s);
    addRevenue(db, u"INT"_s, 10, kDay, 1, u"01234"_s, 3, u"99.00"_s);   // not a voucher section
    addRevenue(db, u"INT"_s, 10, kDay, 2, u"01234"_s, 1, u"5.00"_s);
    addRevenue(db, u"OUT"_s, 10, kDay, 1, u"01234"_s, 1, u"700.00"_s);  // same number, other company
    addGuide(db, u"INT"_s, kDay, 2, 12, u"X01234"_s, u"321"_s, u"A"_s);  // open guide
    addGuide(db, u"INT"_s, kDay.addDays(1), 1, 11, u" 005555"_s);
    addRevenue(db, u"INT"_s, 11, kDay.addDays(1), 1, u"05555"_s, 1, u"1234.00"_s);

    RecordingFeedback feedback;
    // Guide 10 shift 1 sums voucher sections 1 and 2, 10.10 + 0.20 = 10.30, leaving out section 3
    // with S_GRAT "0" and the 700.00 of company OUT. The 15/03 day line is 10.30 + 5.00 = 15.30.
    // The open guide 12 gives no row, and guide 11's vehicle " 005555" is stored as "05555".
    const auto result =
        vouchers::CollectionLoad(db, u"001"_s, u"INT"_s).run(kDay, kDay.addDays(1), feedback);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.dayLines, (QStringList{u"15/03/2024 =>  R$      15.30"_s, u"16/03/2024 =>  R$   1,234.00"_s}));
    EXPECT_EQ(collections(), (QStringList{u"001|20240315|1|10|01234|321|10.30|1"_s,
                                          u"001|20240315|2|10|01234|321|0.00|2"_s,
                                          u"001|20240316|1|11|05555|321|1234.00|1"_s}));
    // Existing keys are skipped without a word.
    RecordingFeedback again;
    EXPECT_TRUE(vouchers::CollectionLoad(db, u"001"_s, u"INT"_s).run(kDay, kDay.addDays(1), again).finished);
    EXPECT_TRUE(again.errorLines.isEmpty());
    EXPECT_EQ(collections().size(), 3);
}

TEST_P(VoucherLoads, NoDayLineBeforeTheFirstGuideNorForAnEmptyLastDay)
{
    auto& db = database();
    addSection(db, 1, u"1"_s);
    addGuide(db, u"INT"_s, kDay, 1, 10, u"X01234"_s);
    RecordingFeedback feedback;
    // A guide without revenue gives no day line, and a single-day range ending on it prints none
    // either.
    const auto result = vouchers::CollectionLoad(db, u"001"_s, u"INT"_s).run(kDay, kDay, feedback);
    EXPECT_TRUE(result.finished);
    EXPECT_TRUE(result.dayLines.isEmpty());
}

} // namespace

namespace {

// The generator's short voucher records: only when asked for, 129
// characters with the flag at 69, and read by the voucher load.
TEST_P(VoucherLoads, GeneratedShortVoucherLinesLoad)
{
    demo::GeneratorOptions o;
    o.folder = m_dir.filePath(u"gerado"_s);
    o.from = o.to = QDate(2024, 10, 7);
    o.vehicles = 2;
    o.seed = 3;
    // Counts the short "002" lines of every generated file after stripping a trailing CR. It also
    // checks application 0400 at 0-based index 50 and a flag of 0, 1 or 2 at index 68.
    const auto countShort = [](const demo::GenerationSummary& g) {
        int n = 0;
        for (const demo::GeneratedFile& f : g.files) {
            QFile file(f.path);
            file.open(QIODevice::ReadOnly);
            for (const QByteArray& line : file.readAll().split('\n')) {
                const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
                if (l.startsWith("002") && l.size() == 129) {
                    EXPECT_EQ(l.mid(50, 4), "0400");
                    EXPECT_TRUE(l[68] == '0' || l[68] == '1' || l[68] == '2');
                    ++n;
                }
            }
        }
        return n;
    };
    // Default options write no short lines; shortVoucherLines turns them on.
    EXPECT_EQ(countShort(demo::GarageGenerator().generate(o)), 0);
    o.shortVoucherLines = true;
    const demo::GenerationSummary g = demo::GarageGenerator().generate(o);
    ASSERT_TRUE(g.ok());
    EXPECT_GT(countShort(g), 0);
    // writeRegisters seeds the database from the same options before the load reads the generated
    // folder.
    demo::GarageGenerator().writeRegisters(database(), o);
    RecordingFeedback feedback;
    const auto result = vouchers::GarageVoucherLoad(database(), u"001"_s).run(o.folder, feedback);
    EXPECT_TRUE(result.finished);
    EXPECT_GT(result.rowsWritten, 0);
}

} // namespace

namespace {
// Instantiates the VoucherLoads cases of both namespaces above for the dialects.
ZARCOVIA_DIALECTS(VoucherLoads);
} // namespace
