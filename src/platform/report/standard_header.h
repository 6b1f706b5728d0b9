#pragma once

#include "platform/report/report.h"

#include <vector>

namespace report {

// The page header every report of the system carries: the company name,
// "Emissão:" with the print date and time, "Página:" with the page number,
// the subtitle, the title (the layout's `cabec`), the maker's label and,
// when given, a ruled row of column titles. Printed on every page, so the
// column titles repeat with it.
Band standardPageHeader(const PageSetup& page, const QString& company, const QString& title,
                        const std::vector<Column>& columns = {});

// Appends one more row of column titles under the header's last row, for
// layouts whose titles take two rows (a group title above its columns).
void addColumnTitles(Band& header, const PageSetup& page, const std::vector<Column>& columns);

// The summary most reports end with: a rule and "Fim do relatório". The
// layout adds its totals above the closing text by raising `top`.
Band standardSummary(const PageSetup& page, double top = 0);

} // namespace report
