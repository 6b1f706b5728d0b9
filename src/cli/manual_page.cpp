/*
 * Builds the two troff manual pages as strings. roff escapes every piece of plain text placed in
 * the markup, and header writes the .TH title line and the NOME section with the version
 * constants. cliManualPage walks commandTable() and exitCodeTexts() to list each command with its
 * options and each exit code. desktopManualPage is fixed text. Both pages end with the shared
 * ARQUIVOS section and a cross-reference to the other page.
 */
#include "cli/manual_page.h"

#include "cli/command_table.h"
#include "platform/core/version.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// Text as troff prints it: backslashes escaped, minus signs as such, and no
// line taken for a request because it starts with a dot or an apostrophe.
QString roff(const QString& text)
{
    QString out = text;
    // Backslashes are escaped first; doing it after the minus replacement would double the
    // backslashes just inserted. "a\b-c" becomes "a\eb\-c".
    out.replace(u'\\', u"\\e"_s);
    out.replace(u'-', u"\\-"_s);
    // Only the start of each line is checked: ".ini" becomes "\&.ini", which troff prints as text
    // instead of treating it as a request.
    QStringList lines = out.split(u'\n');
    for (QString& l : lines)
        if (l.startsWith(u'.') || l.startsWith(u'\''))
            l.prepend(u"\\&"_s);
    return lines.join(u'\n');
}

QString header(const QString& name, const QString& summary)
{
    // The name appears upper-cased in .TH and as given in NOME; .nh turns hyphenation off and .ad
    // l sets left alignment.
    return u".TH %1 1 \"%2\" \"zarcovia %3\" \"Comandos do usuário\"\n.nh\n.ad l\n.SH NOME\n%4 \\- %5\n"_s.arg(
        name.toUpper(), QLatin1StringView(core::kVersionDate), QLatin1StringView(core::kVersion), roff(name),
        roff(summary));
}

// This is troff that is already escaped, so it is appended without passing through roff.
const char* const kConfiguration =
    ".SH ARQUIVOS\n"
    ".TP\n"
    ".I PROGRAMA.INI\n"
    "Sem \\fB\\-\\-ini\\fR, o arquivo de configuração é o do executável com a extensão \".INI\".\n"
    "A seção [DataBase] indica o banco de dados (Protocolo sqlite, postgresql\\-8, firebird\\-2.0, …).\n"
    "O arquivo guarda a senha do banco: deixe\\-o legível somente pelo seu usuário (chmod 600).\n"
    ".TP\n"
    ".I /usr/share/doc/zarcovia/zarcovia.INI.exemplo\n"
    "Exemplo comentado de configuração.\n";

} // namespace

QString cliManualPage()
{
    QString page = header(u"zarcovia-cli"_s, u"tarefas em lote do ZARCOVIA: banco de dados, importações e relatórios"_s);
    page += u".SH SINOPSE\n.B zarcovia\\-cli\n[\\fB\\-\\-ini\\fR \\fIARQUIVO\\fR] \\fICOMANDO\\fR [\\fIopções\\fR]\n"
            u".br\n.B zarcovia\\-cli \\-\\-version\n"_s;
    page += u".SH DESCRIÇÃO\n"
            u"Executa sem janelas as tarefas do sistema de apoio à bilhetagem eletrônica: prepara e confere o "
            u"banco de dados, importa os arquivos das garagens e emite os relatórios como as telas de "
            u"solicitação os emitiriam. Mensagens de erro vão para a saída de erro.\n"_s;
    page += u".SH COMANDOS\n"_s;
    // Each command becomes a .TP entry, with its argument in italics and its options indented
    // inside .RS/.RE.
    for (const Command& c : commandTable()) {
        page += u".TP\n.B "_s + roff(c.name);
        if (!c.argument.isEmpty())
            page += u" \\fI"_s + roff(c.argument) + u"\\fR"_s;
        page += u'\n' + roff(c.description) + u'\n';
        // A command without options gets no empty .RS/.RE block.
        if (c.options.isEmpty())
            continue;
        page += u".RS\n"_s;
        for (const Option& o : c.options) {
            page += u".TP\n\\fB"_s + roff(o.name) + u"\\fR"_s;
            if (!o.value.isEmpty())
                page += u" \\fI"_s + roff(o.value) + u"\\fR"_s;
            page += u'\n' + roff(o.help);
            if (o.required)
                page += u" (obrigatória)"_s;
            if (o.repeats)
                page += u" (pode ser repetida)"_s;
            page += u'\n';
        }
        page += u".RE\n"_s;
    }
    page += u".SH \"CÓDIGOS DE SAÍDA\"\n"_s;
    for (const ExitCodeText& e : exitCodeTexts())
        page += u".TP\n.B %1\n%2\n"_s.arg(int(e.code)).arg(roff(e.meaning));
    page += QString::fromUtf8(kConfiguration);
    page += u".SH \"VEJA TAMBÉM\"\n.BR zarcovia (1)\n"_s;
    return page;
}

QString desktopManualPage()
{
    // The exit codes on this page are written out by hand and are not taken from exitCodeTexts().
    QString page = header(u"zarcovia"_s, u"sistema de apoio à bilhetagem eletrônica (programa de janelas)"_s);
    page += u".SH SINOPSE\n.B zarcovia\n[\\fB\\-\\-ini\\fR \\fIARQUIVO\\fR]\n.br\n.B zarcovia \\-\\-version\n"_s;
    page += u".SH DESCRIÇÃO\n"
            u"O programa de janelas do retaguarda das empresas de ônibus: cadastros, importações dos validadores "
            u"e do GPS, correção de guias, conferência do vale\\-transporte e relatórios. As tarefas em lote "
            u"estão em \\fBzarcovia\\-cli\\fR(1).\n"
            u".SH OPÇÕES\n"
            u".TP\n\\fB\\-\\-ini\\fR \\fIARQUIVO\\fR\nO arquivo de configuração a usar.\n"
            u".TP\n\\fB\\-\\-version\\fR\nMostra a versão e termina.\n"
            u".SH \"CÓDIGOS DE SAÍDA\"\n"
            u".TP\n.B 0\nencerrado normalmente\n"
            u".TP\n.B 2\nconfiguração não encontrada\n"
            u".TP\n.B 3\nfalha de conexão com o banco de dados\n"
            u".TP\n.B 143\nencerrado por SIGTERM (cada tela com tarefa em andamento a interrompe antes)\n"_s;
    page += QString::fromUtf8(kConfiguration);
    page += u".SH \"VEJA TAMBÉM\"\n.BR zarcovia\\-cli (1)\n"_s;
    return page;
}

} // namespace cli
