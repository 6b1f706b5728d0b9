/*
 * Builds the financial summary request: dates, a vehicle range, lines, two grids of applications,
 * and report options. The available grid and m_names are filled once from APLICACOES. The nine
 * slots are hidden widgets whose "requestValue" property holds a code, or 0 when the slot is
 * empty. Choosing and dropping change only those properties, and showSelected then redraws the
 * selected grid from them. The holders, not the grid, therefore hold the choice.
 */
#include "ui/requests/trec_financeiro.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "reports/tqr_financeiro.h"
#include "session/session.h"
#include "ui/widgets/message_titles.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The slot count: it sizes the configuration loop and the holders, whose names run from aplicacao1
// upward.
constexpr int Slots = 9;

// A read-only two-column table selected by whole rows. It starts with no rows, and callers add
// them.
QTableWidget* grid(QWidget* parent, const QString& name)
{
    auto* t = new QTableWidget(0, 2, parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels({u"Código"_s, u"Descrição"_s});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setMinimumHeight(160);
    return t;
}

// The row must already exist: callers insert it or set the row count before calling this.
void setRow(QTableWidget* t, int row, qint64 code, const QString& name)
{
    t->setItem(row, 0, new QTableWidgetItem(QString::number(code)));
    t->setItem(row, 1, new QTableWidgetItem(name));
}

} // namespace

Trec_financeiro::Trec_financeiro(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : RequestScreen(setup, report, parent)
{
    addDate(u"dat1"_s, u"Data Inicial:"_s);
    addDate(u"dat2"_s, u"Data Final:"_s, true);
    addRange(u"car1"_s, u"Veículo Inicial:"_s, u"car2"_s, u"Veículo Final:"_s, 10, Lookup::Vehicles, u'K', u'L');
    addLines(u'D');

    auto* grids = new QHBoxLayout;
    body()->addLayout(grids);
    auto* availableBox = new QGroupBox(u" Aplicações disponíveis "_s, this);
    (new QVBoxLayout(availableBox))->addWidget(m_available = grid(availableBox, u"disponiveis"_s));
    auto* selectedBox = new QGroupBox(u" Aplicações Selecionadas "_s, this);
    (new QVBoxLayout(selectedBox))->addWidget(m_selected = grid(selectedBox, u"selecionadas"_s));
    grids->addWidget(availableBox);
    grids->addWidget(selectedBox);

    auto q = setup.db.prepare(u"SELECT A_COD, A_DESC FROM APLICACOES ORDER BY A_COD"_s);
    q.exec();
    while (q.next()) {
        const qint64 code = q.integer(u"A_COD"_s);
        // If a code came back twice, both rows show in the grid but the later description is the
        // one m_names keeps.
        m_names.insert(code, q.text(u"A_DESC"_s));
        const int row = m_available->rowCount();
        m_available->insertRow(row);
        setRow(m_available, row, code, q.text(u"A_DESC"_s));
    }

    // The slots start as the configuration names them; a code named twice
    // there fills one slot only.
    QList<qint64> configured;
    for (int i = 1; i <= Slots; ++i) {
        const qint64 code = reports::configuredApplication(
            setup.session.configValue(u"Resumo_Financeiro"_s, u"Aplicacao%1"_s.arg(i)));
        // Example: if the configuration names codes 5, 7, 5, the slots become 5, 7, 0, so the
        // repeated 5 leaves its slot empty.
        configured << (configured.contains(code) ? 0 : code);
    }
    for (int i = 0; i < Slots; ++i) {
        // The slot is a control of its own (the request names it), shown
        // through the selected grid.
        auto* holder = new QWidget(this);
        holder->hide();
        holder->setObjectName(u"aplicacao%1"_s.arg(i + 1));
        // configured has exactly Slots entries, so value(i) is always in range here.
        holder->setProperty("requestValue", QString::number(configured.value(i)));
        m_slotHolders << holder;
    }
    // Draws the configured slots once before any double-click can change them.
    showSelected();
    connect(m_available, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { chooseAvailable(row); });
    connect(m_selected, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { dropSelected(row); });

    auto* options = new QHBoxLayout;
    body()->addLayout(options);
    auto* boxes = new QVBoxLayout;
    options->addLayout(boxes);
    addCheck(u"passageiros"_s, u"Somente Passageiros Transportados"_s, boxes)->setChecked(true);
    addCheck(u"gratuidades"_s, u"Apurar Receita para Gratuidades"_s, boxes);
    addOptions(u" Referência "_s, {{u"ref1"_s, u"Data de Movimento"_s}, {u"ref2"_s, u"Data de Comunicação"_s}},
               options);
    addOptions(u" Relatório "_s, {{u"o1"_s, u"Por Data"_s}, {u"o2"_s, u"Por Veículo"_s}}, options);
    finish();
}

QList<qint64> Trec_financeiro::slotCodes() const
{
    QList<qint64> codes;
    for (const QObject* holder : m_slotHolders)
        codes << holder->property("requestValue").toString().toLongLong();
    return codes;
}

void Trec_financeiro::chooseAvailable(int row)
{
    const QTableWidgetItem* item = m_available->item(row, 0);
    if (!item)
        return;
    const qint64 code = item->text().toLongLong();
    // The slots are read afresh from the holders, so a code already in any slot is refused with a
    // message.
    const QList<qint64> codes = slotCodes();
    if (codes.contains(code)) {
        QMessageBox::information(this, ui::kTitle, u"Aplicação já selecionada !"_s);
        return;
    }
    const qsizetype empty = codes.indexOf(0);
    // When all nine slots are full, the double-click is ignored without a message.
    if (empty < 0)
        return;
    m_slotHolders[empty]->setProperty("requestValue", QString::number(code));
    showSelected();
}

void Trec_financeiro::dropSelected(int row)
{
    const QTableWidgetItem* item = m_selected->item(row, 0);
    if (!item)
        return;
    // The selected grid is sorted and skips empty slots, so its row number says nothing about the
    // slot. The slot is found by its code instead.
    const qsizetype slot = slotCodes().indexOf(item->text().toLongLong());
    if (slot >= 0)
        m_slotHolders[slot]->setProperty("requestValue", u"0"_s);
    showSelected();
}

void Trec_financeiro::showSelected()
{
    QList<qint64> codes = slotCodes();
    // Empty slots are not shown, and sorting orders the grid by code. Example: slots holding 7, 0,
    // 3 show as rows 3 and 7.
    codes.removeAll(0);
    std::sort(codes.begin(), codes.end());
    m_selected->setRowCount(int(codes.size()));
    for (int i = 0; i < codes.size(); ++i)
        setRow(m_selected, i, codes[i], m_names.value(codes[i]));
}

// The revenue-by-line request asks only for the two dates.
Trec_receita::Trec_receita(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : RequestScreen(setup, report, parent)
{
    addDate(u"dat1"_s, u"Data Inicial:"_s);
    addDate(u"dat2"_s, u"Data Final:"_s, true);
    finish();
}
