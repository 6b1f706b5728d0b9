/*
 * A dialog for the company's daily voucher credits: a date, value and remarks form above a
 * three-column grid of all credits. Leaving the date field runs datExit, which looks the day up
 * through vouchers::Credits. It enables Incluir for a new day, or Alterar and Excluir for a stored
 * one. Each of those reads the form through readFields, writes through a fresh Credits object and
 * then calls LimparClick, which empties the form and reloads the grid. m_order, set by clicking a
 * grid title, chooses the list order and the bold title.
 */
#include "ui/registers/tcad_ressarcimento.h"

#include "platform/db/database.h"
#include "session/session.h"
#include "session/text_helpers.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"
#include "vouchers/credits.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Completes the struct that the header names only in readFields' parameter.
struct CreditFields {
    vouchers::Credit credit;
};

namespace {

QPushButton* button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

Tcad_ressarcimento::Tcad_ressarcimento(db::Database& database, session::Session& session, QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    setObjectName(u"Tcad_ressarcimento"_s);
    setWindowTitle(u"Apontamento de Créditos de VT"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    auto* id = new QGroupBox(u" Identificação "_s, this);
    auto* form = new QFormLayout(id);
    m_dat = ui::dateField(id, u"dat"_s);
    m_vlr = new QLineEdit(id);
    m_vlr->setObjectName(u"vlr"_s);
    m_vlr->setAlignment(Qt::AlignRight);
    m_obs = new QLineEdit(id);
    m_obs->setObjectName(u"obs"_s);
    m_obs->setMaxLength(40);
    form->addRow(u"Data do Crédito:"_s, m_dat);
    form->addRow(u"Valor:"_s, m_vlr);
    form->addRow(u"Observações:"_s, m_obs);
    layout->addWidget(id);

    auto* buttons = new QHBoxLayout;
    m_limpar = button(u"&Limpar"_s, u"Limpar"_s, this);
    m_alterar = button(u"&Alterar"_s, u"Alterar"_s, this);
    m_excluir = button(u"&Excluir"_s, u"Excluir"_s, this);
    m_incluir = button(u"&Incluir"_s, u"Incluir"_s, this);
    for (QPushButton* b : {m_limpar, m_alterar, m_excluir, m_incluir}) {
        // Without auto-default, pressing Enter in a field does not click the focused button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Nothing can be written until datExit has looked up a date.
    for (QPushButton* b : {m_alterar, m_excluir, m_incluir})
        b->setEnabled(false);
    layout->addLayout(buttons);

    m_consulta = new QTableWidget(0, 3, this);
    m_consulta->setObjectName(u"consulta"_s);
    m_consulta->setHorizontalHeaderLabels({u"DATA"_s, u"VALOR"_s, u"OBSERVAÇÃO"_s});
    m_consulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_consulta->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_consulta->verticalHeader()->hide();
    m_consulta->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_consulta);

    connect(m_dat, &QLineEdit::editingFinished, this, &Tcad_ressarcimento::datExit);
    connect(m_limpar, &QPushButton::clicked, this, &Tcad_ressarcimento::LimparClick);
    connect(m_alterar, &QPushButton::clicked, this, &Tcad_ressarcimento::AlterarClick);
    connect(m_excluir, &QPushButton::clicked, this, &Tcad_ressarcimento::ExcluirClick);
    connect(m_incluir, &QPushButton::clicked, this, &Tcad_ressarcimento::IncluirClick);
    connect(m_consulta->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &Tcad_ressarcimento::consultaTitleClick);
    // Only the row is passed on; any column of a row picks its date.
    connect(m_consulta, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { consultaDblClick(row); });
    ui::installEnterNavigation(this);
    resize(520, 420);
}

void Tcad_ressarcimento::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormActivate also sets m_opened, so a direct call counts as the first opening too.
    if (!m_opened) {
        m_opened = true;
        FormActivate();
    }
}

void Tcad_ressarcimento::FormActivate()
{
    m_opened = true;
    // The column index doubles as the Credits::Order value, so 0 is the first column's order.
    m_order = 0;
    refresh();
    m_dat->setFocus();
}

void Tcad_ressarcimento::refresh()
{
    std::vector<vouchers::Credit> credits;
    try {
        // Credits are listed for the session's companyCode; a new Credits object is made for each
        // call.
        credits = vouchers::Credits(m_db, m_session.companyCode)
                      .list(static_cast<vouchers::Credits::Order>(m_order));
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        // On error the grid keeps its previous rows.
        return;
    }
    // The grid is emptied before refilling, so a removed credit disappears.
    m_consulta->setRowCount(0);
    for (const vouchers::Credit& c : credits) {
        const int row = m_consulta->rowCount();
        m_consulta->insertRow(row);
        m_consulta->setItem(row, 0, new QTableWidgetItem(m_session.displayPattern().format(c.date)));
        auto* value = new QTableWidgetItem(c.value.format(u"#,##0.00"));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_consulta->setItem(row, 1, value);
        m_consulta->setItem(row, 2, new QTableWidgetItem(c.remarks));
    }
    // The chosen order's title stands out.
    for (int c = 0; c < 3; ++c) {
        QTableWidgetItem* title = m_consulta->horizontalHeaderItem(c);
        QFont f = title->font();
        f.setBold(c == m_order);
        title->setFont(f);
    }
}

void Tcad_ressarcimento::datExit()
{
    // Switched off first, so a date that does not parse leaves all three disabled.
    for (QPushButton* b : {m_alterar, m_excluir, m_incluir})
        b->setEnabled(false);
    const auto day = m_session.displayPattern().parseDate(m_dat->text());
    // With no valid date nothing is looked up and the value and remarks fields keep their text.
    if (!day)
        return;
    try {
        if (const auto found = vouchers::Credits(m_db, m_session.companyCode).find(*day)) {
            // The pattern's second section puts negatives in parentheses, which readFields strips
            // back off.
            m_vlr->setText(found->value.format(u",0.00;(,0.00)"));
            m_obs->setText(found->remarks);
            m_excluir->setEnabled(true);
            m_alterar->setEnabled(true);
        } else {
            // For a new day the value and remarks keep whatever was typed.
            m_incluir->setEnabled(true);
        }
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
    }
}

bool Tcad_ressarcimento::readFields(CreditFields& fields)
{
    const auto day = m_session.displayPattern().parseDate(m_dat->text());
    // Commas are removed first. For example, "(1,234.50)" becomes "(1234.50)", then the
    // parentheses are stripped, giving "1234.50" with negative set; the parsed value is then
    // negated.
    QString typed = m_vlr->text().trimmed().remove(u',');
    bool negative = false;
    if (typed.startsWith(u'(') && typed.endsWith(u')')) {
        negative = true;
        typed = typed.mid(1, typed.size() - 2);
    }
    // An empty value field gives a default db::Money instead of failing.
    const auto value = typed.isEmpty() ? std::optional(db::Money()) : db::Money::parse(typed);
    if (!day || !value) {
        // When both are bad, only the date is reported.
        QMessageBox::warning(this, ui::kTitle, !day ? u"Data inválida."_s : u"Valor inválido."_s);
        return false;
    }
    fields.credit = {*day, negative ? -*value : *value, m_obs->text()};
    return true;
}

void Tcad_ressarcimento::IncluirClick()
{
    CreditFields f;
    if (!readFields(f))
        return;
    // Cancelling leaves the form as it was and writes nothing.
    if (QMessageBox::question(this, ui::kQuestionTitle, session::text::confirmationMessage(u'I'),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    try {
        vouchers::Credits(m_db, m_session.companyCode).insert(f.credit);
    } catch (const db::Error& e) {
        // Rolled back; the fields stay as typed.
        QMessageBox::critical(this, ui::kTitle, e.text());
        return;
    }
    LimparClick();
}

void Tcad_ressarcimento::ExcluirClick()
{
    CreditFields f;
    // Deletion needs only the date, but the value field must still parse or nothing is removed.
    if (!readFields(f))
        return;
    if (QMessageBox::question(this, ui::kQuestionTitle, session::text::confirmationMessage(u'E'),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    try {
        vouchers::Credits(m_db, m_session.companyCode).remove(f.credit.date);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        return;
    }
    LimparClick();
}

void Tcad_ressarcimento::AlterarClick()
{
    CreditFields f;
    if (!readFields(f))
        return;
    try {
        vouchers::Credits(m_db, m_session.companyCode).update(f.credit);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        return;
    }
    LimparClick();
}

void Tcad_ressarcimento::LimparClick()
{
    // Also runs after each successful write, so the grid shows the change and the buttons wait for
    // a new date.
    m_dat->clear();
    m_vlr->clear();
    m_obs->clear();
    for (QPushButton* b : {m_alterar, m_excluir, m_incluir})
        b->setEnabled(false);
    refresh();
    m_dat->setFocus();
}

void Tcad_ressarcimento::consultaTitleClick(int column)
{
    // Columns 0 to 2 become the order directly.
    m_order = column;
    refresh();
}

void Tcad_ressarcimento::consultaDblClick(int row)
{
    // Column 0 holds the date in the session's display pattern, the same pattern datExit parses,
    // so the row's credit is loaded back.
    if (QTableWidgetItem* item = m_consulta->item(row, 0)) {
        m_dat->setText(item->text());
        datExit();
    }
}
