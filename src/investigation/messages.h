#pragma once

#include <QStringView>

// Texts the investigative analysis shows, byte for byte.
namespace investigation::msg {

inline constexpr QStringView done = u"Processamento realizado com sucesso !";
inline constexpr QStringView above = u"Acima de";
inline constexpr QStringView below = u"Abaixo de";

} // namespace investigation::msg
