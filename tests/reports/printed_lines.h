#pragma once

#include "platform/report/document.h"
#include "platform/report/text_output.h"

#include <QRegularExpression>
#include <QStringList>

namespace report_text {

inline const QDateTime PrintedAt(QDate(2024, 10, 31), QTime(9, 0));

// The printed lines with runs of blanks made one and rules made "----",
// so a case reads as a person sees the rows.
inline QStringList printedLines(report::Report r, bool withHeader = false)
{
    using namespace Qt::StringLiterals;
    if (!withHeader)
        r.pageHeader = report::Band(report::BandKind::PageHeader, 0);
    const QString text = report::documentText(report::Document(std::move(r), PrintedAt));
    QStringList out;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        QString l = line.simplified();
        if (QRegularExpression(u"^-+$"_s).match(l).hasMatch())
            l = u"----"_s;
        out << l;
    }
    return out;
}

} // namespace report_text
