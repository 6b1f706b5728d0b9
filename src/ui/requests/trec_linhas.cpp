#include "ui/requests/trec_linhas.h"

#include "reports/register_listings.h"

using namespace Qt::StringLiterals;

Trec_linhas::Trec_linhas(const RequestSetup& setup, QWidget* parent)
    : RequestScreen(setup, u"Trec_linhas"_s, u"Cadastro de Linhas e Pontos"_s, &reports::trecLinhas, parent)
{
    addOptions(u" Relatório "_s, {{u"lin"_s, u"Linhas"_s}, {u"pon"_s, u"Pontos"_s}, {u"linpon"_s, u"Linhas e Pontos"_s}});
    finish();
}
