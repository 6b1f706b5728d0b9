/*
 * Builds a report request dialog and runs the report it describes. The top row is a company
 * chooser and below it sits a "Filtro" box whose grid fills, in call order, with date fields,
 * paired range fields with lookup buttons, a line list and choices. Option groups and checks go
 * below the box. A member adds its controls and then calls finish(), which adds the Visualizar and
 * Imprimir buttons and sets their first state. Each range's fields are registered under pick
 * codes, so a register screen opened by a lookup button can drop its value into the field and move
 * the focus on. On a run, values() collects every named control into RequestValues, the build
 * function turns them into a report, and run() previews or prints it.
 */
#include "ui/widgets/request_screen.h"
#include "ui/widgets/message_titles.h"

#include "platform/db/database.h"
#include "platform/report/document.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"
#include "registers/line_selection.h"
#include "session/session.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/picker.h"
#include "ui/widgets/screen_registry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using ui::kTitle;

// Gives the tooltip text of a lookup button. None yields an empty string, and lookupButtonFor
// never makes a button for None anyway.
QString hintOf(RequestScreen::Lookup lookup)
{
    switch (lookup) {
    case RequestScreen::Lookup::Vehicles: return u"Consulta Veículos"_s;
    case RequestScreen::Lookup::Employees: return u"Consulta Funcionários"_s;
    case RequestScreen::Lookup::Applications: return u"Consulta Aplicações"_s;
    case RequestScreen::Lookup::Messages: return u"Consulta Mensagens"_s;
    case RequestScreen::Lookup::None: break;
    }
    return {};
}

} // namespace

// One pair of fields made by addRange; m_ranges owns it. A picker's value goes into `first` under
// firstCode and into `last` under lastCode. nextFixed marks a nextAfterLast chosen by setPickNext,
// so a later addRange leaves it alone.
struct RequestScreen::Range {
    QLineEdit* first = nullptr;
    QLineEdit* last = nullptr;
    Lookup lookup = Lookup::None;
    QChar firstCode, lastCode;
    QPushButton* firstButton = nullptr;
    QPushButton* lastButton = nullptr;
    QWidget* nextAfterLast = nullptr;   // set by setPickNext or the next range
    bool nextFixed = false;
};

// Delegates to the full constructor with the definition's name, caption and build function.
RequestScreen::RequestScreen(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent)
    : RequestScreen(setup, report.name, report.caption, report.build, parent)
{
}

RequestScreen::RequestScreen(const RequestSetup& setup, const QString& name, const QString& caption, Build build,
                             QWidget* parent)
    : QDialog(parent), m_setup(setup), m_db(setup.db), m_session(setup.session),
      m_lineCache(setup.lineCache), m_build(std::move(build))
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Modal over the main window, and kept above it while open.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    // The body stacks its parts top to bottom in call order: the company row, the filter box, then
    // whatever addOptions, addCheck, addChecks and finish() append.
    m_body = new QVBoxLayout(this);

    auto* companyRow = new QHBoxLayout;
    auto* companyLabel = new QLabel(u"Empresa:"_s, this);
    m_company = new CompanyChooser(m_db, m_session, setup.companies, this);
    companyLabel->setBuddy(m_company);
    companyRow->addWidget(companyLabel);
    companyRow->addWidget(m_company, 1);
    m_body->addLayout(companyRow);

    m_filter = new QGroupBox(u" Filtro "_s, this);
    m_filterGrid = new QGridLayout(m_filter);
    // Each grid row has two halves: label, field and button in columns 0 to 2 and again in 3 to 5.
    // Only the field columns 1 and 4 stretch.
    m_filterGrid->setColumnStretch(1, 1);
    m_filterGrid->setColumnStretch(4, 1);
    m_body->addWidget(m_filter);
}

RequestScreen::~RequestScreen()
{
    // Ranges are plain heap objects rather than QObjects, so they are freed here. Every widget
    // belongs to the dialog.
    qDeleteAll(m_ranges);
}

// ---- building blocks --------------------------------------------------------

QLineEdit* RequestScreen::addDate(const QString& name, const QString& caption, bool sameRow)
{
    QLineEdit* e = ui::dateField(m_filter, name);
    auto* label = new QLabel(caption, m_filter);
    label->setBuddy(e);
    // With sameRow, the date joins the right half of the last existing row. For example, with two
    // rows present, rowCount() is 2, so the date goes to row 1, column 3. Otherwise it starts a
    // new row on the left.
    const int row = sameRow && m_filterGrid->rowCount() > 0 ? m_filterGrid->rowCount() - 1 : m_filterGrid->rowCount();
    const int column = sameRow ? 3 : 0;
    m_filterGrid->addWidget(label, row, column);
    m_filterGrid->addWidget(e, row, column + 1, Qt::AlignLeft);
    m_dates << e;
    // Both typing and leaving the field re-evaluate whether the run buttons are enabled.
    e->installEventFilter(this);
    connect(e, &QLineEdit::textChanged, this, &RequestScreen::updateButtons);
    return e;
}

QPushButton* RequestScreen::lookupButtonFor(QLineEdit* field, Lookup lookup, QChar code)
{
    // No lookup means no button, so callers must accept nullptr.
    if (lookup == Lookup::None)
        return nullptr;
    auto* b = new QPushButton(u"..."_s, m_filter);
    b->setObjectName(u"consulta_"_s + field->objectName());
    b->setToolTip(hintOf(lookup));
    b->setFocusPolicy(Qt::NoFocus);
    // Wide enough for four dots plus 12 pixels of padding.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(u"...."_s) + 12);
    b->setProperty("pickCode", QVariant::fromValue(code));
    // The field is looked up again by its object name when the button is clicked, which routes
    // through openLookup's range search.
    connect(b, &QPushButton::clicked, this, [this, field] { openLookup(field->objectName()); });
    return b;
}

QPair<QLineEdit*, QLineEdit*> RequestScreen::addRange(const QString& first, const QString& firstCaption,
                                                     const QString& last, const QString& lastCaption,
                                                     int maxLength, Lookup lookup, QChar firstCode, QChar lastCode)
{
    auto* range = new Range;
    range->lookup = lookup;
    range->firstCode = firstCode;
    range->lastCode = lastCode;
    const int row = m_filterGrid->rowCount();
    const auto place = [&](const QString& name, const QString& caption, int column, QChar code,
                           QPushButton** button) {
        auto* e = new QLineEdit(m_filter);
        e->setObjectName(name);
        // A maxLength of 0 or below keeps QLineEdit's default limit. addCardRange passes 0 and
        // lets its mask bound the length.
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        auto* label = new QLabel(caption, m_filter);
        label->setBuddy(e);
        m_filterGrid->addWidget(label, row, column);
        m_filterGrid->addWidget(e, row, column + 1);
        *button = lookupButtonFor(e, lookup, code);
        if (*button)
            m_filterGrid->addWidget(*button, row, column + 2);
        return e;
    };
    // First field in the left half (columns 0 to 2), last field in the right half (3 to 5).
    range->first = place(first, firstCaption, 0, firstCode, &range->firstButton);
    range->last = place(last, lastCaption, 3, lastCode, &range->lastButton);
    // Until a later range or setPickNext changes it, a pick into the last field sends the focus
    // back to this range's first field.
    range->nextAfterLast = range->first;

    // The range before hands its last pick over to this one's first field.
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it) {
        // Only the most recent range that has a lookup is considered; the loop stops at it even
        // when its next target was fixed.
        if ((*it)->lookup == Lookup::None)
            continue;
        if (!(*it)->nextFixed) {
            (*it)->nextAfterLast = range->first;
            registerRangeTargets(**it);
        }
        break;
    }
    m_ranges << range;
    // Registration comes after the append, so this range is in m_ranges before any picker can fill
    // it.
    registerRangeTargets(*range);
    return {range->first, range->last};
}

QPair<QLineEdit*, QLineEdit*> RequestScreen::addCardRange(const QString& first, const QString& firstCaption,
                                                         const QString& last, const QString& lastCaption)
{
    const auto pair = addRange(first, firstCaption, last, lastCaption, 0);
    // Both ends get the same mask, so a card is typed as groups of 2, 2, 8 and 1 digits.
    for (QLineEdit* e : {pair.first, pair.second})
        e->setInputMask(u"99.99.99999999-9"_s);
    return pair;
}

void RequestScreen::registerRangeTargets(Range& range)
{
    // A range without a lookup has no picker codes worth registering.
    if (range.lookup == Lookup::None)
        return;
    // A pick into the first field moves the focus to the last field; a pick into the last field
    // moves it to nextAfterLast.
    ui::registerPickTarget(range.firstCode, range.first, range.last);
    ui::registerPickTarget(range.lastCode, range.last, range.nextAfterLast);
}

void RequestScreen::setPickNext(QChar code, QWidget* next)
{
    // The first range whose code matches wins. Within a range, the last code is tested before the
    // first.
    for (Range* r : std::as_const(m_ranges)) {
        if (r->lastCode == code) {
            r->nextAfterLast = next;
            r->nextFixed = true;
            registerRangeTargets(*r);
            return;
        }
        if (r->firstCode == code) {
            ui::registerPickTarget(code, r->first, next);
            return;
        }
    }
}

QListWidget* RequestScreen::addLines(QChar code)
{
    const int row = m_filterGrid->rowCount();
    auto* label = new QLabel(u"Linhas:"_s, m_filter);
    m_lins = new QListWidget(m_filter);
    m_lins->setObjectName(u"lins"_s);
    // The list only shows the chosen lines; clicks select nothing.
    m_lins->setSelectionMode(QAbstractItemView::NoSelection);
    // Items carry the line id at their far end; the person reads the number
    // and the description, so no sideways scrolling.
    m_lins->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lins->setTextElideMode(Qt::ElideRight);
    // Tall enough for five text lines plus 8 pixels of frame.
    m_lins->setMaximumHeight(m_lins->fontMetrics().height() * 5 + 8);
    QFont mono(u"DejaVu Sans Mono"_s);
    // The style hint lets Qt fall back to some monospace family when this one is missing.
    mono.setStyleHint(QFont::Monospace);
    m_lins->setFont(mono);
    label->setBuddy(m_lins);
    m_filterGrid->addWidget(label, row, 0, Qt::AlignTop);
    m_filterGrid->addWidget(m_lins, row, 1, 1, 4);
    auto* b = new QPushButton(u"..."_s, m_filter);
    b->setObjectName(u"consulta_lins"_s);
    b->setToolTip(u"Consulta Linhas"_s);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(u"...."_s) + 12);
    m_filterGrid->addWidget(b, row, 5, Qt::AlignTop);
    // The code is kept so that openLookup can register the list again before each lookup.
    m_linesCode = code;
    ui::registerLineListTarget(code, m_lins);
    connect(b, &QPushButton::clicked, this, [this] { openLookup(u"lins"_s); });
    return m_lins;
}

QGroupBox* RequestScreen::addOptions(const QString& title, const QList<QPair<QString, QString>>& options,
                                     QBoxLayout* into)
{
    auto* box = new QGroupBox(title, this);
    auto* layout = new QGridLayout(box);
    auto* group = new QButtonGroup(box);
    // Long lists go in two columns, so the screen stays short.
    const int perColumn = options.size() > 4 ? int((options.size() + 1) / 2) : int(options.size());
    for (int i = 0; i < options.size(); ++i) {
        auto* b = new QRadioButton(options[i].second, box);
        b->setObjectName(options[i].first);
        group->addButton(b);
        layout->addWidget(b, i % perColumn, i / perColumn);
    }
    // Whatever a member adds below the buttons stays at the left too.
    layout->setColumnStretch(layout->columnCount(), 1);
    // The first option starts checked, so the group always has a value unless it is empty.
    if (!group->buttons().isEmpty())
        group->buttons().constFirst()->setChecked(true);
    (into ? into : m_body)->addWidget(box);
    return box;
}

QCheckBox* RequestScreen::addCheck(const QString& name, const QString& caption, QBoxLayout* into)
{
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(name);
    (into ? into : m_body)->addWidget(c);
    return c;
}

QGroupBox* RequestScreen::addChecks(const QString& title, const QList<QPair<QString, QString>>& boxes, bool ticked,
                                    QBoxLayout* into)
{
    auto* box = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(box);
    for (const auto& [name, caption] : boxes)
        addCheck(name, caption, layout)->setChecked(ticked);
    layout->addStretch(1);
    (into ? into : m_body)->addWidget(box);
    return box;
}

QComboBox* RequestScreen::addChoice(const QString& name, const QString& caption, const QStringList& items,
                                    const QString& current)
{
    auto* c = new QComboBox(m_filter);
    c->setObjectName(name);
    c->addItems(items);
    // If `current` is not among the items, a non-editable combo keeps its first item selected.
    c->setCurrentText(current);
    auto* label = new QLabel(caption, m_filter);
    label->setBuddy(c);
    const int row = m_filterGrid->rowCount();
    m_filterGrid->addWidget(label, row, 0);
    m_filterGrid->addWidget(c, row, 1, Qt::AlignLeft);
    return c;
}

// Must run after the member's other add calls. It creates the run buttons that updateButtons
// needs, and it hides the filter box only if that box is still empty.
void RequestScreen::finish()
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_visualizar = new QPushButton(u"&Visualizar"_s, this);
    m_visualizar->setObjectName(u"visualizar"_s);
    m_imprimir = new QPushButton(u"&Imprimir"_s, this);
    m_imprimir->setObjectName(u"Imprimir"_s);
    buttons->addWidget(m_visualizar);
    buttons->addWidget(m_imprimir);
    m_body->addLayout(buttons);
    connect(m_visualizar, &QPushButton::clicked, this, &RequestScreen::visualizarClick);
    connect(m_imprimir, &QPushButton::clicked, this, &RequestScreen::ImprimirClick);
    // A request without filter fields (the register listings) shows no empty box.
    if (m_filterGrid->count() == 0)
        m_filter->hide();
    // Enter navigation is installed over all controls that exist at this point.
    ui::installEnterNavigation(this);
    updateButtons();
    // Focus goes to the first date field, if there is one.
    if (!m_dates.isEmpty())
        m_dates.constFirst()->setFocus();
}

// ---- dates ------------------------------------------------------------------------

void RequestScreen::updateButtons()
{
    // Before finish() the buttons do not exist yet, while date fields already fire textChanged
    // during building.
    if (!m_visualizar)
        return;
    // Both buttons are enabled only when every date field holds more than its bare mask. With no
    // date fields they stay enabled.
    bool all = true;
    for (const QLineEdit* d : std::as_const(m_dates))
        // Anything typed counts; whether it is a date is found out when the
        // report runs.
        all = all && !ui::showsOnlyMask(d);
    m_visualizar->setEnabled(all);
    m_imprimir->setEnabled(all);
}

bool RequestScreen::eventFilter(QObject* watched, QEvent* event)
{
    // qobject_cast yields null for objects that are not QLineEdits, so only the date fields match.
    if (event->type() == QEvent::FocusOut && m_dates.contains(qobject_cast<QLineEdit*>(watched)))
        updateButtons();
    return QDialog::eventFilter(watched, event);
}

// ---- lookups -----------------------------------------------------------------

QPushButton* RequestScreen::lookupButton(const QString& field) const
{
    // Buttons are named "consulta_" plus the field's name, and the lines button is
    // "consulta_lins", so passing "lins" finds it too.
    return findChild<QPushButton*>(u"consulta_"_s + field);
}

void RequestScreen::openLookup(const QString& field)
{
    if (field == u"lins"_s) {
        if (!m_lins)
            return;
        ui::registerLineListTarget(m_linesCode, m_lins);
        // The picker is aimed before the register screen opens, so the lines it returns land in
        // m_lins.
        ui::aimPicker(m_session, m_linesCode);
        m_lins->setFocus();
        openRegister(u"Tcon_linha2"_s);
        return;
    }
    for (Range* r : std::as_const(m_ranges)) {
        // Only a range whose first or last field carries this name is handled.
        const bool isFirst = r->first->objectName() == field;
        if (!isFirst && r->last->objectName() != field)
            continue;
        // Registered again: another screen may have taken the code meanwhile.
        registerRangeTargets(*r);
        // The code chosen matches the end being filled, and focus goes to that field while the
        // register is open.
        ui::aimPicker(m_session, isFirst ? r->firstCode : r->lastCode);
        (isFirst ? r->first : r->last)->setFocus();
        try {
            switch (r->lookup) {
            case Lookup::Vehicles: openRegister(u"Tc_veiculos"_s); break;
            case Lookup::Employees: openRegister(u"Tc_func"_s); break;
            case Lookup::Applications: openRegister(u"Tc_aplicacao"_s); break;
            case Lookup::Messages: openRegister(u"Tc_msg_validador"_s); break;
            case Lookup::None: break;
            }
        } catch (const db::Error& e) {
            QMessageBox::critical(this, kTitle, e.text());
        }
        // Only the first matching range is used.
        return;
    }
}

void RequestScreen::openRegister(const QString& screen)
{
    // The registers live in a room above this one: they are reached by name.
    if (!m_setup.screens || !m_setup.screens->runModal(screen, m_setup, this))
        QMessageBox::critical(this, kTitle, u"Tela não disponível: "_s + screen);
}

// ---- running -----------------------------------------------------------------

reports::RequestValues RequestScreen::values() const
{
    // Every criterion is keyed by its control's object name.
    reports::RequestValues v;
    for (const QLineEdit* e : findChildren<QLineEdit*>()) {
        // The company chooser's own editor and unnamed helpers carry no criterion.
        if (!e->objectName().isEmpty() && !e->objectName().startsWith(u"qt_"_s))
            v.set(e->objectName(), e->text());
    }
    for (const QAbstractButton* b : findChildren<QAbstractButton*>()) {
        // Radio buttons and check boxes report "1" when checked and "0" otherwise. Plain push
        // buttons are skipped.
        if ((qobject_cast<const QRadioButton*>(b) || qobject_cast<const QCheckBox*>(b)) && !b->objectName().isEmpty())
            v.set(b->objectName(), b->isChecked() ? u"1"_s : u"0"_s);
    }
    for (const QComboBox* c : findChildren<QComboBox*>()) {
        // The company chooser is a combo box, but it is left out here.
        if (c != m_company && !c->objectName().isEmpty())
            v.set(c->objectName(), c->currentText());
    }
    // Controls whose value is not a text, a tick or a choice (a switch
    // button, a slot list) carry it in the property "requestValue".
    for (const QObject* o : findChildren<QObject*>()) {
        const QVariant value = o->property("requestValue");
        if (value.isValid() && !o->objectName().isEmpty())
            v.set(o->objectName(), value.toString());
    }
    if (m_lins) {
        QStringList items;
        for (int i = 0; i < m_lins->count(); ++i)
            items << m_lins->item(i)->text();
        // Line ids are parsed from the item texts, which carry the id at their far end.
        v.lineIds = registers::lineIdsOf(items);
    }
    return v;
}

report::Report RequestScreen::buildReport() const
{
    const reports::ReportContext context{m_db, m_session, m_lineCache};
    // The build function receives the database, session and line cache together with the collected
    // values.
    return m_build(context, values());
}

void RequestScreen::visualizarClick()
{
    run(true);
}

void RequestScreen::ImprimirClick()
{
    run(false);
}

void RequestScreen::run(bool preview)
{
    try {
        // Errors thrown while building the report or the document are caught below, just like
        // errors from printing.
        report::Document document(buildReport());
        if (preview) {
            report::PreviewWindow window(document, this);
            // The preview is modal and is destroyed when this block ends.
            window.exec();
        } else {
            report::printWithDialog(document, this);
        }
    } catch (const reports::RequestError& e) {
        // A request error is shown as information; a database error is shown as critical.
        QMessageBox::information(this, kTitle, e.message());
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
    }
}
