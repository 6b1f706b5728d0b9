#pragma once

#include "platform/report/report.h"
#include "reports/request.h"

#include <QList>

namespace session { class Session; }

namespace reports {

// The nine application slots of the financial summary, in slot order (0 =
// empty): "aplicacao1" … "aplicacao9" when the request names them, else the
// configuration's [Resumo_Financeiro] Aplicacao1 … Aplicacao9. Throws
// RequestError for an application chosen twice or a code that is not one.
QList<qint64> applicationSlots(const RequestValues& values, const session::Session& session);

// The configured slot: the first four characters as a whole number, 0 when
// they are not one.
qint64 configuredApplication(const QString& value);

// "Resumo Financeiro por Aplicação": passengers and money per day
// (`o1` "Por Data") or passengers per vehicle (`o2` "Por Veículo") for the
// chosen applications side by side.
report::Report trecFinanceiro(const ReportContext& context, const RequestValues& values);

} // namespace reports
