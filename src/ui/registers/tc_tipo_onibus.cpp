/*
 * A list-only screen over the BusTypes code table.
 */
#include "ui/registers/tc_tipo_onibus.h"

using namespace Qt::StringLiterals;

Tc_tipo_onibus::Tc_tipo_onibus(db::Database& database, session::Session& session, QWidget* parent)
    : ListOnlyScreen(database, session, registers::CodeTable::BusTypes,
                     u"Tc_tipo_onibus"_s, u"Cadastro de Tipos de Ônibus"_s,
                     false, parent)
{
    // Nothing to edit, so activate gets nulls and an empty list.
    activate(nullptr, nullptr, {});
}
