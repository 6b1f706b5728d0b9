#pragma once

#include "platform/report/report.h"
#include "reports/request.h"

#include <QDate>
#include <QString>

namespace reports {

// The cards one investigative criterion found in a period, with the uses
// (time-outs, rejections) that made each suspicious, as stored by
// "&Processar" (investigation/).
class Tqr_investigativo {
public:
    struct Criteria {
        QDate from, to;
        QString fromText, toText;   // as typed, for "Período: "
        int criterion = 1;          // 1 .. 15
    };

    // Reads dat1, dat2 and xg (the criterion's row). Throws RequestError.
    static Criteria criteria(const RequestValues& values, const session::Session& session);
    // The title of criterion c (1 .. 15).
    static QString titleOf(int criterion);

    explicit Tqr_investigativo(const ReportContext& context) : m_context(context) {}

    // Throws db::Error.
    report::Report build(const Criteria& criteria) const;

private:
    ReportContext m_context;
};

// The layout as "Trec_investigativo" previews it and the command-line
// program prints it.
report::Report trecInvestigativo(const ReportContext& context, const RequestValues& values);

} // namespace reports
