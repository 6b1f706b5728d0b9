#pragma once

#include "platform/report/report.h"
#include "reports/request.h"

#include <QString>

namespace session { class Session; }

namespace reports {

// What the register listing request asks: which of the three listings.
// Every listing takes all rows of its table, whatever the company.
struct RegisterListingCriteria {
    enum class Listing { Lines, Stops, LinesAndStops };
    Listing listing = Listing::Lines;

    // Options "lin" (default), "pon", "linpon".
    static RegisterListingCriteria criteria(const RequestValues& values, const session::Session& session);
};

// "Cadastro de Linhas": every line by L_CODM with its type, kilometres,
// offer, minimum trip time and fare.
class Tqr_linhas {
public:
    static QString title();
    static report::Report build(const ReportContext& context);
};

// "Cadastro de Pontos": every stop by P_COD.
class Tqr_pontos {
public:
    static QString title();
    static report::Report build(const ReportContext& context);
};

// "Cadastro de Linhas e Pontos": each line's outbound and return stops side
// by side, one detail row per itinerary row of the line; rows past the
// longer of the two lists print nothing.
class Tqr_lin_pon {
public:
    static QString title();
    static report::Report build(const ReportContext& context);

    // A stop as the two lists hold it: the code right-aligned in five, a
    // blank, the description.
    static QString stopItem(qint64 code, const QString& description);
};

report::Report buildRegisterListing(const ReportContext& context, const RegisterListingCriteria& criteria);

// The request "Trec_linhas": the chosen option's layout.
report::Report trecLinhas(const ReportContext& context, const RequestValues& values);

} // namespace reports
