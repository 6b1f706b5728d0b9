/*
 * Records each job screen with the screen registry under its name, with a lifetime and a factory
 * lambda that builds the screen from the ScreenContext. Resident screens and PerUse screens are
 * mixed here, and the lifetime of each name is set only by the value passed at its add call, not
 * by the screen class. Most factories pass the context's database, session and company list plus
 * the parent widget. A few screens take fewer or different arguments, so their lambdas differ. The
 * registry decides when to call each factory; this function only records them.
 */
#include "ui/jobs/registry.h"

#include "ui/jobs/tgerar_funcionarios.h"
#include "ui/jobs/tgerar_gps.h"
#include "ui/jobs/tgerar_gps_integra.h"
#include "ui/jobs/tgerar_gps_tecmic2.h"
#include "ui/jobs/tgerar_proc2.h"
#include "ui/jobs/tgerar_proc3.h"
#include "ui/jobs/tgerar_programacao.h"
#include "ui/jobs/tt_imp_guias.h"
#include "ui/jobs/tgerar_proc5.h"
#include "ui/jobs/tt_imp_listalog.h"
#include "ui/jobs/tgerar_proc4.h"
#include "ui/jobs/tgerar_recviage.h"
#include "ui/jobs/tgerar_wplex.h"
#include "ui/widgets/screen_registry.h"

using namespace Qt::StringLiterals;

namespace ui {

void registerJobScreens(ScreenRegistry& screens)
{
    // Tgerar_proc2 is Resident while its neighbour Tgerar_proc3 is PerUse; swapping a screen's
    // lifetime means changing only the enum value here.
    screens.add(u"Tgerar_proc2"_s, ScreenLifetime::Resident, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new Tgerar_proc2(c.db, c.session, c.companies, parent);
    });
    screens.add(u"Tgerar_proc3"_s, ScreenLifetime::PerUse, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new Tgerar_proc3(c.db, c.session, c.companies, parent);
    });
    // Tgerar_funcionarios's constructor takes the database and session but no company list, so it
    // goes through the template helper by type and name instead of a lambda.
    screens.addPerUseOnSession<Tgerar_funcionarios>(u"Tgerar_funcionarios"_s);
    screens.add(u"Tgerar_programacao"_s, ScreenLifetime::PerUse, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new Tgerar_programacao(c.db, c.session, c.companies, parent);
    });
    screens.add(u"TT_imp_guias"_s, ScreenLifetime::PerUse, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new TT_imp_guias(c.db, c.session, c.companies, parent);
    });
    screens.add(u"Tgerar_proc5"_s, ScreenLifetime::Resident, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new Tgerar_proc5(c.db, c.session, c.companies, parent);
    });
    screens.add(u"TT_imp_listalog"_s, ScreenLifetime::PerUse, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new TT_imp_listalog(c.db, c.session, c.companies, parent);
    });
    screens.add(u"Tgerar_gps"_s, ScreenLifetime::Resident, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new Tgerar_gps(c.db, c.session, c.companies, parent);
    });
    screens.add(u"Tgerar_gps_integra"_s, ScreenLifetime::Resident, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new Tgerar_gps_integra(c.db, c.session, c.companies, parent);
    });
    screens.add(u"Tgerar_gps_Tecmic2"_s, ScreenLifetime::Resident, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        // Unlike the other GPS screens, this constructor receives no company list.
        return new Tgerar_gps_Tecmic2(c.db, c.session, parent);
    });
    // Planning-system exports and the passenger list.
    screens.add(u"Tgerar_wplex"_s, ScreenLifetime::PerUse, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        // Tgerar_wplex is the one screen given the whole context rather than its separate members.
        return new Tgerar_wplex(c, parent);
    });
    screens.add(u"Tgerar_recviage"_s, ScreenLifetime::PerUse, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new Tgerar_recviage(c.db, c.session, c.companies, parent);
    });
    screens.add(u"Tgerar_proc4"_s, ScreenLifetime::Resident, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new Tgerar_proc4(c.db, c.session, c.companies, parent);
    });
}

} // namespace ui
