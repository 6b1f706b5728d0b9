/*
 * Builds the modal screen that exports the realized trips of a period in a chosen layout. The form
 * holds a company, a date range, a paying-only option, an internal company code, the layout list,
 * an optional modal fare, the target folder and a list of lines filled by the line consult screen.
 * layChange adapts the form to the layout, the event filter refreshes the proposed file name when
 * a date or the code field is left, and updateProcessar gates Processar. ProcessarClick checks the
 * dates, builds a TripExportRequest, asks planning::refusal for an objection and starts the
 * ExportJob. The job's status texts go to two labels, and the written files are kept for
 * lastFiles() when it ends.
 */
#include "ui/jobs/tgerar_wplex.h"

#include "planning/exports/messages.h"
#include "platform/core/feedback.h"
#include "session/session.h"
#include "ui/jobs/export_screen.h"
#include "ui/jobs/folder_choice.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"
#include "ui/widgets/picker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The picker code the line consult hands this screen's lines back under.
constexpr QChar kLinesCode = u'W';
} // namespace

Tgerar_wplex::Tgerar_wplex(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(u"Tgerar_wplex"_s);
    setWindowTitle(planning::msg::wplexCaption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_company = new CompanyChooser(context.db, context.session, context.companies, this);
    m_company->setObjectName(u"todas_empresas"_s);
    form->addRow(u"Empresa:"_s, m_company);
    const DateRow dates = dateRow(this, u"datai"_s, u"dataf"_s);
    m_datai = dates.from;
    m_dataf = dates.to;
    m_datafLabel = dates.toLabel;
    form->addRow(dates.row);
    m_pagantes = new QCheckBox(u"Somente Pagantes"_s, this);
    m_pagantes->setObjectName(u"pagantes"_s);
    form->addRow(m_pagantes);
    // The internal code starts as "001" and is capped at three characters. The event filter
    // watches it, so the proposed file name follows edits to it.
    m_emp2 = new QLineEdit(u"001"_s, this);
    m_emp2->setObjectName(u"emp2"_s);
    m_emp2->setMaxLength(3);
    form->addRow(u"Empresa:"_s, m_emp2);
    m_lay = new QComboBox(this);
    m_lay->setObjectName(u"lay"_s);
    // Each layout is added with its enum value as item data, so layout() reads the value back
    // without depending on list order. Tecmic is then selected by that data.
    for (planning::Layout l : planning::allLayouts)
        m_lay->addItem(planning::layoutCaption(l), int(l));
    m_lay->setCurrentIndex(m_lay->findData(int(planning::Layout::Tecmic)));
    form->addRow(u"Layout:"_s, m_lay);
    // The fare field starts at "6.65". It is shown only for companies that modalFareShown accepts,
    // and only a visible field is read into the request.
    m_modal = new QLineEdit(u"6.65"_s, this);
    m_modal->setObjectName(u"modal"_s);
    m_modalLabel = new QLabel(u"Tarifa Modal:"_s, this);
    form->addRow(m_modalLabel, m_modal);
    layout->addLayout(form);

    auto* where = new QGroupBox(u"Localização"_s, this);
    auto* wv = new QVBoxLayout(where);
    m_folder = new ui::FolderChoice(where);
    wv->addWidget(m_folder);
    m_label7 = new QLabel(where);
    m_label7->setObjectName(u"Label7"_s);
    wv->addWidget(m_label7);
    m_arquivo = new QLineEdit(where);
    m_arquivo->setObjectName(u"arquivo"_s);
    m_arquivo->setReadOnly(true);
    wv->addWidget(m_arquivo);
    layout->addWidget(where);

    auto* lines = new QHBoxLayout;
    lines->addWidget(new QLabel(u"Linhas:"_s, this), 0, Qt::AlignTop);
    m_lins = new QListWidget(this);
    m_lins->setObjectName(u"lins"_s);
    m_lins->setMaximumHeight(90);
    lines->addWidget(m_lins, 1);
    m_consulta = new QPushButton(u"Consulta Linhas"_s, this);
    m_consulta->setObjectName(u"ConsultaLinhas"_s);
    m_consulta->setAutoDefault(false);
    lines->addWidget(m_consulta, 0, Qt::AlignTop);
    layout->addLayout(lines);

    m_status = new QLabel(this);
    m_status->setObjectName(u"status"_s);
    m_status2 = new QLabel(this);
    m_status2->setObjectName(u"status2"_s);
    layout->addWidget(m_status);
    layout->addWidget(m_status2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_processar = new QPushButton(u"&Processar"_s, this);
    m_processar->setObjectName(u"Processar"_s);
    m_limpar = new QPushButton(u"&Limpar"_s, this);
    m_limpar->setObjectName(u"Limpar"_s);
    for (auto* b : {m_processar, m_limpar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    m_job = new ExportJob(this);
    // Makes m_lins the target for picker code W, so the line consult screen hands its lines back
    // into this list.
    ui::registerLineListTarget(kLinesCode, m_lins);
    // A company chosen in the chooser closes the dialog through accept.
    connect(m_company, &CompanyChooser::chosen, this, &QDialog::accept);
    connect(m_lay, &QComboBox::currentIndexChanged, this, &Tgerar_wplex::layChange);
    // Keeps Label7 showing the folder with native separators whenever the FolderChoice changes it;
    // setFolder does the same for changes made in code.
    connect(m_folder, &ui::FolderChoice::folderChanged, this, [this](const QString& p) {
        m_label7->setText(QDir::toNativeSeparators(p));
    });
    connect(m_consulta, &QPushButton::clicked, this, &Tgerar_wplex::ConsultaLinhasClick);
    connect(m_processar, &QPushButton::clicked, this, &Tgerar_wplex::ProcessarClick);
    connect(m_limpar, &QPushButton::clicked, this, &Tgerar_wplex::LimparClick);
    // For all three fields, typing re-gates Processar, and leaving the field refreshes the
    // proposed file name through eventFilter.
    for (QLineEdit* e : {m_datai, m_dataf, m_emp2}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, &Tgerar_wplex::updateProcessar);
    }
    ui::installEnterNavigation(this);

    // isVisibleTo(this) is used instead of isVisible because the dialog is not yet shown in the
    // constructor, where isVisible would be false for every child.
    m_modal->setVisible(planning::modalFareShown(context.session.companyName));
    m_modalLabel->setVisible(m_modal->isVisibleTo(this));
    setFolder(QDir::currentPath());
    // Runs once with Tecmic selected, to set the paying box, the end-date visibility and Processar
    // before first show.
    layChange();
}

Tgerar_wplex::~Tgerar_wplex() = default;

bool Tgerar_wplex::running() const { return m_job->running(); }

planning::Layout Tgerar_wplex::layout() const
{
    return planning::Layout(m_lay->currentData().toInt());
}

void Tgerar_wplex::setFolder(const QString& path)
{
    m_folder->setFolder(path);
    m_label7->setText(QDir::toNativeSeparators(m_folder->folder()));
}

void Tgerar_wplex::layChange()
{
    const planning::Layout l = layout();
    // Layouts without a paying-only option disable and untick the box, so an earlier tick never
    // reaches r.paying.
    m_pagantes->setEnabled(planning::payingAllowed(l));
    if (!planning::payingAllowed(l))
        m_pagantes->setChecked(false);
    // Solenta covers one day. The end date and its label are hidden, and the end date copies the
    // start text, so later reads of m_dataf give the same day.
    const bool oneDay = l == planning::Layout::Solenta;
    m_dataf->setVisible(!oneDay);
    m_datafLabel->setVisible(!oneDay);
    if (oneDay)
        m_dataf->setText(m_datai->text());
    updateProcessar();
}

void Tgerar_wplex::updateArquivo()
{
    const auto from = typedDate(m_context.session, m_datai);
    // Without a parsable start date, the proposed name is left as it was.
    if (!from)
        return;
    // Copied again here because the start may have changed since layChange.
    if (layout() == planning::Layout::Solenta)
        m_dataf->setText(m_datai->text());
    const auto to = typedDate(m_context.session, m_dataf);
    // An end date that does not parse falls back to the start. For example, start 1 May with an
    // empty end gives a name for 1 May to 1 May.
    m_arquivo->setText(planning::exportFileName(*from, to.value_or(*from), m_emp2->text()));
}

void Tgerar_wplex::updateProcessar()
{
    // Solenta needs only the start date; the other layouts need both. In every case a layout must
    // be selected and the job idle.
    const bool dates = typedDate(m_context.session, m_datai)
                       && (layout() == planning::Layout::Solenta || typedDate(m_context.session, m_dataf));
    m_processar->setEnabled(!m_job->running() && dates && m_lay->currentIndex() >= 0);
}

bool Tgerar_wplex::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_datai || watched == m_dataf || watched == m_emp2) && leftByPerson(event))
        updateArquivo();
    return QDialog::eventFilter(watched, event);
}

void Tgerar_wplex::ConsultaLinhasClick()
{
    // Registers again before each opening, so code W points at this list when the consult returns
    // its choice.
    ui::registerLineListTarget(kLinesCode, m_lins);
    ui::aimPicker(m_context.session, kLinesCode);
    // When there is no screen registry, or runModal reports it could not run the screen, a
    // critical box names the screen.
    if (!m_context.screens || !m_context.screens->runModal(u"Tcon_linha2"_s, m_context, this))
        QMessageBox::critical(this, ui::kTitle, u"Tela não disponível: Tcon_linha2"_s);
}

void Tgerar_wplex::LimparClick()
{
    // Limpar closes the dialog through reject, which refuses while a run is in progress; the
    // button is also disabled during runs.
    reject();
}

void Tgerar_wplex::ProcessarClick()
{
    if (m_job->running())
        return;
    // Runs first so that, for Solenta, the end date takes the start text and the file name matches
    // the dates sent.
    updateArquivo();
    const auto from = typedDate(m_context.session, m_datai);
    // Solenta uses the start date for both ends, so the order check below always passes for it.
    const auto to = layout() == planning::Layout::Solenta ? from : typedDate(m_context.session, m_dataf);
    if (!from || !to)
        return;
    if (*from > *to) {
        QMessageBox::warning(this, ui::kTitle, u"A Data Inicial não pode ser posterior à Data Final."_s);
        m_datai->setFocus();
        return;
    }
    const session::Session& s = m_context.session;
    planning::TripExportRequest r;
    r.layout = layout();
    r.companyCode = s.companyCode;
    r.companyName = s.companyName;
    r.tripTable = s.tripTable();
    r.internalCode = m_emp2->text();
    r.from = *from;
    r.to = *to;
    r.folder = m_folder->folder();
    // Each list item contributes the five characters from position 56, trimmed. An item shorter
    // than that gives an empty string.
    for (int i = 0; i < m_lins->count(); ++i)
        r.lines << m_lins->item(i)->text().mid(56, 5).trimmed();
    r.paying = m_pagantes->isChecked();
    // The fare is read only when its field is shown. Text that db::Money::parse rejects becomes a
    // default-constructed Money.
    if (m_modal->isVisibleTo(this)) {
        const auto fare = db::Money::parse(m_modal->text().trimmed());
        r.modalFare = fare.value_or(db::Money());
    }
    // refusal returns an empty string when the request can go ahead. Only the
    // missing-internal-code message moves focus to the code field.
    if (const QString why = planning::refusal(r); !why.isEmpty()) {
        QMessageBox::warning(this, ui::kTitle, why);
        if (why == planning::msg::internalCodeMissing)
            m_emp2->setFocus();
        return;
    }
    // Limpar is disabled with Processar, so the dialog cannot be closed through that button during
    // the run; the finishing callback turns it back on.
    m_files.clear();
    m_processar->setEnabled(false);
    m_limpar->setEnabled(false);
    // The shared list lives on after ProcessarClick returns. The worker fills it only when
    // runTripExport returns a result, and the finishing callback copies it.
    auto files = std::make_shared<QStringList>();
    m_job->start(
        m_context.db.recipe(),
        [r, files](db::Database& own, core::Feedback& feedback) {
            if (const auto result = planning::runTripExport(own, r, feedback))
                *files = result->files;
        },
        [this](const QString& text) {
            // Phases on the first line, the line and vehicle in hand on the second.
            static const QStringList phases{planning::msg::readingLines, planning::msg::writingText,
                                            planning::msg::writingSheet, planning::msg::computingCycles};
            // Texts are matched exactly against the phase list, so any text not in it, including
            // an altered phase wording, lands on the second label.
            if (text.isEmpty()) {
                m_status->clear();
                m_status2->clear();
            } else if (phases.contains(text)) {
                m_status->setText(text);
            } else {
                m_status2->setText(text);
            }
        },
        nullptr,
        [this, files] {
            // Stores the files for lastFiles(); the list is empty when the run produced no result.
            m_files = *files;
            m_limpar->setEnabled(true);
            updateProcessar();
            emit runFinished();
        });
}

void Tgerar_wplex::reject()
{
    // Escape and window close are ignored while the export runs.
    if (m_job->running())
        return;
    QDialog::reject();
}
