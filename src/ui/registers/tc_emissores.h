#pragma once

#include "ui/widgets/register_screen.h"

// "Cadastro de Emissores de Cartão": the card issuers, listed only.
class Tc_emissores : public ListOnlyScreen {
    Q_OBJECT
public:
    Tc_emissores(db::Database& database, session::Session& session, QWidget* parent = nullptr);
};
