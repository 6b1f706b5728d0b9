/*
 * Dialog that lists each line with its official name, description and planning code, and lets the
 * user edit the four day-type schedule file names of the selected line. m_lines holds the rows in
 * the grid's order, so a grid row index is also an index into m_lines. load() rebuilds both after
 * every sort and every save, and reselects a line by code. Selecting a row copies that line's
 * names into the four fields. Alterar writes the trimmed fields back in one saveLineSchedules call
 * and then reloads.
 */
#include "ui/jobs/tgerar_alocacao.h"

#include "platform/db/database.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/message_titles.h"

#include <QDir>
#include <QFileDialog>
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

Tgerar_alocacao::Tgerar_alocacao(db::Database& database, QWidget* parent) : QDialog(parent), m_db(database)
{
    setObjectName(u"Tgerar_alocacao"_s);
    setWindowTitle(u"Alocação de Programação por Linha"_s);
    resize(820, 560);
    auto* layout = new QVBoxLayout(this);

    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(u"grade"_s);
    m_grid->setHorizontalHeaderLabels({u"CÓDIGO"_s, u"OFICIAL"_s, u"DESCRIÇÃO"_s, u"PROGRAMACAO"_s});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    layout->addWidget(m_grid, 1);

    auto* group = new QGroupBox(u"PROGRAMAÇÃO"_s, this);
    auto* inner = new QVBoxLayout(group);
    auto* dayGroup = new QGroupBox(u"DIA-TIPO"_s, group);
    auto* form = new QFormLayout(dayGroup);
    // Builds one labelled edit limited to 200 characters, with a "..." button that fills it from a
    // file dialog. The button takes no focus, so keyboard focus stays on the edits.
    auto field = [this, dayGroup, form](const QString& name, const QString& caption) {
        auto* e = new QLineEdit(dayGroup);
        e->setObjectName(name);
        e->setMaxLength(200);
        auto* b = new QPushButton(u"..."_s, dayGroup);
        b->setObjectName(u"abrir_"_s + name);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, e] { pickFile(e); });
        auto* row = new QHBoxLayout;
        row->addWidget(e, 1);
        row->addWidget(b);
        form->addRow(caption, row);
        return e;
    };
    m_dut = field(u"dut"_s, u"Dias Úteis:"_s);
    m_sab = field(u"sab"_s, u"Sábados:"_s);
    m_dom = field(u"dom"_s, u"Domingos:"_s);
    m_fer = field(u"fer"_s, u"Feriados:"_s);
    inner->addWidget(dayGroup);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_alterar = new QPushButton(u"&Alterar"_s, this);
    m_alterar->setObjectName(u"Alterar"_s);
    auto* sair = new QPushButton(u"&Sair"_s, this);
    sair->setObjectName(u"Sair"_s);
    buttons->addWidget(m_alterar);
    buttons->addWidget(sair);
    layout->addLayout(buttons);

    ui::installEnterNavigation(this);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tgerar_alocacao::tituloClick);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { showCurrent(); });
    connect(m_alterar, &QPushButton::clicked, this, &Tgerar_alocacao::AlterarClick);
    connect(sair, &QPushButton::clicked, this, &QDialog::accept);
    load(0);
}

const planning::LineSchedules* Tgerar_alocacao::current() const
{
    const int row = m_grid->currentRow();
    // Returns a pointer into m_lines. It becomes invalid on the next load(), which replaces the
    // list.
    return row >= 0 && row < m_lines.size() ? &m_lines.at(row) : nullptr;
}

void Tgerar_alocacao::load(qint64 keepCode)
{
    try {
        // On a database error the list is emptied, so the grid ends up with no rows and the fields
        // are cleared.
        m_lines = planning::lineSchedules(m_db);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        m_lines.clear();
    }
    // Column 1 sorts by official name, column 2 by description and column 3 by planning code.
    // Column 0, or any other value, sorts by code.
    auto key = [this](const planning::LineSchedules& l) -> QVariant {
        switch (m_sortColumn) {
        case 1: return l.official;
        case 2: return l.description;
        case 3: return l.planningCode;
        default: return l.code;
        }
    };
    // A stable sort keeps lines with equal keys in the order lineSchedules returned them.
    std::stable_sort(m_lines.begin(), m_lines.end(), [&](const auto& a, const auto& b) {
        return QVariant::compare(key(a), key(b)) == QPartialOrdering::Less;
    });
    // Without the blocker, setRowCount and setCurrentCell would fire showCurrent while rows are
    // half built; it is called once at the end instead.
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(int(m_lines.size()));
    // If keepCode matches no line, row 0 is selected. For example, the constructor passes 0, so
    // the first line after sorting becomes current.
    int keep = 0;
    for (int r = 0; r < m_lines.size(); ++r) {
        const auto& l = m_lines.at(r);
        const QStringList cells{QString::number(l.code), l.official, l.description, l.planningCode};
        for (int c = 0; c < 4; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells.at(c)));
        if (l.code == keepCode)
            keep = r;
    }
    // Only the header of the sort column is shown in bold.
    for (int c = 0; c < 4; ++c) {
        QFont f = m_grid->horizontalHeader()->font();
        f.setBold(c == m_sortColumn);
        m_grid->horizontalHeaderItem(c)->setFont(f);
    }
    // With no lines there is no current cell, so showCurrent clears the four fields and disables
    // Alterar.
    if (!m_lines.isEmpty())
        m_grid->setCurrentCell(keep, 0);
    showCurrent();
}

void Tgerar_alocacao::showCurrent()
{
    const planning::LineSchedules* l = current();
    m_dut->setText(l ? l->weekdays : QString());
    m_sab->setText(l ? l->saturdays : QString());
    m_dom->setText(l ? l->sundays : QString());
    m_fer->setText(l ? l->holidays : QString());
    // A line with a blank description cannot be changed. AlterarClick repeats the same test,
    // because it is also callable directly.
    m_alterar->setEnabled(l && !l->description.trimmed().isEmpty());
}

void Tgerar_alocacao::tituloClick(int column)
{
    // The code is read before load() replaces m_lines, because the pointer does not survive the
    // reload.
    const planning::LineSchedules* l = current();
    m_sortColumn = column;
    load(l ? l->code : 0);
}

void Tgerar_alocacao::pickFile(QLineEdit* field)
{
    const QString path =
        QFileDialog::getOpenFileName(this, u"Abrir"_s, field->text(), u"Arquivo TXT (*.TXT *.txt)"_s);
    if (!path.isEmpty())
        field->setText(QDir::toNativeSeparators(path));
}

void Tgerar_alocacao::AlterarClick()
{
    const planning::LineSchedules* l = current();
    if (!l || l->description.trimmed().isEmpty())
        return;
    // The change goes into a copy, so m_lines stays as loaded if the save throws.
    planning::LineSchedules changed = *l;
    changed.weekdays = m_dut->text().trimmed();
    changed.saturdays = m_sab->text().trimmed();
    changed.sundays = m_dom->text().trimmed();
    changed.holidays = m_fer->text().trimmed();
    try {
        planning::saveLineSchedules(m_db, changed);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        // On failure there is no reload, so the user's edits stay in the fields.
        return;
    }
    // Reloading by code re-sorts the list and reselects the same line, whatever row it lands on.
    load(changed.code);
}
