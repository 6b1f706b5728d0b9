// Every built report as `zarcovia-cli report … --text` prints it on a small
// fixed database, compared byte for byte with its reference under
// tests/data/reports/. A missing reference is written and the case fails
// until someone has read it; ZARCOVIA_UPDATE_GOLDEN=1 writes them all again.
// The same references hold on every dialect.
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "support/ini_file.h"
#include "support/initialized_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <type_traits>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// The two days all events fall on; both lie inside the 01/10/2024 to 31/10/2024 period that most
// cases pass as dat1 and dat2.
const QDate Day1(2024, 10, 1);
const QDate Day2(2024, 10, 2);

using Value = std::variant<std::monostate, QString, qint64, QDate, db::Money>;   // monostate: NULL

// Builds the reference path from the ZARCOVIA_GOLDEN_DIR macro plus the case name and ".txt", so
// "trec_timeout" becomes "<dir>/trec_timeout.txt".
QString golden(const QString& name)
{
    return QDir(QStringLiteral(ZARCOVIA_GOLDEN_DIR)).filePath(name + u".txt"_s);
}

// The fixture fills the base fixture's database with the shared sample data. It then writes that
// fixture's settings() into an INI file in a temporary directory, which run() passes to the
// command line program with --ini.
class GoldenReports : public testing_support::InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // When the base fixture skipped or failed fatally there is no database to fill, so nothing
        // more is set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        fill();
        const QString ini = m_dir.filePath(u"zarcovia.INI"_s);
        ASSERT_TRUE(testing_support::writeIni(ini, settings()));
        // m_ini is set only after writeIni succeeds, because a failing ASSERT_TRUE returns from
        // SetUp and leaves it empty.
        m_ini = ini;
    }

    // One row of `table`, every value bound.
    void insert(const QString& table, std::initializer_list<std::pair<const char*, Value>> row)
    {
        // Placeholders are the column names lowercased with a leading colon, so "ET_COD" binds as
        // ":et_cod".
        QStringList columns, placeholders;
        for (const auto& [column, value] : row) {
            columns << QString::fromLatin1(column);
            placeholders << u":"_s + QString::fromLatin1(column).toLower();
        }
        // For example, the M2MTIPO row becomes "INSERT INTO M2MTIPO (T_COD, T_DES) VALUES (:t_cod,
        // :t_des)".
        auto q = database().prepare(u"INSERT INTO "_s + table + u" ("_s + columns.join(u", "_s) + u") VALUES ("_s
                                    + placeholders.join(u", "_s) + u")"_s);
        // Placeholders were built in the same order as the row, so the i-th pair binds to the i-th
        // placeholder.
        qsizetype i = 0;
        for (const auto& pair : row) {
            const QString& name = placeholders.at(i++);
            // std::visit picks the variant's active type. std::decay_t strips the const reference
            // so the monostate check matches, and monostate binds SQL NULL while any other type
            // goes to the matching bind overload.
            std::visit(
                [&](const auto& v) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                        q.bindNull(name);
                    else
                        q.bind(name, v);
                },
                pair.second);
        }
        q.exec();
    }

    // Two lines with their stops, two people, and a few events of each kind
    // over two days of October 2024 for company 1 ("001"), plus one of
    // company 2 that no report of company 1 may show.
    void fill()
    {
        // Company 2 exists only to own the "002" time-out below.
        insert(u"EMPRESAS_TRANSPORTE"_s, {{"ET_COD", 1}, {"ET_PERM", 1}, {"ET_DESC1", u"Viação Central"_s},
                                           {"ET_INT", u"001"_s}});
        insert(u"EMPRESAS_TRANSPORTE"_s, {{"ET_COD", 2}, {"ET_PERM", 2}, {"ET_DESC1", u"Expresso Sul"_s},
                                           {"ET_INT", u"002"_s}});
        // Parses decimal text into db::Money and dereferences the result, so each literal here
        // must parse.
        const auto km = [](const char16_t* text) { return *db::Money::parse(QStringView(text)); };
        insert(u"LINHAS"_s, {{"L_CODM", 12}, {"L_CODD", 12}, {"L_DESC1", u"Centro - Bairro Alto"_s},
                             {"L_DESC2", u"012A"_s}, {"L_TIPO", u"I"_s}, {"L_KMI", km(u"12.35")},
                             {"L_KMV", km(u"11.8")}, {"L_OFE", 10}, {"L_VIA_MIN", u"01:10"_s},
                             {"L_TARIFA", km(u"4.5")}, {"L_EMP", u"001"_s}});
        insert(u"LINHAS"_s, {{"L_CODM", 31}, {"L_CODD", 31}, {"L_DESC1", u"Circular Hospital"_s},
                             {"L_DESC2", u"031B"_s}, {"L_TIPO", u"M"_s}, {"L_KMI", km(u"7")}, {"L_KMV", km(u"7")},
                             {"L_OFE", 6}, {"L_VIA_MIN", u"00:45"_s}, {"L_TARIFA", km(u"5")}, {"L_EMP", u"001"_s}});
        // Stop type 1, to which each stop below refers through P_TIP.
        insert(u"M2MTIPO"_s, {{"T_COD", 1}, {"T_DES", u"ABRIGO"_s}});
        const std::pair<int, QString> stops[] = {
            {101, u"Terminal Central"_s}, {102, u"Praça da Matriz"_s}, {103, u"Hospital Municipal"_s}};
        for (const auto& [code, name] : stops)
            insert(u"M2MPONTO"_s, {{"P_COD", code}, {"P_CAT", 1}, {"P_DES", name}, {"P_TIP", 1}});
        const struct { int line; const char16_t* direction; int seq, stop; } itinerary[] = {
            {12, u"I", 1, 101}, {12, u"I", 2, 102}, {12, u"I", 3, 103},
            {12, u"V", 4, 103}, {12, u"V", 5, 101}, {31, u"I", 1, 102}};
        for (const auto& s : itinerary)
            insert(u"M2M_LINHA_PONTOS"_s, {{"LP_LIN", s.line}, {"LP_SEN", QString::fromUtf16(s.direction)},
                                            {"LP_SEQ", s.seq}, {"LP_PON", s.stop}});
        // Applications 7 and 10 are the codes used by T_APL and R_APL further down.
        insert(u"APLICACOES"_s, {{"A_COD", 7}, {"A_DESC", u"Idoso"_s}, {"A_GRAT", u"S"_s}, {"A_VT", u"N"_s}});
        insert(u"APLICACOES"_s, {{"A_COD", 10}, {"A_DESC", u"Comum"_s}, {"A_GRAT", u"N"_s}, {"A_VT", u"N"_s}});
        // Messages 41 and 7 match the R_ERRO codes of the two rejections.
        insert(u"MENSAGENS_VALIDADOR"_s, {{"MV_COD", 7}, {"MV_DESC", u"Cartão bloqueado"_s}});
        insert(u"MENSAGENS_VALIDADOR"_s, {{"MV_COD", 41}, {"MV_DESC", u"Cartão vencido"_s}});
        insert(u"FOLFUNCI"_s, {{"FP_EMP", u"001"_s}, {"FP_COD", u"004521"_s}, {"FP_NOM", u"JOÃO DA SILVA"_s}});
        insert(u"FOLFUNCI"_s, {{"FP_EMP", u"001"_s}, {"FP_COD", u"004700"_s}, {"FP_NOM", u"MARIA SOUZA"_s}});

        // In each shift the worked time equals out minus in. For example, 05:40 to 13:10 gives
        // 07:30:00, and 06:00 to 15:15 gives 09:15:00.
        const struct { const char16_t* code; QDate day; const char16_t *in, *out, *worked, *line, *fun; } shifts[] = {
            {u"0000004521", Day1, u"05:30:00", u"13:30:00", u"08:00:00", u"00012", u"1"},
            {u"0000004700", Day1, u"05:40:00", u"13:10:00", u"07:30:00", u"00012", u"2"},
            {u"0000004521", Day2, u"06:00:00", u"15:15:00", u"09:15:00", u"00031", u"1"}};
        for (const auto& s : shifts)
            insert(u"PROPONTO"_s, {{"PP_EMP", u"001"_s}, {"PP_COD", QString::fromUtf16(s.code)}, {"PP_DAT1", s.day},
                                   {"PP_HOR1", QString::fromUtf16(s.in)}, {"PP_DAT2", s.day},
                                   {"PP_HOR2", QString::fromUtf16(s.out)}, {"PP_CHOR", QString::fromUtf16(s.worked)},
                                   {"PP_LINH", QString::fromUtf16(s.line)}, {"PP_TIPO", u"C"_s},
                                   {"PP_CAR", u"0000000123"_s}, {"PP_FUN", QString::fromUtf16(s.fun)},
                                   {"PP_LOG", s.day}});

        // Time-outs on switch 1, 2, none recorded (blank) and none at all (NULL).
        const struct { const char16_t* company; QDate day; const char16_t *hour, *car; int apl;
                       const char16_t *line, *card, *swi; } timeouts[] = {
            {u"001", Day1, u"07:10:00", u"0000000123", 7, u"00012", u"01.02.00000010-1", u"01"},
            {u"001", Day1, u"07:25:00", u"0000000123", 10, u"00012", u"01.02.00000050-2", u"02"},
            {u"001", Day1, u"08:05:00", u"0000000200", 7, u"00031", u"01.02.00000090-3", u""},
            {u"001", Day2, u"09:40:00", u"0000000200", 10, u"00031", u"01.02.00000030-4", nullptr},
            {u"002", Day1, u"07:10:00", u"0000000900", 7, u"00012", u"01.02.00000070-5", u"01"}};
        // A null switch pointer becomes a default Value, which is monostate, so T_SWI is bound as
        // NULL. The empty string is bound as an empty text instead, which keeps "blank" and "none
        // at all" distinct rows.
        for (const auto& t : timeouts) {
            insert(u"PROTIMEO"_s, {{"T_EMP", QString::fromUtf16(t.company)}, {"T_CAR", QString::fromUtf16(t.car)},
                                   {"T_DAT", t.day}, {"T_HOR", QString::fromUtf16(t.hour)}, {"T_APL", t.apl},
                                   {"T_LIN", QString::fromUtf16(t.line)}, {"T_MOT", u"0000004521"_s},
                                   {"T_COB", u"0000004700"_s}, {"T_CARTAO", QString::fromUtf16(t.card)},
                                   {"T_SWI", t.swi ? Value(QString::fromUtf16(t.swi)) : Value()}, {"T_LOG", t.day}});
        }

        const struct { QDate day; const char16_t *hour, *car; int apl, error; const char16_t* card; } rejections[] = {
            {Day1, u"06:50:00", u"0000000123", 10, 41, u"01.02.00000011-9"},
            {Day2, u"10:02:00", u"0000000200", 7, 7, u"01.02.00000012-7"}};
        // Each rejection is on line "00012" of company "001", with motorist and collector both
        // "0000004521".
        for (const auto& r : rejections)
            insert(u"PROREJEI"_s, {{"R_EMP", u"001"_s}, {"R_CAR", QString::fromUtf16(r.car)}, {"R_DAT", r.day},
                                   {"R_HOR", QString::fromUtf16(r.hour)}, {"R_APL", r.apl}, {"R_LIN", u"00012"_s},
                                   {"R_MOT", u"0000004521"_s}, {"R_COB", u"0000004521"_s},
                                   {"R_CARTAO", QString::fromUtf16(r.card)}, {"R_ERRO", r.error}, {"R_LOG", r.day}});

        // Vehicle 123 runs line 12 from 05:30 and line 31 from 09:00 on the
        // first day; the second checkpoint falls on line 31, the third has no trip.
        const struct { const char16_t *hour, *line; int seq; } trips[] = {
            {u"05:30:00", u"00012", 1}, {u"09:00:00", u"00031", 2}};
        // Both trips are of vehicle "0000000123" on Day1. Each trip's start and end share the same
        // time.
        for (const auto& t : trips)
            insert(u"PROVIAGE"_s, {{"PV_EMP", u"001"_s}, {"PV_CAR", u"0000000123"_s}, {"PV_DAT", Day1},
                                   {"PV_HOR", QString::fromUtf16(t.hour)}, {"PV_SEQ", t.seq},
                                   {"PV_LIN", QString::fromUtf16(t.line)}, {"PV_MOT", u"0000004521"_s},
                                   {"PV_DAT1", Day1}, {"PV_HOR1", QString::fromUtf16(t.hour)}, {"PV_DAT2", Day1},
                                   {"PV_HOR2", QString::fromUtf16(t.hour)}, {"PV_SENT", u"1"_s}});
        const struct { QDate day; const char16_t *hour, *car; } checks[] = {
            {Day1, u"06:15:00", u"0000000123"}, {Day1, u"10:15:00", u"0000000123"}, {Day2, u"08:00:00", u"0000000200"}};
        // Checkpoints carry the same ten-digit vehicle text as PV_CAR, so 06:15 follows the 05:30
        // trip and 10:15 follows the 09:00 one.
        for (const auto& c : checks)
            insert(u"PROCHECAGEM"_s, {{"C_EMP", u"001"_s}, {"C_DAT", c.day}, {"C_HOR", QString::fromUtf16(c.hour)},
                                      {"C_OPE", u"0000009002"_s}, {"C_CARTAO", u"01.02.00000077-7"_s},
                                      {"C_CAR", QString::fromUtf16(c.car)}, {"C_MOT", u"0000004521"_s},
                                      {"C_COB", u"0000004700"_s}, {"C_LOG", c.day}});
        // The cash office's shifts of vehicle 123 on the first day: the afternoon
        // one has no trip; the early one touches the 05:30 trip.
        insert(u"MANCARRO"_s, {{"C_EMP", u"001"_s}, {"C_COD", u"A123"_s}, {"C_PLA", u"ABC1D23"_s}, {"C_BIL", 123}});
        const struct { int guide; const char16_t *start, *end; } shifts2[] = {{1, u"04:30", u"05:30"}, {2, u"12:00", u"18:00"}};
        // T_CAR holds "A123", the C_COD of the MANCARRO row inserted just above, not the ten-digit
        // vehicle text used elsewhere.
        for (const auto& t : shifts2)
            insert(u"RECTROCA"_s, {{"T_EMP", u"001"_s}, {"T_NUM", t.guide}, {"T_DAT", Day1}, {"T_CAR", u"A123"_s},
                                   {"T_HIN", QString::fromUtf16(t.start)}, {"T_HFI", QString::fromUtf16(t.end)}});
    }

    // The report as the program prints it, at a fixed printing time.
    QString run(const QStringList& arguments, QString* errors)
    {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program reads its printing time from this variable, so the header it prints is the
        // same on every run.
        env.insert(u"ZARCOVIA_PRINTED_AT"_s, u"2024-11-05T09:30:00"_s);
        cli.setProcessEnvironment(env);
        // The full command is --ini <m_ini> report <case arguments> --text. For example: report
        // Trec_timeout --set dat1=01/10/2024 --set dat2=31/10/2024 --text.
        cli.start(QStringLiteral(ZARCOVIA_CLI), QStringList{u"--ini"_s, m_ini, u"report"_s} + arguments + QStringList{u"--text"_s});
        // Waits at most 120000 ms. On timeout errors is set and the empty result makes the case
        // fail.
        if (!cli.waitForFinished(120000)) {
            *errors = u"zarcovia-cli did not finish"_s;
            return {};
        }
        *errors = QString::fromUtf8(cli.readAllStandardError());
        // A crash or a non-zero exit prefixes the code, so errors is non-empty even when stderr
        // was silent. Any stderr output alone also counts as an error.
        if (cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0)
            errors->prepend(u"exit code %1: "_s.arg(cli.exitCode()));
        return QString::fromUtf8(cli.readAllStandardOutput());
    }

    // The temporary directory holding the INI. QTemporaryDir removes it with the fixture.
    QTemporaryDir m_dir;
    QString m_ini;
};

TEST_P(GoldenReports, EachReportPrintsItsReference)
{
    // The two period bounds cover all of October 2024, so both Day1 and Day2 fall inside.
    const QString period1 = u"dat1=01/10/2024"_s, period2 = u"dat2=31/10/2024"_s;
    // Each case holds the reference file's base name and the arguments that follow "report".
    const struct {
        const char* reference;
        QStringList arguments;
    } cases[] = {
        {"trec_ponto", {u"Trec_ponto"_s, u"--set"_s, period1, u"--set"_s, period2}},
        {"trec_ponto_por_funcao", {u"Trec_ponto"_s, u"--set"_s, period1, u"--set"_s, period2, u"--set"_s,
                                   u"o3=1"_s}},
        {"trec_timeout", {u"Trec_timeout"_s, u"--set"_s, period1, u"--set"_s, period2}},
        {"trec_timeout_switch_1", {u"Trec_timeout"_s, u"--set"_s, period1, u"--set"_s, period2, u"--set"_s,
                                   u"swith=1"_s}},
        {"trec_rejeitados", {u"Trec_rejeitados"_s, u"--set"_s, period1, u"--set"_s, period2}},
        {"trec_checagem", {u"Trec_checagem"_s, u"--set"_s, period1, u"--set"_s, period2}},
        {"trec_linhas_linhas", {u"Trec_linhas"_s, u"--set"_s, u"lin=1"_s}},
        {"trec_linhas_pontos", {u"Trec_linhas"_s, u"--set"_s, u"pon=1"_s}},
        {"trec_linhas_linhas_e_pontos", {u"Trec_linhas"_s, u"--set"_s, u"linpon=1"_s}},
        {"trec_guias", {u"Trec_guias"_s, u"--set"_s, period1, u"--set"_s, period2}},
        {"trec_guias_listagem", {u"Trec_guias"_s, u"--set"_s, period1, u"--set"_s, period2, u"--set"_s, u"for2=1"_s}},
        {"trec_comunicacao", {u"Trec_comunicacao"_s, u"--set"_s, period1}},
        {"trec_diario_operacional", {u"Trec_diario_operacional"_s, u"--set"_s, u"dat0=31/10/2024"_s}},
        {"trec_pontualidade", {u"Trec_pontualidade"_s, u"--set"_s, u"dat1=01/10/2024"_s}},
    };
    // Only the exact text "1" turns on rewriting.
    const bool update = qEnvironmentVariable("ZARCOVIA_UPDATE_GOLDEN") == u"1"_s;
    for (const auto& c : cases) {
        // SCOPED_TRACE tags every failure with the case name. An ASSERT inside the loop ends the
        // whole test at the first failing case.
        SCOPED_TRACE(c.reference);
        QString errors;
        const QString text = run(c.arguments, &errors);
        ASSERT_TRUE(errors.isEmpty()) << errors.toStdString();
        ASSERT_FALSE(text.isEmpty());
        QFile reference(golden(QString::fromLatin1(c.reference)));
        // Rewriting replaces the reference with the current output and skips the comparison. A
        // reference written only because it was missing also fails the case.
        if (update || !reference.exists()) {
            ASSERT_TRUE(reference.open(QIODevice::WriteOnly)) << reference.fileName().toStdString();
            reference.write(text.toUtf8());
            reference.close();
            if (!update)
                ADD_FAILURE() << "reference written, review it: " << reference.fileName().toStdString();
            continue;
        }
        ASSERT_TRUE(reference.open(QIODevice::ReadOnly)) << reference.fileName().toStdString();
        // The comparison is done on the decoded text, so any difference, whitespace included,
        // fails.
        EXPECT_EQ(text, QString::fromUtf8(reference.readAll())) << "differs from " << reference.fileName().toStdString();
    }
}

// TEST_P runs only once instantiated. This macro instantiates it for GoldenReports.
ZARCOVIA_DIALECTS(GoldenReports);

} // namespace
