/*
 * Builds the voucher log request: a date period plus an administration rate field. The rate is
 * placed in the next free row of the filter group's grid, with its label as buddy.
 */
#include "ui/requests/trec_listalog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

Trec_listalog::Trec_listalog(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : RequestScreen(setup, report, parent)
{
    addDate(u"dat1"_s, u"Data Inicial:"_s);
    addDate(u"dat2"_s, u"Data Final:"_s, true);
    // A money entry of at most four characters, one decimal.
    auto* rate = new QLineEdit(u"3.0"_s, filterGroup());
    rate->setObjectName(u"taxa"_s);
    rate->setMaxLength(4);
    rate->setAlignment(Qt::AlignRight);
    // Up to three digits, then a point or comma and at most one digit. "3.0", "12,5" and "100"
    // pass and "1.25" does not; with the length limit of 4, "100.5" is refused too.
    rate->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,3}([.,][0-9]?)?"_s), rate));
    auto* grid = qobject_cast<QGridLayout*>(filterGroup()->layout());
    const int row = grid->rowCount();
    auto* caption = new QLabel(u"Taxa de Administração do VT:"_s, filterGroup());
    caption->setBuddy(rate);
    grid->addWidget(caption, row, 0);
    // The label goes in column 0 and the field in column 1, matching the rows above.
    grid->addWidget(rate, row, 1);
    finish();
}
