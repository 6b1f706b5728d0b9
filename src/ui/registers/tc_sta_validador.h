#pragma once

#include "ui/widgets/register_screen.h"

// "Cadastro de Estados do Validador": the validator's service states, listed only.
class Tc_sta_validador : public ListOnlyScreen {
    Q_OBJECT
public:
    Tc_sta_validador(db::Database& database, session::Session& session, QWidget* parent = nullptr);
};
