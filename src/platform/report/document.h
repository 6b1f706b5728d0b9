#pragma once

#include "platform/report/report.h"

#include <QDateTime>
#include <memory>
#include <vector>

namespace report {

struct PlacedBand {
    const Band* band = nullptr;
    double top = 0;   // from the top edge of the paper
};

struct Page {
    std::vector<PlacedBand> bands;   // page header first, page footer last
};

// The moment a document is printed at: now, or the fixed moment the
// environment variable ZARCOVIA_PRINTED_AT names (ISO 8601,
// "2024-11-05T09:30:00"), so reference outputs of the reports compare byte
// for byte. A value that is not a moment is ignored.
QDateTime printingTime();

// A report cut into A4 pages: the page header on top of every page, the
// footer (when there is one) at its foot, the body bands in between in
// order. A band is never split; one that does not fit goes to the next
// page. A band taller than a whole page starts a page of its own and runs
// over its foot (nothing is dropped from the sequence). A report without
// bands still has one page.
//
// Cheap to copy: the pages point into one shared, read-only report.
class Document {
public:
    explicit Document(Report report, QDateTime printedAt = printingTime());

    const Report& report() const { return *m_report; }
    const PageSetup& pageSetup() const { return m_report->page; }
    QDateTime printedAt() const { return m_printedAt; }

    int pageCount() const { return int(m_pages.size()); }
    const Page& page(int index) const { return m_pages.at(std::size_t(index)); }

    // The label's text as printed on the page (0-based index): its own text
    // followed by its field's value.
    QString text(const Label& label, int pageIndex) const;

private:
    void paginate();

    std::shared_ptr<const Report> m_report;
    QDateTime m_printedAt;
    std::vector<Page> m_pages;
};

} // namespace report
