#pragma once

#include "ui/widgets/register_screen.h"

// "Cadastro de Desenhos de Cartão": the card designs, listed only.
class Tc_desenhos : public ListOnlyScreen {
    Q_OBJECT
public:
    Tc_desenhos(db::Database& database, session::Session& session, QWidget* parent = nullptr);
};
