/*
 * Holds the main menu as fixed data and answers lookups on it. There are four top-level menus and
 * one flat list of commands, and each command names the menu it hangs in. Both lists are
 * function-local statics, built once on first call and kept for the whole run, so the references
 * and pointers handed out stay valid. findCommand searches the command list by name, and
 * effectiveGate uses it to climb from an item through its enclosing submenus until it finds a
 * gate. residentScreens is a separate list that gives the order in which resident screens are
 * built.
 */
#include "ui/main/command_map.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace ui {
namespace {

// Builds a MenuItem by aggregate initialisation, so the parameter order must follow the field
// order of MenuItem: parent, name, caption, gate, submenu, screen, mode, pickerCode, shortcut.
// Moving a parameter in only one place would put values in the wrong fields.
MenuItem item(QString parent, QString name, QString caption, int gate, bool submenu, QString screen, OpenMode mode,
              QChar picker, QKeySequence shortcut)
{
    // The string and shortcut parameters are taken by value and moved into the item, so each
    // literal in the table is built only once.
    return MenuItem{std::move(parent), std::move(name), std::move(caption), gate, submenu, std::move(screen), mode,
                    picker, std::move(shortcut)};
}

// Builds a separator in the given menu. It takes a raw UTF-16 literal rather than a QString
// because only the parent is ever set.
MenuItem sep(const char16_t* parent)
{
    // A default MenuItem has an empty name, which is what isSeparator tests. It also has gate 0,
    // no submenu flag and OpenMode::None, so a separator is never gated and never opens anything.
    MenuItem m;
    // fromUtf16 without a length reads up to the terminating zero, so the argument must be a
    // null-terminated literal such as u"menu100".
    m.parent = QString::fromUtf16(parent);
    return m;
}

} // namespace

// The four top-level menus, in menu-bar order. Their names are the parent values used by the
// commands in commandMap.
const QList<MainMenu>& mainMenus()
{
    // An ampersand in a caption marks the next letter as the Qt keyboard mnemonic, for example the
    // C of Consultas. The captions are kept exactly as written, spaces included.
    static const QList<MainMenu> menus = {
        {u"menu100"_s, u"Auxiliares"_s},
        {u"menu200"_s, u"&Consultas"_s},
        {u"menu300"_s, u"&Relatórios"_s},
        {u"menu400"_s, u"A&juda   "_s},
    };
    return menus;
}

// Every command of the main menu, in menu order: parent, name, caption,
// access-string position, submenu, screen (or special action), how it
// opens, picker target code, shortcut.
const QList<MenuItem>& commandMap()
{
    // Entries must stay in display order, because their position is the only thing that places
    // separators and orders siblings. Each submenu entry comes before the entries whose parent is
    // its name. Gate numbers are grouped by top menu: 1 to 6 under menu100, 21 to 33 under
    // menu200, 41 to 55 under menu300. Some entries have an empty screen with OpenMode::None but
    // are not submenus, such as menu104 and the help topics item. Those show in the menu with no
    // screen behind them.
    static const QList<MenuItem> map = {
        item(u"menu100"_s, u"menu101"_s, u"Importação de Arquivos Prodata (txt)"_s, 1, false, u"Tgerar_proc2"_s, OpenMode::ResidentShow, QChar(), QKeySequence()),
        item(u"menu100"_s, u"menu102"_s, u"Importação Arquivo de Rodoviários"_s, 2, false, u"Tgerar_funcionarios"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu100"_s, u"ImportaodeProgramaodePartidas1"_s, u"Importação de Programação de Partidas"_s, 0, false, u"Tgerar_programacao"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu100"_s, u"ImportaodeViagensRealizadas1"_s, u"Importação de Guias de Viagem (Arrecadação)"_s, 0, false, u"TT_imp_guias"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu100"_s, u"ImportaodeViagensRealizadasGPS1"_s, u"Importação Viagens Realizadas (GPS x Bilhetagem)"_s, 0, false, u"gps_import"_s, OpenMode::Special, QChar(), QKeySequence()),
        item(u"menu100"_s, u"Importao1"_s, u"Importação de Passageiros - Conecta"_s, 0, false, u"Tgerar_proc4"_s, OpenMode::ResidentShow, QChar(), QKeySequence()),
        item(u"menu100"_s, u"ImportaoArquivosProdataValeTransporte1"_s, u"Conferência de Vale Transporte (UDPGarage/Arrecadação/Ressarcimento)"_s, 0, false, u"Tgerar_proc5"_s, OpenMode::ResidentShow, QChar(), QKeySequence()),
        sep(u"menu100"),
        item(u"menu100"_s, u"menu103"_s, u"Exportação de Arquivo de Viagens Detalhadas"_s, 3, false, u"Tgerar_recviage"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu100"_s, u"menu104"_s, u"Exportação de Arquivo por Aplicação"_s, 4, false, u""_s, OpenMode::None, QChar(), QKeySequence()),
        sep(u"menu100"),
        item(u"menu100"_s, u"menu105"_s, u"Eliminação de Movimentos (Esvaziar tabelas)"_s, 5, false, u"Tgerar_proc3"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu100"_s, u"menu106"_s, u"Créditos de VT"_s, 6, true, u""_s, OpenMode::None, QChar(), QKeySequence()),
        item(u"menu106"_s, u"ApontamentodeCrditosdeVT1"_s, u"Apontamento de Créditos de VT"_s, 6, false, u"Tcad_ressarcimento"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu106"_s, u"ImportaoListaLogProdata1"_s, u"Importação ListaLog (Prodata)"_s, 6, false, u"TT_imp_listalog"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu100"_s, u"ParmetrosGerais1"_s, u"Parâmetros Gerais"_s, 0, false, u"Tc_parametros"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        sep(u"menu100"),
        item(u"menu100"_s, u"menu107"_s, u"Calculadora"_s, 0, false, u"calculator"_s, OpenMode::Special, QChar(), QKeySequence()),
        item(u"menu100"_s, u"menu108"_s, u"Bloco de Notas"_s, 0, false, u"text_editor"_s, OpenMode::Special, QChar(), QKeySequence()),
        sep(u"menu100"),
        item(u"menu100"_s, u"rocarSenhadeAcesso1"_s, u"Trocar Senha de Acesso"_s, 0, false, u"TT_troca_senha"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu100"_s, u"menu109"_s, u"Efetuar Logoff"_s, 0, false, u"logoff"_s, OpenMode::Special, QChar(), QKeySequence()),
        item(u"menu100"_s, u"Fim1"_s, u"Fim"_s, 0, false, u"quit"_s, OpenMode::Special, QChar(), QKeySequence(u"F10"_s)),
        item(u"menu200"_s, u"menu201"_s, u"Empresas de Transporte"_s, 21, false, u"Tc_empresa"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu200"_s, u"menu202"_s, u"Linhas e Pontos"_s, 22, true, u""_s, OpenMode::None, QChar(), QKeySequence()),
        item(u"menu202"_s, u"Linhas1"_s, u"Linhas"_s, 22, false, u"Tc_linhas"_s, OpenMode::PerUse, QChar(u'1'), QKeySequence()),
        item(u"menu202"_s, u"Pontositinerrio1"_s, u"Pontos (itinerário)"_s, 22, false, u"Tc_ponto"_s, OpenMode::PerUse, QChar(u'0'), QKeySequence()),
        item(u"menu202"_s, u"AssociaoLinhaxPonto1"_s, u"Associação Linha x Ponto"_s, 22, false, u"Tc_linha_pontos"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu200"_s, u"menu203"_s, u"Tipos de Ônibus"_s, 23, false, u"Tc_tipo_onibus"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu200"_s, u"menu204"_s, u"Mensagens do Validador"_s, 24, false, u"Tc_msg_validador"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu200"_s, u"menu205"_s, u"Estados do Validador"_s, 25, false, u"Tc_sta_validador"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu200"_s, u"menu206"_s, u"Aplicações"_s, 26, false, u"Tc_aplicacao"_s, OpenMode::PerUse, QChar(u'0'), QKeySequence()),
        item(u"menu200"_s, u"menu207"_s, u"Códigos de Estatística"_s, 27, false, u"Tc_cod_estatistica"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu200"_s, u"menu208"_s, u"Desenhos de Cartão"_s, 28, false, u"Tc_desenhos"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu200"_s, u"menu209"_s, u"Emissores de Cartão"_s, 29, false, u"Tc_emissores"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu200"_s, u"menu210"_s, u"Funcões de Operador"_s, 30, false, u"Tc_funcoes"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu200"_s, u"menu211"_s, u"Funcionários"_s, 31, false, u"Tc_func"_s, OpenMode::PerUse, QChar(u'0'), QKeySequence()),
        item(u"menu200"_s, u"menu212"_s, u"Guia de Viagens"_s, 32, true, u""_s, OpenMode::None, QChar(), QKeySequence()),
        item(u"menu212"_s, u"GuiasnaBilhetagem1"_s, u"Guias na Bilhetagem (Bilhetagem)"_s, 32, false, u"Tcon_guias"_s, OpenMode::ResidentShow, QChar(), QKeySequence()),
        item(u"menu212"_s, u"GuiasnaArrecadaoCaixa1"_s, u"Guias na Arrecadação (Caixa)"_s, 32, false, u"Tcon_caixa"_s, OpenMode::ResidentShow, QChar(), QKeySequence()),
        item(u"menu212"_s, u"LogdeAlteraes1"_s, u"Log de Alterações"_s, 32, false, u"Tcon_log"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu200"_s, u"menu213"_s, u"Metas de Passageiros por Linha e Faixa Horária"_s, 33, false, u"Tcon_metas"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu200"_s, u"Veculos1"_s, u"Carrocerias e Veículos"_s, 0, true, u""_s, OpenMode::None, QChar(), QKeySequence()),
        item(u"Veculos1"_s, u"Carroceria1"_s, u"Carroceria"_s, 0, false, u"Tc_carroceria"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Veculos1"_s, u"Veculos2"_s, u"Veículos"_s, 0, false, u"Tc_veiculos"_s, OpenMode::PerUse, QChar(u'0'), QKeySequence()),
        sep(u"menu200"),
        item(u"menu200"_s, u"Grficos1"_s, u"Gráficos"_s, 0, true, u""_s, OpenMode::None, QChar(), QKeySequence()),
        item(u"Grficos1"_s, u"GrficodeAgrupamentodeViagens1"_s, u"Gráfico de Agrupamento de Viagens"_s, 0, false, u"Trec_quorvel2"_s, OpenMode::ResidentModal, QChar(), QKeySequence()),
        item(u"Grficos1"_s, u"GrficodeAnliseOperacionalporLinhaDemandaXOferta1"_s, u"Gráfico de Análise Operacional por Linha - Demanda X Oferta"_s, 0, false, u"Trec_quorvel"_s, OpenMode::ResidentModal, QChar(), QKeySequence()),
        item(u"menu300"_s, u"Cadastro1"_s, u"Cadastro"_s, 0, true, u""_s, OpenMode::None, QChar(), QKeySequence()),
        item(u"Cadastro1"_s, u"Linhas2"_s, u"Linhas e Pontos"_s, 0, false, u"Trec_linhas"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu300"_s, u"Movimentaes1"_s, u"Movimentações"_s, 0, true, u""_s, OpenMode::None, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu301"_s, u"Utilização de Cartões"_s, 41, true, u""_s, OpenMode::None, QChar(), QKeySequence()),
        item(u"menu301"_s, u"UtilizaodeCartes1"_s, u"Utilização de Cartões"_s, 41, false, u"Trec_utilizacao"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu301"_s, u"Investigativo1"_s, u"Investigativo"_s, 41, false, u"Trec_investigativo"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu301"_s, u"ListagemparaConferncia1"_s, u"Listagem para Conferência"_s, 41, false, u"Trec_conferencia"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu301"_s, u"u1"_s, u"Utilização (quantitativo)"_s, 41, false, u"Trec_utilizacao_qtd"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu302"_s, u"Relatório de Movimentação por Veículo"_s, 42, false, u"Trec_movimentacao"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu303"_s, u"Guia de Viagens"_s, 43, false, u"Trec_guias"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu304"_s, u"Resumo Financeiro por Aplicação"_s, 44, false, u"Trec_financeiro"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu305"_s, u"Comparativo de Gratuidades (Rodoviário e Funcional)"_s, 45, false, u"Trec_comparativo"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        sep(u"Movimentaes1"),
        item(u"Movimentaes1"_s, u"menu306"_s, u"Apuração da Receita por Linha"_s, 46, false, u"Trec_receita"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu307"_s, u"Gerar Arquivo das Viagems Realizadas"_s, 47, false, u"Tgerar_wplex"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu308"_s, u"Pontos de Checagem (Fiscal/Despachante/Aux.Trafego)"_s, 48, false, u"Trec_checagem"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu309"_s, u"Frequência Diária da Tripulação"_s, 49, false, u"Trec_ponto"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu310"_s, u"Ocorrências de time-out"_s, 50, false, u"Trec_timeout"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu311"_s, u"Cartões Rejeitados"_s, 51, false, u"Trec_rejeitados"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        sep(u"Movimentaes1"),
        item(u"Movimentaes1"_s, u"menu312"_s, u"Movimento de Vale Transportes - Log"_s, 52, false, u"Trec_listalog"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu313"_s, u"Comparativos com sistema TORVELO"_s, 53, true, u""_s, OpenMode::None, QChar(), QKeySequence()),
        item(u"menu313"_s, u"SistemadeReceitaTORVELO1"_s, u"Comparativo de Viagens e Passageiros com Sistema TORVELO"_s, 53, false, u"Trec_comparacao"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu313"_s, u"ComparativodeFrequnciacomSistemaTORVELO1"_s, u"Comparativo de Frequência com Sistema TORVELO"_s, 53, false, u"Trec_ponto2"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu314"_s, u"Estatística Mensal de Aplicação por Linha"_s, 54, false, u"Trec_estatistica_aplicacao"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu315"_s, u"Acompanhamento Operacional"_s, 55, true, u""_s, OpenMode::None, QChar(), QKeySequence()),
        item(u"menu315"_s, u"DirioOperacional1"_s, u"Diário Operacional"_s, 55, false, u"Trec_diario_operacional"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu315"_s, u"Pontualidade1"_s, u"Cumprimento de Partidas e Passageiros (Relatório e Gráfico)"_s, 55, false, u"Trec_pontualidade"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu315"_s, u"menu3077"_s, u"Viagens Realizadas"_s, 55, false, u"Trec_viagens"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu315"_s, u"menu3111"_s, u"Estatistica de Viagens e Passageiros"_s, 55, false, u"Trec_estatistica"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu315"_s, u"menu3151"_s, u"Viagens Detalhadas"_s, 55, false, u"Trec_viagens2"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu315"_s, u"DemonstrativodeVT1"_s, u"Demonstrativo de VT"_s, 55, false, u"Trec_demonstra_vt"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu315"_s, u"V1"_s, u"Viagens Realizadas (resumido)"_s, 55, false, u"Trec_brevia"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu316"_s, u"Passageiros por dia da semana"_s, 0, false, u"Trec_pass_por_semana"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"menu317"_s, u"Não conformidades nas Viagens Realizadas"_s, 0, false, u"Trec_irregularidades"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"NoconformidadesnasViagensRealizadasGPS1"_s, u"Não conformidades nas Viagens Realizadas (GPS)"_s, 0, false, u"Trec_nao_gps"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"Movimentaes1"_s, u"reccomunicacao1"_s, u"Veículos que não Comunicaram com a Garagem"_s, 0, false, u"Trec_comunicacao"_s, OpenMode::PerUse, QChar(), QKeySequence()),
        item(u"menu400"_s, u"picosdeAjuda1"_s, u"Tópicos de Ajuda"_s, 0, false, u""_s, OpenMode::None, QChar(), QKeySequence(u"F1"_s)),
        item(u"menu400"_s, u"tabelas_indices"_s, u"Verificação de Tabelas e Índices"_s, 0, false, u"Tcheck_tables"_s, OpenMode::ResidentModal, QChar(u'9'), QKeySequence()),
        item(u"menu400"_s, u"A1"_s, u"Atualização de Versão"_s, 0, false, u"updater"_s, OpenMode::Special, QChar(), QKeySequence()),
        sep(u"menu400"),
        item(u"menu400"_s, u"SobreoSistema1"_s, u"Sobre o Sistema..."_s, 0, false, u"Tc_about"_s, OpenMode::PerUse, QChar(), QKeySequence()),
    };
    // Returns a reference to the static list. Callers can keep pointers to its elements for as
    // long as the program runs.
    return map;
}

// Linear search in menu order that returns the first item whose name matches, or nullptr. The
// top-level names, such as menu100, live in mainMenus rather than in this list, so looking them up
// returns nullptr. An empty name matches the first separator, because every separator has an empty
// name.
const MenuItem* findCommand(const QString& name)
{
    // With duplicate names, only the earlier entry in the table can ever be found.
    for (const MenuItem& m : commandMap())
        if (m.name == name)
            return &m;
    // nullptr means the name is unknown, and effectiveGate relies on this to stop climbing.
    return nullptr;
}

// Returns the item's own gate if it has one, otherwise the gate of the nearest enclosing entry
// that has one. It returns 0 when none of them is gated.
int effectiveGate(const MenuItem& item)
{
    // Only values above zero count as a gate, so 0 and any negative value both mean "look further
    // up".
    if (item.gate > 0)
        return item.gate;
    // Each step looks up the current parent by name. The walk ends when the parent is unknown,
    // which is always the case at a top-level menu. Example: Carroceria1 has gate 0, its parent
    // Veculos1 also has gate 0, and Veculos1's parent menu200 is not in commandMap, so the result
    // is 0.
    for (const MenuItem* parent = findCommand(item.parent); parent; parent = findCommand(parent->parent))
        if (parent->gate > 0)
            return parent->gate;
    // Reached when no entry on the chain up to the top menu has a positive gate.
    return 0;
}

// The names of resident screens, in the order they are built at start-up. The list is kept apart
// from commandMap, which only says how each command opens its screen.
const QStringList& residentScreens()
{
    // Every screen that commandMap opens with ResidentShow or ResidentModal appears here.
    // Tgerar_gps, Tgerar_gps_integra and Tgerar_gps_Tecmic2 appear in no command's screen field,
    // so a screen can be resident without any menu entry.
    static const QStringList order = {u"Trec_quorvel"_s, u"Trec_quorvel2"_s, u"Tcon_caixa"_s, u"Tcon_guias"_s,
                                      u"Tcheck_tables"_s, u"Tgerar_proc2"_s, u"Tgerar_gps"_s, u"Tgerar_gps_integra"_s,
                                      u"Tgerar_proc4"_s, u"Tgerar_proc5"_s, u"Tgerar_gps_Tecmic2"_s};
    // A static list built once, so each caller sees the same order.
    return order;
}

} // namespace ui
