#include "platform/report/document.h"

#include "platform/report/messages.h"

namespace report {

namespace {

// Heights are sums of decimal millimetres; a band that fits exactly must not
// be pushed to the next page by a rounding error.
constexpr double Tolerance = 1e-6;

} // namespace

QDateTime printingTime()
{
    const QString fixed = qEnvironmentVariable("ZARCOVIA_PRINTED_AT");
    if (!fixed.isEmpty()) {
        const QDateTime at = QDateTime::fromString(fixed, Qt::ISODate);
        if (at.isValid())
            return at;
    }
    return QDateTime::currentDateTime();
}

Document::Document(Report report, QDateTime printedAt)
    : m_report(std::make_shared<const Report>(std::move(report))), m_printedAt(std::move(printedAt))
{
    paginate();
}

void Document::paginate()
{
    const Report& r = *m_report;
    const double bodyTop = r.page.marginTop + r.pageHeader.height;
    const double bodyBottom = r.page.pageHeight() - r.page.marginBottom - (r.pageFooter ? r.pageFooter->height : 0);
    const double room = bodyBottom - bodyTop;

    double y = bodyTop;
    bool pageHasBody = false;
    auto finishPage = [&] {
        if (r.pageFooter)
            m_pages.back().bands.push_back({&*r.pageFooter, bodyBottom});
    };
    // The group header repeated on each page its group continues on.
    const Band* repeating = nullptr;
    auto startPage = [&](const Band* next) {
        if (!m_pages.empty())
            finishPage();
        m_pages.emplace_back();
        m_pages.back().bands.push_back({&r.pageHeader, r.page.marginTop});
        y = bodyTop;
        pageHasBody = false;
        if (repeating && repeating != next) {
            m_pages.back().bands.push_back({repeating, y});
            y += repeating->height;
        }
    };

    startPage(nullptr);
    const std::size_t count = r.bands.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Band& band = r.bands[i];
        if (band.kind == BandKind::GroupHeader || band.kind == BandKind::Summary)
            repeating = band.repeatOnEachPage ? &band : nullptr;
        if (band.newPageBefore && pageHasBody)
            startPage(&band);

        // A chain of keep-with-next bands moves as one block with the band
        // after it, unless the block could not fit even on an empty page.
        double need = band.height;
        double block = band.height;
        for (std::size_t j = i; j + 1 < count && r.bands[j].keepWithNext && !r.bands[j + 1].newPageBefore; ++j)
            block += r.bands[j + 1].height;
        if (block <= room + Tolerance)
            need = block;

        if (pageHasBody && y + need > bodyBottom + Tolerance)
            startPage(&band);
        m_pages.back().bands.push_back({&band, y});
        y += band.height;
        pageHasBody = true;
    }
    finishPage();
}

QString Document::text(const Label& label, int pageIndex) const
{
    switch (label.field) {
    case Field::None:
        return label.text;
    case Field::PageNumber:
        return label.text + QString::number(pageIndex + 1);
    case Field::PageCount:
        return label.text + QString::number(pageCount());
    case Field::PageOfPages:
        return label.text + QString::number(pageIndex + 1) + msg::pageOf.toString() + QString::number(pageCount());
    case Field::PrintDate:
        return label.text + m_printedAt.toString(u"dd/MM/yyyy");
    case Field::PrintDateTime:
        return label.text + m_printedAt.toString(u"dd/MM/yyyy HH:mm");
    }
    return label.text;
}

} // namespace report
