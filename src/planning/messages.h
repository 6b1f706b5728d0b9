/*
 * Fixed status, confirmation and error texts that the planning jobs pass to core::Feedback.
 * Callers convert them with toString(), and several append a line name or a file path directly
 * after them, which is why those texts end in a space.
 */
#pragma once

#include <QStringView>

// Texts of the planning screens and jobs, byte for byte as the system shows them.
namespace planning::msg {

inline constexpr QStringView checkingGuides = u"Verificando existência de Guias nesta Data";
// ScheduleImport::run asks this as a confirm question only when guides already exist for the date;
// declining cancels the import before anything is deleted.
inline constexpr QStringView guidesExist = u"Já existem Guias geradas nesta data. <Ok> para Reprocessar !";
inline constexpr QStringView lastGuideNumber = u"Busca último Número de Guia";
inline constexpr QStringView readingFile = u"Lendo Arquivo Texto da Linha ";
inline constexpr QStringView writingRecords = u"Gravando Registros... Linha ";
inline constexpr QStringView importDone = u"Importação realizada com sucesso !";
inline constexpr QStringView statusOk = u"Ok";
inline constexpr QStringView fileNotFound = u"Arquivo não encontrado";
inline constexpr QStringView keptBySibling =
    u"De acordo com Parâmetros Gerais, a empresa possui o pacote de soluções TORVELO.\n"
    u"Logo, não é permitido importação de Partidas Programadas, uma vez que a manutenção de\n"
    u"Programação de viagens é feita pelo Sistema de Controle Operacional.";
inline constexpr QStringView errorReadingFile = u"Erro Lendo Registros no arquivo ";

} // namespace planning::msg
