// The command line as the library reads it: no process, no database.
#include "cli/command_table.h"
#include "cli/delete_movement.h"
#include "cli/generate_garage.h"
#include "cli/import_garage.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/report_command.h"
#include "cli/schema_commands.h"
#include "reports/catalog.h"
#include "schema/init_db.h"
#include "support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using cli::Arguments;

namespace {

// Splits on single spaces and drops empty pieces, so the case lines read like a shell line without
// quoting, and no value in them can contain a space.
QStringList words(const QString& line)
{
    return line.split(u' ', Qt::SkipEmptyParts);
}

// A folder the import and read commands accept, with one file in it.
class Files {
public:
    // Builds g/20241007/TG0001.TXT with one short line in it, so the garage commands find a folder
    // and a file that exist.
    Files()
    {
        QDir(m_dir.path()).mkpath(u"g/20241007"_s);
        QFile f(file());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("100\r\n");
    }
    QString folder() const { return m_dir.filePath(u"g"_s); }
    QString file() const { return m_dir.filePath(u"g/20241007/TG0001.TXT"_s); }
    // "@G" and "@F" in a case stand for the folder and the file.
    QStringList expand(const QString& line) const
    {
        QStringList out;
        // Each word is a copy, so replace works on it alone; "@G/nada" becomes the folder path
        // plus "/nada", a path that does not exist.
        for (QString w : words(line))
            out << w.replace(u"@G"_s, folder()).replace(u"@F"_s, file());
        return out;
    }

private:
    // Removed with the object, so each test that makes a Files starts from a fresh tree.
    QTemporaryDir m_dir;
};

struct LineCase {
    const char* line;
    const char* error;   // nullptr: accepted; otherwise a part of the message
};

// The split and the table's checks, before any command reads its values.
TEST(CliArguments, EachCommandTakesOnlyItsOwnOptions)
{
    // Tests only the split and the table. Cases: --ini before the command, an option one command
    // takes but another refuses, a missing required option, a value option left without its value,
    // unknown options, stray positionals, unknown or absent commands, and the three help forms.
    const LineCase cases[] = {
        {"import-garage --company 1 --folder x --from 01/01/2024 --to 02/01/2024", nullptr},
        {"--ini z.INI import-garage --company 1 --folder x --from 01/01/2024 --to 02/01/2024 --verbose", nullptr},
        {"import-garage --company 1 --folder x --from 01/01/2024 --to 02/01/2024 --seed 5",
         "A opção --seed não é aceita pelo comando import-garage."},
        {"import-employees --file f --verbose", "A opção --verbose não é aceita pelo comando import-employees."},
        {"check-tables --company 1", "A opção --company não é aceita pelo comando check-tables."},
        {"init-db --set dat1=01/01/2024", "A opção --set não é aceita pelo comando init-db."},
        {"delete-movement --company 1 --from 01/01/2024 --to 02/01/2024", "delete-movement: falta a opção --kinds."},
        {"read-garage --action states", "read-garage: falta a opção --file."},
        {"generate-garage --folder g --from 01/01/2024 --to 01/01/2024 --vehicles", "A opção --vehicles precisa de um valor."},
        {"check-tables --frobnicate", "Opção desconhecida: --frobnicate"},
        {"check-tables extra", "Argumento inesperado: extra"},
        {"report Trec_timeout --text --set dat1=01/01/2024 --set dat2=02/01/2024", nullptr},
        {"reportar", "Comando desconhecido: reportar"},
        {"--ini z.INI", "Nenhum comando informado."},
        {"--help", nullptr},
        {"import-garage --help", nullptr},
        {"help", nullptr},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        QString error;
        // Messages here are compared whole, unlike CommandsReadTheirValues, which compares only
        // their start.
        const auto a = cli::readArguments(words(QString::fromUtf8(c.line)), &error);
        if (c.error) {
            EXPECT_FALSE(a);
            EXPECT_EQ(error, QString::fromUtf8(c.error));
        } else {
            EXPECT_TRUE(a) << error.toStdString();
        }
    }
}

TEST(CliArguments, ValuesFlagsSetsAndTheIniAreKeptApart)
{
    QString error;
    const auto a = cli::readArguments(
        words(u"--ini /etc/z.INI report Trec_ponto --set dat1=01/10/2024 --company 3 --set o2=1 --text"_s), &error);
    ASSERT_TRUE(a) << error.toStdString();
    // --ini comes before the command and ends up in a->ini rather than among the options, which is
    // why has("--ini") is false.
    EXPECT_EQ(a->ini, u"/etc/z.INI"_s);
    EXPECT_EQ(a->command, u"report"_s);
    EXPECT_EQ(a->positional, QStringList{u"Trec_ponto"_s});
    // Repeated --set values stay in the order typed, even with other options between them.
    EXPECT_EQ(a->sets, (QStringList{u"dat1=01/10/2024"_s, u"o2=1"_s}));
    EXPECT_EQ(a->value(u"--company"_s), u"3"_s);
    EXPECT_TRUE(a->flag(u"--text"_s));
    EXPECT_FALSE(a->has(u"--ini"_s));
}

// The split decides value or flag before it knows the command, so every
// command must agree on each option's kind; and the help shows them all.
TEST(CliArguments, TheTableIsConsistentAndTheHelpShowsIt)
{
    // Maps each option name to whether it takes a value; the first command using a name fixes its
    // kind, and every later command is compared against it.
    QHash<QString, bool> valued;
    const QString help = cli::usage();
    for (const cli::Command& c : cli::commandTable()) {
        SCOPED_TRACE(c.name.toStdString());
        // Each command must open a line indented by two spaces.
        EXPECT_TRUE(help.contains(u"\n  "_s + c.name)) << "command missing from the help";
        EXPECT_TRUE(c.parse);
        for (const cli::Option& o : c.options) {
            EXPECT_FALSE(o.help.isEmpty()) << o.name.toStdString();
            // A value option must appear as its name, a space and its value placeholder; a flag
            // appears as its name alone.
            EXPECT_TRUE(help.contains(o.value.isEmpty() ? o.name : o.name + u' ' + o.value)) << o.name.toStdString();
            if (valued.contains(o.name)) {
                EXPECT_EQ(valued.value(o.name), !o.value.isEmpty()) << o.name.toStdString();
            }
            valued.insert(o.name, !o.value.isEmpty());
        }
    }
    // The exit codes and the administrator form rule must also appear in the help text.
    for (const char* code : {"0 sucesso", "1 falha", "2 configuração não encontrada", "3 falha de conexão",
                             "64 uso incorreto", "130 interrompido por Ctrl+C", "de 1 a 10 letras"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(code))) << code;
}

// Each command's own reading of its values; the table's checks passed.
TEST(CliArguments, CommandsReadTheirValues)
{
    Files files;
    // Every line here passes the split, so a refusal comes from the command's own parse. Examples:
    // company "001" passes while "1000" does not, "08/10/24" has a two-digit year, "--day-start
    // 10:3" passes and "--kinds ," leaves an empty list.
    const LineCase cases[] = {
        {"import-garage --company 001 --folder @G --from 7/10/2024 --to 08/10/24", nullptr},
        {"import-garage --company 1000 --folder @G --from 07/10/2024 --to 08/10/2024",
         "Empresa inválida: \"1000\" (use o código, por exemplo 1 ou 001)."},
        {"import-garage --company 1 --folder @G/nada --from 07/10/2024 --to 08/10/2024", "Pasta não encontrada:"},
        {"import-garage --company 1 --folder @G --from 31/02/2024 --to 08/10/2024",
         "Data inválida: \"31/02/2024\" (use DD/MM/AAAA)."},
        {"import-garage --company 1 --folder @G --from 07/10/2024 --to 2024-10-08",
         "Data inválida: \"2024-10-08\" (use DD/MM/AAAA)."},
        {"import-garage --company 1 --folder @G --from 09/10/2024 --to 08/10/2024",
         "A data inicial é posterior à data final."},
        {"import-garage --company 1 --folder @G --from 07/10/2024 --to 08/10/2024 --kinds 1,0",
         "Tipo de registro inválido: \"0\" (use de 1 a 9)."},
        {"import-garage --company 1 --folder @G --from 07/10/2024 --to 08/10/2024 --kinds ,",
         "Informe ao menos um tipo de registro em --kinds (1 a 9)."},
        {"import-garage --company 1 --folder @G --from 07/10/2024 --to 08/10/2024 --day-start 10:3", nullptr},
        {"import-garage --company 1 --folder @G --from 07/10/2024 --to 08/10/2024 --day-start 25:00:00",
         "Hora inicial do dia de operação inválida: \"25:00:00\""},
        {"import-garage --company 1 --folder @G --yesterday", nullptr},
        {"import-garage --company 1 --folder @G --today --verbose", nullptr},
        {"import-garage --company 1 --folder @G", "Informe o período: --from e --to, ou --yesterday ou --today."},
        {"import-garage --company 1 --folder @G --from 07/10/2024", "Informe o período:"},
        {"import-garage --company 1 --folder @G --yesterday --today", "Use somente uma forma de indicar o período"},
        {"import-garage --company 1 --folder @G --yesterday --from 07/10/2024 --to 08/10/2024",
         "Use somente uma forma de indicar o período"},
        {"delete-movement --company 1 --from 07/10/2024 --to 08/10/2024 --kinds 9,10",
         "Tipo de movimento inválido: \"10\" (use de 1 a 9)."},
        {"delete-movement --company 1 --from 07/10/2024 --to 08/10/2024 --kinds 2,5", nullptr},
        {"read-garage --file @F --action states", nullptr},
        {"read-garage --file @F --action listar", "Ação inválida: \"listar\" (use states ou applications)."},
        {"read-garage --file @G --action states", "Arquivo não encontrado:"},
        {"generate-garage --folder @G --from 07/10/2024 --to 08/10/2024 --vehicles 2 --seed -1",
         "Semente inválida: \"-1\""},
        {"report Trec_timeout --text --set dat1=01/10/2024 --set o7=1 --set lins=12,31", nullptr},
        {"report Trec_timeout --text --set foo=bar",
         "report: Trec_timeout não tem o controle \"foo\". Controles: dat1, dat2, car1, car2, c1, c2, mot1, mot2, "
         "cob1, cob2, apl1, apl2, lins, swith, o1, o2, o3, o4, o5, o6, o7"},
        {"report Trec_timeout --text --set dat1=32/10/2024", "Data inválida em dat1: \"32/10/2024\" (use DD/MM/AAAA)."},
        {"report Trec_timeout --text --set semigual", "report: --set espera controle=valor, não \"semigual\"."},
        {"report Trec_timeout --pdf x.pdf --text", "report: use --pdf ARQUIVO ou --text (um dos dois)."},
        {"report Trec_nada --text", "Relatório desconhecido: Trec_nada"},
        {"report --text", "report: informe o nome do relatório (por exemplo Trec_timeout)."},
        {"init-db --admin-user admin", nullptr},
        {"init-db --admin-user ABCDEFGHIJK", "Código ou senha do administrador inválidos: use de 1 a 10 letras"},
        {"init-db --admin-password-file @G/nada", "Não foi possível ler o arquivo de senha:"},
        {"init-db --partition-by-month --partition-from 04/2024 --partition-to 06/2024", nullptr},
        {"init-db --partition-from 04/2024", "A opção --partition-from só vale com --partition-by-month."},
        {"init-db --partition-by-month --partition-to 13/2024", "Mês inválido em --partition-to: 13/2024 (use MM/AAAA)."},
        {"init-db --partition-by-month --partition-from 06/2024 --partition-to 04/2024",
         "O primeiro mês das partições vem depois do último."},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        QString error;
        // Expanded with the Files paths, so the folder and file checks see real entries.
        const auto a = cli::readArguments(files.expand(QString::fromUtf8(c.line)), &error);
        ASSERT_TRUE(a) << error.toStdString();
        // Every line names a command from the table, so findCommand's result is used without a
        // check.
        const auto run = cli::findCommand(a->command)->parse(*a, &error);
        if (c.error) {
            EXPECT_FALSE(run);
            // Only the start is checked, so messages ending in a path, such as "Pasta não
            // encontrada:", need not spell the path out.
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
        } else {
            EXPECT_TRUE(run) << error.toStdString();
        }
    }
}

TEST(CliArguments, ParsedValuesAreTheOnesTyped)
{
    Files files;
    QString error;
    auto a = cli::readArguments(
        files.expand(u"import-garage --company 012 --folder @G --from 7/10/24 --to 08/10/2024 --kinds 2,9 "
                     u"--day-start 04:3:"_s),
        &error);
    ASSERT_TRUE(a);
    // Traced: "012" gives company 12; "7/10/24" gives 7 October 2024; "--kinds 2,9" sets indices 1
    // and 8, numbers being one-based; "04:3:" becomes 04:30:00.
    const auto g = cli::parseImportGarage(*a, &error);
    ASSERT_TRUE(g) << error.toStdString();
    EXPECT_EQ(g->company, 12);
    EXPECT_EQ(g->from, QDate(2024, 10, 7));
    EXPECT_EQ(g->to, QDate(2024, 10, 8));
    ASSERT_TRUE(g->kinds);
    EXPECT_EQ(*g->kinds, (std::array<bool, 9>{false, true, false, false, false, false, false, false, true}));
    ASSERT_TRUE(g->dayStart);
    EXPECT_EQ(g->dayStart->text(), u"04:30:00"_s);

    // A scheduled run names its day without date arithmetic.
    for (const auto& [flag, back] : {std::pair{u"--yesterday"_s, -1}, std::pair{u"--today"_s, 0}}) {
        a = cli::readArguments(files.expand(u"import-garage --company 1 --folder @G "_s + flag), &error);
        ASSERT_TRUE(a);
        const auto day = cli::parseImportGarage(*a, &error);
        ASSERT_TRUE(day) << error.toStdString();
        EXPECT_EQ(day->from, QDate::currentDate().addDays(back));
        EXPECT_EQ(day->to, day->from);
    }

    a = cli::readArguments(words(u"delete-movement --company 1 --from 01/10/2024 --to 01/10/2024 --kinds 1,8"_s),
                           &error);
    ASSERT_TRUE(a);
    const auto d = cli::parseDeleteMovement(*a, &error);
    ASSERT_TRUE(d);
    // Kinds 1 and 8 set boxes 0 and 7, the same one-based mapping as import-garage.
    EXPECT_EQ(d->boxes, (std::array<bool, 9>{true, false, false, false, false, false, false, true, false}));
}

// The operating day's start is read as the import screen reads its field
// when it is left: each part completed on the right with "0".
TEST(CliArguments, DayStartIsNormalisedAsOnTheScreen)
{
    // Each part is completed on the right: "1:3:" gives 10:30:00, and "5:3:0" gives hour 50,
    // refused. Surrounding spaces are trimmed; empty input, letters and a fourth part are refused.
    const struct {
        const char* typed;
        const char* read;   // nullptr: refused
    } cases[] = {
        {"04:00:00", "04:00:00"}, {"04:30", "04:30:00"}, {"10:3", "10:30:00"}, {" 23:59:59 ", "23:59:59"},
        {"1:3:", "10:30:00"},     {"00:00:00", "00:00:00"},
        // One digit of hour is completed on the right, as on the screen: 40 hours.
        {"4:30:00", nullptr},     {"5:3:0", nullptr},       {"24:00:00", nullptr}, {"12:60:00", nullptr},
        {"", nullptr},            {"   ", nullptr},         {"ab:cd:ef", nullptr}, {"01:02:03:04", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto t = cli::parseDayStart(QString::fromUtf8(c.typed));
        if (c.read) {
            ASSERT_TRUE(t);
            EXPECT_EQ(t->text(), QString::fromUtf8(c.read));
        } else {
            EXPECT_FALSE(t);
        }
    }
}

TEST(CliArguments, DatesAreReadAsTheDateFieldsReadThem)
{
    // Two-digit years: 24 reads as 2024 and 99 as 1999. Single-digit day and month pass, 29
    // February passes only in a leap year, and other separators, year-first order and trailing
    // text are refused.
    const struct {
        const char* typed;
        QDate date;   // invalid: refused
    } cases[] = {
        {"07/10/2024", QDate(2024, 10, 7)}, {"7/1/2024", QDate(2024, 1, 7)},  {"07/10/24", QDate(2024, 10, 7)},
        {"07/10/99", QDate(1999, 10, 7)},   {" 29/02/2024 ", QDate(2024, 2, 29)},
        {"29/02/2023", QDate()},            {"07-10-2024", QDate()},           {"2024/10/07", QDate()},
        {"07/10/2024x", QDate()},           {"", QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // value_or(QDate()) lets a refused input compare equal to the invalid QDate in the table.
        EXPECT_EQ(cli::parseDate(QString::fromUtf8(c.typed)).value_or(QDate()), c.date);
    }
}

TEST(CliArguments, ReportControlsComeFromTheCatalog)
{
    // The expected names follow catalog order, joined by single spaces.
    const struct {
        const char* report;
        const char* controls;
    } cases[] = {
        {"Trec_ponto", "dat1 dat2 fun1 fun2 lins cg0 cgs cgi cg1 o1 o2 o3 f1 f2"},
        {"Trec_checagem", "dat1 dat2 car1 car2 fis1 fis2 mot1 mot2 cob1 cob2 lins o1 o2 o3 o4 o5"},
        {"Trec_linhas", "lin pon linpon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        const auto* d = reports::findReport(QString::fromUtf8(c.report));
        ASSERT_TRUE(d);
        EXPECT_EQ(cli::reportControls(*d).join(u' '), QString::fromUtf8(c.controls));
    }
}

TEST(CliArguments, LongBadValuesAreCutInMessages)
{
    // A 5000-digit value must come back cut, with an ellipsis, in under 200 characters.
    const QString huge(5000, u'9');
    QString error;
    auto a = cli::readArguments({u"report"_s, u"Trec_timeout"_s, u"--text"_s, u"--set"_s, u"dat1="_s + huge}, &error);
    ASSERT_TRUE(a);
    EXPECT_FALSE(cli::parseReport(*a, &error));
    EXPECT_LT(error.size(), 200);
    EXPECT_TRUE(error.contains(u"…"_s));

    a = cli::readArguments({u"report"_s, u"Trec_timeout"_s, u"--text"_s, u"--set"_s, huge + u"=1"_s}, &error);
    ASSERT_TRUE(a);
    EXPECT_FALSE(cli::parseReport(*a, &error));
    // The looser bound leaves room for the list of the report's controls that an unknown-control
    // message carries, as in the foo=bar case.
    EXPECT_LT(error.size(), 400);
}

TEST(CliOutput, ControlCharactersAreShownEscaped)
{
    // Control characters other than tab and newline, including DEL, NUL and U+009B, come out as \x
    // with two uppercase hex digits; accented letters pass unchanged.
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {u"VEICULO 123"_s, u"VEICULO 123"_s},
        {u"A\x1b]0;pwned\x07Z"_s, u"A\\x1B]0;pwned\\x07Z"_s},
        {u"linha\ttab"_s, u"linha\ttab"_s},
        {u"duas\nlinhas"_s, u"duas\nlinhas"_s},
        {u"cr\rdel\x7f"_s, u"cr\\x0Ddel\\x7F"_s},
        {u"csi\u009b2J"_s, u"csi\\x9B2J"_s},
        {u"Viação São João"_s, u"Viação São João"_s},
        {QString(QChar(0)), u"\\x00"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::escapeControls(c.text), c.shown) << c.text.toStdString();
}

TEST(CliInitDb, AdministratorFormIsCheckedBeforeConnecting)
{
    QTemporaryDir dir;
    const struct {
        const char* user;
        const char* passwordFile;   // nullptr: no file (a generated password)
        bool valid;
    } cases[] = {
        {"ADMIN", nullptr, true},       {"admin", "ABC\n", true},        {"A", "0123456789", true},
        {"ADMIN", "ABC\r\nresto", true}, {"ADMIN", "abc", false},         {"ADMIN", "", false},
        {"ADMIN", "ABCDEFGHIJK", false}, {"ADMIN", "AB CD", false},      {"ADMIN", "SENHA!", false},
        {"", nullptr, false},           {"ADMINISTRADOR", nullptr, false}, {"JOÃO", nullptr, false},
    };
    // From the cases: a user may be lowercase but a password may not, and a digits-only password
    // passes. Only the file's first line counts, so "ABC\r\nresto" passes. An empty file, eleven
    // characters, a space, punctuation, an empty user and an accented user are refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + (c.passwordFile ? c.passwordFile : "(gerada)"));
        QStringList line{u"init-db"_s, u"--admin-user"_s, QString::fromUtf8(c.user)};
        if (c.passwordFile) {
            const QString path = dir.filePath(u"senha"_s);
            QFile f(path);
            // Truncate, because every case with a file rewrites the same path.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.passwordFile);
            f.close();
            line << u"--admin-password-file"_s << path;
        }
        QString error;
        const auto a = cli::readArguments(line, &error);
        ASSERT_TRUE(a) << error.toStdString();
        const auto parsed = cli::parseInitDb(*a, &error);
        EXPECT_EQ(bool(parsed), c.valid) << error.toStdString();
        if (parsed) {
            // The schema's own check must accept every form the parser accepts, so the two rules
            // agree.
            EXPECT_EQ(schema::adminCredentialsValid(parsed->options), true);
        }
    }
}

} // namespace
