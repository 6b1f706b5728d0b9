/*
 * Builds the validator-message screen on the list-only base over the ValidatorMessages code table,
 * and activates it at once with null arguments and an empty third one.
 */
#include "ui/registers/tc_msg_validador.h"

using namespace Qt::StringLiterals;

Tc_msg_validador::Tc_msg_validador(db::Database& database, session::Session& session, QWidget* parent)
    : ListOnlyScreen(database, session, registers::CodeTable::ValidatorMessages,
                     u"Tc_msg_validador"_s, u"Cadastro de Mensagens do Validador"_s,
                     true, parent)
{
    activate(nullptr, nullptr, {});
}
