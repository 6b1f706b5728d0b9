#pragma once

#include <QStringView>

// Texts the voucher screens and loads show, byte for byte.
namespace vouchers::msg {

inline constexpr QStringView success = u"Processo realizado com sucesso.";
inline constexpr QStringView processing = u"Processando...";
inline constexpr QStringView filesRead = u"Arquivos lidos: ";
inline constexpr QStringView folderOutOfPattern = u"Pasta fora do padrão:";
inline constexpr QStringView unreadableFile = u"Erro Lendo Registros no arquivo ";
inline constexpr QStringView fatalDate = u"Erro Fatal: Registro 002 => Data";
inline constexpr QStringView badTime = u"Erro Registro 002 => Hora";
inline constexpr QStringView rejectedLine = u"Erro: ";
inline constexpr QStringView dayTotal = u" =>  R$ ";

// Words of the command-line program (no screen shows them).
inline constexpr QStringView reimbursementSkipped = u"Arquivo ignorado (cabeçalho ou período inválido, ou período já pago): ";

// ListaLog.
inline constexpr QStringView noTextFile = u"Arquivo texto não informado.";
inline constexpr QStringView cannotOpen = u"Erro abrindo arquivo ";
inline constexpr QStringView listaLogDone = u"Importação realizada com sucesso !";

} // namespace vouchers::msg
