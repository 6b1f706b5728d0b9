/*
 * Builds a modal dialog that collects a company, a range of log dates and a set of movement kinds,
 * then hands them to a worker thread as one MovementDeletion request. Every input change ends in
 * updateEliminar, which enables Eliminar only when both dates are valid, at least one kind is
 * ticked and no run is in progress. eliminarClick checks the range and the request, locks the
 * inputs, shows the progress panel and starts the worker, whose status text goes straight to the
 * message line. When the thread finishes, workerFinished shows the final texts, releases the
 * worker and unlocks the screen. While m_worker is set, Fechar, Esc and the window close are all
 * refused.
 */
#include "ui/jobs/tgerar_proc3.h"
#include "ui/widgets/message_titles.h"

#include "platform/db/database.h"
#include "session/session.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using ui::kTitle;
// Shown as the caption each time a run starts, and as the panel's first caption.
const QString kWaiting = u"Aguarde processamento..."_s;

// Captions of arq1 .. arq9, in the order the deletion runs.
const QString kCaptions[] = {
    u"Utilização de Cartões"_s,
    u"Viagens Realizadas e Receita"_s,
    u"Frequência da Tripulação"_s,
    u"Pontos de Checagem (Checkpoint)"_s,
    u"Tempo esgotado de Catraca (time out)"_s,
    u"Cartões rejeitados"_s,
    u"Pegada e Largada"_s,
    u"VT - ListaLog"_s,
    u"Investigativo"_s,
};


} // namespace

Tgerar_proc3::Tgerar_proc3(db::Database& shared, session::Session& session, const QStringList& companies,
                           QWidget* parent)
    : QDialog(parent), m_db(shared), m_session(session), m_companies(companies)
{
    setObjectName(u"Tgerar_proc3"_s);
    setWindowTitle(u"Eliminação de Movimentos (Esvaziar tabelas)"_s);
    setModal(true);

    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    m_company = new CompanyChooser(m_db, m_session, m_companies, this);
    form->addRow(u"Empresa:"_s, m_company);
    auto* dates = new QHBoxLayout;
    m_dat1 = ui::dateField(this, u"dat1"_s);
    m_dat2 = ui::dateField(this, u"dat2"_s);
    dates->addWidget(new QLabel(u"Data Inicial:"_s, this));
    dates->addWidget(m_dat1);
    dates->addSpacing(16);
    dates->addWidget(new QLabel(u"Data Final:"_s, this));
    dates->addWidget(m_dat2);
    dates->addStretch(1);
    form->addRow(dates);
    layout->addLayout(form);

    auto* group = new QGroupBox(u" Movimentos a eliminar "_s, this);
    auto* grid = new QGridLayout(group);
    constexpr int rows = (schema::MovementDeletion::KindCount + 1) / 2;
    for (int i = 0; i < schema::MovementDeletion::KindCount; ++i) {
        auto* box = new QCheckBox(kCaptions[i], group);
        // Object names are one-based, arq1 and up in kind order; arq0 is kept for the select-all
        // box.
        box->setObjectName(u"arq%1"_s.arg(i + 1));
        grid->addWidget(box, i % rows, i / rows);
        // Only user clicks reach arqClick, because clicked is not emitted by setChecked. The loop
        // in arq0Click therefore causes a single recalculation, not one per box.
        connect(box, &QCheckBox::clicked, this, &Tgerar_proc3::arqClick);
        m_boxes[i] = box;
    }
    m_all = new QCheckBox(u"Marcar Todos"_s, group);
    m_all->setObjectName(u"arq0"_s);
    // Spans both columns on the row after the last kind.
    grid->addWidget(m_all, rows, 0, 1, 2);
    connect(m_all, &QCheckBox::clicked, this, &Tgerar_proc3::arq0Click);
    layout->addWidget(group);

    // Progress panel: the caption over the message line.
    m_panel = new QFrame(this);
    m_panel->setObjectName(u"painel"_s);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setFrameShadow(QFrame::Sunken);
    auto* pv = new QVBoxLayout(m_panel);
    m_caption = new QLabel(kWaiting, m_panel);
    m_caption->setObjectName(u"painel_titulo"_s);
    QFont cf = m_caption->font();
    cf.setBold(true);
    m_caption->setFont(cf);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(true);
    m_message = new QLabel(m_panel);
    m_message->setObjectName(u"mensagem"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    pv->addWidget(m_caption);
    pv->addWidget(m_message);
    // Hidden until the first run; after a run it stays visible with the final texts.
    m_panel->hide();
    layout->addWidget(m_panel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_eliminar = new QPushButton(u"&Eliminar"_s, this);
    m_eliminar->setObjectName(u"Eliminar"_s);
    m_fechar = new QPushButton(u"&Fechar"_s, this);
    m_fechar->setObjectName(u"Fechar"_s);
    for (auto* b : {m_eliminar, m_fechar}) {
        // Without auto-default, Enter in a field is left to the Enter navigation and does not
        // press a button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_eliminar, &QPushButton::clicked, this, &Tgerar_proc3::eliminarClick);
    // Goes through the overridden reject, so it does nothing during a run.
    connect(m_fechar, &QPushButton::clicked, this, &Tgerar_proc3::reject);

    // The rule holds while typing too; leaving a field adds the check of
    // what was typed.
    for (QLineEdit* e : {m_dat1, m_dat2}) {
        // Focus-out of both date fields is handled in eventFilter; the textChanged link keeps the
        // button in step while typing.
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, &Tgerar_proc3::updateEliminar);
    }
    ui::installEnterNavigation(this);

    // Sets Eliminar's first state from the still empty inputs.
    updateEliminar();
    // The dialog keeps its size hint, so it grows and shrinks as the progress panel is shown or
    // hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

Tgerar_proc3::~Tgerar_proc3()
{
    // Closing is refused during a run, but the owner may still go away:
    // stop between days and wait, so the worker never outlives the screen.
    if (m_worker) {
        // Disconnecting first keeps a late finished signal from reaching workerFinished while the
        // dialog is being torn down.
        m_worker->disconnect(this);
        // Deleted here rather than left to the child cleanup of QObject; the QPointer then reads
        // null.
        delete m_worker.data();
    }
}

QString Tgerar_proc3::panelCaption() const
{
    return m_caption->text();
}

QString Tgerar_proc3::messageLine() const
{
    return m_message->text();
}

// ---- company ----------------------------------------------------------------

// ---- dates and check boxes --------------------------------------------------

std::optional<QDate> Tgerar_proc3::dateOf(const QLineEdit* field) const
{
    // The mask or validator must accept the text before any parsing, so a half-typed date gives no
    // value.
    if (!field->hasAcceptableInput())
        return std::nullopt;
    // Parsed with the session's display pattern, so the field and the session must agree on the
    // format.
    return m_session.displayPattern().parseDate(field->text());
}

bool Tgerar_proc3::dateExit(QLineEdit* field, const QString& caption)
{
    // Refreshes the button first, so it matches the field even when the warning below follows.
    updateEliminar();
    // An empty field, one that shows only the mask, may be left freely; only typed text that does
    // not parse is stopped.
    if (ui::showsOnlyMask(field) || dateOf(field))
        return true;
    QMessageBox::warning(this, kTitle,
                         u"%1 \"%2\" não é uma data válida. Informe dia, mês e ano (dd/mm/aaaa)."_s.arg(
                             caption, field->displayText()));
    // Focus goes back and the text is selected so the user can retype it.
    field->setFocus();
    field->selectAll();
    return false;
}

void Tgerar_proc3::dat1Exit()
{
    dateExit(m_dat1, u"Data Inicial:"_s);
}

void Tgerar_proc3::dat2Exit()
{
    dateExit(m_dat2, u"Data Final:"_s);
}

void Tgerar_proc3::arqClick()
{
    updateEliminar();
}

void Tgerar_proc3::arq0Click()
{
    // Copies the select-all state onto every kind, so unticking it clears them all.
    for (QCheckBox* b : m_boxes)
        b->setChecked(m_all->isChecked());
    updateEliminar();
}

void Tgerar_proc3::updateEliminar()
{
    bool any = false;
    for (const QCheckBox* b : m_boxes)
        any = any || b->isChecked();
    // The order of the dates and the request's other rules are not checked here; eliminarClick
    // checks them when the button is pressed.
    m_eliminar->setEnabled(!running() && any && dateOf(m_dat1) && dateOf(m_dat2));
}

bool Tgerar_proc3::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_dat1 || watched == m_dat2) && event->type() == QEvent::FocusOut) {
        // A message box or a popup taking the focus is not leaving the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Without this filter, the warning from dateExit would take the focus, cause another
        // focus-out and warn again.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == m_dat1)
                dat1Exit();
            else
                dat2Exit();
        }
    }
    // The event is never consumed, so the field still gets its focus-out.
    return QDialog::eventFilter(watched, event);
}

// ---- the run ----------------------------------------------------------------

void Tgerar_proc3::setInputsEnabled(bool enabled)
{
    m_company->setEnabled(enabled);
    m_dat1->setEnabled(enabled);
    m_dat2->setEnabled(enabled);
    for (QCheckBox* b : m_boxes)
        b->setEnabled(enabled);
    m_all->setEnabled(enabled);
    // Eliminar is left out because updateEliminar owns its state and also checks running().
    m_fechar->setEnabled(enabled);
}

void Tgerar_proc3::eliminarClick()
{
    // Guards against a second click while the worker exists.
    if (running())
        return;
    const auto from = dateOf(m_dat1);
    const auto to = dateOf(m_dat2);
    if (!from || !to) {
        // Dates that fail here only refresh the button to its disabled state.
        updateEliminar();
        return;
    }
    // For example, 10/05 to 02/05 stops here with a warning, and the focus moves to the start
    // date.
    if (*from > *to) {
        QMessageBox::warning(this, kTitle, u"A Data Inicial não pode ser posterior à Data Final."_s);
        m_dat1->setFocus();
        return;
    }

    // The run works on what the screen and the session say now.
    schema::MovementDeletion::Request request;
    request.companyCode = m_session.companyCode;
    request.from = *from;
    request.to = *to;
    for (int i = 0; i < schema::MovementDeletion::KindCount; ++i)
        request.boxes[i] = m_boxes[i]->isChecked();
    request.tripTable = m_session.tripTable();
    request.revenueTable = m_session.revenueTable();
    request.displayDateFormat = m_session.displayDateFormat;
    // problem() returns a non-empty text for a request that must not run. Nothing on screen has
    // changed yet, so returning is enough.
    if (const QString problem = schema::MovementDeletion::problem(request); !problem.isEmpty()) {
        QMessageBox::warning(this, kTitle, problem);
        return;
    }

    // Made a child of the dialog and given the connection settings, not the shared connection.
    m_worker = new schema::MovementDeletionWorker(m_db.settings(), request, this);
    m_eliminar->setEnabled(false);
    setInputsEnabled(false);
    m_caption->setText(kWaiting);
    m_message->clear();
    m_panel->show();
    // Status texts go to the message line; the caption keeps kWaiting until the run ends.
    connect(m_worker, &core::JobThread::statusChanged, m_message, &QLabel::setText);
    // Enabled again only when the thread has really ended.
    connect(m_worker, &QThread::finished, this, &Tgerar_proc3::workerFinished);
    m_worker->start();
}

void Tgerar_proc3::workerFinished()
{
    if (!m_worker)
        return;
    // The result is copied before the worker is released. deleteLater is used because this code
    // runs from the worker's own finished signal.
    const schema::MovementDeletion::Result result = m_worker->result();
    m_worker->deleteLater();
    // Must be null before updateEliminar, which reads running() to decide whether Eliminar comes
    // back.
    m_worker = nullptr;
    m_caption->setText(result.caption);
    m_message->setText(result.messageLine);
    setInputsEnabled(true);
    updateEliminar();
    emit runFinished();
}

void Tgerar_proc3::reject()
{
    // Esc and Fechar are ignored while the worker runs.
    if (running())
        return;
    QDialog::reject();
}

void Tgerar_proc3::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar is refused the same way.
    if (running()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
