/*
 * Builds the VT statement request form: a date, a vehicle range, a detail check and a period
 * choice laid out on one row, defaulting to communication date.
 */
#include "ui/requests/trec_demonstra_vt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

Trec_demonstra_vt::Trec_demonstra_vt(const RequestSetup& setup, const reports::ReportDefinition& report,
                                     QWidget* parent)
    : RequestScreen(setup, report, parent)
{
    QLineEdit* day = addDate(u"dat1"_s, u"Data:"_s);
    addRange(u"car1"_s, u"Veículo Inicial:"_s, u"car2"_s, u"Veículo Final:"_s, 10, Lookup::Vehicles, u'X', u'Y');
    auto* options = new QHBoxLayout;
    body()->addLayout(options);
    addCheck(u"detalhar"_s, u"Detalhar VTs:"_s, options);
    addOptions(u" Período "_s, {{u"per1"_s, u"Por Data de Movimento"_s}, {u"per2"_s, u"Por Data de Comunicação"_s}},
               options);
    // Relies on addOptions naming its radio button "per2"; this makes communication date the
    // default period.
    findChild<QRadioButton*>(u"per2"_s)->setChecked(true);
    finish();
    // The buttons follow every change of the date, not only its leaving.
    connect(day, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Both report buttons follow whether reports::onlyMask finds the date text to be more than
        // its bare mask.
        const bool filled = !reports::onlyMask(text);
        visualizar()->setEnabled(filled);
        imprimir()->setEnabled(filled);
    });
}
