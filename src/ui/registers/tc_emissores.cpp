/*
 * Shows the card issuer table on a list-only screen, activated with null widgets and an empty
 * field list.
 */
#include "ui/registers/tc_emissores.h"

using namespace Qt::StringLiterals;

Tc_emissores::Tc_emissores(db::Database& database, session::Session& session, QWidget* parent)
    : ListOnlyScreen(database, session, registers::CodeTable::CardIssuers,
                     u"Tc_emissores"_s, u"Cadastro de Emissores de Cartão"_s,
                     false, parent)
{
    activate(nullptr, nullptr, {});
}
