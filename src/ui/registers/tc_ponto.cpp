/*
 * Builds the stops register on RegisterScreen from three widgets: code, description and type.
 * stop() gathers them into a registers::Stop, which the check, insert and update hooks hand to
 * registers::Stops; delete sends only the numeric key. The type list is loaded once, in the
 * constructor. lookUp turns a stored type back into a combo row by running each item through
 * Stops::typeOfItem.
 */
#include "ui/registers/tc_ponto.h"

#include "platform/db/database.h"
#include "registers/messages.h"
#include "session/session.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
namespace fields = ui::fields;
using registers::Stops;

Tc_ponto::Tc_ponto(db::Database& database, session::Session& session, QWidget* parent)
    : RegisterScreen(session, m_stops,
                     Setup{u"Tc_ponto"_s, u"Cadastro de Pontos"_s, true, false, u"cad"_s, u"rodape"_s,
                           QSize(680, 560)},
                     parent),
      m_stops(database)
{
    QWidget* p = panel();
    m_cod = fields::digits(p, u"cod"_s, 5);
    m_des = fields::text(p, u"des"_s, 30);
    m_tip = new QComboBox(p);
    m_tip->setObjectName(u"tip"_s);
    m_tip->setMinimumContentsLength(28);
    addField(0, 0, u"Código:"_s, m_cod);
    addField(1, 0, u"Descrição:"_s, m_des);
    addField(2, 0, u"Tipo:"_s, m_tip);
    // If the type items cannot be read, the error is shown and the combo stays empty, so no type
    // can be shown or chosen.
    try {
        m_tip->addItems(m_stops.typeItems());
    } catch (const db::Error& e) {
        showError(e.text());
    }
    // No row is current at first, so stop() leaves the type empty until the user picks one.
    m_tip->setCurrentIndex(-1);
    activate(m_cod, m_des, {m_cod, m_des, m_tip});
}

QString Tc_ponto::keyText() const
{
    // 0 is no stop.
    const qint64 code = m_cod->text().toLongLong();
    // The text is round-tripped through a number, so "007" becomes "7", while "", "0" and
    // non-digits all give an empty key.
    return code == 0 ? QString() : QString::number(code);
}

bool Tc_ponto::lookUp()
{
    // An empty key turns back into 0 here.
    const auto s = m_stops.find(keyText().toLongLong());
    if (!s)
        return false;
    m_des->setText(s->description);
    int type = -1;
    // The loop ends at the first matching item; a stop with no type skips it, and a stop whose
    // type matches no item also leaves -1, so the combo shows nothing.
    for (int i = 0; i < m_tip->count() && type < 0 && s->type; ++i)
        if (Stops::typeOfItem(m_tip->itemText(i)) == *s->type)
            type = i;
    m_tip->setCurrentIndex(type);
    return true;
}

registers::Stop Tc_ponto::stop() const
{
    // The type stays std::nullopt while no combo row is current.
    registers::Stop s{keyText().toLongLong(), m_des->text(), std::nullopt};
    if (m_tip->currentIndex() >= 0)
        s.type = Stops::typeOfItem(m_tip->currentText());
    return s;
}

// The update flag is ignored; checkSave gets only the stop built from the fields.
std::optional<registers::Refusal> Tc_ponto::check(bool)
{
    return m_stops.checkSave(stop());
}

QString Tc_ponto::insertQuestion() const
{
    return registers::msg::insertStop.toString();
}

QString Tc_ponto::deleteQuestion() const
{
    return registers::msg::deleteStop.toString();
}

void Tc_ponto::insertRow()
{
    m_stops.insert(stop());
}

void Tc_ponto::updateRow()
{
    m_stops.update(stop());
}

void Tc_ponto::deleteRow()
{
    m_stops.remove(keyText().toLongLong());
}

void Tc_ponto::clearFields()
{
    m_cod->clear();
    m_des->clear();
    // Back to no type, as after construction.
    m_tip->setCurrentIndex(-1);
}

void Tc_ponto::putKey(const registers::ListRow& row)
{
    m_cod->setText(row.key);
}
