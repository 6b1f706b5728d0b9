/*
 * Implements the base dialog of the register screens: an edit panel and footer above a read-only
 * grid filled from a registers::RegisterList. A subclass lays out its fields with addField, then
 * calls activate, which sets the columns, the tab order and Enter navigation and loads the list
 * sorted by its first column. Leaving the key field runs lookUp and switches the Incluir button
 * between including and altering; the buttons then call the subclass's check, insert, update and
 * delete hooks and reload the list. Opened as a picker, the screen hides the panel and footer, and
 * a double-click or Enter hands the row's pick value back through ui::handBack.
 */
#include "ui/widgets/register_screen.h"
#include "ui/widgets/message_titles.h"

#include "platform/db/database.h"
#include "session/session.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/picker.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Confirmations carry the sibling package's name, as they always have;
// the other boxes the application's.
using ui::kQuestionTitle;
using ui::kTitle;

// The fill colour of the title of the column the list is sorted by.
const QColor kTitleHighlight(0x1f, 0x5f, 0x99);

// Column titles: the one the list is sorted by is drawn highlighted, the
// others as the style draws them.
class TitleHeader : public QHeaderView {
public:
    explicit TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    // Repaints the viewport at once so the old highlight disappears; an index that matches no
    // section leaves every title drawn normally.
    void setHighlighted(int section)
    {
        m_highlighted = section;
        viewport()->update();
    }
    int highlighted() const { return m_highlighted; }

protected:
    // The highlighted section is painted by hand: filled, with darker right and bottom edges, and
    // with its title in bold white, elided to fit 6 pixels inside each side. The model's alignment
    // role is used when present, which activate sets for numeric columns.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (logicalIndex != m_highlighted) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        painter->save();
        painter->fillRect(rect, kTitleHighlight);
        painter->setPen(kTitleHighlight.darker(130));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        QFont f = font();
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(Qt::white);
        const QString title = model()->headerData(logicalIndex, orientation()).toString();
        const QRect textRect = rect.adjusted(6, 0, -6, 0);
        const QVariant align = model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
        painter->drawText(textRect, align.isValid() ? Qt::Alignment(align.toInt()) : defaultAlignment(),
                          QFontMetrics(f).elidedText(title, Qt::ElideRight, textRect.width()));
        painter->restore();
    }

    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        // Room for the bold form of the title.
        QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
        QFont f = font();
        f.setBold(true);
        const QString title = model()->headerData(logicalIndex, orientation()).toString();
        // The 16 pixels cover the 6-pixel text inset on each side plus a small margin; the style's
        // own size wins when it is wider.
        s.setWidth(std::max(s.width(), QFontMetrics(f).horizontalAdvance(title) + 16));
        return s;
    }

private:
    // Stays -1 until sortBy sets a column.
    int m_highlighted = -1;
};

int charWidth(const QWidget* w)
{
    // The width of a '0' in the widget's font, the unit the field builders size by.
    return w->fontMetrics().horizontalAdvance(u'0');
}

} // namespace

// The Incluir button's text doubles as the screen's mode: updateMode() compares it with
// AlterarCaption.
const QString RegisterScreen::IncluirCaption = u"&Incluir"_s;
const QString RegisterScreen::AlterarCaption = u"Alterar"_s;

// The list is stored by reference only; its columns are read later, in activate, because a
// subclass's list member may not be built yet.
RegisterScreen::RegisterScreen(session::Session& session, registers::RegisterList& list, const Setup& setup,
                               QWidget* parent)
    : QDialog(parent), m_session(session), m_list(list), m_editable(setup.editable)
{
    setObjectName(setup.name);
    setWindowTitle(setup.caption);
    setModal(true);
    setSizeGripEnabled(true);
    // Picker mode needs both the setup's consent and an aimed session code other than the null
    // character and '0'.
    m_picker = setup.servesPicker && ui::pickerMode(session);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    m_panel = new QFrame(this);
    m_panel->setObjectName(setup.panelName);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_form = new QGridLayout(m_panel);
    m_form->setContentsMargins(14, 12, 14, 12);
    m_form->setHorizontalSpacing(8);
    m_form->setVerticalSpacing(7);
    // The form holds two label/field pairs per row, at grid columns 0–1 and 3–4; column 2 is a
    // 28-pixel gap and column 5 takes the stretch.
    m_form->setColumnMinimumWidth(2, 28);
    m_form->setColumnStretch(5, 1);
    layout->addWidget(m_panel);

    m_model = new QStandardItemModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"consulta"_s);
    auto* header = new TitleHeader(m_grid);
    m_grid->setHorizontalHeader(header);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setMinimumHeight(160);
    // The viewport filter handles resizes and double-clicks in empty space; the grid filter
    // handles Enter in picker mode.
    m_grid->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);

    connect(header, &QHeaderView::sectionClicked, this, &RegisterScreen::sortBy);
    connect(m_grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { gridDoubleClicked(index.row()); });

    buildFooter(setup);
    layout->addWidget(m_footer);

    // Picker screens and non-editable screens show only the grid.
    const bool showEditing = m_editable && !m_picker;
    m_panel->setVisible(showEditing);
    m_footer->setVisible(showEditing);
    if (setup.size.isValid())
        resize(m_editable && m_picker ? QSize(setup.size.width(), setup.size.height() * 2 / 3) : setup.size);
}

RegisterScreen::~RegisterScreen() = default;

void RegisterScreen::buildFooter(const Setup& setup)
{
    m_footer = new QFrame(this);
    m_footer->setObjectName(setup.footerName);
    auto* h = new QHBoxLayout(m_footer);
    h->setContentsMargins(0, 2, 0, 0);
    // The stretch pushes the three buttons to the right edge.
    h->addStretch(1);
    m_incluir = new QPushButton(IncluirCaption, m_footer);
    m_incluir->setObjectName(u"Incluir"_s);
    m_excluir = new QPushButton(u"&Excluir"_s, m_footer);
    m_excluir->setObjectName(u"Excluir"_s);
    m_limpar = new QPushButton(u"&Limpar"_s, m_footer);
    m_limpar->setObjectName(u"Limpar"_s);
    for (QPushButton* b : {m_incluir, m_excluir, m_limpar}) {
        // Not auto-default, so a focused button does not become the dialog's Enter target.
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        h->addWidget(b);
    }
    // Incluir and Excluir stay disabled until keyExit finds a key to act on.
    m_incluir->setEnabled(false);
    m_excluir->setEnabled(false);
    connect(m_incluir, &QPushButton::clicked, this, &RegisterScreen::IncluirClick);
    connect(m_excluir, &QPushButton::clicked, this, &RegisterScreen::ExcluirClick);
    connect(m_limpar, &QPushButton::clicked, this, &RegisterScreen::LimparClick);
}

void RegisterScreen::addField(int row, int column, const QString& label, QWidget* field, int span)
{
    auto* l = new QLabel(label, m_panel);
    l->setBuddy(field);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each logical column takes three grid columns (label, field, gap): column 0 puts its label at
    // 0 and its field at 1, column 1 at 3 and 4.
    const int at = column * 3;
    m_form->addWidget(l, row, at);
    // A field spanning both columns runs to the right edge of the form.
    const int width = span > 1 ? 5 - at - 1 : 1;
    // For example, span 2 from column 0 gives a width of 5 - 0 - 1 = 4, covering grid columns 1–4.
    m_form->addWidget(field, row, at + 1, 1, width, Qt::AlignLeft | Qt::AlignVCenter);
}

// Called by the subclass once its fields exist. keyField is the field whose exit runs lookUp,
// afterRow takes the focus after a grid row is loaded, and order is the tab chain of the fields.
void RegisterScreen::activate(QWidget* keyField, QWidget* afterRow, const QList<QWidget*>& order)
{
    // The member's list is built by now (not yet when this base was).
    const QList<registers::ListColumn> columns = m_list.columns();
    m_model->setColumnCount(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        m_model->setHeaderData(c, Qt::Horizontal, columns.at(c).title);
        // Numeric columns get a right-aligned title, which TitleHeader also uses when it
        // highlights that column.
        if (columns.at(c).numeric)
            m_model->setHeaderData(c, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    }

    m_key = keyField;
    m_afterRow = afterRow;
    if (m_key)
        watchExit(m_key);
    QList<QWidget*> chain = order;
    if (m_editable)
        chain << m_incluir << m_excluir << m_limpar;
    chain << m_grid;
    // Links consecutive pairs, so the fields, then the buttons when the screen is editable, then
    // the grid follow one another under Tab.
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
    // Enter in an entry field then moves along this same chain.
    ui::installEnterNavigation(this);

    // Loads the rows and highlights the first column's title.
    sortBy(0);
    // The focus starts in the key field only when it exists and the panel is shown; otherwise it
    // starts in the grid.
    if (m_key && m_editable && !m_picker)
        m_key->setFocus();
    else
        m_grid->setFocus();
}

void RegisterScreen::watchExit(QWidget* field)
{
    // Only fields watched here get the key-exit or fieldLeft handling in eventFilter.
    m_watched << field;
    field->installEventFilter(this);
}

bool RegisterScreen::updateMode() const
{
    // True once keyExit has found the key's row.
    return m_incluir->text() == AlterarCaption;
}

void RegisterScreen::sortBy(int column)
{
    m_sortColumn = column;
    // The header is always the TitleHeader installed in the constructor.
    static_cast<TitleHeader*>(m_grid->horizontalHeader())->setHighlighted(column);
    reopenList();
}

void RegisterScreen::reopenList()
{
    QList<registers::ListRow> rows;
    try {
        // On a database error the message is shown and the grid is emptied, since rows stays
        // empty.
        rows = m_list.list(m_sortColumn);
    } catch (const db::Error& e) {
        showError(e.text());
    }
    m_rows = rows;
    const QList<registers::ListColumn> columns = m_list.columns();
    m_model->removeRows(0, m_model->rowCount());
    m_model->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const QStringList& cells = m_rows.at(r).cells;
        for (int c = 0; c < columns.size(); ++c) {
            // cells.value gives an empty text when a row is shorter than the column list.
            auto* item = new QStandardItem(cells.value(c));
            item->setEditable(false);
            if (columns.at(c).numeric)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_model->setItem(r, c, item);
        }
    }
    m_grid->resizeColumnsToContents();
    m_columnWidths.clear();
    for (int c = 0; c < columns.size(); ++c)
        m_columnWidths << m_grid->columnWidth(c) + 10;
    fitColumns();
    if (!m_rows.isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void RegisterScreen::fitColumns()
{
    // Each column as wide as its texts; the room left goes to the last text
    // column, so numbers stay next to their titles.
    const QList<registers::ListColumn> columns = m_list.columns();
    // spare goes negative when the columns overflow; then nothing is added. For example, a
    // 600-pixel viewport with widths 100, 250 and 80 leaves 170; if only the last column is
    // numeric, the middle column becomes 420.
    int spare = m_grid->viewport()->width();
    for (int w : m_columnWidths)
        spare -= w;
    int widest = int(columns.size()) - 1;
    // Stops at column 0 even when that column is numeric, so some column always receives the spare
    // room.
    while (widest > 0 && columns.at(widest).numeric)
        --widest;
    for (int c = 0; c < m_columnWidths.size(); ++c)
        m_grid->setColumnWidth(c, m_columnWidths.at(c) + (c == widest ? std::max(0, spare) : 0));
}

void RegisterScreen::gridDoubleClicked(int row)
{
    // row is -1 when the click or the Enter key had no current row.
    const bool valid = row >= 0 && row < m_rows.size();
    if (m_picker) {
        // An empty list only closes the picker.
        if (valid)
            ui::handBack(m_session, m_rows.at(row).pick);
        accept();
        return;
    }
    // A subclass can make any double-click simply close the dialog.
    if (closesOnAnyDoubleClick()) {
        accept();
        return;
    }
    // acceptsRow lets a subclass refuse a row before its key is loaded.
    if (!m_editable || !valid || !acceptsRow(m_rows.at(row)))
        return;
    // Loads the row's key into the key field, then runs the same lookup as leaving that field
    // would.
    putKey(m_rows.at(row));
    keyExit();
    if (m_afterRow)
        m_afterRow->setFocus();
}

void RegisterScreen::keyExit()
{
    // Both buttons are disabled first, so an empty key or a failed lookup leaves nothing to click.
    m_incluir->setEnabled(false);
    m_excluir->setEnabled(false);
    if (keyText().isEmpty())
        return;
    bool found = false;
    try {
        found = lookUp();
    } catch (const db::Error& e) {
        showError(e.text());
        return;
    }
    // A found row turns Incluir into Alterar and enables delete; a new key keeps Incluir, with
    // delete disabled.
    m_incluir->setText(found ? AlterarCaption : IncluirCaption);
    m_excluir->setEnabled(found);
    m_incluir->setEnabled(true);
}

void RegisterScreen::IncluirClick()
{
    // The key is saved before LimparClick clears the fields, so the saved row can be found again
    // afterwards.
    const QString saved = keyText();
    if (saved.isEmpty())
        return;
    const bool update = updateMode();
    try {
        // check returns a refusal with a message and the name of the field to focus; nothing is
        // written in that case.
        if (const auto refusal = check(update)) {
            inform(refusal->message, refusal->field);
            return;
        }
        // Only an insert asks for confirmation; an update runs without asking.
        if (!update && !confirm(insertQuestion()))
            return;
        if (update)
            updateRow();
        else
            insertRow();
    } catch (const db::Error& e) {
        // Rolled back already; the fields stay for another try.
        showError(e.text());
        return;
    }
    // Clearing reloads the list, so showRow searches the fresh rows.
    LimparClick();
    showRow(saved);
}

void RegisterScreen::showRow(const QString& key)
{
    // The row just saved, wherever the order puts it, is the one in view.
    for (int r = 0; r < m_rows.size(); ++r) {
        // The row's key is trimmed before it is compared with the saved key text; when nothing
        // matches, the current row stays where the reload put it.
        if (m_rows.at(r).key.trimmed() == key) {
            const QModelIndex at = m_model->index(r, 0);
            m_grid->setCurrentIndex(at);
            m_grid->scrollTo(at);
            return;
        }
    }
}

void RegisterScreen::ExcluirClick()
{
    // An empty key or a No answer does nothing.
    if (keyText().isEmpty() || !confirm(deleteQuestion()))
        return;
    try {
        deleteRow();
    } catch (const db::Error& e) {
        showError(e.text());
        return;
    }
    LimparClick();
}

void RegisterScreen::LimparClick()
{
    // A subclass may keep the buttons' state across a clear.
    if (clearDisablesButtons()) {
        m_incluir->setEnabled(false);
        m_excluir->setEnabled(false);
        m_incluir->setText(IncluirCaption);
    }
    // Focus first, so leaving another field does not act on cleared values.
    if (m_key && m_panel->isVisible())
        m_key->setFocus();
    clearFields();
    reopenList();
}

bool RegisterScreen::confirm(const QString& question)
{
    // Yes is the default button; any other answer, including closing the box, counts as No.
    return QMessageBox::question(this, kQuestionTitle, question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes)
           == QMessageBox::Yes;
}

void RegisterScreen::inform(const QString& text, const QString& field)
{
    // A field name that matches no child gives a null focus, so only the message is shown.
    inform(text, field.isEmpty() ? nullptr : findChild<QWidget*>(field));
}

void RegisterScreen::inform(const QString& text, QWidget* focus)
{
    QMessageBox::information(this, kTitle, text);
    if (focus)
        focus->setFocus();
}

void RegisterScreen::showError(const QString& text)
{
    QMessageBox::critical(this, kTitle, text);
}

void RegisterScreen::done(int result)
{
    // Hiding takes the focus from the field last used: not a key exit.
    m_closing = true;
    QDialog::done(result);
    // Reset once done returns, so a dialog opened again handles focus-out as before.
    m_closing = false;
}

bool RegisterScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Column widths are fitted again on every viewport resize once the list has been loaded.
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize && !m_columnWidths.isEmpty())
        fitColumns();
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // Below the last row (or on an empty list) the current row counts.
        const auto* m = static_cast<QMouseEvent*>(event);
        // A double-click on a row goes on to the doubleClicked signal; only a double-click in
        // empty space is handled here.
        if (!m_grid->indexAt(m->position().toPoint()).isValid()) {
            gridDoubleClicked(m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1);
            return true;
        }
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress && m_picker) {
        // A picker can be used from the keyboard: Enter picks the current row.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            gridDoubleClicked(m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1);
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && !m_closing) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Switching windows or opening a list is not leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only fields registered through watchExit react: the key field runs the lookup, and any
        // other watched field goes to the subclass's fieldLeft.
        if (w && m_watched.contains(w) && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (w == m_key)
                keyExit();
            else
                fieldLeft(w);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- list-only members ------------------------------------------------------

ListOnlyScreen::ListOnlyScreen(db::Database& database, session::Session& session, registers::CodeTable table,
                               const QString& name, const QString& caption, bool servesPicker, QWidget* parent)
    : RegisterScreen(session, m_table, Setup{name, caption, false, servesPicker, {}, {}, QSize(620, 520)}, parent),
      m_table(database, table)
{
}

// ---- field builders ---------------------------------------------------------

namespace ui::fields {

// A text entry capped at `length` and sized for 4 to 40 zeros; for example, length 60 is sized for
// 40 characters.
QLineEdit* text(QWidget* parent, const QString& name, int length, bool upper)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(length);
    if (upper) {
        // Typed text is upper-cased in place with the cursor kept where it was; setText does not
        // emit textEdited, so the change does not loop.
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const QString u = t.toUpper();
            if (u != t) {
                const int pos = e->cursorPosition();
                e->setText(u);
                e->setCursorPosition(pos);
            }
        });
    }
    // For example, length 10 gives ten '0' widths plus 16 pixels.
    e->setFixedWidth(charWidth(e) * std::clamp(length, 4, 40) + 16);
    return e;
}

QLineEdit* digits(QWidget* parent, const QString& name, int digits)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(digits);
    // Accepts from zero up to `digits` decimal digits, so an empty field is valid.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,%1}"_s.arg(digits)), e));
    e->setFixedWidth(charWidth(e) * std::max(digits, 6) + 16);
    return e;
}

QLineEdit* decimal(QWidget* parent, const QString& name, int digits, int decimals)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // Up to `digits` integer digits, then an optional point with up to `decimals` after it; for
    // example, digits 5 and decimals 2 accept "12345.67" and "3.".
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(u"\\d{0,%1}(\\.\\d{0,%2})?"_s.arg(digits).arg(decimals)), e));
    // Sized for the digits, the point and the decimals, and never narrower than six characters.
    e->setFixedWidth(charWidth(e) * std::max(digits + decimals + 1, 6) + 16);
    return e;
}

QLineEdit* masked(QWidget* parent, const QString& name, const QString& mask)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // Blanks show as '_', so the mask stays visible while the field is empty.
    e->setInputMask(mask + u";_"_s);
    // One character width per mask character, plus 24 pixels.
    e->setFixedWidth(charWidth(e) * int(mask.size()) + 24);
    return e;
}

QString maskedValue(const QLineEdit* field)
{
    // Only the mask's literals: nothing was typed.
    const QString t = field->text();
    // Any letter or digit means something was typed; the text is then returned whole, literals
    // included.
    for (const QChar c : t)
        if (c.isLetterOrNumber())
            return t;
    // A field holding only the mask's literals and blanks yields an empty string.
    return {};
}

} // namespace ui::fields
