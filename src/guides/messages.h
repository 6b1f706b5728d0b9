/*
 * Holds the exact texts that the guide import, ticketing console, cash console and change log
 * screens show, as compile-time views over UTF-16 literals. Callers turn a view into a QString
 * with toString() before appending or joining, as ticket_guides.cpp does. Some texts end in a
 * space or have no closing punctuation because the caller adds a value after them, such as a file
 * name, a competence date, a trip number or a sum.
 */
#pragma once

#include <QStringView>

// Texts the guide screens show, byte for byte.
namespace guides::msg {

// Guide import.
inline constexpr QStringView importCaption = u"Importação de Guias de Viagem (Arrecadação)";
// Captions for the two report layouts the import screen offers.
inline constexpr QStringView layoutNews = u"Relatório de Guias - News System";
inline constexpr QStringView layoutBgm = u"Conferencia de Movimento de Guias - BGMRodotec";
// Three sentences with embedded line breaks, shown as a single message; the breaks belong to the
// text.
inline constexpr QStringView keptBySibling =
    u"De acordo com Parâmetros Gerais, a empresa possui o pacote de soluções TORVELO.\n"
    u"Logo, não é permitido importação de Guias de Viagem. Uma vez que a Inclusão de\n"
    u"dados Operacionais e de Receita são realizadas no Sistema de Receita.";
inline constexpr QStringView fileHint = u"Localizar Arquivo (*.IMP)";
// Pairs of description and pattern, each part separated by '|': text files first, then list files.
inline constexpr QStringView fileFilter = u"Arquivo Texto (*.TXT)|*.TXT|Lst (*.LST)|*.LST";
inline constexpr QStringView noFile = u"Arquivo texto não informado.";
// Ends in a space because the file name is appended after it.
inline constexpr QStringView openFailed = u"Erro abrindo arquivo ";
inline constexpr QStringView unexpectedLayout = u"Arquivo texto não possui layout esperado.";
inline constexpr QStringView unreadableDate = u"Erro na leitura da data de competência do arquivo texto.";
// Ends in a space because the competence date is appended after it.
inline constexpr QStringView otherDate = u"Arquivo texto não pertence a competencia ";
inline constexpr QStringView importDone = u"Importação realizada com sucesso !";

// Ticketing guides console.
inline constexpr QStringView consoleCaption = u"Consulta de Guias de Viagem (Bilhetagem)";
// First entry of the console's line filter; ConsoleLines::read pairs it with an empty code.
inline constexpr QStringView allLines = u"<todas as linhas>";
// GuideDetails::communication appends the first trip's log date to this prefix.
inline constexpr QStringView communication = u"Comunicação: ";
inline constexpr QStringView applicationRepeated = u"Aplicação já existe nesta guia.";
inline constexpr QStringView noLine = u"Viagem sem identificação de linha";
inline constexpr QStringView noDriver = u"Viagem sem identificação do motorista";
inline constexpr QStringView noDeparture = u"Viagem sem horário de partida";
inline constexpr QStringView noArrival = u"Viagem sem horário de chegada";
inline constexpr QStringView noDirection = u"Viagem sem o sentido (Ida ou Volta)";
inline constexpr QStringView freeOverTotal = u"Viagem com gratuidade superior ao total de passageiros transportados";
inline constexpr QStringView noDate = u"Data de competência não informada";
inline constexpr QStringView noHour = u"Hora de competência não informada";
inline constexpr QStringView noVehicle = u"Numero do Veiculo não informado";
inline constexpr QStringView undefinedApplication = u"Existe aplicação não definida na grade de receita";
inline constexpr QStringView revenueDiffers = u"Demonstrativo da Receita diferente do total de passageiros";
// check() puts this and revenueSum, each followed by its number, on separate lines under
// revenueDiffers.
inline constexpr QStringView tripSum = u"Soma de Passageiros nas viagens = ";
inline constexpr QStringView revenueSum = u"Soma de Passageiros na receita = ";
inline constexpr QStringView keyExists = u"Data e Hora de competência já existe";
inline constexpr QStringView giveUp = u"Deseja realmente desistir ?";
// divideQuestion() joins this with dividePart1, dividePart2 and divideUntil, one part per line,
// adding the trip numbers.
inline constexpr QStringView divideQuestion = u"Confirme a divisão da guia:";
inline constexpr QStringView dividePart1 = u"1ª Guia: da viagem 1 até a viagem ";
inline constexpr QStringView dividePart2 = u"2ª Guia: da viagem ";
inline constexpr QStringView divideUntil = u" até a viagem ";
inline constexpr QStringView deleteQuestion = u"Confirme a exclusão total desta Guias";

// Cash guides console and change log.
inline constexpr QStringView cashCaption = u"Consulta de Guias de Viagem (Arrecadação - Caixa)";
inline constexpr QStringView logCaption = u"Log de Alterações em Guias de Viagem";
// Placeholder for no user filter in the change log.
inline constexpr QStringView allUsers = u"<todos>";

} // namespace guides::msg
