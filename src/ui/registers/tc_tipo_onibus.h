#pragma once

#include "ui/widgets/register_screen.h"

// "Cadastro de Tipos de Ônibus": the bus types of the card system, listed only.
class Tc_tipo_onibus : public ListOnlyScreen {
    Q_OBJECT
public:
    Tc_tipo_onibus(db::Database& database, session::Session& session, QWidget* parent = nullptr);
};
