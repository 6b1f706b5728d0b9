/*
 * Holds the fixed list of runnable reports and the lookups over it. Each entry pairs a name and
 * caption with the object names of the controls its build reads, a readable help text and the
 * function that turns a context and request values into a report::Report. reportCatalog and
 * consultReports each build their list once, on first call, and hand out references into it.
 * findReport searches only the first list, while findAnyReport falls back to the second, so the
 * pointers either returns stay valid for the rest of the program.
 */
#include "reports/catalog.h"

#include "reports/event_listings.h"
#include "reports/register_listings.h"
#include "reports/tqr_comunicacao.h"
#include "reports/tqr_guias.h"
#include "reports/tqr_investigativo.h"
#include "reports/tqr_ponto.h"
#include "reports/tqr_financeiro.h"
#include "reports/tqr_irregularidades.h"
#include "reports/tqr_receita.h"
#include "reports/tqr_viagens.h"
#include "reports/tqr_viagens2.h"
#include "reports/tqr_diario_operacional.h"
#include "reports/tqr_pontualidade.h"
#include "reports/tqr_metas.h"
#include "reports/tqr_demonstra_vt.h"
#include "reports/tqr_listalog.h"

using namespace Qt::StringLiterals;

namespace reports {

namespace {

// Turns one space-separated string into control names. SkipEmptyParts drops the empty pieces that
// doubled, leading or trailing spaces would give, so "lin  pon " yields two names. Split literals
// depend on their own spaces: in the Trec_financeiro entry, "aplicacao6 " ends with a space, and
// without it that name would fuse with "aplicacao7" into one.
QStringList controlNames(const QString& spaced)
{
    return spaced.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

// Lookups go by name alone, so two entries may share a caption, as Trec_viagens2 and Trec_brevia
// do with "Viagens Detalhadas". Names must differ even ignoring case, since findReport returns the
// first match.
const std::vector<ReportDefinition>& reportCatalog()
{
    // A function-local static is built on the first call, with thread-safe initialization by the
    // language rules, and lives until exit. So the controlNames calls run once, and the addresses
    // findReport hands out never dangle.
    static const std::vector<ReportDefinition> all = {
        {u"Trec_ponto"_s, u"Frequencia Diária da Tripulação"_s,
         controlNames(u"dat1 dat2 fun1 fun2 lins cg0 cgs cgi cg1 o1 o2 o3 f1 f2"_s),
         u"dat1 dat2 fun1 fun2 lins; carga cg0|cgs|cgi e cg1 (HH:MM); ordem o1|o2|o3; funções f1 f2"_s, trecPonto},
        {u"Trec_timeout"_s, u"Emissão das Ocorrências de Time-Out"_s,
         controlNames(u"dat1 dat2 car1 car2 c1 c2 mot1 mot2 cob1 cob2 apl1 apl2 lins swith o1 o2 o3 o4 o5 o6 o7"_s),
         u"dat1 dat2 car1 car2 c1 c2 mot1 mot2 cob1 cob2 apl1 apl2 lins swith; ordem o1..o7"_s, trecTimeout},
        {u"Trec_rejeitados"_s, u"Emissão de Cartões Rejeitados"_s,
         controlNames(u"dat1 dat2 car1 car2 c1 c2 mot1 mot2 cob1 cob2 apl1 apl2 err1 err2 lins o1 o2 o3 o4 o5 o6 o7 o8"_s),
         u"dat1 dat2 car1 car2 c1 c2 mot1 mot2 cob1 cob2 apl1 apl2 err1 err2 lins; ordem o1..o8"_s, trecRejeitados},
        {u"Trec_checagem"_s, u"Pontos de Checagem (Checkpoint)"_s,
         controlNames(u"dat1 dat2 car1 car2 fis1 fis2 mot1 mot2 cob1 cob2 lins o1 o2 o3 o4 o5"_s),
         u"dat1 dat2 car1 car2 fis1 fis2 mot1 mot2 cob1 cob2 lins; ordem o1..o5"_s, trecChecagem},
        {u"Trec_linhas"_s, u"Cadastro de Linhas e Pontos"_s, controlNames(u"lin pon linpon"_s),
         u"lin (Linhas), pon (Pontos) ou linpon (Linhas e Pontos)"_s,
         trecLinhas},
        {u"Trec_receita"_s, u"Apuração da Receita por Linha"_s, controlNames(u"dat1 dat2"_s), u"dat1 dat2"_s,
         trecReceita},
        {u"Trec_viagens2"_s, u"Viagens Detalhadas"_s,
         controlNames(u"dat1 car1 car2 lins mot1 mot2 sentido o1 o2 pas1 pas2 pas3 via0 via1 pla0 pla1 se1 se2"_s),
         u"dat1 car1 car2 lins mot1 mot2; sentido Ida|Volta|Ambos; ordem o1|o2; expressão pas1 Total|Gratuidades|"
         "Pagantes, pas2 e via0 e pla0 Maior que|Menor que, pas3, via1 e pla1 (HH:MM), se1 E|OU"_s,
         trecViagens2},
        {u"Trec_brevia"_s, u"Viagens Detalhadas"_s, controlNames(u"dat1 dat2 car1 car2 lins mot1 mot2 sentido o1 o2"_s),
         u"dat1 dat2 car1 car2 lins mot1 mot2; sentido Ida|Volta|Ambos; ordem o1|o2"_s, trecBrevia},
        {u"Trec_irregularidades"_s, u"Emissão das Não Conformidades nas Viagens Realizadas"_s,
         controlNames(u"dat1 lins pas0 pas1 pas2 pla0 pla1 pla2 via0 via1 via2 hea0 hea1 hea2 ult0 pagantes"_s),
         u"dat1 lins; pas0/pla0/via0/hea0 (marcar) com pas1/pla1/via1/hea1 abaixo de|acima de e pas2 (número), "
         "pla2/via2/hea2 (HH:MM); ult0; pagantes"_s,
         trecIrregularidades},
        {u"Trec_nao_gps"_s, u"Não conformidades nas Viagens Realizadas (GPS)"_s, controlNames(u"dat1"_s), u"dat1"_s,
         trecNaoGps},
        {u"Trec_financeiro"_s, u"Resumo Financeiro por Aplicação"_s,
         controlNames(u"dat1 dat2 car1 car2 lins aplicacao1 aplicacao2 aplicacao3 aplicacao4 aplicacao5 aplicacao6 "
                      "aplicacao7 aplicacao8 aplicacao9 passageiros gratuidades ref1 ref2 o1 o2"_s),
         u"dat1 dat2 car1 car2 lins; aplicacao1..aplicacao9 (código; 0 vazio; ausente: o da configuração); "
         "passageiros gratuidades; referência ref1|ref2; ordem o1|o2"_s,
         trecFinanceiro},
        {u"Trec_viagens"_s, u"Viagens Realizadas"_s,
         controlNames(u"dat1 car1 car2 lins pagantes media pas1 pas2 pas3 via0 via1 se1 se2"_s),
         u"dat1 car1 car2 lins pagantes media; expressão pas1 Total|Gratuidades|Pagantes, pas2 e via0 Maior que|"
         "Menor que, pas3, via1 (HH:MM), se1 E|OU"_s,
         trecViagens},
        {u"Trec_diario_operacional"_s, u"Relatório Diário Operacional"_s,
         controlNames(u"dat0 dat1 dat2 gr_grupo pagantes"_s),
         u"dat0 (Competência; sozinho preenche dat1 = dia 1 do mês e dat2 = dat0), dat1 dat2 (Acumulado),\n"
         u"gr_grupo (A..F, vazio para todas), pagantes (1/0, padrão 1)"_s,
         trecDiarioOperacional},
        {u"Trec_pontualidade"_s, u"Relatório de Cumprimento de Partidas e Passageiros"_s,
         controlNames(u"dat1 pagantes relatorio grafico tipo sentido ida volta ambos legenda lins gr_grupo"_s),
         u"dat1 pagantes (1/0, padrão 1); relatorio ou grafico=1; no gráfico: tipo 1-5, sentido ida|volta|ambos (ou\n"
         u"ida/volta/ambos=1 como na tela), "
         u"legenda (1/0), lins ou gr_grupo (linhas somadas)"_s,
         trecPontualidade},
        {u"Trec_guias"_s, u"Emissão das Guias de Viagens"_s, controlNames(u"dat1 dat2 car1 car2 for1 for2"_s),
         u"dat1 dat2 car1 car2; formato for1 (Formulário Padrão) | for2 (Listagem Resumida)"_s, trecGuias},
        {u"Trec_comunicacao"_s, u"Veículos que não Comunicaram com a Garagem"_s, controlNames(u"dat1"_s),
         u"dat1"_s, trecComunicacao},
        {u"Trec_investigativo"_s, u"Investigativo"_s, controlNames(u"dat1 dat2 xg"_s),
         u"dat1 dat2 (o período processado); xg o critério de 1 a 15"_s, trecInvestigativo},
        {u"Trec_demonstra_vt"_s, u"Demonstrativo de Vale Transporte"_s,
         controlNames(u"dat1 car1 car2 detalhar per1 per2"_s),
         u"dat1 car1 car2 detalhar; data per1 (Movimento) ou per2 (Comunicação, padrão)"_s, trecDemonstraVt},
        {u"Trec_listalog"_s, u"Movimento de Vale Transportes - Log"_s, controlNames(u"dat1 dat2 taxa"_s),
         u"dat1 dat2 taxa (Taxa de Administração do VT, padrão 3.0)"_s, trecListalog},
    };
    return all;
}

const std::vector<ReportDefinition>& consultReports()
{
    // Kept apart from reportCatalog so the request menu order is untouched; by name, its entry is
    // reached only through findAnyReport.
    static const std::vector<ReportDefinition> all = {
        {u"Tcon_metas"_s, u"Metas de Passageiros por Linha e Faixa Horária"_s, controlNames(u"lin dia"_s),
         u"lin (L_CODM da linha), dia U|S|D (padrão U); lê os *.TXT da pasta [Estatistica] PROGRAMACAO"_s,
         tconMetas},
    };
    return all;
}

// Linear, case-insensitive search of the request list only, so "trec_timeout" finds Trec_timeout,
// but a Tcon_ name gives nullptr here.
const ReportDefinition* findReport(const QString& name)
{
    for (const ReportDefinition& d : reportCatalog())
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// Tries the request list first, then the consult list, each ignoring case; a name present in both
// would resolve to the request entry.
const ReportDefinition* findAnyReport(const QString& name)
{
    if (const ReportDefinition* d = findReport(name))
        return d;
    for (const ReportDefinition& d : consultReports())
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

} // namespace reports
