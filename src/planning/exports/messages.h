/*
 * Fixed texts of the planning exports and the passenger list. The captions and the names of the
 * export layouts come first, then progress and result messages, column headers written into the
 * files, and error prefixes that are followed by a path.
 */
#pragma once

#include <QString>

// Texts the planning-system exports and the passenger list show or write,
// byte for byte (typos, double blanks and trailing blanks included).
namespace planning::msg {

// Window captions of the trips export, the detailed export and the passenger list.
inline const QString wplexCaption = QString::fromUtf16(u"Gerar Arquivo das Viagems Realizadas");
inline const QString detailedCaption = QString::fromUtf16(u"Exportação de Arquivo de Viagens Detalhadas");
inline const QString passengerListCaption = QString::fromUtf16(u"Importação dos Arquivos Texto (UDPGarage)");

// Names of the export layouts as offered for choice.
inline const QString layoutWplex = QString::fromUtf16(u"Wplex");
inline const QString layoutOferBus = QString::fromUtf16(u"OferBus");
inline const QString layoutMas = QString::fromUtf16(u"MAS");
inline const QString layoutSolenta = QString::fromUtf16(u"Solenta (Excel)");
inline const QString layoutTecmic = QString::fromUtf16(u"Tecmic -> Wplex");

inline const QString internalCodeMissing = QString::fromUtf16(u"Indique o Código Interno da Empresa");
inline const QString readingLines = QString::fromUtf16(u"Lendo Cadastro de Linhas...");
inline const QString writingText = QString::fromUtf16(u"Aguarde... Gerando Arquivo Texto.");
inline const QString fileWritten = QString::fromUtf16(u"Arquivo gerado com Sucesso !");
// Labels of the passenger totals, each followed by its number.
inline const QString totalPassengers = QString::fromUtf16(u"Passageiros Total: ");
inline const QString payingPassengers = QString::fromUtf16(u"Passageiros Pagantes: ");
inline const QString freePassengers = QString::fromUtf16(u"Gratuidades: ");
// Column headings of the MAS layout. The blanks line the headings up with the record fields.
inline const QString masHeader =
    QString::fromUtf16(u"Emp Data     Linha Veicul Motori Cobrad Inici Final S Passa Gratu Pagan");

// OferBus closing captions, padded as the original message box aligns them.
inline const QString surveyPaying = QString::fromUtf16(u"Passageiros Pagantes ");
inline const QString surveyFree = QString::fromUtf16(u"Gratuidades          ");
inline const QString surveyTotal = QString::fromUtf16(u"Total Exportado      ");

// Messages of the spreadsheet export and its failures.
inline const QString chooseLinesForSheet = QString::fromUtf16(u"Selecione a(s) linha(s) para gerar Planilha");
inline const QString writingSheet = QString::fromUtf16(u"Aguarde... Gerando Planilha Excel.");
inline const QString computingCycles = QString::fromUtf16(u"Aguarde... Calculando ciclo.");
inline const QString workbookFailed = QString::fromUtf16(u"Versão do Ms-Excel Incompatível");
inline const QString sheetFailed = QString::fromUtf16(u"Problemas na criação da página Excel");
inline const QString errorTitle = QString::fromUtf16(u"Erro");
inline const QString noTrips = QString::fromUtf16(u"Nenhuma viagem encontrada.");

// First line of the detailed trips file, written by runDetailedTrips before any record.
inline const QString detailedHeader =
    QString::fromUtf16(u"EMP DATA       GUIA     T LINHA VEICULO    MOTORI COBRAD SEQ   PARTI CHEGA CARGA S PASS  GRAT");
inline const QString detailedDone = QString::fromUtf16(u"Exportação realizada com sucesso !");

// Progress texts of the passenger list: the running passenger count and the number of files read.
inline const QString processing = QString::fromUtf16(u"Processando...");
inline const QString passengersSoFar = QString::fromUtf16(u"Passageiros: ");
inline const QString filesRead = QString::fromUtf16(u"Arquivos lidos: ");
// Followed by the garage file's path when that file cannot be opened or read.
inline const QString cannotRead = QString::fromUtf16(u"Erro Lendo Registros no arquivo ");
// Shown just before a record with an unreadable date ends the whole passenger list run.
inline const QString fatalDate = QString::fromUtf16(u"Erro Fatal: Registro 002 => Data");
// A record with an unreadable time is kept and written with the default clock time.
inline const QString badTime = QString::fromUtf16(u"Erro Registro 002 => Hora");
inline const QString badVehicle = QString::fromUtf16(u"Veículo inválido no arquivo ");
inline const QString processDone = QString::fromUtf16(u"Processo realizado com sucesso.");
// Followed by the file's path when the list was written but not sent, as passengerListOutcome
// builds it.
inline const QString notSent = QString::fromUtf16(u"Arquivo gerado, mas não transmitido: ");
// Prefix of every write failure, followed by the native path, ": " and the reason.
inline const QString cannotWrite = QString::fromUtf16(u"Não foi possível gravar o arquivo ");

} // namespace planning::msg
