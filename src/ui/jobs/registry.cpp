#include "ui/jobs/registry.h"

#include "ui/jobs/tgerar_funcionarios.h"
#include "ui/jobs/tgerar_proc2.h"
#include "ui/jobs/tgerar_proc3.h"
#include "ui/jobs/tgerar_proc4.h"
#include "ui/jobs/tgerar_recviage.h"
#include "ui/jobs/tgerar_wplex.h"
#include "ui/widgets/screen_registry.h"

using namespace Qt::StringLiterals;

namespace ui {

void registerJobScreens(ScreenRegistry& screens)
{
    screens.add(u"Tgerar_proc2"_s, ScreenLifetime::Resident, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new Tgerar_proc2(c.db, c.session, c.companies, parent);
    });
    screens.add(u"Tgerar_proc3"_s, ScreenLifetime::PerUse, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
        return new Tgerar_proc3(c.db, c.session, c.companies, parent);
    });
    screens.addPerUseOnSession<Tgerar_funcionarios>(u"Tgerar_funcionarios"_s);
    // Planning-system exports and the passenger list.
    screens.add(u"Tgerar_wplex"_s, ScreenLifetime::PerUse, [](const ScreenContext& c, QWidget* parent) -> QWidget* {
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
