/*
 * Implements the employee register screen over m_employees, a registers::Employees bound to the
 * database and the session's integration company code. Look-up fills the name and card from the
 * key. Insert and update build one Employee from the three fields, and delete uses the trimmed key
 * alone.
 */
#include "ui/registers/tc_func.h"

#include "platform/db/database.h"
#include "registers/messages.h"
#include "session/session.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;
namespace fields = ui::fields;

Tc_func::Tc_func(db::Database& database, session::Session& session, QWidget* parent)
    : RegisterScreen(session, m_employees,
                     Setup{u"Tc_func"_s, u"Cadastro de Funcionários"_s, true, true, u"gb2"_s, u"Panel2"_s,
                           QSize(760, 560)},
                     parent),
      m_employees(database, session.integrationCompanyCode)
{
    QWidget* p = panel();
    m_cod = fields::text(p, u"cod"_s, 6, true);
    m_nom = fields::text(p, u"nom"_s, 40);
    // The old mask "99.99.99999999-9", where 9 is a digit that may be left out.
    m_car = fields::masked(p, u"car"_s, u"00.00.00000000-0"_s);
    addField(0, 0, u"Registro:"_s, m_cod);
    addField(1, 0, u"Nome:"_s, m_nom, 2);
    addField(2, 0, u"Cartão:"_s, m_car);
    activate(m_cod, m_nom, {m_cod, m_nom, m_car});
}

QString Tc_func::keyText() const
{
    // Trimmed, so a registry typed with surrounding blanks finds and stores the same row.
    return m_cod->text().trimmed();
}

bool Tc_func::lookUp()
{
    const auto e = m_employees.find(keyText());
    // An unknown registry reports false and leaves the name and card as they were.
    if (!e)
        return false;
    m_nom->setText(e->name);
    m_car->setText(e->card);
    return true;
}

registers::Employee Tc_func::employee() const
{
    // The card is read through fields::maskedValue, not text() as the name is, so the masked
    // field's value is stored.
    return registers::Employee{keyText(), m_nom->text(), fields::maskedValue(m_car)};
}

QString Tc_func::insertQuestion() const
{
    return registers::msg::insertEmployee.toString();
}

QString Tc_func::deleteQuestion() const
{
    return registers::msg::deleteEmployee.toString();
}

void Tc_func::insertRow()
{
    m_employees.insert(employee());
}

void Tc_func::updateRow()
{
    m_employees.update(employee());
}

void Tc_func::deleteRow()
{
    m_employees.remove(keyText());
}

void Tc_func::clearFields()
{
    // Clears the key as well as the data fields.
    for (QLineEdit* e : {m_cod, m_nom, m_car})
        e->clear();
}

void Tc_func::putKey(const registers::ListRow& row)
{
    m_cod->setText(row.key);
}
