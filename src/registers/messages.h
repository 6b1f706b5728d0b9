/*
 * Holds the Portuguese texts the register screens show, as compile-time QStringView constants
 * grouped by screen: save checks, yes/no confirmations, line texts, the sibling-table column
 * message, the general-parameters message and the employee import texts. Each is an inline
 * constexpr view over a UTF-16 literal, so every including file shares it without a copy. Callers
 * that need a QString call toString(), as the Stops and Vehicles checks do.
 */
#pragma once

#include <QStringView>

// Texts the register screens show, byte for byte.
namespace registers::msg {

// Checks on saving; the vehicle ones are followed by the other vehicle's number.
inline constexpr QStringView vehicleBody = u"Indique a carroceria do veículo";
// Ends in a blank because the other vehicle's fleet number is appended directly:
// Vehicles::checkSave adds the holder's C_COD, giving "ID GPS já utilizado no carro " followed by
// that code.
inline constexpr QStringView gpsTaken = u"ID GPS já utilizado no carro ";
// Like gpsTaken, it ends in a blank so the holder's fleet number can follow.
inline constexpr QStringView secondTurnstileTaken = u"ID da 2ª roleta informada, já está registrada no carro ";
inline constexpr QStringView bodySeats = u"Indique a capacidade de passageiros sentados";
inline constexpr QStringView bodyArea = u"Indique a área útil desta carroceria";
// Returned by Stops::checkSave, with the control name "tip", when no type is chosen.
inline constexpr QStringView stopType = u"Indique o tipo do ponto";

// Yes/no questions.
inline constexpr QStringView insertVehicle = u"Confirmar Inclusão do Veículo ?";
inline constexpr QStringView deleteVehicle = u"Confirmar Exclusão do Veículo ?";
inline constexpr QStringView insertBody = u"Confirmar Inclusão da Carroceria ?";
inline constexpr QStringView deleteBody = u"Confirmar Exclusão da Carroceria ?";
inline constexpr QStringView insertEmployee = u"Confirmar Inclusão do Funcionario ?";
inline constexpr QStringView deleteEmployee = u"Confirmar Exclusão do Funcionário ?";
inline constexpr QStringView insertApplication = u"Confirmar Inclusão da Aplicação ?";
inline constexpr QStringView deleteApplication = u"Confirmar Exclusão da Aplicação ?";
inline constexpr QStringView insertStop = u"Confirmar Inclusão do Ponto ?";
inline constexpr QStringView deleteStop = u"Confirmar Exclusão do Ponto ?";

// Lines.
inline constexpr QStringView lineCompany = u"Indique a empresa a qual a linha está associada";
inline constexpr QStringView insertLine = u"Confirmar Inclusão da Linha ?";
inline constexpr QStringView deleteLine = u"Confirmar Exclusão da Linha ?";
inline constexpr QStringView percentFormat = u"Formato incompatível para valor em percentual";

// A sibling table whose columns are not the ones its rows are written into by position.
inline constexpr QStringView unexpectedColumns =
    u"A tabela %1 não tem as colunas esperadas (%2 colunas: %3); nada foi gravado.";

// General parameters.
inline constexpr QStringView parametersMissing = u"Parâmetros Gerais não encontrado";

// Employee file import.
inline constexpr QStringView employeesKeptBySibling =
    u"De acordo com Parâmetros Gerais, a empresa possui o pacote de soluções TORVELO.\r\n"
    u"Logo, não é permitido importação de funcionários, uma vez que a manutenção de\r\n"
    u"rodoviários é feita pelo Sistema de Folha de Pagamento.";
// Both error texts end in a blank, so the file's name can follow without a separator.
inline constexpr QStringView employeeCountError = u"Erro contando registros do arquivo ";
inline constexpr QStringView employeeReadError = u"Erro lendo arquivo ";
inline constexpr QStringView endOfProcessing = u"Fim do Processamento";

} // namespace registers::msg
