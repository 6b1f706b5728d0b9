/*
 * Implements the rows the event requests share, and the time-out request itself. addEventFilters
 * adds the dates, the vehicle range, the lines, the cards and the driver, conductor and
 * application ranges in screen order. addEventOrders then adds the order group last. A subclass
 * calls the filters, adds its own rows, then the orders, then finish(), so its own rows sit
 * between the filters and the order group.
 */
#include "ui/requests/trec_timeout.h"

using namespace Qt::StringLiterals;

void EventRequestScreen::addEventFilters()
{
    addDate(u"dat1"_s, u"Data Inicial:"_s);
    addDate(u"dat2"_s, u"Data Final:"_s, true);
    addRange(u"car1"_s, u"Veículo Inicial:"_s, u"car2"_s, u"Veículo Final:"_s, 10, Lookup::Vehicles, u'K', u'L');
    addLines(u'D');
    addCardRange(u"c1"_s, u"Cartão Inicial:"_s, u"c2"_s, u"Cartão Final:"_s);
    addRange(u"mot1"_s, u"Motorista Inicial:"_s, u"mot2"_s, u"Motorista Final:"_s, 10, Lookup::Employees, u'M',
             u'N');
    addRange(u"cob1"_s, u"Cobrador Inicial:"_s, u"cob2"_s, u"Cobrador Final:"_s, 10, Lookup::Employees, u'O',
             u'P');
    addRange(u"apl1"_s, u"Aplicação Inicial:"_s, u"apl2"_s, u"Aplicação Final:"_s, 4, Lookup::Applications, u'Q',
             u'R');
}

void EventRequestScreen::addEventOrders(const QList<QPair<QString, QString>>& more)
{
    QList<QPair<QString, QString>> orders{
        {u"o1"_s, u"Por data"_s},      {u"o2"_s, u"Por Veículo"_s},   {u"o3"_s, u"Por Linha"_s},
        {u"o4"_s, u"Por Cartão Utilizado"_s}, {u"o5"_s, u"Por Motorista"_s}, {u"o6"_s, u"Por Cobrador"_s},
        {u"o7"_s, u"Por Aplicação"_s}};
    // Extra orders follow o1–o7 in the group; with none given only the seven appear.
    orders << more;
    addOptions(u" Ordem "_s, orders);
}

Trec_timeout::Trec_timeout(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : EventRequestScreen(setup, report, parent)
{
    addEventFilters();

    addChoice(u"swith"_s, u"Swith:"_s, {u"1"_s, u"2"_s, u"1 e 2"_s, u"todos"_s}, u"todos"_s);

    addEventOrders();
    finish();
}
