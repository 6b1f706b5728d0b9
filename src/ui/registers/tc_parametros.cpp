/*
 * A modal dialog that edits the general parameters on four tabs: options and service levels, the
 * GPS server and trips, the investigative criteria grid, and garage import. On first show it loads
 * the stored parameters once, after the window is up, and display fills every widget. Alterar
 * gathers the widgets back through onScreen over a copy of the stored parameters, saves them,
 * applies them to the session and closes. Each "ATÉ" level field feeds the next read-only "DE"
 * through the event filter on focus-out. Testar tries the GPS connection with the settings as
 * typed, without saving them.
 */
#include "ui/registers/tc_parametros.h"
#include "ui/widgets/message_titles.h"

#include "garage_import/messages.h"
#include "gps_import/gps_settings.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "registers/messages.h"
#include "session/session.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/register_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using registers::GeneralParameters;

namespace {

using ui::kTitle;
// These two texts are both what the direction cell shows and what it means: display writes them,
// the delegate maps them to list positions, and onScreen reads "above" only when the text equals
// kAbove, so any other text counts as below.
const QString kAbove = u"Acima de"_s;
const QString kBelow = u"Abaixo de"_s;

// Row captions of the service-level grid, placed from grid row 2 under the two header rows; the
// label loop always takes exactly these eight.
const QString kLevels[] = {u" A - Excelente"_s, u" B - Otimo"_s,     u" C - Muito bom"_s, u" D - Bom"_s,
                           u" E - Satisfatório"_s, u" F1 - Regular"_s, u" F2 - Lotado"_s,  u" F3 - Superlotado"_s};

// Columns of the criteria grid.
enum { ColUsed, ColSeq, ColDescription, ColDirection, ColQuantity, ColUnit, ColCount };

// The grid's cell editors: a list for the direction, an up-down for the
// threshold, at most 50 characters of description.
class CriteriaDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Columns not handled here get the default editor. The used, sequence and unit cells get no
    // text editor because display gives them flags without ItemIsEditable.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        switch (index.column()) {
        case ColDirection: {
            auto* c = new QComboBox(parent);
            c->addItems({kAbove, kBelow});
            return c;
        }
        case ColQuantity: {
            auto* s = new QSpinBox(parent);
            // The threshold editor is capped at 0..99999, so a quantity typed through the grid
            // stays inside that range.
            s->setRange(0, 99999);
            return s;
        }
        case ColDescription: {
            auto* e = new QLineEdit(parent);
            e->setMaxLength(50);
            return e;
        }
        default:
            return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The cell holds text, so each editor is loaded from it. In the combo, any text other than
        // kAbove selects "Abaixo de". In the spin box, text that is not a number loads as 0.
        const QString text = index.data().toString();
        if (auto* c = qobject_cast<QComboBox*>(editor))
            c->setCurrentIndex(text == kAbove ? 0 : 1);
        else if (auto* s = qobject_cast<QSpinBox*>(editor))
            s->setValue(text.toInt());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    // Values go back as text: the combo's caption, or the spin value as a decimal string such as
    // "150", which onScreen turns back into an int with toInt.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(editor))
            model->setData(index, c->currentText());
        else if (auto* s = qobject_cast<QSpinBox*>(editor))
            model->setData(index, QString::number(s->value()));
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// The phases of the connection test, each in a box as it is reached.
class BoxFeedback : public core::Feedback {
public:
    // Only message shows anything. Status, error lines, log and progress are dropped, every
    // confirm answers yes, and a stop is never requested, so the test always runs to its end.
    explicit BoxFeedback(QWidget* parent) : m_parent(parent) {}
    void status(const QString&) override {}
    void errorLine(const QString&) override {}
    void log(const QString&) override {}
    void progress(int, int) override {}
    void message(const QString& text) override
    {
        // The override cursor works as a stack. Popping the wait cursor while the box is up and
        // pushing it again afterwards leaves one entry, so TestarClick's single restore still
        // balances its single set.
        QApplication::restoreOverrideCursor();
        QMessageBox::information(m_parent, kTitle, text);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    bool confirm(const QString&) override { return true; }
    bool stopRequested() override { return false; }

private:
    QWidget* m_parent;
};

// A combo box carrying an object name and its fixed items. The lists built with it are stored by
// position, not by text.
QComboBox* list(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    return b;
}

// A list position out of the list's range selects nothing, and saving such
// a list keeps the value it had.
void select(QComboBox* c, int position)
{
    // For example, a stored protocol 7 in a list of four shows as blank, and selected then hands 7
    // back on saving.
    c->setCurrentIndex(position >= 0 && position < c->count() ? position : -1);
}

int selected(const QComboBox* c, int stored)
{
    // Returns the stored value whenever the list shows no selection (index -1). Otherwise the
    // position chosen on screen wins.
    return c->currentIndex() >= 0 ? c->currentIndex() : stored;
}

std::optional<db::Money> bandValue(const QLineEdit* e)
{
    // Whatever Money::parse yields for the field's text, including no value, goes straight into
    // the level bounds.
    return db::Money::parse(e->text());
}

QString bandText(const std::optional<db::Money>& v)
{
    // A bound with no value shows as an empty field. A present one is written with one decimal
    // place.
    return v ? v->toDecimalString(1) : QString();
}

} // namespace

Tc_parametros::Tc_parametros(db::Database& database, session::Session& session, QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    setObjectName(u"Tc_parametros"_s);
    setWindowTitle(u"Parâmetros Gerais"_s);
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* layout = new QVBoxLayout(this);
    // Tab order matters: the GPS page must be index 1, because TestarClick switches to that index
    // to reach the password.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"paginas"_s);
    m_pages->addTab(buildGeneral(), u"Configurações Gerais"_s);
    m_pages->addTab(buildGps(), u"GPS"_s);
    m_pages->addTab(buildCriteria(), u"Investigativo"_s);
    m_pages->addTab(buildGarage(), u"UDPGarage"_s);
    layout->addWidget(m_pages, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_alterar = new QPushButton(u"&Alterar"_s, this);
    m_alterar->setObjectName(u"Alterar"_s);
    // Stays disabled until FormShow has loaded and shown the stored row, so nothing can be saved
    // over parameters that were never read.
    m_alterar->setEnabled(false);
    m_fechar = new QPushButton(u"&Fechar"_s, this);
    m_fechar->setObjectName(u"Fechar"_s);
    for (QPushButton* b : {m_alterar, m_fechar}) {
        // No button takes Enter as its default. Enter is left to the field navigation installed at
        // the end.
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_alterar, &QPushButton::clicked, this, &Tc_parametros::AlterarClick);
    // Closing drops every change on screen; only Alterar writes.
    connect(m_fechar, &QPushButton::clicked, this, &QDialog::reject);

    ui::installEnterNavigation(this);
}

QWidget* Tc_parametros::buildGeneral()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);

    auto* options = new QGroupBox(u" Opções "_s, page);
    auto* ov = new QVBoxLayout(options);
    m_torvelo = check(options, u"torvelo"_s,
                      u"A empresa possui o pacote de soluções TORVELO (Frota,Operacional,Receita, Folha...)"_s);
    m_altGuia = check(options, u"alt_guia"_s, u"Permite alteração das Guias de Viagem (passageiros e valores)"_s);
    m_fraVt = check(options, u"fra_vt"_s, u"Considerar como dois registros o fracionamento de lançamentos de VT"_s);
    for (QCheckBox* b : {m_torvelo, m_altGuia, m_fraVt})
        ov->addWidget(b);
    auto* carRow = new QHBoxLayout;
    m_car = ui::fields::text(options, u"car"_s, 10);
    auto* carLabel = new QLabel(u"Número do Veículo utilizado para Controle do Ponto:"_s, options);
    carLabel->setBuddy(m_car);
    carRow->addWidget(carLabel);
    carRow->addWidget(m_car);
    carRow->addStretch(1);
    ov->addLayout(carRow);
    v->addWidget(options);

    auto* levels = new QGroupBox(u" Nível de Serviço "_s, page);
    auto* g = new QGridLayout(levels);
    g->setHorizontalSpacing(12);
    // Bold, centred header cell. The two header rows span grid rows 0 and 1, so the level rows
    // start at row 2.
    const auto title = [levels](const QString& text) {
        auto* l = new QLabel(text, levels);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    g->addWidget(title(u"NÍVEL DE SERVIÇO"_s), 0, 0, 2, 1);
    g->addWidget(title(u"DENSIDADE"_s), 0, 1, 1, 2);
    g->addWidget(title(u"DE"_s), 1, 1);
    g->addWidget(title(u"ATÉ"_s), 1, 2);
    for (int i = 0; i < 8; ++i)
        g->addWidget(new QLabel(kLevels[i], levels), i + 2, 0);
    // A "DE" past the first is read-only, takes no focus and is painted in the window colour.
    // ateExit is the only thing that changes it on screen.
    for (int i = 0; i < registers::ServiceLevels::Count; ++i) {
        m_de[i] = ui::fields::decimal(levels, u"de%1"_s.arg(i + 1), 11, 1);
        m_ate[i] = ui::fields::decimal(levels, u"ate%1"_s.arg(i + 1), 11, 1);
        g->addWidget(m_de[i], i + 2, 1);
        g->addWidget(m_ate[i], i + 2, 2);
        // Only the first "DE" is typed; the others follow the "ATÉ" above.
        if (i > 0) {
            m_de[i]->setReadOnly(true);
            m_de[i]->setFocusPolicy(Qt::NoFocus);
            QPalette pal = m_de[i]->palette();
            pal.setColor(QPalette::Base, pal.color(QPalette::Window));
            m_de[i]->setPalette(pal);
        }
        // Every "ATÉ" except the last one is watched, because the last level has no following "DE"
        // to fill.
        if (i + 1 < registers::ServiceLevels::Count)
            m_ate[i]->installEventFilter(this);
    }
    // The empty fourth column takes the spare width, which keeps the level fields at their own
    // size on the left.
    g->setColumnStretch(3, 1);
    v->addWidget(levels);
    v->addStretch(1);
    return page;
}

QWidget* Tc_parametros::buildGps()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);

    auto* server = new QGroupBox(u" Servidor GPS "_s, page);
    auto* f = new QFormLayout(server);
    // The service, protocol, date-format, table and field lists are saved as positions, so their
    // item order is the stored value.
    m_gpsEmp = list(server, u"gps_emp"_s, {u"<não possui gps>"_s, u"Conecta"_s, u"M2M"_s, u"Tecmic"_s});
    m_gpsPro = list(server, u"gps_pro"_s, gps::protocols());
    m_gpsSer = ui::fields::text(server, u"gps_ser"_s, 20);
    m_gpsPor = ui::fields::digits(server, u"gps_por"_s, 4);
    m_gpsBan = ui::fields::text(server, u"gps_ban"_s, 50);
    m_gpsUsu = ui::fields::text(server, u"gps_usu"_s, 20);
    m_gpsSen = ui::fields::text(server, u"gps_sen"_s, 20);
    // A credential: shown as "*", the mark the users know.
    m_gpsSen->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
    m_gpsSen->setEchoMode(QLineEdit::Password);
    // textEdited fires only on user typing, never on setText, so the flag means the password was
    // typed since the last display. TestarClick passes the flag to testRefusal.
    connect(m_gpsSen, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
    m_gpsFor = list(server, u"gps_for"_s, gps::dateFormats());
    f->addRow(u"Empresa:"_s, m_gpsEmp);
    f->addRow(u"Protocolo:"_s, m_gpsPro);
    f->addRow(u"Nome/Endereço do Servidor:"_s, m_gpsSer);
    f->addRow(u"Porta:"_s, m_gpsPor);
    f->addRow(u"Nome do Banco de Dados:"_s, m_gpsBan);
    f->addRow(u"Usuário:"_s, m_gpsUsu);
    f->addRow(u"Senha:"_s, m_gpsSen);
    f->addRow(u"Formato Data/Hora:"_s, m_gpsFor);
    m_testar = new QPushButton(u"Testar Conexão"_s, server);
    m_testar->setObjectName(u"testar"_s);
    m_testar->setAutoDefault(false);
    connect(m_testar, &QPushButton::clicked, this, &Tc_parametros::TestarClick);
    f->addRow(QString(), m_testar);
    v->addWidget(server);

    auto* trips = new QGroupBox(u" Viagens "_s, page);
    auto* t = new QFormLayout(trips);
    m_tabUso = list(trips, u"tab_uso"_s, {u"PROVIAGE"_s, u"PROVIAGE_GPS"_s});
    m_viaMin = ui::fields::masked(trips, u"via_min"_s, u"99:99"_s);
    m_fuso = check(trips, u"fuso"_s, u"Fuso horário"_s);
    m_campo = list(trips, u"campo"_s, {u"Campo DDL_DHS"_s, u"Campo DDL_DH"_s});
    t->addRow(u"Tabela de Viagens:"_s, m_tabUso);
    t->addRow(u"Tempo de Viagem (mínimo):"_s, m_viaMin);
    t->addRow(QString(), m_fuso);
    t->addRow(u"Campo:"_s, m_campo);
    v->addWidget(trips);
    v->addStretch(1);
    return page;
}

QWidget* Tc_parametros::buildCriteria()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    // Starts with no rows; display creates one row per stored criterion.
    m_xg = new QTableWidget(0, ColCount, page);
    m_xg->setObjectName(u"xg"_s);
    m_xg->setHorizontalHeaderLabels({u"Usar"_s, u"Nº"_s, u"Critério"_s, u"Condição"_s, u"Quantidade"_s, u"Unidade"_s});
    m_xg->verticalHeader()->hide();
    m_xg->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key on a selected cell starts editing, along with double-click and a second click on the
    // cell.
    m_xg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_xg->setItemDelegate(new CriteriaDelegate(m_xg));
    m_xg->horizontalHeader()->setSectionResizeMode(ColDescription, QHeaderView::Stretch);
    m_xg->setMinimumWidth(640);
    v->addWidget(m_xg);
    return page;
}

QWidget* Tc_parametros::buildGarage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* kinds = new QGroupBox(u" Importar dos arquivos de garagem "_s, page);
    auto* kv = new QVBoxLayout(kinds);
    // Checkbox i is captioned from kindCaptions[i] and maps to importSwitches[i], so both lists
    // share one order.
    for (int i = 0; i < GeneralParameters::SwitchCount; ++i) {
        m_imp[i] = check(kinds, u"imp%1"_s.arg(i), garage::msg::kindCaptions[i].toString());
        kv->addWidget(m_imp[i]);
    }
    v->addWidget(kinds);

    auto* files = new QGroupBox(u" Arquivos "_s, page);
    auto* f = new QFormLayout(files);
    m_leitura = list(files, u"leitura"_s, {u"Leitura Crescente"_s, u"Leitura Decrescente"_s});
    // Position 0 keeps everything and position n, for n from 1 to 10, keeps n days. For example,
    // "3 dias" sits at position 3, and that position is what daysKept stores.
    QStringList days{u"Manter tudo"_s, u"1 dia"_s};
    for (int d = 2; d <= 10; ++d)
        days << u"%1 dias"_s.arg(d);
    m_manter = list(files, u"manter"_s, days);
    f->addRow(u"Leitura dos arquivos Textos (TGs):"_s, m_leitura);
    f->addRow(u"Manter Movimento de Utilização de Cartões até:"_s, m_manter);
    v->addWidget(files);
    v->addStretch(1);
    return page;
}

void Tc_parametros::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show loads, so showing the dialog again does not overwrite what is being
    // edited.
    if (!m_opened) {
        m_opened = true;
        // After the window is up, so a missing row closes a shown screen.
        QMetaObject::invokeMethod(this, &Tc_parametros::FormShow, Qt::QueuedConnection);
    }
}

void Tc_parametros::FormShow()
{
    // Setting the flag here as well means a direct call also blocks a later load from showEvent.
    m_opened = true;
    try {
        // Two ways out, both closing the dialog: a database error shows its text, and an absent
        // row shows the missing-parameters warning.
        m_stored = GeneralParameters::load(m_db);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
        reject();
        return;
    }
    if (!m_stored) {
        QMessageBox::warning(this, kTitle, registers::msg::parametersMissing.toString());
        reject();
        return;
    }
    display(*m_stored);
    m_alterar->setEnabled(true);
}

void Tc_parametros::display(const GeneralParameters& p)
{
    // Rebuilds the grid from scratch, with exactly one row per criterion, before any cell is
    // filled.
    m_xg->clearContents();
    m_xg->setRowCount(int(p.criteria.size()));
    for (int r = 0; r < p.criteria.size(); ++r) {
        const registers::Criterion& k = p.criteria.at(r);
        auto* used = new QTableWidgetItem;
        // The used cell is only a checkbox: it can be ticked but not edited as text.
        used->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        used->setCheckState(k.used ? Qt::Checked : Qt::Unchecked);
        m_xg->setItem(r, ColUsed, used);
        auto* seq = new QTableWidgetItem(QString::number(k.seq));
        seq->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        seq->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_xg->setItem(r, ColSeq, seq);
        m_xg->setItem(r, ColDescription, new QTableWidgetItem(k.description));
        m_xg->setItem(r, ColDirection, new QTableWidgetItem(k.above ? kAbove : kBelow));
        auto* quantity = new QTableWidgetItem(QString::number(k.quantity));
        quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_xg->setItem(r, ColQuantity, quantity);
        // The unit is derived from the 1-based row number, not from the criterion's seq, and the
        // cell is read-only.
        auto* unit = new QTableWidgetItem(registers::Criterion::unitFor(r + 1));
        unit->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_xg->setItem(r, ColUnit, unit);
    }
    m_xg->resizeColumnToContents(ColUsed);
    m_xg->resizeColumnToContents(ColSeq);
    m_xg->resizeColumnToContents(ColDirection);

    m_torvelo->setChecked(p.torvelo);
    m_altGuia->setChecked(p.changeGuides);
    m_fraVt->setChecked(p.splitVouchers);
    m_car->setText(p.clockInVehicle);
    for (int i = 0; i < registers::ServiceLevels::Count; ++i) {
        m_de[i]->setText(bandText(p.levels.from[i]));
        m_ate[i]->setText(bandText(p.levels.to[i]));
    }

    select(m_gpsEmp, p.gps.service);
    select(m_gpsPro, p.gps.protocol);
    m_gpsSer->setText(p.gps.server);
    m_gpsPor->setText(QString::number(p.gps.port));
    m_gpsBan->setText(p.gps.database);
    m_gpsUsu->setText(p.gps.user);
    m_gpsSen->setText(p.gps.password);
    // Resets the typing flag after loading, because setText never counts as typing.
    m_passwordTyped = false;
    select(m_gpsFor, p.gps.dateFormat);
    select(m_tabUso, p.tableInUse);
    m_viaMin->setText(p.minimumTrip);
    m_fuso->setChecked(p.timeZone);
    select(m_campo, p.timestampField);

    for (int i = 0; i < GeneralParameters::SwitchCount; ++i)
        m_imp[i]->setChecked(p.importSwitches[i]);
    // Reading order maps directly: position 1 means descending, and anything else saves as
    // ascending.
    m_leitura->setCurrentIndex(p.descending ? 1 : 0);
    select(m_manter, p.daysKept);
}

GeneralParameters Tc_parametros::onScreen() const
{
    // Builds on the stored copy (or defaults when none was loaded), so any member the screen does
    // not show, and every list left blank, keeps its stored value.
    GeneralParameters p = m_stored.value_or(GeneralParameters{});
    p.torvelo = m_torvelo->isChecked();
    p.changeGuides = m_altGuia->isChecked();
    p.splitVouchers = m_fraVt->isChecked();
    p.clockInVehicle = m_car->text();
    for (int i = 0; i < registers::ServiceLevels::Count; ++i) {
        p.levels.from[i] = bandValue(m_de[i]);
        p.levels.to[i] = bandValue(m_ate[i]);
    }

    p.gps.service = selected(m_gpsEmp, p.gps.service);
    p.gps.protocol = selected(m_gpsPro, p.gps.protocol);
    p.gps.server = m_gpsSer->text();
    // toInt turns an empty or non-numeric port into 0.
    p.gps.port = m_gpsPor->text().toInt();
    p.gps.database = m_gpsBan->text();
    p.gps.user = m_gpsUsu->text();
    p.gps.password = m_gpsSen->text();
    p.gps.dateFormat = selected(m_gpsFor, p.gps.dateFormat);
    p.tableInUse = selected(m_tabUso, p.tableInUse);
    p.minimumTrip = m_viaMin->text();
    p.timeZone = m_fuso->isChecked();
    p.timestampField = selected(m_campo, p.timestampField);

    // Only rows that exist both on screen and in the stored criteria are copied. Seq and unit are
    // never read back from the grid.
    for (int r = 0; r < m_xg->rowCount() && r < p.criteria.size(); ++r) {
        registers::Criterion& k = p.criteria[r];
        k.used = m_xg->item(r, ColUsed)->checkState() == Qt::Checked;
        k.description = m_xg->item(r, ColDescription)->text();
        k.above = m_xg->item(r, ColDirection)->text() == kAbove;
        k.quantity = m_xg->item(r, ColQuantity)->text().toInt();
    }

    for (int i = 0; i < GeneralParameters::SwitchCount; ++i)
        p.importSwitches[i] = m_imp[i]->isChecked();
    p.descending = m_leitura->currentIndex() == 1;
    p.daysKept = selected(m_manter, p.daysKept);
    return p;
}

void Tc_parametros::ateExit(int level)
{
    // A fresh ServiceLevels holds only this level's upper bound. chain(level) derives the
    // following level's lower bound from it, and only that one value is written to the next "DE".
    registers::ServiceLevels levels;
    levels.to[level] = bandValue(m_ate[level]);
    levels.chain(level);
    if (level + 1 < registers::ServiceLevels::Count)
        m_de[level + 1]->setText(bandText(levels.from[level + 1]));
}

void Tc_parametros::AlterarClick()
{
    const GeneralParameters p = onScreen();
    try {
        // save may throw db::Error. In that case nothing is applied to the session and the dialog
        // stays open with the typed values.
        p.save(m_db);
    } catch (const db::Error& e) {
        // Nothing was kept; the screen stays as typed.
        QString text = gps::withoutPassword(e.text(), p.gps.password);
        if (m_stored)
            text = gps::withoutPassword(text, m_stored->gps.password);
        QMessageBox::critical(this, kTitle, text);
        return;
    }
    // The session takes the new values only after the save succeeded; accept then closes the
    // dialog.
    p.applyTo(m_session);
    accept();
}

void Tc_parametros::TestarClick()
{
    // Tests what is on screen, unsaved, so a setting can be tried before it is kept.
    const gps::GpsSettings settings = onScreen().gps;
    if (m_stored) {
        // With stored parameters, testRefusal gets the stored GPS settings, the typed server and
        // the typing flag. A refusal stops the test, opens the GPS tab and selects the password
        // for retyping.
        if (const auto refusal = gps::testRefusal(m_stored->gps, settings.server, m_passwordTyped)) {
            QMessageBox::warning(this, kTitle, *refusal);
            m_pages->setCurrentIndex(1);
            m_gpsSen->setFocus();
            m_gpsSen->selectAll();
            return;
        }
    }
    // Each phase the test reports comes up as its own box while the wait cursor is active.
    BoxFeedback feedback(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        gps::testConnection(settings, feedback);
    } catch (const db::Error& e) {
        // The cursor is restored before the error box, so the box never appears under the wait
        // cursor.
        QApplication::restoreOverrideCursor();
        QMessageBox::critical(this, kTitle, e.text());
        return;
    }
    QApplication::restoreOverrideCursor();
}

bool Tc_parametros::eventFilter(QObject* watched, QEvent* event)
{
    // On focus-out of a watched "ATÉ", the next "DE" is refreshed. The event is always passed on
    // to the base filter, so the field still loses focus normally.
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i + 1 < registers::ServiceLevels::Count; ++i)
            if (watched == m_ate[i])
                ateExit(i);
    }
    return QDialog::eventFilter(watched, event);
}
