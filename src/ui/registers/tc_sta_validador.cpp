/*
 * A list-only screen over the ServiceStates code table.
 */
#include "ui/registers/tc_sta_validador.h"

using namespace Qt::StringLiterals;

Tc_sta_validador::Tc_sta_validador(db::Database& database, session::Session& session, QWidget* parent)
    : ListOnlyScreen(database, session, registers::CodeTable::ServiceStates,
                     u"Tc_sta_validador"_s, u"Cadastro de Estados do Validador"_s,
                     false, parent)
{
    // No key field, no first field and no editable fields to activate.
    activate(nullptr, nullptr, {});
}
