/*
 * Implements the line register screen. It holds the key with a consult button, the line's fields,
 * five vehicle-model boxes, six day totals, and two band grids of kBandRows by kBandColumns cells,
 * one for quantities and one for percentages. The session's target mode decides which grid takes
 * input, and BandGrids::derive recomputes both from their contents and the day totals when a day
 * total is left, the tab changes or a row is updated. Leaving the key clears the bands before the
 * base's keyExit. Saves build a registers::Line and a BandGrids from the widgets, and m_showing
 * marks writes made by code so the grids' itemChanged handlers skip them.
 */
#include "ui/registers/tc_linhas.h"

#include "platform/db/database.h"
#include "registers/messages.h"
#include "registers/vehicles.h"
#include "session/session.h"
#include "ui/widgets/picker.h"
#include "ui/registers/tcon_linha2.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace fields = ui::fields;
using db::Money;
using registers::BandGrids;
using registers::kBandColumns;
using registers::kBandRows;
using registers::TargetMode;

namespace {

// Day-type and direction columns, in the grids' order.
const std::array<QString, kBandColumns> kDayNames = {u"du1"_s, u"du2"_s, u"sa1"_s, u"sa2"_s, u"do1"_s, u"do2"_s};
// The first title is the start column. The other six follow the order of kDayNames.
const QStringList kBandTitles = {u"FAIXA"_s,        u"DIA ÚTIL\nIDA"_s, u"DIA ÚTIL\nVOLTA"_s, u"SÁBADO\nIDA"_s,
                                 u"SÁBADO\nVOLTA"_s, u"DOMINGO\nIDA"_s, u"DOMINGO\nVOLTA"_s};
// These widths also size the Total label and the total fields under each grid, so the totals line
// up with the grid's columns.
constexpr int kStartWidth = 70;
constexpr int kValueWidth = 104;

// Quantity cells take up to six digits.
class QuantityDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new QLineEdit(parent);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,6}"_s), e));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }
};

// Has no validator, so any text can be typed. percentageEdited reads the text once the cell is
// committed and rewrites it.
class PercentageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new QLineEdit(parent);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }
};

// A read-only total cell that takes no focus, painted in the window colour and as wide as one grid
// value column.
QLineEdit* totalField(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFixedWidth(kValueWidth);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
    return e;
}

// Kilometres are typed and shown with one decimal.
QString kmText(Money km)
{
    return km.format(u"#0.0");
}

Money moneyOf(const QLineEdit* e)
{
    // Text that does not parse gives a default Money instead of failing.
    return Money::parse(e->text()).value_or(Money());
}

// A stored value with more decimals than its field shows keeps them while
// the field still shows it as read: saving changes no kilometres nobody typed.
Money kmOf(const QLineEdit* e, Money read)
{
    // E.g. a stored 12.34 is shown as kmText(12.34). While the field still holds exactly that
    // text, 12.34 itself is saved; any other text is parsed as typed.
    return e->text() == kmText(read) ? read : moneyOf(e);
}

qint64 integerOf(const QLineEdit* e)
{
    // Text that is not a whole number gives 0, since that is what toLongLong returns on failure.
    return e->text().trimmed().toLongLong();
}

} // namespace

Tc_linhas::Tc_linhas(db::Database& database, session::Session& session, QWidget* parent)
    : RegisterScreen(session, m_noList,
                     Setup{u"Tc_linhas"_s, u"Cadastro de Linhas"_s, true, false, u"cad"_s, u"rodape"_s,
                           QSize(960, 780)},
                     parent),
      m_lines(database), m_database(database), m_mode(registers::targetModeOf(session.targetMode))
{
    consulta()->hide();
    QWidget* p = panel();

    m_cod1 = fields::masked(p, u"cod1"_s, u"99999"_s);
    m_help = new QToolButton(p);
    m_help->setObjectName(u"help"_s);
    m_help->setText(u"…"_s);
    m_help->setToolTip(u"Consulta Linhas"_s);
    // The focus stays in the key while the consult is open.
    m_help->setFocusPolicy(Qt::NoFocus);
    auto* key = new QWidget(p);
    auto* keyRow = new QHBoxLayout(key);
    keyRow->setContentsMargins(0, 0, 0, 0);
    keyRow->setSpacing(4);
    keyRow->addWidget(m_cod1);
    keyRow->addWidget(m_help);

    m_des1 = fields::text(p, u"des1"_s, 40);
    m_des2 = fields::text(p, u"des2"_s, 10);
    m_cod2 = fields::text(p, u"cod2"_s, 10);

    auto* type = new QWidget(p);
    auto* typeRow = new QHBoxLayout(type);
    typeRow->setContentsMargins(0, 0, 0, 0);
    m_tipo1 = new QRadioButton(u"Intermunicipal"_s, type);
    m_tipo1->setObjectName(u"tipo1"_s);
    m_tipo2 = new QRadioButton(u"Municipal"_s, type);
    m_tipo2->setObjectName(u"tipo2"_s);
    auto* types = new QButtonGroup(type);
    types->addButton(m_tipo1);
    types->addButton(m_tipo2);
    typeRow->addWidget(m_tipo1);
    typeRow->addWidget(m_tipo2);

    m_grupo = new QComboBox(p);
    m_grupo->setObjectName(u"grupo"_s);
    m_grupo->addItems(registers::lineGroups());
    m_grupo->setMinimumContentsLength(3);
    m_ofe = fields::digits(p, u"ofe"_s, 3);
    m_kmi = fields::decimal(p, u"kmi"_s, 7, 1);
    m_kmv = fields::decimal(p, u"kmv"_s, 7, 1);
    m_viaMin = fields::masked(p, u"via_min"_s, u"99:99"_s);
    m_indRen = fields::decimal(p, u"ind_ren"_s, 10, 2);
    m_indGra = fields::digits(p, u"ind_gra"_s, 3);
    m_indGra->setToolTip(u"Gratuidade não contabilizada no Validador"_s);
    m_emp = fields::text(p, u"l_emp"_s, 3);
    m_tar = fields::decimal(p, u"tar"_s, 10, 2);

    addField(0, 0, u"Identificação:"_s, key);
    addField(1, 0, u"Descrição:"_s, m_des1, 2);
    addField(2, 0, u"Nº Oficial:"_s, m_des2);
    addField(2, 1, u"Código Programação:"_s, m_cod2);
    addField(3, 0, u"Tipo:"_s, type);
    addField(3, 1, u"Grupo:"_s, m_grupo);
    addField(4, 0, u"Oferta:"_s, m_ofe);
    addField(4, 1, u"Tempo Viagem (mín):"_s, m_viaMin);
    addField(5, 0, u"Km Ida:"_s, m_kmi);
    addField(5, 1, u"Km Volta:"_s, m_kmv);
    addField(6, 0, u"Tarifa Atual:"_s, m_tar);
    addField(6, 1, u"Indice de Renovação:"_s, m_indRen);
    addField(7, 0, u"Empresa:"_s, m_emp);
    addField(7, 1, u"Indice de gratuidade (%):"_s, m_indGra);

    // Right of the fields: the vehicle models and the day totals.
    auto* models = new QGroupBox(u" Opera com veículo(s)... "_s, p);
    models->setObjectName(u"operacao"_s);
    auto* modelList = new QVBoxLayout(models);
    modelList->setSpacing(4);
    // Five boxes, named op1..op5, take the first five model names. lookUp and line() use the same
    // indexes.
    for (int i = 0; i < 5; ++i) {
        m_models[i] = new QCheckBox(registers::Vehicles::modelNames().at(i), models);
        m_models[i]->setObjectName(u"op%1"_s.arg(i + 1));
        modelList->addWidget(m_models[i]);
    }
    modelList->addStretch(1);

    auto* days = new QGroupBox(u" Passageiros por dia "_s, p);
    days->setObjectName(u"totais"_s);
    auto* dayGrid = new QGridLayout(days);
    dayGrid->setHorizontalSpacing(6);
    dayGrid->setVerticalSpacing(5);
    for (int c = 0; c < 2; ++c) {
        auto* title = new QLabel(c == 0 ? u"IDA"_s : u"VOLTA"_s, days);
        title->setAlignment(Qt::AlignCenter);
        dayGrid->addWidget(title, 0, c + 1);
    }
    const QStringList dayLabels = {u"DIA ÚTIL"_s, u"SÁBADO"_s, u"DOMINGO"_s};
    for (int d = 0; d < 3; ++d) {
        dayGrid->addWidget(new QLabel(dayLabels.at(d), days), d + 1, 0);
        for (int dir = 0; dir < 2; ++dir) {
            // Follows the order of kDayNames: c = d*2 + dir, so Saturday return is 1*2+1 = 3, the
            // field named "sa2".
            const int c = d * 2 + dir;
            m_day[c] = fields::decimal(days, kDayNames.at(c), 10, 2);
            m_day[c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_day[c]->setFixedWidth(kValueWidth);
            dayGrid->addWidget(m_day[c], d + 1, dir + 1);
        }
    }
    dayGrid->setRowStretch(4, 1);

    // The cast relies on the panel's layout being a QGridLayout. Both boxes span the eight field
    // rows, in columns 6 and 7.
    auto* form = static_cast<QGridLayout*>(p->layout());
    form->addWidget(models, 0, 6, 8, 1);
    form->addWidget(days, 0, 7, 8, 1);

    // The two band grids, the one of the target mode in front and open to input.
    m_lanca1 = bandGrid(u"Lanca1"_s, m_mode == TargetMode::Quantities);
    m_lanca2 = bandGrid(u"Lanca2"_s, m_mode == TargetMode::Percentages);
    m_lanca1->setItemDelegate(new QuantityDelegate(m_lanca1));
    m_lanca2->setItemDelegate(new PercentageDelegate(m_lanca2));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"paginas"_s);
    m_tabs->addTab(bandPage(m_lanca1, m_qtyTotals, u"t"_s), u"Passageiros (quantidade)"_s);
    m_tabs->addTab(bandPage(m_lanca2, m_pctTotals, u"tt"_s), u"Passageiros (percentual)"_s);
    m_tabs->setCurrentIndex(m_mode == TargetMode::Quantities ? 0 : 1);
    // Placed at index 1 of the screen's vertical layout, with stretch, so the grids take the spare
    // height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_tabs, 1);

    // Switching tabs re-derives, so the grid brought to the front matches the other grid and the
    // day totals.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { deriveBands(); });
    // Only typed changes recount the totals. showBands sets m_showing, so its many writes do not
    // each recount.
    connect(m_lanca1, &QTableWidget::itemChanged, this, [this] {
        if (!m_showing)
            showTotals();
    });
    // A typed percentage is checked and rewritten by percentageEdited, and writes made by code are
    // skipped in the same way.
    connect(m_lanca2, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_showing)
            percentageEdited(item->row(), item->column());
    });
    connect(m_help, &QToolButton::clicked, this, &Tc_linhas::helpClick);

    // The consult's "&Ok" lands here: the key, its exit, then the next field.
    ui::registerPickTarget(Tcon_linha2::SinglePickCode,
                           ui::PickTarget{m_cod1, nullptr, {}, [this] {
                                              cod1Exit();
                                              m_cod2->setFocus(Qt::OtherFocusReason);
                                          }});

    // These are the fields whose exit fieldLeft handles: the key, and the six day totals.
    watchExit(m_cod1);
    for (QLineEdit* d : m_day)
        watchExit(d);
    // Runs before activate, so every field starts from its zero default and the band grids start
    // blank.
    clearFields();
    QList<QWidget*> order = {m_cod1, m_des1, m_des2, m_cod2, m_tipo1, m_tipo2, m_grupo, m_ofe, m_viaMin,
                             m_kmi,  m_kmv,  m_tar,  m_indRen, m_emp, m_indGra};
    for (QCheckBox* m : m_models)
        order << m;
    for (QLineEdit* d : m_day)
        order << d;
    order << m_lanca1 << m_lanca2;
    activate(nullptr, nullptr, order);
    m_cod1->setFocus();
}

// Unregisters the pick target, whose callback captures this and must not outlive the screen.
Tc_linhas::~Tc_linhas()
{
    ui::forgetPickTarget(Tcon_linha2::SinglePickCode);
}

QTableWidget* Tc_linhas::bandGrid(const QString& name, bool input)
{
    // The extra first column holds each row's band start, which cannot be edited.
    auto* g = new QTableWidget(kBandRows, kBandColumns + 1, this);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(kBandTitles);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    g->horizontalHeader()->setFixedHeight(g->fontMetrics().height() * 2 + 10);
    g->setColumnWidth(0, kStartWidth);
    for (int c = 1; c <= kBandColumns; ++c)
        g->setColumnWidth(c, kValueWidth);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the grid of the target mode opens an editor. The derived grid has no edit triggers at
    // all.
    g->setEditTriggers(input ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                             : QAbstractItemView::NoEditTriggers);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wide enough for the 70-pixel start column, six 104-pixel columns (694 in all), both frame
    // edges and a vertical scroll bar, so it never needs to scroll sideways.
    g->setFixedWidth(kStartWidth + kBandColumns * kValueWidth + 2 * g->frameWidth()
                     + g->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const QColor startColour = g->palette().color(QPalette::Window);
    for (int r = 0; r < kBandRows; ++r) {
        auto* start = new QTableWidgetItem(registers::bandStart(r));
        // Start cells are enabled only, so they cannot be selected or edited.
        start->setFlags(Qt::ItemIsEnabled);
        start->setTextAlignment(Qt::AlignCenter);
        start->setBackground(startColour);
        g->setItem(r, 0, start);
        for (int c = 1; c <= kBandColumns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // In the derived grid the value cells drop the editable flag as well.
            if (!input)
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            g->setItem(r, c, item);
        }
    }
    if (!input) {
        // Derived values: read only, and they look it.
        QPalette pal = g->palette();
        const QColor base = pal.color(QPalette::Base);
        const QColor window = pal.color(QPalette::Window);
        // Each channel is the mean of the base and window colours. E.g. base 255 with window 239
        // gives 247.
        pal.setColor(QPalette::Base, QColor((base.red() + window.red()) / 2, (base.green() + window.green()) / 2,
                                            (base.blue() + window.blue()) / 2));
        pal.setColor(QPalette::AlternateBase, pal.color(QPalette::Base));
        g->setPalette(pal);
    }
    return g;
}

QWidget* Tc_linhas::bandPage(QTableWidget* grid, std::array<QLineEdit*, kBandColumns>& totals, const QString& prefix)
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(4);
    v->addWidget(grid, 1, Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // The left margin equals the grid's frame, so "Total:" sits right under the start column.
    row->setContentsMargins(grid->frameWidth(), 0, 0, 0);
    auto* label = new QLabel(u"Total:"_s, page);
    label->setFixedWidth(kStartWidth);
    label->setAlignment(Qt::AlignCenter);
    row->addWidget(label);
    for (int c = 0; c < kBandColumns; ++c) {
        // Object names join the prefix and the day name. E.g. "t" with "du1" gives "tdu1", and
        // "tt" with "du1" gives "ttdu1".
        totals[c] = totalField(page, prefix + kDayNames.at(c));
        row->addWidget(totals[c]);
    }
    row->addStretch(1);
    v->addLayout(row);
    return page;
}

// ---- the bands ----------------------------------------------------------------

BandGrids Tc_linhas::bandGrids() const
{
    // Reads both grids from their cell texts each time it is called. Column c+1 skips the start
    // column.
    BandGrids g;
    for (int r = 0; r < kBandRows; ++r) {
        for (int c = 0; c < kBandColumns; ++c) {
            g.quantities[r][c] = registers::quantityOfText(m_lanca1->item(r, c + 1)->text());
            g.percentages[r][c] = registers::percentageOfText(m_lanca2->item(r, c + 1)->text());
        }
    }
    return g;
}

void Tc_linhas::showBands(const BandGrids& grids)
{
    // Set for the whole loop, so none of the writes below reaches showTotals or percentageEdited.
    m_showing = true;
    for (int r = 0; r < kBandRows; ++r) {
        for (int c = 0; c < kBandColumns; ++c) {
            const auto q = grids.quantities[r][c];
            const auto p = grids.percentages[r][c];
            // A missing value shows as an empty cell in either grid.
            m_lanca1->item(r, c + 1)->setText(q ? registers::quantityText(*q) : QString());
            m_lanca2->item(r, c + 1)->setText(p ? registers::percentageText(*p) : QString());
        }
    }
    m_showing = false;
}

void Tc_linhas::showTotals()
{
    // Totals come from the grids' texts as shown, through BandGrids, so both total rows are
    // rewritten together.
    const BandGrids g = bandGrids();
    const auto quantities = g.quantityTotals();
    const auto percentages = g.percentageTotals();
    for (int c = 0; c < kBandColumns; ++c) {
        m_qtyTotals[c]->setText(registers::quantityText(quantities.at(c)));
        m_pctTotals[c]->setText(registers::percentageText(percentages.at(c)));
    }
}

void Tc_linhas::clearBands()
{
    // Back to midnight: the next line starts at the top, not where the last
    // one was left.
    for (QTableWidget* g : {m_lanca1, m_lanca2}) {
        g->setCurrentCell(0, 1);
        g->scrollToTop();
    }
    // A default BandGrids blanks every value cell. The totals are then emptied, not set to zero.
    showBands(BandGrids{});
    for (int c = 0; c < kBandColumns; ++c) {
        m_qtyTotals[c]->clear();
        m_pctTotals[c]->clear();
    }
}

void Tc_linhas::deriveBands()
{
    // Both grids and the day totals go to BandGrids::derive for m_mode, and the result is written
    // back before the recount.
    BandGrids g = bandGrids();
    g.derive(m_mode, dayTotals());
    showBands(g);
    showTotals();
}

void Tc_linhas::percentageEdited(int row, int column)
{
    QTableWidgetItem* item = m_lanca2->item(row, column);
    // Column 0 holds the band start and is never a percentage.
    if (column == 0 || !item)
        return;
    // A cell emptied stays empty: it counts as 0 like every empty cell.
    if (item->text().trimmed().isEmpty()) {
        showTotals();
        return;
    }
    const auto value = registers::typedPercentage(item->text());
    // Rewriting the cell as percentageText would otherwise come back here through itemChanged.
    m_showing = true;
    // A text that does not read as a percentage becomes "0". E.g. typing "abc" leaves "0" in the
    // cell, followed by the message.
    item->setText(value ? registers::percentageText(*value) : u"0"_s);
    m_showing = false;
    showTotals();
    if (value)
        return;
    // Told once the editor has closed, then back into the same cell.
    QTimer::singleShot(0, this, [this, row, column] {
        inform(registers::msg::percentFormat.toString(), m_lanca2);
        m_lanca2->setCurrentCell(row, column);
        m_lanca2->editItem(m_lanca2->item(row, column));
    });
}

registers::DayTotals Tc_linhas::dayTotals() const
{
    // The six day totals, in the order of kDayNames, read from their field texts.
    registers::DayTotals t{};
    for (int c = 0; c < kBandColumns; ++c)
        t[c] = registers::dayTotalOfText(m_day[c]->text());
    return t;
}

// ---- the family's hooks -------------------------------------------------------

void Tc_linhas::cod1Exit()
{
    // The bands and group are reset before keyExit, so whatever follows the key starts from blank
    // bands and the first group.
    clearBands();
    m_grupo->setCurrentIndex(0);
    keyExit();
}

void Tc_linhas::helpClick()
{
    // The picker is aimed at SinglePickCode before the consult is built. The consult runs modally
    // on the stack and is gone when exec returns.
    ui::aimPicker(m_session, Tcon_linha2::SinglePickCode);
    Tcon_linha2 consult(m_database, m_session, this);
    consult.exec();
}

void Tc_linhas::fieldLeft(QWidget* field)
{
    // Only the key and the day totals are watched, so anything else here is a day total.
    if (field == m_cod1)
        cod1Exit();
    else
        deriveBands();   // a day total
}

QString Tc_linhas::keyText() const
{
    // Keeps only the digits, so the mask's blanks drop out. E.g. " 42  " gives "42", and an empty
    // key gives "", which toLongLong reads as 0.
    QString digits;
    for (const QChar c : m_cod1->text())
        if (c.isDigit())
            digits += c;
    return digits;
}

bool Tc_linhas::lookUp()
{
    const qint64 code = keyText().toLongLong();
    const auto l = m_lines.find(code);
    // Reset before the search, so a key with no line never keeps another line's kilometres for
    // kmOf.
    m_kmRead = {};
    if (!l)
        return false;
    m_kmRead = {l->kmOutbound, l->kmReturn};
    m_des1->setText(l->description);
    m_des2->setText(l->officialNumber);
    m_cod2->setText(l->planningCode);
    (l->intermunicipal ? m_tipo1 : m_tipo2)->setChecked(true);
    // A stored group that is not in the list shows the first entry.
    const int group = m_grupo->findText(l->group);
    m_grupo->setCurrentIndex(group < 0 ? 0 : group);
    m_ofe->setText(QString::number(l->offer));
    m_kmi->setText(kmText(l->kmOutbound));
    m_kmv->setText(kmText(l->kmReturn));
    m_viaMin->setText(l->tripTime);
    m_indRen->setText(l->renewalIndex.toDecimalString(2));
    m_indGra->setText(QString::number(l->gratuityIndex));
    m_emp->setText(l->company);
    m_tar->setText(l->fare.toDecimalString(2));
    for (int i = 0; i < 5; ++i)
        m_models[i]->setChecked(l->models.at(i));
    for (int c = 0; c < kBandColumns; ++c)
        m_day[c]->setText(QString::number(l->dayTotals.at(c)));
    // The bands are read separately from the line, by the same code.
    showBands(m_lines.bands(code));
    showTotals();
    return true;
}

registers::Line Tc_linhas::line() const
{
    registers::Line l;
    l.code = keyText().toLongLong();
    l.description = m_des1->text();
    l.officialNumber = m_des2->text();
    // Intermunicipal unless Municipal is checked, so with neither checked the line counts as
    // intermunicipal.
    l.intermunicipal = !m_tipo2->isChecked();
    l.dayTotals = dayTotals();
    l.group = m_grupo->currentText();
    // The kilometres last read are kept while their fields show them unchanged.
    l.kmOutbound = kmOf(m_kmi, m_kmRead[0]);
    l.kmReturn = kmOf(m_kmv, m_kmRead[1]);
    l.offer = integerOf(m_ofe);
    l.planningCode = m_cod2->text();
    for (int i = 0; i < 5; ++i)
        l.models[i] = m_models[i]->isChecked();
    l.tripTime = fields::maskedValue(m_viaMin);
    l.fare = moneyOf(m_tar);
    l.renewalIndex = moneyOf(m_indRen);
    l.gratuityIndex = integerOf(m_indGra);
    l.company = m_emp->text();
    return l;
}

std::optional<registers::Refusal> Tc_linhas::check(bool)
{
    // The flag is ignored, so inserts and updates go through the same check.
    return m_lines.checkSave(line());
}

QString Tc_linhas::insertQuestion() const
{
    return registers::msg::insertLine.toString();
}

QString Tc_linhas::deleteQuestion() const
{
    return registers::msg::deleteLine.toString();
}

void Tc_linhas::insertRow()
{
    m_lines.insert(line(), bandGrids());
}

void Tc_linhas::updateRow()
{
    // Re-derives first, so the derived grid that is saved agrees with the input grid and the day
    // totals.
    deriveBands();
    m_lines.update(line(), bandGrids());
}

void Tc_linhas::deleteRow()
{
    // Deletes by the numeric code built from the key's digits.
    m_lines.remove(keyText().toLongLong());
}

void Tc_linhas::clearFields()
{
    // Focus first, so leaving a day total does not act on cleared values.
    m_cod1->setFocus();
    for (QLineEdit* e : {m_cod1, m_des1, m_des2, m_cod2, m_viaMin, m_emp})
        e->clear();
    // Numeric fields start at zero texts, not empty ones.
    m_ofe->setText(u"0"_s);
    m_indGra->setText(u"0"_s);
    // Back to zero, so kmOf compares against zero until the next look-up.
    m_kmRead = {};
    m_kmi->setText(u"0.0"_s);
    m_kmv->setText(u"0.0"_s);
    m_tar->setText(u"0.00"_s);
    m_indRen->setText(u"0.00"_s);
    for (QLineEdit* d : m_day)
        d->setText(u"0"_s);
    m_tipo1->setChecked(true);
    m_grupo->setCurrentIndex(0);
    for (QCheckBox* m : m_models)
        m->setChecked(false);
    // Also resets both band grids to their first cell and blanks their totals.
    clearBands();
}
