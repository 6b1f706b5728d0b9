/*
 * Registers the register and console screens with the screen registry, each under the name its
 * menu command opens it by, which is the class name. Almost all are added per use through
 * addPerUseOnSession. Tcon_guias and Tcon_caixa instead are added as resident, each with an
 * explicit factory. No screen is built here; the registry keeps the factories until a screen is
 * opened.
 */
#include "ui/registers/registry.h"

#include "ui/registers/tc_aplicacao.h"
#include "ui/registers/tc_carroceria.h"
#include "ui/registers/tc_cod_estatistica.h"
#include "ui/registers/tc_desenhos.h"
#include "ui/registers/tc_emissores.h"
#include "ui/registers/tc_empresa.h"
#include "ui/registers/tc_func.h"
#include "ui/registers/tc_funcoes.h"
#include "ui/registers/tc_linha_pontos.h"
#include "ui/registers/tc_linhas.h"
#include "ui/registers/tc_msg_validador.h"
#include "ui/registers/tc_parametros.h"
#include "ui/registers/tc_ponto.h"
#include "ui/registers/tc_sta_validador.h"
#include "ui/registers/tc_tipo_onibus.h"
#include "ui/registers/tc_veiculos.h"
#include "ui/registers/tcon_caixa.h"
#include "ui/registers/tcon_guias.h"
#include "ui/registers/tcon_linha2.h"
#include "ui/registers/tcon_metas.h"
#include "ui/registers/tcad_ressarcimento.h"
#include "ui/widgets/screen_registry.h"

using namespace Qt::StringLiterals;

namespace ui {

void registerRegisterScreens(ScreenRegistry& screens)
{
    // The command map sets their picker code before they open.
    screens.addPerUseOnSession<Tc_veiculos>(u"Tc_veiculos"_s);
    screens.addPerUseOnSession<Tcon_metas>(u"Tcon_metas"_s);
    screens.addPerUseOnSession<Tc_carroceria>(u"Tc_carroceria"_s);
    screens.addPerUseOnSession<Tc_func>(u"Tc_func"_s);
    screens.addPerUseOnSession<Tc_aplicacao>(u"Tc_aplicacao"_s);
    screens.addPerUseOnSession<Tc_ponto>(u"Tc_ponto"_s);
    screens.addPerUseOnSession<Tc_linhas>(u"Tc_linhas"_s);
    screens.addPerUseOnSession<Tc_linha_pontos>(u"Tc_linha_pontos"_s);
    screens.addPerUseOnSession<Tc_msg_validador>(u"Tc_msg_validador"_s);
    screens.addPerUseOnSession<Tc_sta_validador>(u"Tc_sta_validador"_s);
    screens.addPerUseOnSession<Tc_tipo_onibus>(u"Tc_tipo_onibus"_s);
    screens.addPerUseOnSession<Tc_cod_estatistica>(u"Tc_cod_estatistica"_s);
    screens.addPerUseOnSession<Tc_desenhos>(u"Tc_desenhos"_s);
    screens.addPerUseOnSession<Tc_emissores>(u"Tc_emissores"_s);
    screens.addPerUseOnSession<Tc_funcoes>(u"Tc_funcoes"_s);
    screens.addPerUseOnSession<Tc_empresa>(u"Tc_empresa"_s);
    screens.addPerUseOnSession<Tc_parametros>(u"Tc_parametros"_s);
    screens.addPerUseOnSession<Tcon_linha2>(u"Tcon_linha2"_s);
    // Resident lifetime; the factory receives the ScreenContext and parent, and passes the
    // context's database, session and company list to the constructor, the company list being what
    // the per-use registrations don't show.
    screens.add(u"Tcon_guias"_s, ScreenLifetime::Resident, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new Tcon_guias(c.db, c.session, c.companies, parent);
    });
    screens.add(u"Tcon_caixa"_s, ScreenLifetime::Resident, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new Tcon_caixa(c.db, c.session, c.companies, parent);
    });
    screens.addPerUseOnSession<Tcon_log>(u"Tcon_log"_s);
    screens.addPerUseOnSession<Tcad_ressarcimento>(u"Tcad_ressarcimento"_s);
}

} // namespace ui
