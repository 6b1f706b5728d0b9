#pragma once

#include "ui/widgets/register_screen.h"

// "Cadastro de Códigos de Estatística": the statistics codes of the card system, listed only.
class Tc_cod_estatistica : public ListOnlyScreen {
    Q_OBJECT
public:
    Tc_cod_estatistica(db::Database& database, session::Session& session, QWidget* parent = nullptr);
};
