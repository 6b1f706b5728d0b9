#include "reports/catalog.h"

#include "reports/event_listings.h"
#include "reports/register_listings.h"
#include "reports/tqr_ponto.h"
#include "reports/tqr_demonstra_vt.h"
#include "reports/tqr_listalog.h"

using namespace Qt::StringLiterals;

namespace reports {

namespace {

QStringList controlNames(const QString& spaced)
{
    return spaced.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

const std::vector<ReportDefinition>& reportCatalog()
{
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
        {u"Trec_demonstra_vt"_s, u"Demonstrativo de Vale Transporte"_s,
         controlNames(u"dat1 car1 car2 detalhar per1 per2"_s),
         u"dat1 car1 car2 detalhar; data per1 (Movimento) ou per2 (Comunicação, padrão)"_s, trecDemonstraVt},
        {u"Trec_listalog"_s, u"Movimento de Vale Transportes - Log"_s, controlNames(u"dat1 dat2 taxa"_s),
         u"dat1 dat2 taxa (Taxa de Administração do VT, padrão 3.0)"_s, trecListalog},
    };
    return all;
}

const ReportDefinition* findReport(const QString& name)
{
    for (const ReportDefinition& d : reportCatalog())
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

} // namespace reports
