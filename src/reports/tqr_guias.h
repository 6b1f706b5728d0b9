#pragma once

#include "platform/report/report.h"
#include "reports/request.h"

#include <QDate>
#include <QString>

namespace reports {

// "Emissão das Guias de Viagens": the ticketing guides of a period, as one
// guide form per guide (Tqr_guias) or one line per guide (Tqr_listagem).
struct GuideReportCriteria {
    QDate from, to;
    QString fromText, toText;   // as typed, for the listing's title
    QString car1, car2;         // as typed; an empty side has no bound
    bool listing = false;       // for2 "Listagem Resumida"
    // Reads dat1, dat2, car1, car2, for1/for2. Throws RequestError.
    static GuideReportCriteria read(const RequestValues& values, const session::Session& session);
};

class Tqr_guias {
public:
    explicit Tqr_guias(const ReportContext& context) : m_context(context) {}
    report::Report build(const GuideReportCriteria& criteria) const;   // throws db::Error

private:
    ReportContext m_context;
};

class Tqr_listagem {
public:
    explicit Tqr_listagem(const ReportContext& context) : m_context(context) {}
    report::Report build(const GuideReportCriteria& criteria) const;   // throws db::Error

private:
    ReportContext m_context;
};

report::Report trecGuias(const ReportContext& context, const RequestValues& values);

} // namespace reports
