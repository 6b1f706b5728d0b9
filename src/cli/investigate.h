#pragma once

#include <QDate>
#include <QStringList>
#include <optional>

namespace db { class Database; }
namespace session { class Session; }

namespace cli {

struct Arguments;

struct InvestigateOptions {
    std::optional<int> company;   // the configuration's company when absent
    QDate from, to;
    bool reloadOnly = false;      // --reload: the counts of stored findings
};

std::optional<InvestigateOptions> parseInvestigate(const Arguments& args, QString* error);

// "&Processar" of the investigative analysis (or, with --reload, the counts
// leaving a date shows), then the criteria grid, one tab-separated line per
// row. Ok; Failed with the database's message (criteria committed before
// it stay).
int investigate(const InvestigateOptions& options, session::Session& session, db::Database& connection,
                const QStringList& companies);

} // namespace cli
