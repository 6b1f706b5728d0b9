/*
 * Parses the command line into Options, answers help, fills in the default configuration file, and
 * sends each command to its handler, returning an ExitCode. init-db and check-tables are handled
 * here: each brings up the configuration and connection through startUp, runs the schema work and
 * prints counters and failures. The other commands first parse their own options from the
 * collected values, flags, positionals and --set pairs. Only when that succeeds does the connected
 * helper bring up an Environment and pass its session, connection and company list to the
 * command's function. generate-garage reads no configuration unless --registers is given.
 */
#include "cli/commands.h"

#include "cli/cli_feedback.h"
#include "cli/delete_movement.h"
#include "cli/generate_garage.h"
#include "cli/import_employees.h"
#include "cli/import_garage.h"
#include "cli/report_command.h"
#include "platform/db/database.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "schema/verification.h"
#include "session/session.h"
#include "session/startup.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <stdexcept>

namespace cli {
namespace {

// Filled by parse in one pass. values keeps only the last value of a repeated valued option,
// because insert replaces it. flags keeps duplicates, and sets keeps every --set in the order
// given.
struct Options {
    QString ini;
    QString command;
    QHash<QString, QString> values;   // --name value
    QStringList flags;                // --name
    QStringList positional;           // after the command (the report's name)
    QStringList sets;                 // every --set control=value, in order
};

// Options that take a value; everything else starting with "--" is a flag.
const QStringList kValued = {QStringLiteral("--ini"), QStringLiteral("--admin-user"),
                             QStringLiteral("--admin-password-file"), QStringLiteral("--company"),
                             QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--kinds"),
                             QStringLiteral("--folder"), QStringLiteral("--vehicles"), QStringLiteral("--seed"),
                             QStringLiteral("--day-start"), QStringLiteral("--file"), QStringLiteral("--action"),
                             QStringLiteral("--pdf")};
// A word starting with "--" must be in kValued, be in kFlags or be --set; parse rejects anything
// else as unknown. A new option therefore needs an entry here as well as in its command's parser.
const QStringList kFlags = {QStringLiteral("--verbose"), QStringLiteral("--help"), QStringLiteral("--registers"),
                            QStringLiteral("--check-only"), QStringLiteral("--by-pis"), QStringLiteral("--text")};

// Walks the arguments left to right. The first word not starting with "--" is the command and
// later ones are positional, so options may come before or after the command. Example: "--ini
// x.ini report R --text" gives ini "x.ini", command "report", positional ["R"] and flag "--text".
// Returns false with a Portuguese message on a valued option at the end of the line, on an unknown
// option, or on a positional for any command other than report.
bool parse(const QStringList& args, Options& o, QString* error)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--set") {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("A opção --set precisa de um valor.");
                return false;
            }
            o.sets << args[++i];
        } else if (kValued.contains(a)) {
            // args[++i] takes the next word as the value even when it starts with "--", so
            // "--company --verbose" makes "--verbose" the company value.
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("A opção %1 precisa de um valor.").arg(a);
                return false;
            }
            o.values.insert(a, args[++i]);
        } else if (kFlags.contains(a)) {
            o.flags << a;
        } else if (a.startsWith(u"--")) {
            *error = QStringLiteral("Opção desconhecida: %1").arg(a);
            return false;
        } else if (o.command.isEmpty()) {
            o.command = a;
        } else {
            o.positional << a;
        }
    }
    // Only report takes an argument of its own (the report's name).
    if (o.command != u"report" && !o.positional.isEmpty()) {
        *error = QStringLiteral("Argumento inesperado: %1").arg(o.positional.constFirst());
        return false;
    }
    // --ini also stays in values; copying it out lets run replace an empty one with the default
    // path.
    o.ini = o.values.value(QStringLiteral("--ini"));
    return true;
}

// The configuration and the shared connection, as the desktop program
// brings them up.
struct Environment {
    session::Session session;
    session::StartupResult startup;
};

// Runs session::startUp with the ini path, the executable's folder and the built-in catalog, then
// maps the outcome to an exit code. Ready gives Ok. A missing configuration prints its message and
// gives 2. A failed connection prints the message, plus the reason when there is one, and gives 3.
int startUp(Environment& env, const QString& ini, const QString& executablePath)
{
    env.startup = session::startUp(env.session, ini, QFileInfo(executablePath).absolutePath(),
                                   schema::builtInCatalog());
    switch (env.startup.outcome) {
    case session::StartupResult::Outcome::Ready:
        return Ok;
    case session::StartupResult::Outcome::NoConfiguration:
        err(env.startup.message);
        return NoConfiguration;
    case session::StartupResult::Outcome::ConnectionFailed:
        err(env.startup.message);
        if (!env.startup.reason.isEmpty())
            err(env.startup.reason);
        return ConnectionFailed;
    }
    // Reached only for an outcome outside the three cases handled above.
    return Failed;
}

// Prints one row per kind of schema step: the caption padded to 24 columns, then both counts
// right-aligned in 4. For example, done 12 and ok 11 print "REALIZADA   12   OK   11" after the
// caption.
void printCounters(const schema::VerificationResult& r)
{
    auto row = [](const QString& caption, const schema::CounterPair& c) {
        out(caption.leftJustified(24) + QStringLiteral("REALIZADA %1   OK %2")
                                            .arg(c.done, 4)
                                            .arg(c.ok, 4));
    };
    row(QStringLiteral("Criação de Tabelas"), r.tables);
    row(QStringLiteral("Criação de Índices"), r.indexes);
    row(QStringLiteral("Alteração de Tabelas"), r.alterations);
    row(QStringLiteral("Atualizações (Update)"), r.updates);
}

// Shows only the first line of each failed statement and the error with runs of whitespace
// collapsed, so each failure takes two lines.
void printFailures(const schema::VerificationResult& r)
{
    for (const auto& f : r.failures) {
        out(QStringLiteral("-- ") + f.statement.section(u'\n', 0, 0));
        out(QStringLiteral("   ") + f.error.simplified());
    }
}

// Collects the verification's final message so it is printed after the counters.
class QuietFeedback : public CliFeedback {
public:
    using CliFeedback::CliFeedback;
    void message(const QString& text) override { messages << text; }
    QStringList messages;
};

// The connection comes up before anything is printed, so a configuration or connection failure
// returns its own code with no header. A db::Error during verification gives exit 1 and drops the
// collected messages. Otherwise the failures (with --verbose), the counters and then the messages
// are printed in that order.
int checkTables(const Options& o, const QString& exe)
{
    Environment env;
    if (const int rc = startUp(env, o.ini, exe); rc != Ok)
        return rc;
    QuietFeedback fb(o.flags.contains(QStringLiteral("--verbose")));
    out(QStringLiteral("Verificação de Tabelas e Índices - Protocolo: ") + env.startup.connection->settings().protocol);
    try {
        const auto result = schema::Verification::run(*env.startup.connection, fb);
        if (o.flags.contains(QStringLiteral("--verbose")))
            printFailures(result);
        printCounters(result);
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    for (const QString& m : fb.messages)
        out(m);
    return Ok;
}

// The administrator options are read before startUp, so an unreadable password file fails with
// exit 1 without opening the database.
int initDb(const Options& o, const QString& exe)
{
    schema::InitDbOptions options;
    if (o.values.contains(QStringLiteral("--admin-user")))
        options.adminUser = o.values.value(QStringLiteral("--admin-user"));
    if (o.values.contains(QStringLiteral("--admin-password-file"))) {
        QFile f(o.values.value(QStringLiteral("--admin-password-file")));
        if (!f.open(QIODevice::ReadOnly)) {
            err(QStringLiteral("Não foi possível ler o arquivo de senha: %1").arg(f.fileName()));
            return Failed;
        }
        // Only the first line of the file is the password, trimmed: a file holding "abc123\r\n"
        // gives "abc123".
        options.adminPassword = QString::fromUtf8(f.readAll()).section(u'\n', 0, 0).trimmed();
    }

    Environment env;
    if (const int rc = startUp(env, o.ini, exe); rc != Ok)
        return rc;
    QuietFeedback fb(o.flags.contains(QStringLiteral("--verbose")));
    try {
        // A db::Error gives exit 1. std::invalid_argument, raised for an administrator code or
        // password that initDb refuses, gives exit 64 as bad usage.
        const auto r = schema::initDb(*env.startup.connection, fb, options);
        out(QStringLiteral("Banco de dados: ") + env.startup.connection->settings().database +
            QStringLiteral(" (") + env.startup.connection->settings().protocol + u')');
        if (!r.companionTablesCreated.isEmpty())
            out(QStringLiteral("Tabelas complementares criadas: ") + r.companionTablesCreated.join(QStringLiteral(", ")));
        if (o.flags.contains(QStringLiteral("--verbose")))
            printFailures(r.verification);
        printCounters(r.verification);
        if (r.parameterRowCreated)
            out(QStringLiteral("Parâmetros Gerais criados (PROPARAM \"001\")."));
        if (r.criteriaRowsCreated > 0)
            out(QStringLiteral("Critérios do investigativo criados: %1").arg(r.criteriaRowsCreated));
        if (r.adminCreated) {
            // The printed code is options.adminUser trimmed and upper-cased, not a value returned
            // by initDb.
            out(QStringLiteral("Usuário administrador criado: ") + options.adminUser.trimmed().toUpper());
            // generatedPassword is printed only when it is nonempty, and this is the only place it
            // is shown.
            if (!r.generatedPassword.isEmpty())
                out(QStringLiteral("Senha gerada (anote; ela não será mostrada de novo): ") + r.generatedPassword);
        }
        out(QStringLiteral("Banco de dados pronto."));
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    } catch (const std::invalid_argument&) {
        err(QStringLiteral("Código ou senha do administrador inválidos: use de 1 a 10 letras maiúsculas ou números."));
        return Usage;
    }
    return Ok;
}

} // namespace

// The command list is fixed text; only the report names are filled in at %1, from reportList().
QString usage()
{
    return QStringLiteral(
        "Uso: zarcovia-cli [--ini ARQUIVO] COMANDO [opções]\n"
        "\n"
        "Sem --ini, o arquivo de configuração é o do executável com a extensão \".INI\".\n"
        "\n"
        "Comandos:\n"
        "  init-db [--admin-user CODIGO] [--admin-password-file ARQUIVO] [--verbose]\n"
        "      cria as tabelas, os índices, as tabelas complementares e os registros padrão;\n"
        "      sem usuários cadastrados, cria o administrador (senha gerada e mostrada uma vez,\n"
        "      ou lida do arquivo indicado)\n"
        "  check-tables [--verbose]\n"
        "      verificação de tabelas e índices; --verbose mostra cada comando que falhou\n"
        "  delete-movement --company N --from DD/MM/AAAA --to DD/MM/AAAA --kinds 1,...,9\n"
        "      elimina os movimentos importados da empresa no período de datas de log; tipos:\n"
        "      1 cartões, 2 viagens e receita, 3 tripulação, 4 checkpoint, 5 time out,\n"
        "      6 rejeitados, 7 pegada e largada, 8 VT - ListaLog, 9 investigativo\n"
        "  generate-garage --folder PASTA --from DD/MM/AAAA --to DD/MM/AAAA --vehicles N [--seed S]\n"
        "                  [--registers]\n"
        "      gera arquivos de garagem de demonstração (uma pasta por dia, um arquivo por veículo);\n"
        "      a mesma semente (padrão 1) gera sempre os mesmos arquivos; --registers grava também\n"
        "      empresas, aplicações, linhas, veículos e funcionários no banco configurado\n"
        "  import-garage --company N --folder PASTA --from DD/MM/AAAA --to DD/MM/AAAA [--kinds 1,...,9]\n"
        "                [--day-start HH:MM:SS] [--verbose]\n"
        "      importa os arquivos TG*.TXT das pastas de data do período (Gravar Movimento); tipos:\n"
        "      1 cartões, 2 viagens, 3 tripulação, 4 checkpoint, 5 time out, 6 rejeitados,\n"
        "      7 modo socorro, 8 pegada e largada, 9 fiscal libero (padrão: os de P_UDP);\n"
        "      --day-start: dia de operação iniciando nesse horário e encerrando no dia seguinte\n"
        "      (padrão: [Caixa] Fechamento da configuração); Ctrl+C para após o arquivo em andamento\n"
        "  import-employees --file ARQUIVO [--check-only] [--by-pis] [--company N]\n"
        "      importa o arquivo texto de rodoviários (layout padrão) para o cadastro de funcionários\n"
        "      da empresa (padrão: [Empresa] Id da configuração); --check-only somente lê e conta\n"
        "      (Somente Leitura/Conferência); --by-pis busca por registro e PIS\n"
        "  read-garage --file ARQUIVO --action states|applications\n"
        "      lista as mudanças de estado ou as aplicações de um arquivo TG, sem gravar nada\n"
        "  report NOME [--company N] [--set controle=valor ...] (--pdf ARQUIVO.pdf | --text)\n"
        "      emite o relatório como a tela de solicitação NOME o emitiria com esses valores nos\n"
        "      controles (datas DD/MM/AAAA; lins=12,31 para as linhas; 1/0 para opções e caixas);\n"
        "      --text escreve o relatório em texto na saída padrão. Relatórios:\n"
        "%1\n"
        "  help\n"
        "      mostra esta ajuda\n"
        "\n"
        "Saída: 0 sucesso, 1 falha, 2 configuração não encontrada, 3 falha de conexão, 64 uso incorreto.")
        .arg(reportList());
}

// Order matters. A parse error prints the message and the help and gives 64. --help or the help
// command prints the help on standard output, even next to an unknown command. Only after that is
// the default configuration path filled in and the command dispatched.
int run(const QStringList& args, const QString& executablePath)
{
    Options o;
    QString error;
    if (!parse(args, o, &error)) {
        err(error);
        err(usage());
        return Usage;
    }
    if (o.flags.contains(QStringLiteral("--help")) || o.command == u"help") {
        out(usage());
        return Ok;
    }
    if (o.ini.isEmpty())
        o.ini = session::defaultIniPath(executablePath);
    if (o.command == u"init-db")
        return initDb(o, executablePath);
    if (o.command == u"check-tables")
        return checkTables(o, executablePath);
    // The commands that read their options, then need the configuration and
    // the connection: bad options end the run before anything is opened.
    const auto connected = [&](const auto& options, auto run) -> int {
        if (!options) {
            err(error);
            return Usage;
        }
        Environment env;
        if (const int rc = startUp(env, o.ini, executablePath); rc != Ok)
            return rc;
        return run(*options, env);
    };
    if (o.command == u"delete-movement")
        return connected(parseDeleteMovement(o.values, &error), [](const auto& options, Environment& env) {
            return deleteMovement(options, env.session, *env.startup.connection, env.startup.companies);
        });
    if (o.command == u"import-garage")
        return connected(parseImportGarage(o.values, o.flags, &error), [](const auto& options, Environment& env) {
            return importGarage(options, env.session, *env.startup.connection, env.startup.companies);
        });
    if (o.command == u"import-employees")
        return connected(parseImportEmployees(o.values, o.flags, &error), [](const auto& options, Environment& env) {
            return importEmployees(options, env.session, *env.startup.connection, env.startup.companies);
        });
    if (o.command == u"read-garage")
        return connected(parseReadGarage(o.values, o.flags, &error), [](const auto& options, Environment& env) {
            return readGarage(options, env.session, *env.startup.connection);
        });
    if (o.command == u"report")
        return connected(parseReport(o.positional, o.values, o.sets, o.flags, &error),
                         [](const auto& options, Environment& env) {
                             return runReport(options, env.session, *env.startup.connection, env.startup.companies);
                         });
    // Parsed here rather than through connected: bad usage also prints the help, and a run without
    // --registers never reads the configuration or opens the database.
    if (o.command == u"generate-garage") {
        const auto options = parseGenerateGarage(o.values, o.flags, &error);
        if (!options) {
            err(error);
            err(usage());
            return Usage;
        }
        // Only the registers need the database.
        if (!options->registers)
            return generateGarage(*options, nullptr);
        // options holds a value here, so connected's empty check does not fire and connected only
        // brings up the connection.
        return connected(options, [](const auto& parsed, Environment& env) {
            return generateGarage(parsed, env.startup.connection.get());
        });
    }
    // Reached for an empty command (only options given) or a command that no branch above matched.
    err(o.command.isEmpty() ? QStringLiteral("Nenhum comando informado.")
                            : QStringLiteral("Comando desconhecido: %1").arg(o.command));
    err(usage());
    return Usage;
}

} // namespace cli
