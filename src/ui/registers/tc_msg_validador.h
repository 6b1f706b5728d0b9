#pragma once

#include "ui/widgets/register_screen.h"

// "Cadastro de Mensagens do Validador": the validator's messages; a picker for the message code
// (MV_COD). A double-click closes it, picking or not.
class Tc_msg_validador : public ListOnlyScreen {
    Q_OBJECT
public:
    Tc_msg_validador(db::Database& database, session::Session& session, QWidget* parent = nullptr);

protected:
    bool closesOnAnyDoubleClick() const override { return true; }
};
