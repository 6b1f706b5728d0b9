// The road workers' file import against real databases: a small file
// written here, the employee rows it leaves, the counters and the messages.
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "registers/employee_import.h"
#include "registers/messages.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace registers;
using testing_support::InitializedDatabaseTest;

namespace {

// Feedback stub for the import that answers every confirmation with yes and never asks to stop, so
// a run goes to its end. It keeps the messages, the log lines and the last progress pair so each
// test can compare them with what run() returned.
class Recorder : public core::Feedback {
public:
    void status(const QString&) override {}
    void errorLine(const QString&) override {}
    void log(const QString& t) override { logLines << t; }
    void progress(int value, int maximum) override { lastProgress = {value, maximum}; }
    void message(const QString& t) override { messages << t; }
    bool confirm(const QString&) override { return true; }
    bool stopRequested() override { return false; }
    QStringList messages;
    QStringList logLines;
    std::pair<int, int> lastProgress;
};

// A line of the file: union code, PIS, card, registration, name, each
// left in its columns.
QByteArray line(const QString& unionCode, const QString& pis, const QString& card, const QString& registration,
                const QString& name)
{
    // Widths 6, 11, 16, 6 and 40 place the union code at 1-6, the PIS at 7-17, the card at 18-33,
    // the registration at 34-39 and the name at 40-79, the positions the refusal reasons name. The
    // third argument truncates, so a value that is too long cannot shift the later fields:
    // 6+11+16+6+40 is always 79 characters before the ending.
    const QString text = unionCode.leftJustified(6, u' ', true) + pis.leftJustified(11, u' ', true)
                         + card.leftJustified(16, u' ', true) + registration.leftJustified(6, u' ', true)
                         + name.leftJustified(40, u' ', true);
    // Latin-1 keeps each accented letter as one byte; some cases swap the CR LF ending to test
    // other line endings.
    return text.toLatin1() + "\r\n";
}

// FP_COD, FP_NOM, FP_DET, FP_CARTAO, FP_PIS, FP_CON, FP_CCU, FP_CBO, FP_FUN
using Row = QStringList;

// A FOLFUNCI row for add() to seed; company goes to FP_EMP, code to FP_COD, det to FP_DET, card to
// FP_CARTAO.
struct Employee {
    const char16_t* company;
    const char16_t* code;
    const char16_t* name;
    const char16_t* det;
    const char16_t* card;
    const char16_t* pis;
};

// One run of the table-driven test: the rows seeded first, the file bytes, the write flag and
// search mode given to the import, the counters and finished flag it must report, and the company
// 001 rows it must leave.
struct Case {
    const char* name;
    std::vector<Employee> existing;
    QByteArray file;
    bool write;
    EmployeeImport::Search search;
    int read, updated, inserted;
    bool finished;
    QList<Row> rowsOfCompany;   // "001", by FP_COD
};

// Both share code 000123 and the PIS but sit in companies 001 and 002, so a match that crossed
// companies would change the 002 name, which the loop checks after each case.
const Employee kAna{u"001", u"000123", u"ANA ANTIGA", u"000001", u"00.00.00000000-0", u"12345678901"};
const Employee kOtherCompany{u"002", u"000123", u"OUTRA EMPRESA", u"000009", u"99.99.99999999-9", u"12345678901"};

// kAna as rows() reads it back: the four columns add() never sets come back as <null>.
const Row kAnaUntouched{u"000123"_s, u"ANA ANTIGA"_s, u"000001"_s, u"00.00.00000000-0"_s, u"12345678901"_s,
                        u"<null>"_s, u"<null>"_s, u"<null>"_s, u"<null>"_s};

class EmployeeImportTest : public InitializedDatabaseTest {
protected:
    void add(const Employee& e)
    {
        auto q = database().prepare(u"INSERT INTO FOLFUNCI (FP_EMP, FP_COD, FP_NOM, FP_DET, FP_CARTAO, FP_PIS) "
                                    u"VALUES (:emp, :cod, :nom, :det, :car, :pis)"_s);
        q.bind(u":emp"_s, e.company).bind(u":cod"_s, e.code).bind(u":nom"_s, e.name).bind(u":det"_s, e.det)
            .bind(u":car"_s, e.card).bind(u":pis"_s, e.pis).exec();
    }

    // Reads one company's rows in FP_COD order and turns NULL into the text <null>, so a missing
    // value is told apart from an empty one; the columns follow the Row comment above.
    QList<Row> rows(const QString& company)
    {
        auto q = database().prepare(u"SELECT FP_COD, FP_NOM, FP_DET, FP_CARTAO, FP_PIS, FP_CON, FP_CCU, FP_CBO, "
                                    u"FP_FUN FROM FOLFUNCI WHERE FP_EMP = :emp ORDER BY FP_COD"_s);
        q.bind(u":emp"_s, company).exec();
        QList<Row> out;
        while (q.next()) {
            Row r;
            for (const char16_t* c : {u"FP_COD", u"FP_NOM", u"FP_DET", u"FP_CARTAO", u"FP_PIS", u"FP_CON", u"FP_CCU",
                                      u"FP_CBO", u"FP_FUN"}) {
                const QString column = QString::fromUtf16(c);
                r << (q.isNull(column) ? u"<null>"_s : q.text(column));
            }
            out << r;
        }
        return out;
    }

    // Every call writes the same file name in the temporary directory, and Truncate makes the new
    // content replace the previous case's. The QFile closes on return, before the import opens the
    // path.
    QString write(const QByteArray& content)
    {
        const QString path = m_dir.filePath(u"RODOVIARIOS.TXT"_s);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_P(EmployeeImportTest, Cases)
{
    QByteArray many;
    // 250 valid lines with registrations 1 to 250, used by the read-only case to check the
    // counters and the final progress over many lines.
    for (int i = 1; i <= 250; ++i)
        many += line(u"1"_s, u"00000000001"_s, u"12.34.56789012-3"_s, QString::number(i), u"NOME %1"_s.arg(i));

    // Traced from the expectations: registration 123 is padded to 000123, union code 77 lands in
    // FP_DET as 000077, the name is trimmed and a blank card is stored as sixteen zeros. An insert
    // fills FP_CON 00, FP_CCU 1000000, FP_CBO 000000 and FP_FUN 001 and leaves FP_DET, FP_CARTAO
    // and FP_PIS NULL. With RegistrationAndPis, a different PIS on a known registration is
    // inserted, and the duplicate stops the run after two lines read.
    const Case cases[] = {
        {"registration 123 updates employee 000123 of this company only",
         {kAna, kOtherCompany},
         line(u"77"_s, u"12345678901"_s, u"12.34.56789012-3"_s, u"123"_s, u"  ANA NOVA  "_s),
         true, EmployeeImport::Search::Registration, 1, 1, 0, true,
         {{u"000123"_s, u"ANA NOVA"_s, u"000077"_s, u"12.34.56789012-3"_s, u"12345678901"_s, u"<null>"_s, u"<null>"_s,
           u"<null>"_s, u"<null>"_s}}},
        {"a blank card becomes sixteen zeros",
         {kAna},
         line(u"000001"_s, u"12345678901"_s, QString(), u"000123"_s, u"ANA"_s),
         true, EmployeeImport::Search::Registration, 1, 1, 0, true,
         {{u"000123"_s, u"ANA"_s, u"000001"_s, u"0000000000000000"_s, u"12345678901"_s, u"<null>"_s, u"<null>"_s,
           u"<null>"_s, u"<null>"_s}}},
        {"registration 123 inserted as 000123 without union code, card or PIS",
         {kOtherCompany},
         line(u"55"_s, u"22222222222"_s, u"11.11.11111111-1"_s, u"   123"_s, u"JOSÉ DA SILVA"_s),
         true, EmployeeImport::Search::Registration, 1, 0, 1, true,
         {{u"000123"_s, u"JOSÉ DA SILVA"_s, u"<null>"_s, u"<null>"_s, u"<null>"_s, u"00"_s, u"1000000"_s, u"000000"_s,
           u"001"_s}}},
        {"by registration and PIS: same PIS updates",
         {kAna},
         line(u"5"_s, u"12345678901"_s, u"22.22.22222222-2"_s, u"123"_s, u"ANA PIS"_s),
         true, EmployeeImport::Search::RegistrationAndPis, 1, 1, 0, true,
         {{u"000123"_s, u"ANA PIS"_s, u"000005"_s, u"22.22.22222222-2"_s, u"12345678901"_s, u"<null>"_s, u"<null>"_s,
           u"<null>"_s, u"<null>"_s}}},
        // Another PIS is another employee: the insert meets the registration
        // already there and ends the run; what came before stays written.
        {"by registration and PIS: another PIS is handled as new",
         {kAna},
         line(u"1"_s, u"11111111111"_s, QString(), u"200"_s, u"BETO"_s)
             + line(u"5"_s, u"99999999999"_s, u"22.22.22222222-2"_s, u"123"_s, u"ANA OUTRO PIS"_s)
             + line(u"1"_s, u"11111111111"_s, QString(), u"300"_s, u"CAIO"_s),
         true, EmployeeImport::Search::RegistrationAndPis, 2, 0, 1, false,
         {kAnaUntouched,
          {u"000200"_s, u"BETO"_s, u"<null>"_s, u"<null>"_s, u"<null>"_s, u"00"_s, u"1000000"_s, u"000000"_s,
           u"001"_s}}},
        {"read only: 250 lines read, nothing written",
         {kAna},
         many, false, EmployeeImport::Search::Registration, 250, 0, 0, true,
         {kAnaUntouched}},
        // Cut after the PIS: no registration and no name, so nothing to write.
        {"a line cut short is refused, not written as employee 000000",
         {},
         QByteArray("000012345678901\n"), true, EmployeeImport::Search::Registration, 1, 0, 0, true,
         {}},
        {"a byte-order mark before the first line",
         {},
         "\xEF\xBB\xBF" + line(u"1"_s, QString(), QString(), u"9"_s, u"NOVE"_s),
         true, EmployeeImport::Search::Registration, 1, 0, 1, true,
         {{u"000009"_s, u"NOVE"_s, u"<null>"_s, u"<null>"_s, u"<null>"_s, u"00"_s, u"1000000"_s, u"000000"_s,
           u"001"_s}}},
        {"lines ending in CR alone are lines",
         {},
         line(u"1"_s, QString(), QString(), u"7"_s, u"SETE"_s).replace("\r\n", "\r")
             + line(u"1"_s, QString(), QString(), u"8"_s, u"OITO"_s).replace("\r\n", "\r"),
         true, EmployeeImport::Search::Registration, 2, 0, 2, true,
         {{u"000007"_s, u"SETE"_s, u"<null>"_s, u"<null>"_s, u"<null>"_s, u"00"_s, u"1000000"_s, u"000000"_s,
           u"001"_s},
          {u"000008"_s, u"OITO"_s, u"<null>"_s, u"<null>"_s, u"<null>"_s, u"00"_s, u"1000000"_s, u"000000"_s,
           u"001"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty FOLFUNCI, so rows left by earlier cases cannot match.
        database().exec(u"DELETE FROM FOLFUNCI"_s);
        for (const Employee& e : c.existing)
            add(e);
        Recorder r;
        // The options are the file path, company 001, the write flag and the search mode; the
        // Recorder collects what the run reports.
        const auto result = EmployeeImport(database(), {write(c.file), u"001"_s, c.write, c.search}).run(r);
        EXPECT_EQ(result.counters.read, c.read);
        EXPECT_EQ(result.counters.updated, c.updated);
        EXPECT_EQ(result.counters.inserted, c.inserted);
        EXPECT_EQ(result.finished, c.finished);
        // A finished run shows only the end-of-processing message and its last progress is read
        // out of read. A stopped run shows its error as the only message.
        if (c.finished) {
            EXPECT_EQ(r.messages, QStringList{msg::endOfProcessing.toString()});
            EXPECT_EQ(r.lastProgress, std::make_pair(c.read, c.read));
        } else {
            EXPECT_FALSE(result.error.isEmpty());
            EXPECT_EQ(r.messages, QStringList{result.error});
        }
        EXPECT_EQ(rows(u"001"_s), c.rowsOfCompany);
        // No transaction may stay open, whether the run finished or stopped on an error.
        EXPECT_EQ(database().transactionDepth(), 0);
        for (const Employee& e : c.existing) {
            // Company 002's row keeps its seeded name, so lines only ever match within company
            // 001.
            if (QStringView(e.company) == u"002") {
                EXPECT_EQ(rows(u"002"_s).value(0).value(1), QString::fromUtf16(e.name));
            }
        }
    }
}

// Every line that does not fit the layout is listed with its number and
// reason and never written; checking alone lists the same lines; the good
// lines around them go in.
TEST_P(EmployeeImportTest, LinesOutsideTheLayoutAreListedAndNotWritten)
{
    // A valid line with registration 500, placed before and after each bad line.
    const QByteArray good = line(u"1"_s, u"12345678901"_s, u"12.34.56789012-3"_s, u"500"_s, u"BOM"_s);
    QByteArray random;   // one line of it
    for (int i = 0; i < 300; ++i)
        random += char((i * 131 + 7) % 256);
    random.replace('\n', 'n').replace('\r', 'r');
    // Reasons give the 1-based positions of the fields they name. In the control-character case
    // the name starts at 40, so ESC, its third character, is at 42. Random bytes may fail on any
    // field, so for them only the message prefix is checked.
    const struct {
        const char* name;
        QByteArray bad;
        QString reason;
    } cases[] = {
        {"empty", "\r\n", u"linha vazia"_s},
        {"blanks", "      \r\n", u"linha vazia"_s},
        {"cut after the PIS", "000012345678901\r\n", u"linha curta (15 caracteres; o nome começa na posição 40)"_s},
        {"cut inside the registration", line(u"1"_s, u"1"_s, QString(), u"01"_s, QString()).left(35) + "\n",
         u"linha curta (35 caracteres; o nome começa na posição 40)"_s},
        {"no name", line(u"1"_s, u"1"_s, QString(), u"123"_s, QString()), u"nome (40-79) em branco"_s},
        {"letters in the union code", line(u"12A"_s, u"1"_s, QString(), u"123"_s, u"X"_s),
         u"código do sindicato (1-6) não numérico"_s},
        {"a blank inside the union code", line(u"5   0"_s, u"1"_s, QString(), u"123"_s, u"X"_s),
         u"código do sindicato (1-6) não numérico"_s},
        {"letters in the PIS", line(u"1"_s, u"123.456"_s, QString(), u"123"_s, u"X"_s), u"PIS (7-17) não numérico"_s},
        {"card out of format", line(u"1"_s, u"1"_s, u"12-34-56789012.3"_s, u"123"_s, u"X"_s),
         u"cartão (18-33) fora do formato 99.99.99999999-9"_s},
        {"blank registration", line(u"1"_s, u"1"_s, QString(), QString(), u"X"_s),
         u"registro (34-39) vazio ou não numérico"_s},
        {"registration with letters", line(u"1"_s, u"1"_s, QString(), u"12 3"_s, u"X"_s),
         u"registro (34-39) vazio ou não numérico"_s},
        {"registration zero", line(u"1"_s, u"1"_s, QString(), u"000"_s, u"X"_s), u"registro (34-39) zerado"_s},
        {"control character in the name", line(u"1"_s, u"1"_s, QString(), u"123"_s, u"AB\x1b]0;X"_s),
         u"caractere de controle na posição 42"_s},
        {"random bytes", random + "\n", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write(good + c.bad + good);
        // Checking alone must refuse the same line with the same reason as writing.
        for (bool writing : {false, true}) {
            database().exec(u"DELETE FROM FOLFUNCI"_s);
            Recorder r;
            const auto result =
                EmployeeImport(database(), {file, u"001"_s, writing, EmployeeImport::Search::Registration}).run(r);
            EXPECT_TRUE(result.finished);
            EXPECT_EQ(result.counters.read, 3);
            EXPECT_EQ(result.counters.refused, 1);
            ASSERT_EQ(result.refusedLines.size(), 1);
            if (c.reason.isEmpty())
                EXPECT_TRUE(result.refusedLines[0].startsWith(u"Linha 2 recusada: "_s)) << result.refusedLines[0].toStdString();
            else
                EXPECT_EQ(result.refusedLines[0], u"Linha 2 recusada: "_s + c.reason);
            // Each refused line is also sent to the log.
            EXPECT_EQ(r.logLines, result.refusedLines);
            // the good line is there once, inserted then updated
            EXPECT_EQ(result.counters.inserted, writing ? 1 : 0);
            EXPECT_EQ(result.counters.updated, writing ? 1 : 0);
            EXPECT_EQ(rows(u"001"_s).size(), writing ? 1 : 0);
        }
    }

    // Only random bytes: nothing at all is written.
    database().exec(u"DELETE FROM FOLFUNCI"_s);
    QByteArray noise;
    // The step is odd, so every 256 bytes the sequence takes each byte value once, line breaks
    // among them, and the file splits into many lines.
    for (int i = 0; i < 4000; ++i)
        noise += char((i * 7919 + 13) % 256);
    Recorder r;
    const auto result = EmployeeImport(database(), {write(noise), u"001"_s, true, EmployeeImport::Search::Registration})
                            .run(r);
    // Every line read is refused, however the noise splits into lines.
    EXPECT_EQ(result.counters.refused, result.counters.read);
    EXPECT_EQ(result.counters.inserted, 0);
    EXPECT_TRUE(rows(u"001"_s).isEmpty());
}

TEST_P(EmployeeImportTest, NamesAreStoredAsWrittenWhateverTheyHold)
{
    // Names with quotes, semicolons and SQL text; each must come back character for character.
    const QStringList names = {u"D'ÁVILA O'NEIL"_s, u"X'); DROP TABLE FOLFUNCI; --"_s, u"\"; DELETE FROM X"_s};
    QByteArray file;
    for (int i = 0; i < names.size(); ++i)
        file += line(u"1"_s, QString(), QString(), QString::number(i + 1), names[i]);
    Recorder r;
    const auto result =
        EmployeeImport(database(), {write(file), u"001"_s, true, EmployeeImport::Search::Registration}).run(r);
    EXPECT_EQ(result.counters.inserted, 3);
    EXPECT_TRUE(result.refusedLines.isEmpty());
    const QList<Row> stored = rows(u"001"_s);
    ASSERT_EQ(stored.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stored[i][1], names[i]);
}

TEST_P(EmployeeImportTest, CountersReportedAsTheyChange)
{
    add(kAna);
    const QString file = write(line(u"1"_s, QString(), QString(), u"123"_s, u"A"_s)
                               + line(u"1"_s, QString(), QString(), u"124"_s, u"B"_s));
    Recorder r;
    QList<std::array<int, 3>> seen;
    EmployeeImport(database(), {file, u"001"_s, true, EmployeeImport::Search::Registration})
        .run(r, [&](const EmployeeCounters& c) { seen.append({c.read, c.updated, c.inserted}); });
    EXPECT_EQ(seen, (QList<std::array<int, 3>>{{0, 0, 0}, {1, 1, 0}, {2, 1, 1}}));
}

TEST_P(EmployeeImportTest, FileThatCannotBeOpened)
{
    const QString missing = m_dir.filePath(u"NAO_EXISTE.TXT"_s);
    Recorder r;
    const auto result = EmployeeImport(database(), {missing, u"001"_s, true, EmployeeImport::Search::Registration})
                            .run(r);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.counters.read, 0);
    // The counting pass and the reading pass each report their failure, then the run's error is
    // shown as the third message.
    ASSERT_EQ(r.messages.size(), 3);
    EXPECT_EQ(r.messages[0], u"Erro contando registros do arquivo "_s + missing);
    EXPECT_EQ(r.messages[1], u"Erro lendo arquivo "_s + missing);
    EXPECT_EQ(r.messages[2], result.error);
}

TEST_P(EmployeeImportTest, RefusedWhileTheSiblingKeepsTheEmployees)
{
    // Sets the P_TORVELO flag of company 001, which keptBySibling reads.
    const auto set = [&](const QString& value) {
        auto q = database().prepare(u"UPDATE PROPARAM SET P_TORVELO = :v WHERE P_EMP = :emp"_s);
        q.bind(u":v"_s, value).bind(u":emp"_s, u"001"_s).exec();
    };
    set(u"S"_s);
    // S means the sibling keeps the employees; N, or no PROPARAM row at all, means it does not.
    EXPECT_TRUE(EmployeeImport::keptBySibling(database()));
    set(u"N"_s);
    EXPECT_FALSE(EmployeeImport::keptBySibling(database()));
    database().exec(u"DELETE FROM PROPARAM"_s);
    EXPECT_FALSE(EmployeeImport::keptBySibling(database()));
}

TEST_P(EmployeeImportTest, CompaniesListedByPermit)
{
    database().exec(u"DELETE FROM EMPRESAS_TRANSPORTE"_s);
    auto q = database().prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1) VALUES (:cod, :perm, :d)"_s);
    q.bind(u":cod"_s, 1).bind(u":perm"_s, 30).bind(u":d"_s, u"VIACAO UM"_s).exec();
    q.bind(u":cod"_s, 12).bind(u":perm"_s, 5).bind(u":d"_s, u"DOZE"_s).exec();
    // Entries are ordered by ET_PERM, 5 before 30. The code is left-justified to four characters
    // before the description: 12 plus two blanks, 1 plus three.
    EXPECT_EQ(EmployeeImport::companyEntries(database()), (QStringList{u"12  DOZE"_s, u"1   VIACAO UM"_s}));
}

ZARCOVIA_DIALECTS(EmployeeImportTest);

TEST(EmployeeLineTest, FieldsByPosition)
{
    // Whatever follows position 79 is not read.
    const EmployeeLine e = EmployeeLine::parse(u" 4321 " u"1234567890 " u"  .34.56789012-3" u" 77   "
                                               u"MARIA DAS DORES DA SILVA PEREIRA NETO   " u"XTRA"_s);
    // Union code and registration are trimmed and zero-padded to six, and blanks in the card
    // become zeros. The PIS keeps all eleven characters, its trailing blank included, and the name
    // is trimmed.
    EXPECT_EQ(e.unionCode, u"004321"_s);
    EXPECT_EQ(e.pis, u"1234567890 "_s);
    EXPECT_EQ(e.card, u"00.34.56789012-3"_s);
    EXPECT_EQ(e.registration, u"000077"_s);
    EXPECT_EQ(e.name, u"MARIA DAS DORES DA SILVA PEREIRA NETO"_s);
}

TEST(EmployeeLineTest, LayoutShownOnScreen)
{
    const QStringList layout = EmployeeImport::layoutText();
    ASSERT_EQ(layout.size(), 15);
    EXPECT_EQ(layout[0], u"                    LAYOUT PADRÃO DO ARQUIVO TEXTO"_s);
    EXPECT_TRUE(layout[1].isEmpty());
    EXPECT_EQ(layout[2], layout[14]);
    for (int i : {4, 6, 8, 10, 12})
        EXPECT_EQ(layout[i], u"|---------------+-------+-----+-----+------------------------------------|"_s);
    EXPECT_EQ(layout[9], u"| Nº Cartão     |   18  |  33 |  16 | Formato 99.99.99999999-9           |"_s);
}

} // namespace
