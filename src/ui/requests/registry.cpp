#include "ui/requests/registry.h"

#include "ui/requests/trec_checagem.h"
#include "ui/requests/trec_linhas.h"
#include "ui/requests/trec_ponto.h"
#include "ui/requests/trec_rejeitados.h"
#include "ui/requests/trec_timeout.h"
#include "ui/widgets/screen_registry.h"

using namespace Qt::StringLiterals;

namespace ui {

void registerRequestScreens(ScreenRegistry& screens)
{
    screens.addPerUse<Trec_ponto>(u"Trec_ponto"_s);
    screens.addPerUse<Trec_timeout>(u"Trec_timeout"_s);
    screens.addPerUse<Trec_rejeitados>(u"Trec_rejeitados"_s);
    screens.addPerUse<Trec_checagem>(u"Trec_checagem"_s);
    screens.addPerUse<Trec_linhas>(u"Trec_linhas"_s);
}

} // namespace ui
