/*
 * Builds the vehicles register on RegisterScreen for the session's integration company. vehicle()
 * gathers eleven widgets into a registers::Vehicle, which registers::Vehicles checks, inserts or
 * updates; delete sends only the key, and lookUp copies a found Vehicle back into the widgets. The
 * body combo is read from the database in the constructor and matched by the first three
 * characters of each item. Leaving the second-turnstile field reaches bil2Exit through fieldLeft,
 * which sets the field back to 0 when Vehicles::mainNumberHolder names a holder.
 */
#include "ui/registers/tc_veiculos.h"

#include "platform/db/database.h"
#include "registers/messages.h"
#include "session/session.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>

using namespace Qt::StringLiterals;
namespace fields = ui::fields;
using registers::Vehicles;

namespace {

// Adding items to a new, empty combo makes the first item current, so these lists start at index
// 0, not -1.
QComboBox* choice(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

qint64 number(const QLineEdit* e)
{
    // Empty or non-numeric text gives 0; " 12 " gives 12.
    return e->text().trimmed().toLongLong();
}

} // namespace

Tc_veiculos::Tc_veiculos(db::Database& database, session::Session& session, QWidget* parent)
    : RegisterScreen(session, m_vehicles,
                     Setup{u"Tc_veiculos"_s, u"Cadastro de Veículos"_s, true, true, u"cad"_s, u"rodape"_s,
                           QSize(980, 640)},
                     parent),
      m_vehicles(database, session.integrationCompanyCode)
{
    QWidget* p = panel();
    m_num = fields::text(p, u"num"_s, 8, true);
    // The old mask "LLL-9999": three letters (upper case), a dash, four digits.
    m_pla = fields::masked(p, u"pla"_s, u">AAA-0000"_s);
    m_cnu = fields::text(p, u"cnu"_s, 20, true);
    m_cor = fields::text(p, u"cor"_s, 20);
    m_bil = fields::digits(p, u"bil"_s, 5);
    m_bil2 = fields::digits(p, u"bil2"_s, 5);
    m_gps = fields::digits(p, u"gps"_s, 6);
    m_carr = new QComboBox(p);
    m_carr->setObjectName(u"carr"_s);
    // Fixed-width items (code, make, model) line up as columns.
    m_carr->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_carr->setMinimumContentsLength(46);
    m_tfo = choice(p, u"tfo"_s, Vehicles::typeNames());
    m_tfo2 = choice(p, u"tfo2"_s, Vehicles::modelNames());
    m_con = choice(p, u"con"_s, Vehicles::conditionNames());

    // The three lists as wide as the widest of them.
    int listWidth = 0;
    // The width is the largest size hint of the three combos, and all three are fixed to it.
    for (QComboBox* c : {m_tfo, m_tfo2, m_con})
        listWidth = std::max(listWidth, c->sizeHint().width());
    for (QComboBox* c : {m_tfo, m_tfo2, m_con})
        c->setFixedWidth(listWidth);

    addField(0, 0, u"Nº de Ordem:"_s, m_num);
    addField(0, 1, u"Situação:"_s, m_con);
    addField(1, 0, u"Placa:"_s, m_pla);
    addField(1, 1, u"Tipo:"_s, m_tfo);
    addField(2, 0, u"Chassi:"_s, m_cnu);
    addField(2, 1, u"Modelo:"_s, m_tfo2);
    addField(3, 0, u"Cor:"_s, m_cor);
    addField(3, 1, u"ID Bilhetagem:"_s, m_bil);
    addField(4, 0, u"Carroceria:"_s, m_carr);
    addField(4, 1, u"ID Bilhetagem (2ª roleta):"_s, m_bil2);
    addField(5, 1, u"ID GPS:"_s, m_gps);

    // The body list is read before the first sort of the grid.
    try {
        // If reading fails, the combo stays empty, so lookUp never finds a body and vehicle()
        // saves an empty one.
        m_carr->addItems(m_vehicles.bodyItems());
    } catch (const db::Error& e) {
        showError(e.text());
    }
    // With no current body, vehicle() stores an empty body until one is chosen.
    m_carr->setCurrentIndex(-1);
    m_bil->setText(u"0"_s);
    m_bil2->setText(u"0"_s);
    m_gps->setText(u"0"_s);

    // Only m_bil2 is watched, and fieldLeft reacts only to it.
    watchExit(m_bil2);
    activate(m_num, m_pla, {m_num, m_pla, m_cnu, m_cor, m_carr, m_con, m_tfo, m_tfo2, m_bil, m_bil2, m_gps});
}

QString Tc_veiculos::keyText() const
{
    return m_num->text().trimmed();
}

bool Tc_veiculos::lookUp()
{
    const auto v = m_vehicles.find(keyText());
    if (!v)
        return false;
    // An unknown condition gives a negative index and leaves the combo where it was.
    if (const int c = Vehicles::conditionIndex(v->condition); c >= 0)
        m_con->setCurrentIndex(c);
    m_pla->setText(v->plate);
    m_cnu->setText(v->chassis);
    // The key field is replaced by the stored code.
    m_num->setText(v->code);
    m_bil->setText(QString::number(v->ticketing));
    m_bil2->setText(QString::number(v->secondTurnstile));
    m_gps->setText(QString::number(v->gps));
    // Type and model are stored as combo indexes and restored as indexes.
    m_tfo->setCurrentIndex(v->type);
    m_tfo2->setCurrentIndex(v->model);
    m_cor->setText(v->colour);
    int body = -1;
    // Only the first three characters of each item are compared; with no match the index stays -1
    // and the combo shows no body.
    for (int i = 0; i < m_carr->count() && body < 0; ++i)
        if (m_carr->itemText(i).left(3) == v->body)
            body = i;
    m_carr->setCurrentIndex(body);
    return true;
}

registers::Vehicle Tc_veiculos::vehicle() const
{
    registers::Vehicle v;
    v.code = keyText();
    v.plate = fields::maskedValue(m_pla);
    // The condition is the first character of the chosen item, or a null QChar when no item is
    // current.
    v.condition = m_con->currentText().isEmpty() ? QChar() : m_con->currentText().at(0);
    v.chassis = m_cnu->text();
    // These are the same three characters lookUp compares on, so a saved body is found again.
    v.body = m_carr->currentIndex() < 0 ? QString() : m_carr->currentText().left(3);
    v.ticketing = number(m_bil);
    v.secondTurnstile = number(m_bil2);
    v.gps = number(m_gps);
    v.type = m_tfo->currentIndex();
    v.model = m_tfo2->currentIndex();
    v.colour = m_cor->text();
    return v;
}

std::optional<registers::Refusal> Tc_veiculos::check(bool update)
{
    // The update flag reaches checkSave.
    return m_vehicles.checkSave(vehicle(), update);
}

QString Tc_veiculos::insertQuestion() const
{
    return registers::msg::insertVehicle.toString();
}

QString Tc_veiculos::deleteQuestion() const
{
    return registers::msg::deleteVehicle.toString();
}

void Tc_veiculos::insertRow()
{
    m_vehicles.insert(vehicle());
}

void Tc_veiculos::updateRow()
{
    m_vehicles.update(vehicle());
}

void Tc_veiculos::deleteRow()
{
    m_vehicles.remove(keyText());
}

void Tc_veiculos::clearFields()
{
    // Condition, body and second turnstile stay as they were.
    m_bil->setText(u"0"_s);
    m_gps->setText(u"0"_s);
    for (QLineEdit* e : {m_pla, m_cnu, m_cor, m_num})
        e->clear();
    // Type and model go back to the first item, not to -1 as the body does.
    m_tfo->setCurrentIndex(0);
    m_tfo2->setCurrentIndex(0);
}

void Tc_veiculos::putKey(const registers::ListRow& row)
{
    m_num->setText(row.key);
}

void Tc_veiculos::fieldLeft(QWidget* field)
{
    // Other fields left here have no effect.
    if (field == m_bil2)
        bil2Exit();
}

void Tc_veiculos::bil2Exit()
{
    // Runs even for 0, the value the field holds after clearing.
    QString holder;
    try {
        holder = m_vehicles.mainNumberHolder(number(m_bil2));
    } catch (const db::Error& e) {
        showError(e.text());
        // After a database error the typed number is kept.
        return;
    }
    if (holder.isEmpty())
        return;
    // For example, typing 123 when mainNumberHolder(123) returns a holder shows the message
    // followed by that holder and puts 0 back in the field.
    inform(registers::msg::secondTurnstileTaken.toString() + holder, nullptr);
    m_bil2->setText(u"0"_s);
}
