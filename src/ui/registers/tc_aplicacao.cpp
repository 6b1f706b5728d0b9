/*
 * Edits one card application row through the RegisterScreen workflow: the base class drives
 * lookup, insert, update and delete through the overrides here, which map the four fields to a
 * registers::Application and call the Applications table object. Signal connections keep the
 * free-pass and voucher boxes mutually exclusive.
 */
#include "ui/registers/tc_aplicacao.h"

#include "platform/db/database.h"
#include "registers/messages.h"
#include "session/session.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
namespace fields = ui::fields;

Tc_aplicacao::Tc_aplicacao(db::Database& database, session::Session& session, QWidget* parent)
    : RegisterScreen(session, m_applications,
                     Setup{u"Tc_aplicacao"_s, u"Cadastro de Aplicações"_s, true, true, u"cad"_s, u"rodape"_s,
                           QSize(640, 540)},
                     parent),
      m_applications(database)
{
    QWidget* p = panel();
    m_cod = fields::digits(p, u"cod"_s, 4);
    m_des = fields::text(p, u"des"_s, 20);
    m_gra = new QCheckBox(u"Gratuidade:"_s, p);
    m_gra->setObjectName(u"gra"_s);
    m_vt = new QCheckBox(u"Vale Transporte"_s, p);
    m_vt->setObjectName(u"vt"_s);
    addField(0, 0, u"Código:"_s, m_cod);
    addField(1, 0, u"Descrição:"_s, m_des);
    addField(2, 0, QString(), m_gra);
    addField(3, 0, QString(), m_vt);

    // Each call makes checking `checked` uncheck and disable `other`, and unchecking it re-enable
    // `other`; it is wired both ways below.
    const auto exclusive = [](QCheckBox* checked, QCheckBox* other) {
        connect(checked, &QCheckBox::toggled, other, [other](bool on) {
            if (on)
                other->setChecked(false);
            other->setEnabled(!on);
        });
    };
    exclusive(m_gra, m_vt);
    exclusive(m_vt, m_gra);
    activate(m_cod, m_des, {m_cod, m_des, m_gra, m_vt});
}

QString Tc_aplicacao::keyText() const
{
    // 0 is no application.
    const qint64 code = m_cod->text().toLongLong();
    // E.g. "0042" gives "42"; an empty, zero or non-numeric code gives an empty key.
    return code == 0 ? QString() : QString::number(code);
}

bool Tc_aplicacao::lookUp()
{
    const auto a = m_applications.find(keyText().toLongLong());
    if (!a)
        return false;
    m_des->setText(a->description);
    // Both are unchecked first so their handlers re-enable both boxes before the record's flags
    // are applied.
    m_gra->setChecked(false);
    m_vt->setChecked(false);
    m_gra->setChecked(a->gratuity);
    // Gratuity wins when a stored row has both flags: checking the voucher afterwards would
    // uncheck the free pass through the exclusive handler.
    m_vt->setChecked(a->voucher && !a->gratuity);
    return true;
}

registers::Application Tc_aplicacao::application() const
{
    return registers::Application{keyText().toLongLong(), m_des->text(), m_gra->isChecked(), m_vt->isChecked()};
}

QString Tc_aplicacao::insertQuestion() const
{
    return registers::msg::insertApplication.toString();
}

QString Tc_aplicacao::deleteQuestion() const
{
    return registers::msg::deleteApplication.toString();
}

void Tc_aplicacao::insertRow()
{
    m_applications.insert(application());
}

void Tc_aplicacao::updateRow()
{
    m_applications.update(application());
}

void Tc_aplicacao::deleteRow()
{
    m_applications.remove(keyText().toLongLong());
}

void Tc_aplicacao::clearFields()
{
    m_cod->clear();
    m_des->clear();
    m_gra->setChecked(false);
    m_vt->setChecked(false);
}

void Tc_aplicacao::putKey(const registers::ListRow& row)
{
    m_cod->setText(row.key);
}

bool Tc_aplicacao::acceptsRow(const registers::ListRow& row) const
{
    // Keeps rows with a zero, negative or non-numeric key out of the list, matching keyText's
    // treatment of 0 as no application.
    return row.key.toLongLong() > 0;
}
