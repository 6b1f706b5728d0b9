/*
 * Fixed Portuguese texts shown by the GPS connection test, the import status line, the import
 * captions and the result tabs, held as compile-time QStringView constants. Several are fragments
 * the caller completes: connectionFailed gets the database name and ")", and processingVehicle
 * gets the id and "...". vehicleFailed has its %1 and %2 filled with QString::arg.
 */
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


// The GPS imports.
inline constexpr QStringView noParameters = u"Parâmetros de acesso não difinidos";
inline constexpr QStringView connectingM2m = u"Conectando a M2M...";
inline constexpr QStringView openingM2m = u"Abrindo tabela M2M...";
inline constexpr QStringView readingM2m = u"Lendo tabela M2M...";
inline constexpr QStringView processing = u"Processando...";
inline constexpr QStringView processingVehicle = u"Processando veículo ID ";   // + id + "..."
// run appends the trimmed database name and a closing ")" to this text.
inline constexpr QStringView connectionFailed = u"Falha em estabelecer conexão com o servidor de dados (";
inline constexpr QStringView done = u"Concluído.";
inline constexpr QStringView success = u"Processo realizado com sucesso.";
inline constexpr QStringView filesRead = u"Arquivos lidos : ";
inline constexpr QStringView recordsRead = u"Registros lidos : ";
inline constexpr QStringView elapsed = u"Tempo decorrido: ";
inline constexpr QStringView deleteQuestion = u"Deseja realmente eliminar esse movimento ?";
// deletedPrefix and deletedSuffix frame the deleted day between them.
inline constexpr QStringView deletedPrefix = u"Movimento de ";
inline constexpr QStringView deletedSuffix = u" foi eliminado.";
// %1 takes the GPS id and %2 the database error text, filled in processVehicle by two arg calls.
inline constexpr QStringView vehicleFailed = u"Falha ao gravar as viagens do veículo ID %1: %2";
inline constexpr QStringView m2mCaption = u"Importação das Viagens Realizadas (GPS - M2M)";
inline constexpr QStringView conectaCaption = u"Importação das Viagens Realizadas (GPS - Conecta)";
// Result tabs.
inline constexpr QStringView tabConsistencies = u"Consistências";
inline constexpr QStringView tabUnlocatedTrips = u"Viagens não localizadas";
inline constexpr QStringView tabNotLocated = u"Veículos não localizados";
inline constexpr QStringView tabConsolidated = u"Viagens Consolidadas";
inline constexpr QStringView tabInconsistencies = u"Inconsistências";

} // namespace gps::msg
