#pragma once

#include <QStringView>

// Texts the garage import shows or logs, byte for byte (trailing blanks
// included: the offending field's text follows them).
namespace garage::msg {

// The nine record kinds, as the import screen's boxes and the parameters'
// switches name them, in kind order.
inline constexpr QStringView kindCaptions[9] = {
    u"Utilização de Cartões",
    u"Viagens Realizadas",
    u"Frequência da Tripulação (Ponto)",
    u"Pontos de Checagem (Checkpoint)",
    u"Tempo esgotado de Catraca (time out)",
    u"Cartões rejeitados",
    u"Modo Socorro",
    u"Pegada e Largada (fiscalização)",
    u"Fiscal Libero (liberação de roleta sem contabilização)",
};

inline constexpr QStringView timeConversion = u"Erro fatal 1 (Conversão de hora) ";
inline constexpr QStringView stateChangeDate = u"Erro fatal 2 (Conversão de data) ";
inline constexpr QStringView transactionDate = u"Erro fatal 20 (Conversão de data) ";
inline constexpr QStringView timeOutDate = u"Erro fatal 6 (Conversão de data) ";
inline constexpr QStringView rejectedDate = u"Erro fatal 40 (Conversão de data) ";
inline constexpr QStringView crewClockDate = u"Erro fatal 7 (Conversão de data) ";
inline constexpr QStringView checkpointDate = u"Erro fatal 8 (Conversão de data) ";
inline constexpr QStringView pickupDate = u"Erro fatal 21 (Conversão de data) ";

// Collecting trips, passages and card uses: error line, log and message box.
inline constexpr QStringView tripNumber = u"Erro fatal 3 (Lançamento 001-2)";
inline constexpr QStringView newPassage = u"Erro fatal 4";
inline constexpr QStringView splitPayment = u"Erro fatal 4a";
inline constexpr QStringView cardUseMerge = u"Erro fatal 4b ";   // + the card use's position from 0

// Reading listings.
inline constexpr QStringView statesHeader = u"DATA       HORA     VEICULO    STATUS";
inline constexpr QStringView statesRule = u"-------------------------------------";
inline constexpr QStringView applicationsHeader =
    u"APLI  VALOR CARTAO           DATA       HORA       LINHA  STATUS";
inline constexpr QStringView applicationsRule =
    u"----------------------------------------------------------------";
inline constexpr QStringView acceptedMark = u"> ";
inline constexpr QStringView timeOutMark = u"> time-out";
inline constexpr QStringView rejectedMark = u"> Cartão rejeitado";
inline constexpr QStringView summaryRule = u"-------------------------------------------------------";
inline constexpr QStringView summaryTotal = u"TOTAL  ";
inline constexpr QStringView tripTotal = u"Total de Viagens: ";

// Writing trips and revenue: error line, message box and log, where the
// S- and I- codes are followed by two blanks and the statement.
inline constexpr QStringView tripStartDate = u"(1) Erro no formato de data (";
inline constexpr QStringView tripEndDate = u"(3) Erro no formato de data (";
inline constexpr QStringView secondTurnstileTrip = u"Erro fatal S-01";
inline constexpr QStringView tripWrite = u"Erro fatal I-01";
inline constexpr QStringView secondTurnstileRevenue = u"Erro fatal I-02";
inline constexpr QStringView revenueWrite = u"Erro fatal I-03";
// A second-turnstile tally whose own trip matched no main trip: not written,
// so it is listed rather than lost silently.
inline constexpr QStringView unmatchedSecondTurnstileRevenue =
    u"Receita da 2ª roleta sem viagem correspondente: veículo %1, data %2, hora %3, aplicação %4, "
    u"quantidade %5, valor %6";

// Writing card records, crew, checkpoints and pickups: error line and log;
// for the I- codes the log also gets the statement and a blank line.
inline constexpr QStringView crewWorkedTime = u"Erro fatal A-01";
inline constexpr QStringView timeOutEntryDate = u"Erro fatal A-02";
inline constexpr QStringView pickupEntryDate = u"Erro fatal A-03";
inline constexpr QStringView rejectedEntryDate = u"Erro fatal A-04";
inline constexpr QStringView checkpointEntryDate = u"Erro fatal A-05";
inline constexpr QStringView crewWrite = u"Erro fatal I-04";
inline constexpr QStringView cardUseWrite = u"Erro fatal I-05";
inline constexpr QStringView timeOutWrite = u"Erro fatal I-06";
inline constexpr QStringView pickupWrite = u"Erro fatal I-07";
inline constexpr QStringView rejectedWrite = u"Erro fatal I-08";
inline constexpr QStringView checkpointWrite = u"Erro fatal I-09";

// The import run: panel captions, messages and its log.
inline constexpr QStringView chooseFile = u"Selecione um arquivo TG";
inline constexpr QStringView initialising = u"Inicializando...";
inline constexpr QStringView cardUsesCaption = u"Utilização de Cartões";
inline constexpr QStringView undoingDates = u"Desfazendo datas anteriores";
inline constexpr QStringView undoingDate = u"Desfazendo data ";            // + dd/mm/yyyy
inline constexpr QStringView purgeStartDate = u"Erro fatal A-06";
inline constexpr QStringView purgeFailed = u"Erro desfazendo data ";       // + dd/mm/yyyy
inline constexpr QStringView processing = u"Processando...";
inline constexpr QStringView sortingFiles = u"Organizando arquivos...";
inline constexpr QStringView processingFile = u"Processando arquivo...";
inline constexpr QStringView readFile = u"Erro Lendo Registros no arquivo ";  // + the path
inline constexpr QStringView runDone = u"Processo realizado com sucesso.";
inline constexpr QStringView filesRead = u"Arquivos lidos : ";
inline constexpr QStringView elapsed = u"Tempo decorrido: ";
// No registry row is written for these, so a later run can still import
// them; the path follows.
inline constexpr QStringView fileNotRead = u"Arquivo não lido (a primeira linha não é um cabeçalho) ";
// Nothing of the file stays when its registry row or its rows cannot be
// written; the file name follows.
inline constexpr QStringView registryWrite =
    u"Erro gravando o registro de arquivos importados; nada foi gravado do arquivo ";
inline constexpr QStringView fileNotImported = u"Erro gravando os movimentos; nada foi gravado do arquivo ";
// A failure of the database itself (a lock held too long, an I/O error, a
// lost connection), not of a row: the file in hand is rolled back and the
// run ends, saying so in its log and on its final panel.
inline constexpr QStringView runInterrupted =
    u"Importação interrompida por falha no banco de dados; o arquivo pode ser importado novamente.";
inline constexpr QStringView runFailed = u"Processo interrompido por falha no banco de dados.";
// Another run wrote the file while this one waited for it; the name follows.
inline constexpr QStringView importedMeanwhile = u"Arquivo já importado por outra importação: ";

// Garage files left unread as a whole: error line and log, no rows and no
// registry row, so the file stays importable once it is fixed.
inline constexpr QStringView fileRefused = u"Arquivo recusado ";    // + path, ": " and the reason
inline constexpr QStringView noRecords = u"Nenhum registro lido no arquivo ";  // + path
inline constexpr QStringView badCollectionDate = u"Data de coleta inválida no nome do arquivo: ";  // + name
// Log only: an entry with a garage file's name that is not a regular file.
inline constexpr QStringView notRegularFile = u"Ignorado (não é um arquivo comum): ";  // + path

} // namespace garage::msg
