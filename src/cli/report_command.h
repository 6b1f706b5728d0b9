#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }
namespace session { class Session; }

namespace cli {

// report NAME [--company N] [--set control=value …] (--pdf OUT.pdf | --text)
struct ReportOptions {
    QString name;                  // the request screen's name, "Trec_timeout"
    std::optional<int> company;    // ET_COD; default the configured company
    QStringList settings;          // "dat1=07/10/2024", "lins=12,31", "o2=1"
    QString pdf;                   // empty: plain text on stdout
};

std::optional<ReportOptions> parseReport(const QStringList& positional, const QHash<QString, QString>& values,
                                         const QStringList& sets, const QStringList& flags, QString* error);

// Runs the report as its request screen would with those control values
// and writes it; the report's own messages go to stderr. Returns the exit code.
int runReport(const ReportOptions& options, session::Session& session, db::Database& connection,
              const QStringList& companies);

// The reports the command knows, with their controls, for the help text.
QString reportList();

} // namespace cli
