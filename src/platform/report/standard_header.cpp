/*
 * Builds the page header and closing summary bands that most reports share, laying out fixed
 * labels and rules in millimetres relative to the body width. standardPageHeader places the
 * company, subtitle, maker and title rows, with a right-hand block for the print time and page
 * number. It then hands the header to addColumnTitles. That function can be called again to stack
 * a further title row, growing the band's height each time.
 */
#include "platform/report/standard_header.h"

#include "platform/report/messages.h"

namespace report {

namespace {

constexpr double RightBlockWidth = 60;   // "Emissão: dd/mm/yyyy hh:mm", "Página: 999"
constexpr double TitleRuleY = 17;
constexpr double TitleRowHeight = 4.6;   // bold 7.5 pt and a rule under it

constexpr TextStyle companyStyle{10, true};
constexpr TextStyle plainStyle{8};
constexpr TextStyle makerStyle{7, true};
constexpr TextStyle titleStyle{11, true};
constexpr TextStyle columnTitleStyle{7.5, true};

} // namespace

Band standardPageHeader(const PageSetup& page, const QString& company, const QString& title,
                        const std::vector<Column>& columns)
{
    const double width = page.bodyWidth();
    // The right-hand block takes the last 60 mm. With the default 10 mm margins the body is 190 mm
    // wide, so the block starts at 130.
    const double right = width - RightBlockWidth;

    // The band ends half a millimetre below the title rule, at 17.5 mm, which is where the first
    // row of column titles starts.
    Band header(BandKind::PageHeader, TitleRuleY + 0.5);
    header.add(Label{company, 0, 0, right, Align::Left, companyStyle});
    header.add(Label{msg::printedOn.toString(), right, 0.6, RightBlockWidth, Align::Right, plainStyle,
                     Field::PrintDateTime});
    header.add(Label{msg::subtitle.toString(), 0, 5, width, Align::Left, plainStyle});
    header.add(Label{msg::maker.toString(), 0, 5.2, width, Align::Center, makerStyle});
    header.add(Label{msg::pageNumber.toString(), right, 5, RightBlockWidth, Align::Right, plainStyle,
                     Field::PageNumber});
    header.add(Line::horizontal(0, 9.5, width, 0.4));
    header.add(Label{title, 0, 10.8, width, Align::Center, titleStyle});
    header.add(Line::horizontal(0, TitleRuleY, width, 0.2));
    if (!columns.empty())
        addColumnTitles(header, page, columns);
    return header;
}

void addColumnTitles(Band& header, const PageSetup& page, const std::vector<Column>& columns)
{
    const double top = header.height;
    // Each title row starts at the header's current height. On a standard header the titles go at
    // 17.9 mm and the band grows to 22.1 mm, with its rule at 21.6; a second call stacks below
    // that.
    for (const Column& column : columns)
        header.add(Label{column.title, column.x, top + 0.4, column.width, column.align, columnTitleStyle});
    header.height = top + TitleRowHeight;
    header.add(Line::horizontal(0, header.height - 0.5, page.bodyWidth(), 0.2));
}

Band standardSummary(const PageSetup& page, double top)
{
    // The band is tall enough for the rule at top + 0.5 and the italic closing text at top + 1.5.
    // With top = 0 it is 6 mm high.
    Band summary(BandKind::Summary, top + 6);
    summary.add(Line::horizontal(0, top + 0.5, page.bodyWidth(), 0.2));
    summary.add(Label{msg::endOfReport.toString(), 0, top + 1.5, page.bodyWidth(), Align::Center,
                      TextStyle{8, false, true}});
    return summary;
}

} // namespace report
