/*
 * Shows the transport company table on a list-only screen, activated with null widgets and an
 * empty field list.
 */
#include "ui/registers/tc_empresa.h"

using namespace Qt::StringLiterals;

Tc_empresa::Tc_empresa(db::Database& database, session::Session& session, QWidget* parent)
    : ListOnlyScreen(database, session, registers::CodeTable::TransportCompanies,
                     u"Tc_empresa"_s, u"Cadastro de Empresas de Transporte"_s,
                     false, parent)
{
    activate(nullptr, nullptr, {});
}
