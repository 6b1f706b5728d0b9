/*
 * Builds, once, the registry of every screen the program can open. Each area of screens adds its
 * own entries, and then three screens of the main window are added: a resident table check that
 * takes the database from the context, a per-use password change tied to the session, and the
 * about box, which takes only its parent.
 */
#include "ui/main/program_screens.h"

#include "ui/jobs/registry.h"
#include "ui/main/tc_about.h"
#include "ui/main/tcheck_tables.h"
#include "ui/main/tt_troca_senha.h"
#include "ui/registers/registry.h"
#include "ui/requests/registry.h"
#include "ui/widgets/screen_registry.h"

using namespace Qt::StringLiterals;

namespace ui {

const ScreenRegistry& programScreens()
{
    // The immediately called lambda fills the registry at first use, and the static then keeps it
    // for the rest of the run.
    static const ScreenRegistry all = [] {
        ScreenRegistry r;
        registerRegisterScreens(r);
        registerRequestScreens(r);
        registerJobScreens(r);
        r.add(u"Tcheck_tables"_s, ScreenLifetime::Resident, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
            return new Tcheck_tables(c.db, parent);
        });
        r.addPerUseOnSession<TT_troca_senha>(u"TT_troca_senha"_s);
        r.add(u"Tc_about"_s, ScreenLifetime::PerUse,
              [](const ScreenContext&, QWidget* parent) -> QWidget* { return new Tc_about(parent); });
        return r;
    }();
    return all;
}

} // namespace ui
