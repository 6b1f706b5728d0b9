#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }
namespace reports { struct ReportDefinition; }
namespace session { class Session; }

namespace cli {

struct Arguments;

// report NAME [--company N] [--set control=value …] (--pdf OUT.pdf | --text)
struct ReportOptions {
    QString name;                  // the request screen's name, "Trec_timeout"
    std::optional<int> company;    // ET_COD; default the configured company
    QStringList settings;          // "dat1=07/10/2024", "lins=12,31", "o2=1"
    QString pdf;                   // empty: plain text on stdout
};

// Reads the command: a known report, one output, every --set a control the
// request screen has, with a date where the control holds one.
std::optional<ReportOptions> parseReport(const Arguments& args, QString* error);

// Runs the report as its request screen would with those control values
// and writes it; the report's own messages go to stderr. Returns the exit code.
int runReport(const ReportOptions& options, session::Session& session, db::Database& connection,
              const QStringList& companies);

// The controls a report's request screen has, read from the catalog's
// description of them ("dat1 dat2 … ; ordem o1..o7").
QStringList reportControls(const reports::ReportDefinition& definition);

// The reports the command knows, with their controls, for the help text.
QString reportList();

} // namespace cli
