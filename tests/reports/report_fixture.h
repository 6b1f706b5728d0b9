#pragma once

// What the report layout tests share: the printed rows of a report as a
// person reads them, criteria from (control, value) pairs, and the base of
// a report test on every database with its session and line cache.
#include "platform/report/document.h"
#include "platform/report/text_output.h"
#include "reports/request.h"
#include "session/line_cache.h"
#include "session/session.h"
#include "support/initialized_database.h"

#include <QDateTime>
#include <QStringList>

namespace report_test {

// The detail and summary rows, runs of blanks made one, rules left out.
inline QStringList printedRows(report::Report r)
{
    r.pageHeader = report::Band(report::BandKind::PageHeader, 0);
    const QString text =
        report::documentText(report::Document(std::move(r), QDateTime(QDate(2024, 3, 16), QTime(8, 0))));
    QStringList out;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        if (!line.simplified().startsWith(QStringLiteral("---")))
            out << line.simplified();
    return out;
}

inline reports::RequestValues requestValues(const QList<std::pair<QString, QString>>& sets)
{
    reports::RequestValues values;
    for (const auto& [control, value] : sets)
        values.set(control, value);
    return values;
}

class ReportTest : public testing_support::InitializedDatabaseTest {
protected:
    reports::ReportContext context() { return reports::ReportContext{database(), session, lines}; }

    session::Session session;
    session::LineCache lines;
};

} // namespace report_test
