/*
 * Registers each report-request screen with a ScreenRegistry under its catalogue name, as a
 * per-use screen. addRequest looks the name up in the reports catalogue once, at registration
 * time, and captures the definition in the factory, so each later creation builds the screen from
 * the context, that definition and the parent. A name without a catalogue row throws
 * std::logic_error while registering, before any screen can be opened.
 */
#include "ui/requests/registry.h"

#include "reports/catalog.h"
#include "ui/requests/trec_checagem.h"
#include "ui/requests/trec_financeiro.h"
#include "ui/requests/trec_irregularidades.h"
#include "ui/requests/trec_comunicacao.h"
#include "ui/requests/trec_guias.h"
#include "ui/requests/trec_investigativo.h"
#include "ui/requests/trec_linhas.h"
#include "ui/requests/trec_ponto.h"
#include "ui/requests/trec_rejeitados.h"
#include "ui/requests/trec_timeout.h"
#include "ui/requests/trec_viagens.h"
#include "ui/requests/trec_diario_operacional.h"
#include "ui/requests/trec_pontualidade.h"
#include "ui/requests/trec_demonstra_vt.h"
#include "ui/requests/trec_listalog.h"
#include "ui/widgets/screen_registry.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ui {

namespace {

// The request screen of the catalogue row `name`: the row gives its caption
// and what it runs, so the name is all a screen is registered by.
template <class Screen>
void addRequest(ScreenRegistry& screens, const QString& name)
{
    // The pointer is kept by the factory and dereferenced at every creation, so the definition it
    // points to must outlive the registry.
    const reports::ReportDefinition* report = reports::findReport(name);
    if (!report)
        throw std::logic_error("request screen without a catalogue row: " + name.toStdString());
    screens.add(name, ScreenLifetime::PerUse, [report](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new Screen(c, *report, parent);
    });
}

} // namespace

// Nineteen screens; each name must match a catalogue row, and each type must be constructible from
// the ScreenContext, the definition and the parent.
void registerRequestScreens(ScreenRegistry& screens)
{
    addRequest<Trec_ponto>(screens, u"Trec_ponto"_s);
    addRequest<Trec_timeout>(screens, u"Trec_timeout"_s);
    addRequest<Trec_rejeitados>(screens, u"Trec_rejeitados"_s);
    addRequest<Trec_checagem>(screens, u"Trec_checagem"_s);
    addRequest<Trec_linhas>(screens, u"Trec_linhas"_s);
    addRequest<Trec_viagens>(screens, u"Trec_viagens"_s);
    addRequest<Trec_viagens2>(screens, u"Trec_viagens2"_s);
    addRequest<Trec_brevia>(screens, u"Trec_brevia"_s);
    addRequest<Trec_financeiro>(screens, u"Trec_financeiro"_s);
    addRequest<Trec_receita>(screens, u"Trec_receita"_s);
    addRequest<Trec_irregularidades>(screens, u"Trec_irregularidades"_s);
    addRequest<Trec_nao_gps>(screens, u"Trec_nao_gps"_s);
    addRequest<Trec_diario_operacional>(screens, u"Trec_diario_operacional"_s);
    addRequest<Trec_pontualidade>(screens, u"Trec_pontualidade"_s);
    addRequest<Trec_guias>(screens, u"Trec_guias"_s);
    addRequest<Trec_comunicacao>(screens, u"Trec_comunicacao"_s);
    addRequest<Trec_investigativo>(screens, u"Trec_investigativo"_s);
    addRequest<Trec_demonstra_vt>(screens, u"Trec_demonstra_vt"_s);
    addRequest<Trec_listalog>(screens, u"Trec_listalog"_s);
}

} // namespace ui
