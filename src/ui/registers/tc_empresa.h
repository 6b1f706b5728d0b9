#pragma once

#include "ui/widgets/register_screen.h"

// "Cadastro de Empresas de Transporte": the transport companies with their internal codes, listed
// only.
class Tc_empresa : public ListOnlyScreen {
    Q_OBJECT
public:
    Tc_empresa(db::Database& database, session::Session& session, QWidget* parent = nullptr);
};
