#pragma once

#include "demo_data/garage_generator.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }

namespace cli {

struct Arguments;

// generate-garage --folder DIR --from DD/MM/YYYY --to DD/MM/YYYY --vehicles N [--seed S] [--registers]
struct GenerateGarageOptions {
    demo::GeneratorOptions generator;
    bool registers = false;
};

// --from, --to, --vehicles and --seed, shared by the generators of one fleet.
std::optional<demo::GeneratorOptions> parseFleetOptions(const Arguments& args, QString* error);

// Reads the command's options; nullopt and the reason on bad usage.
std::optional<GenerateGarageOptions> parseGenerateGarage(const Arguments& args, QString* error);

// Writes the files and prints what was written; with a connection, also the
// registers. Returns the exit code.
int generateGarage(const GenerateGarageOptions& options, db::Database* registers);

} // namespace cli
