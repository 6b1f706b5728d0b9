/*
 * Shows the operator function table on a list-only screen, activated with null widgets and an
 * empty field list.
 */
#include "ui/registers/tc_funcoes.h"

using namespace Qt::StringLiterals;

Tc_funcoes::Tc_funcoes(db::Database& database, session::Session& session, QWidget* parent)
    : ListOnlyScreen(database, session, registers::CodeTable::OperatorFunctions,
                     u"Tc_funcoes"_s, u"Cadastro de Funções de Operador"_s,
                     false, parent)
{
    activate(nullptr, nullptr, {});
}
