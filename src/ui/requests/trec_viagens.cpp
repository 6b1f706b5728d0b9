/*
 * Builds the three trip requests on a shared base that adds the conditional-expression group, the
 * line-or-vehicle order and the driver range. The expression group's E/OU push buttons are
 * collected in m_switches, and each click flips all of them together, writing the new text both as
 * the caption and as the requestValue property. The screens differ in their date rows, in the
 * sentido default, in whether drivers and the order are offered, and in the expression: with a
 * plate-time row in Trec_viagens2, without one in Trec_viagens, and absent from Trec_brevia.
 */
#include "ui/requests/trec_viagens.h"

#include "ui/widgets/masked_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// The two texts a switch shows and reports; flipSwitches alternates between them.
const QString And = u"E"_s;
const QString Or = u"OU"_s;

// A combo box named for the request's control and filled with `items`, so its first item starts
// selected.
QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

} // namespace

void TripRequestScreen::addExpression(bool withPlateTime)
{
    auto* group = new QGroupBox(u" Expressão Condicional "_s, this);
    auto* grid = new QGridLayout(group);
    body()->addWidget(group);
    const QStringList comparisons{u"Maior que"_s, u"Menor que"_s};

    // Each switch starts at E, in both its text and its requestValue property, and sits in column
    // 4 of its row. Clicking any switch runs flipSwitches, which changes all of them.
    auto addSwitch = [&](const QString& name, int row) {
        auto* b = new QPushButton(And, group);
        b->setObjectName(name);
        b->setProperty("requestValue", And);
        b->setFixedWidth(40);
        connect(b, &QPushButton::clicked, this, &TripRequestScreen::flipSwitches);
        m_switches << b;
        grid->addWidget(b, row, 4);
    };

    grid->addWidget(new QLabel(u"PASSAGEIROS"_s, group), 0, 0);
    grid->addWidget(combo(group, u"pas1"_s, {u"Total"_s, u"Gratuidades"_s, u"Pagantes"_s}), 0, 1);
    grid->addWidget(combo(group, u"pas2"_s, comparisons), 0, 2);
    // The passenger count field takes up to five characters and starts at 0.
    auto* count = new QLineEdit(u"0"_s, group);
    count->setObjectName(u"pas3"_s);
    count->setMaxLength(5);
    grid->addWidget(count, 0, 3);
    addSwitch(u"se1"_s, 0);

    grid->addWidget(new QLabel(u"TEMPO DE VIAGEM"_s, group), 1, 0);
    grid->addWidget(combo(group, u"via0"_s, comparisons), 1, 2);
    // Durations use the 99:99 mask; "00:000" only sets the field's width.
    grid->addWidget(ui::maskedField(group, u"via1"_s, u"99:99"_s, u"00:000"_s), 1, 3);
    addSwitch(u"se2"_s, 1);
    // Only the plate-time row is optional; both switches se1 and se2 are added either way.
    if (withPlateTime) {
        grid->addWidget(new QLabel(u"TEMPO DE PLACA"_s, group), 2, 0);
        grid->addWidget(combo(group, u"pla0"_s, comparisons), 2, 2);
        grid->addWidget(ui::maskedField(group, u"pla1"_s, u"99:99"_s, u"00:000"_s), 2, 3);
    }
}

void TripRequestScreen::flipSwitches()
{
    // Both switches always show the same combination.
    const QString next = m_switches.value(0) && m_switches.value(0)->text() == And ? Or : And;
    for (QPushButton* b : std::as_const(m_switches)) {
        b->setText(next);
        b->setProperty("requestValue", next);
    }
}

void TripRequestScreen::addLineOrVehicleOrder(QBoxLayout* into)
{
    QGroupBox* order = addOptions(u" Ordem "_s, {{u"o1"_s, u"Por Linha"_s}, {u"o2"_s, u"Por Veículo"_s}}, into);
    // The o2 button is looked up by name inside the group that addOptions returned, so the order
    // starts by vehicle.
    order->findChild<QRadioButton*>(u"o2"_s)->setChecked(true);
}

void TripRequestScreen::addDrivers()
{
    addRange(u"mot1"_s, u"Motorista Inicial:"_s, u"mot2"_s, u"Motorista Final:"_s, 10, Lookup::Employees, u'M', u'N');
}

// One day, the vehicle and line filters, "Somente Pagantes" ticked by default, and the expression
// without plate time.
Trec_viagens::Trec_viagens(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : TripRequestScreen(setup, report, parent)
{
    addDate(u"dat1"_s, u"Data:"_s);
    addRange(u"car1"_s, u"Veículo Inicial:"_s, u"car2"_s, u"Veículo Final:"_s, 10, Lookup::Vehicles, u'K', u'L');
    addLines(u'D');
    // The two check boxes share one row of the body.
    auto* boxes = new QHBoxLayout;
    body()->addLayout(boxes);
    addCheck(u"pagantes"_s, u"Somente Pagantes:"_s, boxes)->setChecked(true);
    addCheck(u"media"_s, u"Média por Faixa horária"_s, boxes);
    addExpression(false);
    finish();
}

// One day, drivers, sentido starting at Ida, the order beside it, and the full expression with
// plate time.
Trec_viagens2::Trec_viagens2(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : TripRequestScreen(setup, report, parent)
{
    addDate(u"dat1"_s, u"Data:"_s);
    addRange(u"car1"_s, u"Veículo Inicial:"_s, u"car2"_s, u"Veículo Final:"_s, 10, Lookup::Vehicles, u'K', u'L');
    addDrivers();
    addLines(u'D');
    addChoice(u"sentido"_s, u"Sentido:"_s, {u"Ida"_s, u"Volta"_s, u"Ambos"_s}, u"Ida"_s);
    auto* row = new QHBoxLayout;
    body()->addLayout(row);
    addLineOrVehicleOrder(row);
    addExpression(true);
    finish();
}

// A date period, drivers, sentido starting at Ambos, and the order, with no expression group.
Trec_brevia::Trec_brevia(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : TripRequestScreen(setup, report, parent)
{
    addDate(u"dat1"_s, u"Data Inicial:"_s);
    addDate(u"dat2"_s, u"Data Final:"_s, true);
    addRange(u"car1"_s, u"Veículo Inicial:"_s, u"car2"_s, u"Veículo Final:"_s, 10, Lookup::Vehicles, u'K', u'L');
    addDrivers();
    addLines(u'D');
    addChoice(u"sentido"_s, u"Sentido:"_s, {u"Ida"_s, u"Volta"_s, u"Ambos"_s}, u"Ambos"_s);
    auto* row = new QHBoxLayout;
    body()->addLayout(row);
    addLineOrVehicleOrder(row);
    finish();
}
