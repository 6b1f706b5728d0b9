/*
 * Builds the line register request: only a three-way choice between lines, stops, or lines with
 * their stops.
 */
#include "ui/requests/trec_linhas.h"

using namespace Qt::StringLiterals;

Trec_linhas::Trec_linhas(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : RequestScreen(setup, report, parent)
{
    addOptions(u" Relatório "_s, {{u"lin"_s, u"Linhas"_s}, {u"pon"_s, u"Pontos"_s}, {u"linpon"_s, u"Linhas e Pontos"_s}});
    finish();
}
