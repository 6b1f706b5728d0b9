#pragma once

#include <QStringView>

// Texts the report engine prints or shows.
namespace report::msg {

// The standard page header.
inline constexpr QStringView printedOn = u"Emissão: ";
inline constexpr QStringView pageNumber = u"Página: ";
inline constexpr QStringView subtitle = u"Sistema de Apoio a Bilhetagem Eletrônica";
inline constexpr QStringView maker = u"TORVELO SOFTWARE";
inline constexpr QStringView endOfReport = u"Fim do relatório";

// Between the page number and the page count of "3 de 7".
inline constexpr QStringView pageOf = u" de ";

// The preview window.
inline constexpr QStringView first = u"Primeira";
inline constexpr QStringView previous = u"Anterior";
inline constexpr QStringView next = u"Próxima";
inline constexpr QStringView last = u"Última";
inline constexpr QStringView pageOfPages = u"Página %1 de %2";
inline constexpr QStringView fitWidth = u"Largura da página";
inline constexpr QStringView fitPage = u"Página inteira";
inline constexpr QStringView actualSize = u"100%";
inline constexpr QStringView print = u"Imprimir";
inline constexpr QStringView savePdf = u"Salvar PDF…";
inline constexpr QStringView savePdfTitle = u"Salvar PDF";
inline constexpr QStringView pdfFilter = u"Arquivos PDF (*.pdf)";
inline constexpr QStringView close = u"Fechar";

// Errors, with the file name and the system's reason.
inline constexpr QStringView cannotWrite = u"Não foi possível gravar o arquivo %1: %2";

} // namespace report::msg
