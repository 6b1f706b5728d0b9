/*
 * Holds the command-line interface as a table of commands. Each command carries its options, its
 * help text and a parse function that turns the read arguments into a Run closure. run() first
 * splits the arguments with readArguments, which checks every option against the whole table and
 * then against the chosen command. It then calls that command's parse, and only afterwards hands
 * the closure a Runtime, which connects through the session startup only when the closure asks it
 * to. The table is built once, on first use, and usage() renders the same table as the help text.
 */
#include "cli/command_table.h"

#include "cli/delete_movement.h"
#include "cli/generate_garage.h"
#include "cli/guide_commands.h"
#include "cli/gps_commands.h"
#include "cli/import_employees.h"
#include "cli/import_garage.h"
#include "cli/investigate.h"
#include "cli/output.h"
#include "cli/planning_commands.h"
#include "cli/planning_exports.h"
#include "cli/report_command.h"
#include "cli/schema_commands.h"
#include "platform/core/version.h"
#include "cli/voucher_commands.h"
#include "platform/db/database.h"
#include "schema/catalog.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// Two entries share the name --verbose with different help texts. takesValue goes by the first
// command that holds a name, so every option of one name must agree on whether it takes a value.
const Option kVerboseSchema{u"--verbose"_s, {}, u"mostra cada comando que falhou, com o motivo"_s};
const Option kVerboseRun{u"--verbose"_s, {}, u"mostra as etapas e o arquivo em andamento"_s};
// The company option is not required by default; each command that needs it wraps it in
// required().
const Option kCompany{u"--company"_s, u"N"_s, u"código da empresa (ET_COD), por exemplo 1 ou 001"_s};
// The fourth field marks --from and --to as required; import-garage relaxes them with optional().
const Option kFrom{u"--from"_s, u"DD/MM/AAAA"_s, u"primeiro dia do período"_s, true};
const Option kTo{u"--to"_s, u"DD/MM/AAAA"_s, u"último dia do período"_s, true};

// required() and optional() work on a copy, so the shared option constants stay as they are for
// the other commands.
Option required(Option o)
{
    o.required = true;
    return o;
}

Option optional(Option o)
{
    o.required = false;
    return o;
}

// A command whose options are read first and whose run then needs the
// configuration and the connection; one that `writes` with those options
// also needs a database it can write.
template <class Options, class Parse, class Body>
std::function<std::optional<Run>(const Arguments&, QString*)> connected(Parse parse, Body body,
                                                                        bool (*writes)(const Options&) = nullptr)
{
    // This is the parse function stored in the Command. A parse failure returns nullopt with the
    // message left in `error`. On success the options are copied into the Run, so it can run after
    // the arguments are gone.
    return [parse, body, writes](const Arguments& args, QString* error) -> std::optional<Run> {
        std::optional<Options> options = parse(args, error);
        if (!options)
            return std::nullopt;
        // Inside the run the order is fixed: connect first, then the writability check only when
        // `writes` is given and says yes for these options, then the body. The first non-Ok code
        // stops the run and is returned as it is.
        return Run([options = *options, body, writes](Runtime& rt) {
            if (const int rc = rt.connect(); rc != Ok)
                return rc;
            if (writes && writes(options))
                if (const int rc = rt.requireWritable(); rc != Ok)
                    return rc;
            return body(options, rt);
        });
    };
}

// Used as the `writes` predicate by commands that write on every run.
template <class Options>
bool always(const Options&)
{
    return true;
}

// The insertion order here is the order of the help listing. It is also the order in which
// findCommand and takesValue search the table.
QList<Command> buildTable()
{
    QList<Command> table;

    table << Command{
        u"init-db"_s, {},
        {{u"--admin-user"_s, u"CODIGO"_s, u"código do administrador (padrão ADMIN)"_s},
         {u"--admin-password-file"_s, u"ARQUIVO"_s,
          u"arquivo cuja primeira linha é a senha do administrador; sem ele a senha\n"
          u"é gerada e mostrada uma vez"_s},
         kVerboseSchema,
         {u"--partition-by-month"_s, {},
          u"PostgreSQL: cria as tabelas de movimento particionadas por mês (mesmos nomes);\n"
          u"de novo num banco particionado, acrescenta os meses que faltam"_s},
         {u"--partition-from"_s, u"MM/AAAA"_s, u"primeiro mês com partição (padrão: 12 meses atrás)"_s},
         {u"--partition-to"_s, u"MM/AAAA"_s, u"último mês com partição (padrão: daqui a 24 meses)"_s}},
        u"cria as tabelas, os índices, as tabelas complementares e os registros padrão;\n"
        u"sem usuários cadastrados, cria o administrador. Código e senha: de 1 a 10 letras\n"
        u"maiúsculas ou números. O único comando que cria o arquivo de um banco SQLite."_s,
        [](const Arguments& args, QString* error) -> std::optional<Run> {
            const auto command = parseInitDb(args, error);
            if (!command)
                return std::nullopt;
            return Run([command = *command](Runtime& rt) {
                // This is the only connect in the table that passes true for mayCreate.
                if (const int rc = rt.connect(true); rc != Ok)
                    return rc;
                if (const int rc = rt.requireWritable(); rc != Ok)
                    return rc;
                return initDb(command, rt.connection());
            });
        }};

    table << Command{
        u"check-tables"_s, {}, {kVerboseSchema},
        u"verificação de tabelas e índices; um comando que falhe por outro motivo que o objeto\n"
        u"já existir é listado e a saída é 1"_s,
        [](const Arguments& args, QString*) -> std::optional<Run> {
            // check-tables reads its one flag directly, so its parse step never fails.
            const bool verbose = args.flag(u"--verbose"_s);
            return Run([verbose](Runtime& rt) {
                // Even this verification requires a writable database before checkTables runs.
                if (const int rc = rt.connect(); rc != Ok)
                    return rc;
                if (const int rc = rt.requireWritable(); rc != Ok)
                    return rc;
                return checkTables(verbose, rt.connection());
            });
        }};

    table << Command{
        u"delete-movement"_s, {},
        {required(kCompany), kFrom, kTo,
         {u"--kinds"_s, u"1,...,9"_s,
          u"1 cartões, 2 viagens e receita, 3 tripulação, 4 checkpoint, 5 time out, 6 rejeitados,\n"
          u"7 pegada e largada, 8 VT - ListaLog, 9 investigativo"_s,
          true}},
        u"elimina os movimentos importados da empresa no período de datas de log"_s,
        connected<DeleteMovementOptions>(
            parseDeleteMovement,
            [](const DeleteMovementOptions& o, Runtime& rt) {
                return deleteMovement(o, rt.session(), rt.connection(), rt.companies());
            },
            always<DeleteMovementOptions>)};

    table << Command{
        u"generate-garage"_s, {},
        {{u"--folder"_s, u"PASTA"_s, u"pasta onde as pastas de data são criadas"_s, true}, kFrom, kTo,
         {u"--vehicles"_s, u"N"_s, u"quantidade de veículos"_s, true},
         {u"--seed"_s, u"S"_s, u"semente (padrão 1): a mesma semente gera sempre os mesmos arquivos"_s},
         {u"--registers"_s, {}, u"grava também empresas, aplicações, linhas, veículos e funcionários no banco"_s}},
        u"gera arquivos de garagem de demonstração (uma pasta por dia, um arquivo por veículo)"_s,
        [](const Arguments& args, QString* error) -> std::optional<Run> {
            const auto options = parseGenerateGarage(args, error);
            if (!options)
                return std::nullopt;
            // Without --registers, generateGarage gets a null database and the configuration is
            // never read, so no connection or configuration is needed.
            return Run([options = *options](Runtime& rt) {
                // Only the registers need the database.
                if (!options.registers)
                    return generateGarage(options, nullptr);
                if (const int rc = rt.connect(); rc != Ok)
                    return rc;
                if (const int rc = rt.requireWritable(); rc != Ok)
                    return rc;
                return generateGarage(options, &rt.connection());
            });
        }};

    // --from and --to are made optional here, so readArguments does not demand them for runs that
    // use --yesterday or --today instead.
    table << Command{
        u"import-garage"_s, {},
        {required(kCompany), {u"--folder"_s, u"PASTA"_s, u"pasta com as pastas de data (nome terminado em AAAAMMDD)"_s, true},
         optional(kFrom), optional(kTo),
         {u"--yesterday"_s, {}, u"o dia de ontem no lugar de --from/--to (para execução agendada)"_s},
         {u"--today"_s, {}, u"o dia de hoje no lugar de --from/--to"_s},
         {u"--kinds"_s, u"1,...,9"_s,
          u"1 cartões, 2 viagens, 3 tripulação, 4 checkpoint, 5 time out, 6 rejeitados,\n"
          u"7 modo socorro, 8 pegada e largada, 9 fiscal libero (padrão: os de P_UDP)"_s},
         {u"--day-start"_s, u"HH:MM:SS"_s,
          u"dia de operação iniciando nesse horário e encerrando no dia seguinte (padrão: [Caixa]\n"
          u"Fechamento da configuração); lido como o campo da tela: \"10:3\" é 10:30:00"_s},
         kVerboseRun},
        u"importa os arquivos TG*.TXT das pastas de data do período (Gravar Movimento);\n"
        u"Ctrl+C para após o arquivo em andamento (saída 130)"_s,
        connected<ImportGarageOptions>(
            parseImportGarage,
            [](const ImportGarageOptions& o, Runtime& rt) {
                return importGarage(o, rt.session(), rt.connection(), rt.companies());
            },
            always<ImportGarageOptions>)};

    table << Command{
        u"import-employees"_s, {},
        {{u"--file"_s, u"ARQUIVO"_s, u"arquivo texto de rodoviários (layout padrão)"_s, true},
         {u"--check-only"_s, {}, u"somente lê e conta (Somente Leitura/Conferência)"_s},
         {u"--by-pis"_s, {}, u"busca por registro e PIS"_s},
         {u"--company"_s, u"N"_s, u"empresa (padrão: [Empresa] Id da configuração)"_s}},
        u"importa o arquivo de rodoviários para o cadastro de funcionários da empresa"_s,
        connected<ImportEmployeesOptions>(
            parseImportEmployees,
            [](const ImportEmployeesOptions& o, Runtime& rt) {
                return importEmployees(o, rt.session(), rt.connection(), rt.companies());
            },
            +[](const ImportEmployeesOptions& o) { return !o.checkOnly; })};

    table << Command{
        u"read-garage"_s, {},
        {{u"--file"_s, u"ARQUIVO"_s, u"arquivo TG*.TXT numa pasta de data"_s, true},
         {u"--action"_s, u"states|applications"_s, u"mudanças de estado ou aplicações"_s, true},
         kVerboseRun},
        u"lista as mudanças de estado ou as aplicações de um arquivo TG, sem gravar nada"_s,
        connected<ReadGarageOptions>(parseReadGarage, [](const ReadGarageOptions& o, Runtime& rt) {
            return readGarage(o, rt.session(), rt.connection());
        })};

    table << Command{
        u"import-schedule"_s, {},
        {required(kCompany), {u"--date"_s, u"DD/MM/AAAA"_s, u"data da programação (Competência)"_s, true},
         {u"--holiday"_s, {}, u"feriado: lê os arquivos de feriados das linhas"_s},
         {u"--replace"_s, {}, u"substitui as guias já geradas nesta data"_s}},
        u"importa a programação de partidas das linhas para a data (guias programadas e\n"
        u"viagens previstas por linha)"_s,
        connected<ImportScheduleOptions>(
            parseImportSchedule,
            [](const ImportScheduleOptions& o, Runtime& rt) {
                return importSchedule(o, rt.session(), rt.connection(), rt.companies());
            },
            always<ImportScheduleOptions>)};

    table << Command{
        u"schedule-targets"_s, {},
        {{u"--line"_s, u"ID"_s, u"linha (L_CODM)"_s, true}},
        u"metas de passageiros da linha por faixa horária e serviço, nos três tipos de dia, a partir\n"
        u"dos arquivos *.TXT da pasta de programação ([Estatistica] PROGRAMACAO)"_s,
        connected<ScheduleTargetsOptions>(parseScheduleTargets, [](const ScheduleTargetsOptions& o, Runtime& rt) {
            return scheduleTargets(o, rt.session(), rt.connection());
        })};

    table << Command{
        u"generate-schedule"_s, {},
        {{u"--folder"_s, u"PASTA"_s, u"pasta onde os arquivos de programação são gravados"_s, true},
         {u"--seed"_s, u"S"_s, u"semente (padrão 1): a mesma semente gera sempre os mesmos arquivos"_s},
         {u"--registers"_s, {}, u"grava também nas linhas o código de programação, os arquivos e as metas"_s}},
        u"gera arquivos de programação de partidas de demonstração (um por linha e tipo de dia)"_s,
        [](const Arguments& args, QString* error) -> std::optional<Run> {
            const auto options = parseGenerateSchedule(args, error);
            if (!options)
                return std::nullopt;
            return Run([options = *options](Runtime& rt) {
                if (!options.registers)
                    return generateSchedule(options, nullptr);
                if (const int rc = rt.connect(); rc != Ok)
                    return rc;
                if (const int rc = rt.requireWritable(); rc != Ok)
                    return rc;
                return generateSchedule(options, &rt.connection());
            });
        }};

    // "NOME" lets this command take positional words. --set is marked as repeating, and
    // readArguments gathers each of its values into `sets` instead of `values`.
    table << Command{
        u"report"_s, u"NOME"_s,
        {{u"--company"_s, u"N"_s, u"empresa (padrão: [Empresa] Id da configuração)"_s},
         {u"--set"_s, u"controle=valor"_s,
          u"valor de um controle da tela de solicitação (datas DD/MM/AAAA; lins=12,31 para as\n"
          u"linhas; 1/0 para opções e caixas); só os controles do relatório"_s,
          false, true},
         {u"--pdf"_s, u"ARQUIVO.pdf"_s, u"grava o relatório em PDF"_s},
         {u"--text"_s, {}, u"escreve o relatório em texto na saída padrão"_s}},
        u"emite o relatório como a tela de solicitação NOME o emitiria com esses valores nos\n"
        u"controles; --pdf ou --text, um dos dois. Relatórios:\n"_s +
            reportList(),
        connected<ReportOptions>(parseReport, [](const ReportOptions& o, Runtime& rt) {
            return runReport(o, rt.session(), rt.connection(), rt.companies());
        })};

    // Trip guides: the cash office's report import and the ticketing guides console.
    const QList<Option> guideKey = {
        required(kCompany),
        {u"--vehicle"_s, u"V"_s, u"veículo da guia (PV_CAR)"_s, true},
        {u"--date"_s, u"DD/MM/AAAA"_s, u"data de competência da guia"_s, true},
        {u"--hour"_s, u"HH:MM:SS"_s, u"hora de competência da guia"_s, true}};
    table << Command{
        u"import-guides"_s, {},
        {required(kCompany),
         {u"--date"_s, u"DD/MM/AAAA"_s, u"competência"_s, true},
         {u"--file"_s, u"ARQUIVO"_s, u"relatório de guias (texto)"_s, true},
         {u"--layout"_s, u"bgm|news"_s, u"bgm: Conferencia de Movimento de Guias - BGMRodotec (padrão);\n"
                                         u"news: Relatório de Guias - News System"_s}},
        u"importa as guias de viagem da arrecadação de uma competência (RECTROCA)"_s,
        connected<ImportGuidesOptions>(
            parseImportGuides,
            [](const ImportGuidesOptions& o, Runtime& rt) {
                return importGuides(o, rt.session(), rt.connection(), rt.companies());
            },
            always<ImportGuidesOptions>)};
    table << Command{
        u"generate-guides"_s, {},
        {required(kCompany),
         {u"--date"_s, u"DD/MM/AAAA"_s, u"dia das viagens"_s, true},
         {u"--file"_s, u"ARQUIVO"_s, u"relatório de guias a gravar"_s, true},
         {u"--layout"_s, u"bgm|news"_s, u"layout do relatório (padrão bgm)"_s}},
        u"grava o relatório de guias da arrecadação de um dia a partir das viagens e dos cadastros\n"
        u"(demonstração e testes)"_s,
        connected<ImportGuidesOptions>(parseImportGuides, [](const ImportGuidesOptions& o, Runtime& rt) {
            return generateGuides(o, rt.session(), rt.connection(), rt.companies());
        })};
    table << Command{
        u"guide-list"_s, {},
        {required(kCompany), kFrom, kTo,
         {u"--car1"_s, u"V"_s, u"veículo inicial"_s},
         {u"--car2"_s, u"V"_s, u"veículo final"_s},
         {u"--line"_s, u"CODIGO"_s, u"somente as viagens desta linha (L_CODM)"_s}},
        u"lista as guias de viagem (bilhetagem) do período: data, hora, veículo e viagens"_s,
        connected<GuideListOptions>(parseGuideList, [](const GuideListOptions& o, Runtime& rt) {
            return guideList(o, rt.session(), rt.connection(), rt.companies());
        })};
    using GuideAction = GuideCommandOptions::Action;
    // Each guide action shares the option parsing and the body, with the action captured into the
    // parse. Show is the only action that skips the writability check.
    const auto guideCommandRow = [](GuideAction action) {
        return connected<GuideCommandOptions>(
            [action](const Arguments& args, QString* error) { return parseGuideCommand(action, args, error); },
            [](const GuideCommandOptions& o, Runtime& rt) {
                return guideCommand(o, rt.session(), rt.connection(), rt.companies());
            },
            +[](const GuideCommandOptions& o) { return o.action != GuideAction::Show; });
    };
    table << Command{u"guide-show"_s, {}, guideKey,
                     u"mostra as viagens, a comunicação, a receita com o TOTAL e os time-outs de uma guia"_s,
                     guideCommandRow(GuideAction::Show)};
    // guide-edit takes the guide key plus its own options; the lists are joined when the table is
    // built.
    table << Command{u"guide-edit"_s, {},
                     guideKey
                         + QList<Option>{{u"--user"_s, u"CODIGO"_s, u"usuário que altera (USUARIOS)"_s, true},
                                         {u"--panel"_s, u"ARQUIVO"_s,
                                          u"linhas data=, carro=, viagem=LINHA;MOT;COB;PARTIDA;CHEGADA;SENT;PASSAG;GRAT\n"
                                          u"e receita=COD;PASSAG; viagem e receita substituem a grade, na ordem"_s,
                                          true}},
                     u"altera uma guia como o painel de alteração: regras das células, conferências e\n"
                     u"gravação numa transação, com o registro em PROALTERA"_s,
                     guideCommandRow(GuideAction::Edit)};
    table << Command{u"guide-divide"_s, {},
                     guideKey + QList<Option>{{u"--at"_s, u"N"_s, u"a 2ª guia começa na viagem N da grade"_s, true}},
                     u"divide uma guia em duas na viagem N; a receita das partes vem das utilizações"_s,
                     guideCommandRow(GuideAction::Divide)};
    table << Command{u"guide-delete"_s, {}, guideKey, u"exclui as viagens e a receita de uma guia"_s,
                     guideCommandRow(GuideAction::Delete)};
    table << Command{
        u"investigate"_s, {},
        {{u"--company"_s, u"N"_s, u"empresa (padrão: [Empresa] Id da configuração)"_s}, kFrom, kTo,
         {u"--reload"_s, {}, u"só recarrega as contagens já gravadas do período, sem processar"_s}},
        u"análise investigativa de cartões (Processar) da empresa no período; mostra a grade dos\n"
        u"critérios, uma linha por critério: número, S/N, descrição, Acima de/Abaixo de, quantidade,\n"
        u"unidade e cartões encontrados, separados por tabulação"_s,
        connected<InvestigateOptions>(
            parseInvestigate,
            [](const InvestigateOptions& o, Runtime& rt) {
                return investigate(o, rt.session(), rt.connection(), rt.companies());
            },
            +[](const InvestigateOptions& o) { return !o.reloadOnly; })};

    // Voucher reconciliation.
    {
        // Voucher commands build their parse functions here instead of through `connected`.
        // voucherCommandWrites decides from the parsed options whether the database must be
        // writable. The order stays the same: connect, check writability, run.
        const auto voucher = [](VoucherOptions::Action action) {
            return [action](const Arguments& args, QString* error) -> std::optional<Run> {
                const auto o = parseVoucherCommand(action, args, error);
                if (!o)
                    return std::nullopt;
                return Run([o = *o](Runtime& rt) {
                    if (const int rc = rt.connect(); rc != Ok)
                        return rc;
                    if (voucherCommandWrites(o))
                        if (const int rc = rt.requireWritable(); rc != Ok)
                            return rc;
                    return runVoucherCommand(o, rt.session(), rt.connection(), rt.companies());
                });
            };
        };
        using A = VoucherOptions::Action;
        const Option folder{u"--folder"_s, u"PASTA"_s, u"pasta lida com as subpastas"_s, true};
        // The command that the garage voucher bench measures.
        table << Command{u"import-vt-garage"_s, {}, {required(kCompany), folder},
                         u"VT: importa os usos de vale transporte dos arquivos TG*.TXT (UDPGarage)"_s,
                         voucher(A::GarageLoad)};
        table << Command{u"import-vt-reimbursement"_s, {}, {required(kCompany), folder},
                         u"VT: importa os arquivos *.TXT de ressarcimento do emissor"_s, voucher(A::ReimbursementLoad)};
        table << Command{u"import-vt-collection"_s, {}, {required(kCompany), kFrom, kTo},
                         u"VT: importa a arrecadação das guias fechadas do período"_s, voucher(A::CollectionLoad)};
        table << Command{u"vt-totals"_s, {},
                         {required(kCompany), kFrom, kTo,
                          {u"--by"_s, u"competence|folder"_s, u"Por Competência (padrão) ou Por Pasta/Malote"_s},
                          {u"--difference"_s, u"reimbursement|garage"_s,
                           u"Arrecadação x Ressarcimento (padrão) ou Arrecadação x UDPGarage"_s}},
                         u"VT: totalização por dia do período"_s, voucher(A::Totals)};
        table << Command{u"vt-differences"_s, {},
                         {required(kCompany), {u"--date"_s, u"DD/MM/AAAA"_s, u"dia conferido"_s, true}},
                         u"VT: diferenças do dia entre arrecadação e ressarcimento"_s, voucher(A::Differences)};
        table << Command{u"vt-query"_s, {},
                         {required(kCompany), kFrom, kTo, {u"--vehicle"_s, u"V"_s, u"somente esse veículo"_s}},
                         u"VT: arrecadação e ressarcimento do período"_s, voucher(A::Query)};
        table << Command{u"import-listalog"_s, {},
                         {required(kCompany), {u"--file"_s, u"ARQUIVO"_s, u"arquivo ListaLog"_s, true},
                          {u"--write"_s, {}, u"grava o movimento (Gravar Movimento)"_s}},
                         u"VT: lista e totaliza o ListaLog; com --write grava"_s, voucher(A::ListaLog)};
    }
    // GPS trips: import, deletion of a day, the Tecmic trips.
    const Option kGpsDate{u"--date"_s, u"DD/MM/AAAA"_s, u"dia de operação"_s, true};
    table << Command{
        u"import-gps"_s, {},
        {required(kCompany), kGpsDate,
         {u"--day-start"_s, u"HH:MM:SS"_s,
          u"dia de operação iniciando nesse horário e encerrando no dia seguinte (Inicia as);\n"
          u"sem ela, o próprio dia. [Caixa] Fechamento da configuração prevalece"_s},
         {u"--vehicle"_s, u"GPSID"_s, u"somente o veículo com esse ID do GPS (M2M)"_s},
         kVerboseRun},
        u"importa as viagens realizadas do GPS (M2M ou Conecta, conforme P_GPS_EMP) do dia;\n"
        u"Ctrl+C para após o veículo em andamento (saída 130)"_s,
        connected<GpsDayOptions>(
            parseImportGps,
            [](const GpsDayOptions& o, Runtime& rt) {
                return importGps(o, rt.session(), rt.connection(), rt.companies());
            },
            always<GpsDayOptions>)};
    // delete-gps reuses the plain day parser, while import-gps has its own parser for its extra
    // options.
    table << Command{
        u"delete-gps"_s, {}, {required(kCompany), kGpsDate},
        u"elimina as viagens e a receita do GPS do dia (Eliminar Movimento)"_s,
        connected<GpsDayOptions>(
            parseGpsDay,
            [](const GpsDayOptions& o, Runtime& rt) {
                return deleteGps(o, rt.session(), rt.connection(), rt.companies());
            },
            always<GpsDayOptions>)};
    table << Command{
        u"tecmic-trips"_s, {}, {required(kCompany), kGpsDate},
        u"lista as viagens Tecmic do dia: partida, chegada, tempo, sentido, linha, serviço, carro,\n"
        u"motorista"_s,
        connected<GpsDayOptions>(parseGpsDay, [](const GpsDayOptions& o, Runtime& rt) {
            return tecmicTrips(o, rt.session(), rt.connection(), rt.companies());
        })};

    table << Command{
        u"generate-gps"_s, {},
        {{u"--out"_s, u"ARQUIVO"_s, u"arquivo SQLite de passagens (tabela dado_lido)"_s, true}, kFrom, kTo,
         {u"--vehicles"_s, u"N"_s, u"quantidade de veículos"_s, true},
         {u"--seed"_s, u"S"_s, u"semente (padrão 1): a mesma de generate-garage dá a mesma frota e os mesmos dias"_s},
         {u"--registers"_s, {}, u"grava também pontos, itinerários, C_GPS e os parâmetros do GPS no banco"_s},
         {u"--csv"_s, u"PASTA"_s, u"grava também dado_lido.csv nessa pasta (carga no MariaDB)"_s}},
        u"gera as passagens por ponto de um servidor M2M para a frota de generate-garage"_s,
        [](const Arguments& args, QString* error) -> std::optional<Run> {
            const auto options = parseGenerateGps(args, error);
            if (!options)
                return std::nullopt;
            return Run([options = *options](Runtime& rt) {
                // Without --registers, generateGps gets neither a database nor a folder. With it,
                // the folder is the one holding the configuration file in use.
                if (!options.registers)
                    return generateGps(options, nullptr, QString());
                if (const int rc = rt.connect(); rc != Ok)
                    return rc;
                if (const int rc = rt.requireWritable(); rc != Ok)
                    return rc;
                return generateGps(options, &rt.connection(), QFileInfo(rt.session().iniPath).absolutePath());
            });
        }};

    // Planning-system exports, the passenger list and its transfer.
    table << Command{
        u"export-trips"_s, {},
        {{u"--layout"_s, u"wplex|mas|tecmic|oferbus|solenta"_s, u"layout do arquivo"_s, true},
         required(kCompany),
         kFrom,
         {u"--to"_s, u"DD/MM/AAAA"_s, u"último dia do período (padrão: --from; solenta: um dia só)"_s},
         {u"--folder"_s, u"PASTA"_s, u"pasta onde os arquivos são gravados"_s, true},
         {u"--internal-code"_s, u"C"_s, u"código interno da empresa (padrão 001; 1 a 3 letras ou números)"_s},
         {u"--lines"_s, u"ID,..."_s, u"códigos das linhas (padrão: todas)"_s},
         {u"--paying"_s, {}, u"somente pagantes (não vale para mas)"_s},
         {u"--modal-fare"_s, u"V"_s, u"tarifa modal (só empresas NORVA; padrão 6.65)"_s}},
        u"gera o arquivo das viagens realizadas para o sistema de planejamento"_s,
        connected<ExportTripsOptions>(parseExportTrips, [](const ExportTripsOptions& o, Runtime& rt) {
            return exportTrips(o, rt);
        })};

    table << Command{
        u"export-detailed-trips"_s, {},
        {required(kCompany), kFrom, kTo,
         {u"--folder"_s, u"PASTA"_s, u"pasta onde o arquivo é gravado"_s, true}},
        u"exportação de arquivo de viagens detalhadas (RECVIAGE_*.TXT)"_s,
        connected<DetailedTripsOptions>(parseDetailedTrips, [](const DetailedTripsOptions& o, Runtime& rt) {
            return exportDetailedTrips(o, rt);
        })};

    table << Command{
        u"passenger-list"_s, {},
        {required(kCompany),
         {u"--folder"_s, u"PASTA"_s, u"pasta com as pastas de data dos arquivos de garagem"_s, true},
         kFrom, kTo,
         {u"--out"_s, u"PASTA"_s, u"pasta do arquivo (padrão: [Txt] Pasta_Passageiros ou a da configuração)"_s},
         {u"--no-send"_s, {}, u"somente gera o arquivo, sem transmitir"_s}},
        u"gera a lista de passageiros (EMPRESA_*.SQL) e a transmite ao servidor FTP de [FTP]"_s,
        connected<PassengerListOptions>(parsePassengerList, [](const PassengerListOptions& o, Runtime& rt) {
            return passengerList(o, rt);
        })};

    table << Command{
        u"ftp-send"_s, {},
        {{u"--file"_s, u"ARQUIVO"_s, u"arquivo a transmitir"_s, true}},
        u"transmite um arquivo ao servidor FTP de [FTP] da configuração"_s,
        [](const Arguments& args, QString*) -> std::optional<Run> {
            // --file is marked required, so readArguments has already rejected a call without it
            // before this parse runs.
            const QString file = args.value(u"--file"_s);
            return Run([file](Runtime& rt) { return ftpSend(file, rt); });
        }};

    table << Command{u"help"_s, {}, {}, u"mostra esta ajuda"_s,
                     [](const Arguments&, QString*) -> std::optional<Run> {
                         // help prints the same text as --help and succeeds without touching the
                         // configuration.
                         return Run([](Runtime&) {
                             out(usage());
                             return int(Ok);
                         });
                     }};
    return table;
}

// Options every command takes.
const QStringList kGlobal = {u"--ini"_s, u"--help"_s};

// Returns the first option of the command with that exact name, or nullptr when there is none.
const Option* findOption(const Command& c, const QString& name)
{
    for (const Option& o : c.options)
        if (o.name == name)
            return &o;
    return nullptr;
}

// Whether any command takes `name` with a value (the split needs it before
// it knows the command, since options may come first).
bool takesValue(const QString& name)
{
    // --ini belongs to no command's options, so it is answered before the table is searched.
    if (name == u"--ini")
        return true;
    // The first command in table order that has the name decides. For example, --date takes a
    // value because import-schedule gives it one.
    for (const Command& c : commandTable())
        if (const Option* o = findOption(c, name))
            return !o->value.isEmpty();
    return false;
}

// An option counts as known if any command takes it; whether the chosen command takes it is
// checked later in readArguments.
bool isKnownOption(const QString& name)
{
    if (kGlobal.contains(name))
        return true;
    for (const Command& c : commandTable())
        if (findOption(c, name))
            return true;
    return false;
}

// Builds the command's usage line: an option that is not required is shown in brackets, and a
// repeating one gets " ...". For example, generate-garage shows "[--seed S]" and "[--registers]".
QString synopsis(const Command& c)
{
    QString line = u"  "_s + c.name;
    if (!c.argument.isEmpty())
        line += u' ' + c.argument;
    QStringList lines;
    for (const Option& o : c.options) {
        QString part = o.value.isEmpty() ? o.name : o.name + u' ' + o.value;
        if (o.repeats)
            part += u" ..."_s;
        if (!o.required)
            part = u'[' + part + u']';
        // The line wraps before passing 96 columns. For example, a 90-column line and a 10-column
        // part give 90 + 1 + 10 = 101 > 96, so the line is kept and the part starts a new line
        // indented under the command name.
        if (line.size() + 1 + part.size() > 96) {
            lines << line;
            line = QString(c.name.size() + 2, u' ');
        }
        line += u' ' + part;
    }
    lines << line;
    return lines.join(u'\n');
}

// Every line gets the prefix, empty lines included.
QString indented(const QString& text, int by)
{
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        l = QString(by, u' ') + l;
    return lines.join(u'\n');
}

} // namespace

const QList<Command>& commandTable()
{
    // The table is built on the first call and reused after that; initialising a function-local
    // static like this is thread-safe in C++.
    static const QList<Command> table = buildTable();
    return table;
}

// Returns nullptr when no command has that exact name.
const Command* findCommand(const QString& name)
{
    for (const Command& c : commandTable())
        if (c.name == name)
            return &c;
    return nullptr;
}

// Arguments are read in one pass without knowing the command, because options may come before it.
// The checks that depend on the command follow once the whole list has been read.
std::optional<Arguments> readArguments(const QStringList& args, QString* error)
{
    Arguments a;
    // Keeping the order lets the per-command check report the first option that command does not
    // accept.
    QStringList given;   // options in the order given, for the check below
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Any word starting with "--" is treated as an option name unless it was already consumed
        // as the value of the option before it.
        if (arg.startsWith(u"--")) {
            if (!isKnownOption(arg)) {
                *error = u"Opção desconhecida: %1"_s.arg(shown(arg));
                return std::nullopt;
            }
            given << arg;
            // --help is a flag of its own and never takes a value.
            if (arg == u"--help") {
                a.help = true;
            } else if (takesValue(arg)) {
                if (i + 1 >= args.size()) {
                    *error = u"A opção %1 precisa de um valor."_s.arg(arg);
                    return std::nullopt;
                }
                // The next word becomes the value whatever its form, so "--folder --today" gives
                // --folder the value "--today".
                if (arg == u"--set")
                    a.sets << args[++i];
                else
                    a.values.insert(arg, args[++i]);
            } else {
                a.flags.insert(arg);
            }
        } else if (a.command.isEmpty()) {
            // The first word that is not an option is the command, and every later one is
            // positional.
            a.command = arg;
        } else {
            a.positional << arg;
        }
    }
    // --ini is moved out of the values, so the per-command checks below never count it as a
    // command option.
    a.ini = a.value(u"--ini"_s);
    a.values.remove(u"--ini"_s);
    // With --help the command checks are skipped, so usage is printed even without a command or
    // with one that does not exist. Unknown option names have already been rejected above.
    if (a.help)
        return a;
    if (a.command.isEmpty()) {
        *error = u"Nenhum comando informado."_s;
        return std::nullopt;
    }
    const Command* command = findCommand(a.command);
    if (!command) {
        *error = u"Comando desconhecido: %1"_s.arg(shown(a.command));
        return std::nullopt;
    }
    // An option known to some command can still be refused here. For example, --vehicles exists
    // for generate-garage but is not accepted by import-garage.
    for (const QString& name : std::as_const(given)) {
        if (!kGlobal.contains(name) && !findOption(*command, name)) {
            *error = u"A opção %1 não é aceita pelo comando %2."_s.arg(name, command->name);
            return std::nullopt;
        }
    }
    // Positional words are allowed only for commands that declare an argument; their number is not
    // limited here.
    if (command->argument.isEmpty() && !a.positional.isEmpty()) {
        *error = u"Argumento inesperado: %1"_s.arg(shown(a.positional.constFirst()));
        return std::nullopt;
    }
    // Commands are checked for missing required options in table order, and only the first missing
    // one is reported.
    for (const Option& o : command->options) {
        if (o.required && !a.has(o.name)) {
            *error = u"%1: falta a opção %2."_s.arg(command->name, o.name);
            return std::nullopt;
        }
    }
    return a;
}

QString versionLine()
{
    return u"zarcovia-cli %1 (%2)"_s.arg(QLatin1StringView(core::kVersion), QLatin1StringView(core::kVersionDate));
}

QString usage()
{
    QStringList text;
    text << u"Uso: zarcovia-cli [--ini ARQUIVO] COMANDO [opções]"_s << u"     zarcovia-cli --version"_s << QString()
         << u"Sem --ini, o arquivo de configuração é o do executável com a extensão \".INI\"."_s << QString()
         << u"Comandos:"_s;
    for (const Command& c : commandTable()) {
        text << synopsis(c) << indented(c.description, 6);
        // width is the longest "name value" text among this command's options, so every help text
        // starts in the same column, width + 2 after the head.
        int width = 0;
        for (const Option& o : c.options)
            width = std::max(width, int((o.name + u' ' + o.value).trimmed().size()));
        for (const Option& o : c.options) {
            const QString head = (o.name + u' ' + o.value).trimmed().leftJustified(width + 2);
            // The whole help is indented by width + 2 and that indent is then cut from its first
            // line. The first line sits right after the padded head, and any further lines line up
            // under it.
            text << indented(head + indented(o.help, width + 2).mid(width + 2), 6);
        }
    }
    text << QString();
    // The exit codes are listed on lines wrapped at 96 columns. Each code ends with a comma except
    // the last, which ends with a period.
    QString line = u"Saída:"_s;
    const QList<ExitCodeText>& codes = exitCodeTexts();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QString part = QString::number(int(codes[i].code)) + u' ' + codes[i].meaning +
                             (i + 1 < codes.size() ? u","_s : u"."_s);
        if (line.size() + 1 + part.size() > 96) {
            text << line;
            line = part;
        } else {
            line += u' ' + part;
        }
    }
    text << line;
    return text.join(u'\n');
}

const QList<ExitCodeText>& exitCodeTexts()
{
    static const QList<ExitCodeText> codes{
        {Ok, u"sucesso"_s},
        {Failed, u"falha"_s},
        {NoConfiguration, u"configuração não encontrada"_s},
        {ConnectionFailed, u"falha de conexão"_s},
        {Usage, u"uso incorreto"_s},
        {Interrupted, u"interrompido por Ctrl+C"_s},
    };
    return codes;
}

Runtime::Runtime(QString iniPath, QString executablePath)
    : m_ini(std::move(iniPath)), m_executable(std::move(executablePath))
{
    // An empty ini path falls back to the default path derived from the executable.
    if (m_ini.isEmpty())
        m_ini = session::defaultIniPath(m_executable);
}

int Runtime::connect(bool mayCreate)
{
    // startUp is called on every connect and fills m_session, which session() and connection()
    // then serve to the command bodies.
    m_startup = session::startUp(m_session, m_ini, QFileInfo(m_executable).absolutePath(), schema::builtInCatalog(),
                                 mayCreate);
    // Each outcome other than Ready prints its message on stderr: a connection failure adds the
    // reason when there is one. Any outcome outside the three listed returns Failed.
    switch (m_startup.outcome) {
    case session::StartupResult::Outcome::Ready:
        return Ok;
    case session::StartupResult::Outcome::NoConfiguration:
        err(m_startup.message);
        return NoConfiguration;
    case session::StartupResult::Outcome::ConnectionFailed:
        err(m_startup.message);
        if (!m_startup.reason.isEmpty())
            err(m_startup.reason);
        return ConnectionFailed;
    }
    return Failed;
}

int Runtime::requireWritable()
{
    // Reads the connection, so it must only be called after connect() has returned Ok, as every
    // closure in the table does.
    if (!connection().isReadOnly())
        return Ok;
    err(db::readOnlyDatabaseText(connection().settings().database));
    return Failed;
}

int run(const QStringList& args, const QString& executablePath)
{
    // --version is answered only when it is the sole argument. With anything else beside it,
    // readArguments rejects it as an unknown option.
    if (args == QStringList{u"--version"_s}) {
        out(versionLine());
        return Ok;
    }
    QString error;
    const std::optional<Arguments> a = readArguments(args, &error);
    if (!a) {
        err(error);
        // On an argument error, the message and then the full usage go to stderr, and the exit
        // code is Usage.
        err(usage());
        return Usage;
    }
    if (a->help) {
        out(usage());
        return Ok;
    }
    // findCommand cannot return null here: readArguments returned only after finding the command,
    // and the --help case has already returned.
    const std::optional<Run> body = findCommand(a->command)->parse(*a, &error);
    if (!body) {
        err(error);
        return Usage;
    }
    // The Runtime is made only after parsing succeeds, so an option error never reads the
    // configuration or opens the database.
    Runtime runtime(a->ini, executablePath);
    return (*body)(runtime);
}

} // namespace cli
