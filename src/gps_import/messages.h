#pragma once

#include <QStringView>

// Texts the GPS connection test shows, byte for byte.
namespace gps::msg {

inline constexpr QStringView phase1 = u"Fase 1: Conexao realizada com sucesso.";
inline constexpr QStringView phase2 = u"Fase 2: Tabela aberta sem indice";
inline constexpr QStringView phase3 = u"Fase 3: Tabela aberta com indice 1";
inline constexpr QStringView phase4 = u"Fase 4: Tabela aberta com indice 2";
inline constexpr QStringView closed = u"Conexão fechada.";
// The stored password is never sent to a server typed after it.
inline constexpr QStringView retypePassword =
    u"O servidor foi alterado: digite novamente a senha antes de testar a conexão.";

} // namespace gps::msg
