#pragma once

#include "ui/widgets/register_screen.h"

// "Cadastro de Funções de Operador": the operator functions, listed only.
class Tc_funcoes : public ListOnlyScreen {
    Q_OBJECT
public:
    Tc_funcoes(db::Database& database, session::Session& session, QWidget* parent = nullptr);
};
