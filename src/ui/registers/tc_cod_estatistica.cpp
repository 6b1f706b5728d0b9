/*
 * Shows the statistics code table on a list-only screen, activated with null widgets and an empty
 * field list.
 */
#include "ui/registers/tc_cod_estatistica.h"

using namespace Qt::StringLiterals;

Tc_cod_estatistica::Tc_cod_estatistica(db::Database& database, session::Session& session, QWidget* parent)
    : ListOnlyScreen(database, session, registers::CodeTable::StatisticsCodes,
                     u"Tc_cod_estatistica"_s, u"Cadastro de Códigos de Estatística"_s,
                     false, parent)
{
    activate(nullptr, nullptr, {});
}
