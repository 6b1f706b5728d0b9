#pragma once

#include "platform/report/report.h"
#include "reports/request.h"

#include <QChar>
#include <QString>

namespace core { class Feedback; }

namespace reports {

// "Metas de Passageiros por Linha e Faixa Horária" as printed: the service
// table of one day type from PRO_TEMP_METAS, a subtotal after each service.
class Tqr_metas {
public:
    struct Criteria {
        qint64 line = 0;      // lin (L_CODM)
        QChar dayType = u'U'; // dia: U, S or D
    };

    static Criteria criteria(const RequestValues& values);
    // "DIAS ÚTEIS", "SÁBADO", "DOMINGO".
    static QString dayCaption(QChar dayType);

    explicit Tqr_metas(const ReportContext& context) : m_context(context) {}

    // The layout over what PRO_TEMP_METAS holds. Throws db::Error.
    report::Report build(const QChar dayType, const QString& official, const QString& description) const;

private:
    ReportContext m_context;
};

// The consult as the command-line program runs it: computes the line's
// targets from the schedule folder, refills PRO_TEMP_METAS and prints the
// day type. Files that cannot be read are told through `feedback`.
report::Report tconMetas(const ReportContext& context, const RequestValues& values);

} // namespace reports
