/*
 * Edits one body row (make, model, seat count, usable area) through the RegisterScreen workflow,
 * keyed by a text code of up to three characters. The overrides map the fields to a
 * registers::Body and call the Bodies table object. check() lets Bodies refuse a save before it is
 * written.
 */
#include "ui/registers/tc_carroceria.h"

#include "platform/db/database.h"
#include "registers/messages.h"
#include "session/session.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;
namespace fields = ui::fields;

Tc_carroceria::Tc_carroceria(db::Database& database, session::Session& session, QWidget* parent)
    : RegisterScreen(session, m_bodies,
                     Setup{u"Tc_carroceria"_s, u"Cadastro de Carrocerias"_s, true, false, u"cad"_s, u"rodape"_s,
                           QSize(720, 540)},
                     parent),
      m_bodies(database)
{
    QWidget* p = panel();
    m_cod = fields::text(p, u"cod"_s, 3, true);
    m_marca = fields::text(p, u"marca"_s, 20);
    m_modelo = fields::text(p, u"modelo"_s, 20);
    m_lot = fields::digits(p, u"lot"_s, 2);
    m_are = fields::decimal(p, u"are"_s, 8, 1);
    addField(0, 0, u"Código:"_s, m_cod);
    addField(1, 0, u"Marca:"_s, m_marca);
    addField(2, 0, u"Modelo:"_s, m_modelo);
    addField(1, 1, u"Lotação:"_s, m_lot);
    addField(2, 1, u"Área útil (m²):"_s, m_are);
    activate(m_cod, m_marca, {m_cod, m_marca, m_modelo, m_lot, m_are});
}

QString Tc_carroceria::keyText() const
{
    // Trimmed, so surrounding spaces never form a different key.
    return m_cod->text().trimmed();
}

bool Tc_carroceria::lookUp()
{
    const auto b = m_bodies.find(keyText());
    if (!b)
        return false;
    m_marca->setText(b->make);
    m_modelo->setText(b->model);
    m_lot->setText(QString::number(b->seats));
    // The area is shown with one decimal, matching the field's one decimal place.
    m_are->setText(b->area.toDecimalString(1));
    return true;
}

registers::Body Tc_carroceria::body() const
{
    return registers::Body{keyText(), m_marca->text(), m_modelo->text(), m_lot->text().toLongLong(),
                           db::Money::parse(m_are->text()).value_or(db::Money())};
}

std::optional<registers::Refusal> Tc_carroceria::check(bool)
{
    // The flag is ignored; every save is checked by Bodies::checkSave against the current field
    // values, and any Refusal it gives is returned to the base class.
    return m_bodies.checkSave(body());
}

QString Tc_carroceria::insertQuestion() const
{
    return registers::msg::insertBody.toString();
}

QString Tc_carroceria::deleteQuestion() const
{
    return registers::msg::deleteBody.toString();
}

void Tc_carroceria::insertRow()
{
    m_bodies.insert(body());
}

void Tc_carroceria::updateRow()
{
    m_bodies.update(body());
}

void Tc_carroceria::deleteRow()
{
    m_bodies.remove(keyText());
}

void Tc_carroceria::clearFields()
{
    for (QLineEdit* e : {m_cod, m_marca, m_modelo, m_lot, m_are})
        e->clear();
}

void Tc_carroceria::putKey(const registers::ListRow& row)
{
    m_cod->setText(row.key);
}
