#pragma once

#include <QStringView>

// Texts the garage import shows or logs, byte for byte (trailing blanks
// included: the offending field's text follows them).
namespace garage::msg {

inline constexpr QStringView timeConversion = u"Erro fatal 1 (Conversão de hora) ";
inline constexpr QStringView stateChangeDate = u"Erro fatal 2 (Conversão de data) ";
inline constexpr QStringView transactionDate = u"Erro fatal 20 (Conversão de data) ";
inline constexpr QStringView timeOutDate = u"Erro fatal 6 (Conversão de data) ";
inline constexpr QStringView rejectedDate = u"Erro fatal 40 (Conversão de data) ";
inline constexpr QStringView crewClockDate = u"Erro fatal 7 (Conversão de data) ";
inline constexpr QStringView checkpointDate = u"Erro fatal 8 (Conversão de data) ";
inline constexpr QStringView pickupDate = u"Erro fatal 21 (Conversão de data) ";

} // namespace garage::msg
