/*
 * Shows the card design table on a list-only screen, activated with null widgets and an empty
 * field list.
 */
#include "ui/registers/tc_desenhos.h"

using namespace Qt::StringLiterals;

Tc_desenhos::Tc_desenhos(db::Database& database, session::Session& session, QWidget* parent)
    : ListOnlyScreen(database, session, registers::CodeTable::CardDesigns,
                     u"Tc_desenhos"_s, u"Cadastro de Desenhos de Cartão"_s,
                     false, parent)
{
    activate(nullptr, nullptr, {});
}
