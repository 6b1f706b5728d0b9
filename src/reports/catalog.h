#pragma once

#include "platform/report/report.h"
#include "reports/request.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace reports {

// One report as the request screen and the command-line program run it.
// Its screen is registered under the same name in ui/requests/registry.cpp.
struct ReportDefinition {
    QString name;               // the request screen's name, "Trec_timeout"
    QString caption;            // the request screen's caption
    QStringList controlNames;   // every control the build reads, by object name
    QString controls;           // the same for a person (groups, formats): the command-line help
    std::function<report::Report(const ReportContext&, const RequestValues&)> build;
};

// Every report built so far, in menu order.
const std::vector<ReportDefinition>& reportCatalog();
// Reports printed from a consult screen rather than a request (Tcon_…):
// the command-line program runs them by name as well.
const std::vector<ReportDefinition>& consultReports();
// A request report by name.
const ReportDefinition* findReport(const QString& name);
// A report of either list by name (the command-line program).
const ReportDefinition* findAnyReport(const QString& name);

} // namespace reports
