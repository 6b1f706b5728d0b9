/*
 * Implements the init-db and check-tables commands. parseInitDb reads the admin user, the password
 * file, the monthly partition window and verbosity. initDb runs schema initialization, reports
 * what it created and passes the verification result to verificationOutcome. That function prints
 * four counter rows and sets the exit code from failures other than objects that already exist.
 * checkTables runs only the verification and prints the collected messages after the counters.
 */
#include "cli/schema_commands.h"

#include "cli/cli_feedback.h"
#include "cli/command_table.h"
#include "platform/db/database.h"
#include "schema/verification.h"

#include <QDate>
#include <QFile>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

void printCounters(const schema::VerificationResult& r)
{
    // The caption is padded to 24 columns and the counts right-aligned in width 4, so done 12, ok
    // 11 gives "REALIZADA   12   OK   11".
    auto row = [](const QString& caption, const schema::CounterPair& c) {
        out(caption.leftJustified(24) + u"REALIZADA %1   OK %2"_s.arg(c.done, 4).arg(c.ok, 4));
    };
    row(u"Criação de Tabelas"_s, r.tables);
    row(u"Criação de Índices"_s, r.indexes);
    row(u"Alteração de Tabelas"_s, r.alterations);
    row(u"Atualizações (Update)"_s, r.updates);
}

// Each failure takes two lines: the first line of its statement after "-- ", then its error text
// with whitespace collapsed. print chooses out or err.
void printFailures(const QList<schema::VerificationResult::Failure>& failures, void (*print)(const QString&))
{
    for (const auto& f : failures) {
        print(u"-- "_s + f.statement.section(u'\n', 0, 0));
        print(u"   "_s + f.error.simplified());
    }
}

// The verification's counters are printed whatever happened; the failures
// that are not "already there" end the command with Failed.
int verificationOutcome(const schema::VerificationResult& r, bool verbose)
{
    // Verbose mode lists every failure on stdout before the counters, including objects that
    // already exist.
    if (verbose)
        printFailures(r.failures, out);
    printCounters(r);
    // Only these decide the exit code; each is printed again on stderr below the count.
    const auto real = r.realFailures();
    if (real.isEmpty())
        return Ok;
    err(u"%1 comando(s) falharam por outro motivo que o objeto já existir:"_s.arg(real.size()));
    printFailures(real, err);
    return Failed;
}

// Collects the verification's final message so it is printed after the counters.
class QuietFeedback : public CliFeedback {
public:
    using CliFeedback::CliFeedback;
    void message(const QString& text) override { messages << text; }
    QStringList messages;
};

// Used both by the parse check and by initDb when the schema layer throws invalid_argument.
const QString kAdminForm = u"Código ou senha do administrador inválidos: use de 1 a 10 letras maiúsculas ou números."_s;

} // namespace

std::optional<InitDbCommand> parseInitDb(const Arguments& args, QString* error)
{
    InitDbCommand c;
    c.verbose = args.flag(u"--verbose"_s);
    if (args.has(u"--admin-user"_s))
        c.options.adminUser = args.value(u"--admin-user"_s);
    if (args.has(u"--admin-password-file"_s)) {
        // At most 4096 bytes of the file are read and decoded as UTF-8.
        QFile f(args.value(u"--admin-password-file"_s));
        if (!f.open(QIODevice::ReadOnly)) {
            *error = u"Não foi possível ler o arquivo de senha: %1"_s.arg(f.fileName());
            return std::nullopt;
        }
        // Only the first line; a password is never longer than that.
        c.options.adminPassword = QString::fromUtf8(f.read(4096)).section(u'\n', 0, 0).trimmed();
    }
    c.options.partitionByMonth = args.flag(u"--partition-by-month"_s);
    // By default the window starts 12 months before the first of the current month and ends 24
    // months after it: for month M of year Y, that is month M of Y-1 to month M of Y+2.
    const QDate thisMonth(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    c.options.partitionFrom = thisMonth.addMonths(-12);
    c.options.partitionTo = thisMonth.addMonths(24);
    // Either bound may be overridden, but only together with --partition-by-month; the MM/AAAA
    // value is read as the first day of that month.
    for (const auto& [option, month] : {std::pair{u"--partition-from"_s, &c.options.partitionFrom},
                                        std::pair{u"--partition-to"_s, &c.options.partitionTo}}) {
        if (!args.has(option))
            continue;
        if (!c.options.partitionByMonth) {
            *error = u"A opção %1 só vale com --partition-by-month."_s.arg(option);
            return std::nullopt;
        }
        const QDate given = QDate::fromString(u"01/"_s + args.value(option).trimmed(), u"dd/MM/yyyy"_s);
        if (!given.isValid()) {
            *error = u"Mês inválido em %1: %2 (use MM/AAAA)."_s.arg(option, args.value(option));
            return std::nullopt;
        }
        *month = given;
    }
    // Checked after both overrides, so a custom start that falls after the default end is also
    // caught.
    if (c.options.partitionFrom > c.options.partitionTo) {
        *error = u"O primeiro mês das partições vem depois do último."_s;
        return std::nullopt;
    }
    if (!schema::adminCredentialsValid(c.options)) {
        *error = kAdminForm;
        return std::nullopt;
    }
    return c;
}

int initDb(const InitDbCommand& command, db::Database& connection)
{
    // The verbose flag is passed to the feedback's constructor.
    QuietFeedback fb(command.verbose);
    // Refused before any database work, as a usage error.
    if (command.options.partitionByMonth && connection.dialect() != db::Dialect::PostgreSQL) {
        err(u"A opção --partition-by-month só vale para bancos PostgreSQL."_s);
        return Usage;
    }
    try {
        const auto r = schema::initDb(connection, fb, command.options);
        out(u"Banco de dados: "_s + connection.settings().database + u" ("_s + connection.settings().protocol + u')');
        if (!r.companionTablesCreated.isEmpty())
            out(u"Tabelas complementares criadas: "_s + r.companionTablesCreated.join(u", "_s));
        if (!r.partitionsCreated.isEmpty())
            out(u"Partições mensais criadas: %1"_s.arg(r.partitionsCreated.size()));
        // Computed here, but its code is returned only after the created-rows and admin lines, so
        // those still print when the verification failed.
        const int outcome = verificationOutcome(r.verification, command.verbose);
        if (r.parameterRowCreated)
            out(u"Parâmetros Gerais criados (PROPARAM \"001\")."_s);
        if (r.criteriaRowsCreated > 0)
            out(u"Critérios do investigativo criados: %1"_s.arg(r.criteriaRowsCreated));
        if (r.adminCreated) {
            // The user name is shown trimmed and upper-cased.
            out(u"Usuário administrador criado: "_s + command.options.adminUser.trimmed().toUpper());
            if (!r.generatedPassword.isEmpty())
                out(u"Senha gerada (anote; ela não será mostrada de novo): "_s + r.generatedPassword);
        }
        if (outcome != Ok)
            return outcome;
        out(u"Banco de dados pronto."_s);
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    } catch (const std::invalid_argument&) {
        err(kAdminForm);
        return Usage;
    }
    return Ok;
}

// Prints the protocol header and then the counters; messages held by the feedback follow only if
// no database error ended the run with Failed first.
int checkTables(bool verbose, db::Database& connection)
{
    QuietFeedback fb(verbose);
    out(u"Verificação de Tabelas e Índices - Protocolo: "_s + connection.settings().protocol);
    int outcome = Ok;
    try {
        outcome = verificationOutcome(schema::Verification::run(connection, fb), verbose);
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    for (const QString& m : fb.messages)
        out(m);
    return outcome;
}

} // namespace cli
