/*
 * Parses and runs generate-garage. parseFleetOptions reads the period, vehicle count and seed that
 * the GPS generator also uses. parseGenerateGarage adds the folder and the --registers flag and
 * lets GarageGenerator::validate reject the whole set. generateGarage writes the files first and
 * prints the folders, the files and a count per record type. Only then, when given a connection,
 * does it write the registers.
 */
#include "cli/generate_garage.h"

#include "cli/cli_feedback.h"
#include "cli/command_table.h"
#include "cli/options.h"
#include "platform/db/database.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// Caption for a record type code in the summary. An unknown code gives an empty caption, so its
// row still prints, with a blank name.
QString recordName(const QString& type)
{
    static const QHash<QString, QString> names = {
        {u"100"_s, u"cabeçalho"_s},         {u"001"_s, u"mudança de estado"_s},
        {u"002"_s, u"transação"_s},         {u"004"_s, u"time out de catraca"_s},
        {u"005"_s, u"cartão rejeitado"_s},  {u"010"_s, u"ponto da tripulação"_s},
        {u"011"_s, u"checkpoint"_s},        {u"030"_s, u"pegada e largada"_s},
        {u"032"_s, u"fiscal libero"_s},
    };
    return names.value(type);
}

} // namespace

std::optional<demo::GeneratorOptions> parseFleetOptions(const Arguments& args, QString* error)
{
    demo::GeneratorOptions g;
    // The generator says itself when the period runs backwards.
    const std::optional<Period> period = parsePeriod(args, false, error);
    if (!period)
        return std::nullopt;
    g.from = period->from;
    g.to = period->to;

    bool ok = false;
    // The count is trimmed before conversion, so " 5 " reads as 5 while "5a" or an empty value is
    // rejected.
    g.vehicles = args.value(u"--vehicles"_s).trimmed().toInt(&ok);
    if (!ok) {
        *error = u"Quantidade de veículos inválida: \"%1\"."_s.arg(shown(args.value(u"--vehicles"_s)));
        return std::nullopt;
    }
    // A fixed default: the same command always writes the same files.
    g.seed = 1;
    if (args.has(u"--seed"_s)) {
        // Only an explicit --seed replaces the default of 1; a value that does not convert to an
        // unsigned integer is rejected.
        g.seed = args.value(u"--seed"_s).trimmed().toULongLong(&ok);
        if (!ok) {
            *error = u"Semente inválida: \"%1\" (use um número inteiro não negativo)."_s.arg(
                shown(args.value(u"--seed"_s)));
            return std::nullopt;
        }
    }
    return g;
}

std::optional<GenerateGarageOptions> parseGenerateGarage(const Arguments& args, QString* error)
{
    GenerateGarageOptions o;
    const std::optional<demo::GeneratorOptions> fleet = parseFleetOptions(args, error);
    if (!fleet)
        return std::nullopt;
    o.generator = *fleet;
    demo::GeneratorOptions& g = o.generator;
    g.folder = args.value(u"--folder"_s);
    o.registers = args.flag(u"--registers"_s);

    if (const QString problem = demo::GarageGenerator::validate(g); !problem.isEmpty()) {
        *error = problem;
        return std::nullopt;
    }
    return o;
}

int generateGarage(const GenerateGarageOptions& options, db::Database* registers)
{
    const demo::GarageGenerator generator;
    const demo::GenerationSummary s = generator.generate(options.generator);
    if (!s.ok()) {
        err(s.error);
        return Failed;
    }
    // Counts the files flagged as the second turnstile's, shown in brackets after the file total.
    const auto second = std::count_if(s.files.begin(), s.files.end(),
                                      [](const demo::GeneratedFile& f) { return f.secondTurnstile; });
    out(u"Arquivos de garagem gerados em "_s + options.generator.folder);
    out(u"Pastas:   %1"_s.arg(s.folders));
    out(u"Arquivos: %1 (%2 da segunda roleta)"_s.arg(s.files.size()).arg(second));
    out(u"Registros por tipo:"_s);
    for (auto it = s.recordsByType.constBegin(); it != s.recordsByType.constEnd(); ++it)
        out(u"  %1  %2 %3"_s.arg(it.key(), recordName(it.key()).leftJustified(20)).arg(it.value(), 10));
    // The grand total is right-aligned in 28 columns after "Total".
    out(u"  Total%1"_s.arg(s.records(), 28));

    if (!registers)
        return Ok;
    // A db::Error here gives exit 1, while the files already written stay on disk.
    try {
        const demo::RegisterSummary r = generator.writeRegisters(*registers, options.generator);
        out(u"Cadastros:"_s);
        for (const auto& [table, count] : r.tables)
            out(u"  %1 incluídos %2   já existentes %3"_s.arg(table.leftJustified(20))
                    .arg(count.inserted, 5)
                    .arg(count.existing, 5));
    } catch (const db::Error& e) {
        err(e.text());
        return Failed;
    }
    return Ok;
}

} // namespace cli
