/*
 * Builds the top-most ListaLog import screen: a company, a competence date, a text file picked
 * through a file dialog, a Gravar Movimento option, a progress bar, an accepted-records table with
 * a total, and a rejected list. ProcessarClick runs vouchers::ListaLogImport on the calling thread
 * over the shared connection m_db. It passes the file path, the Gravar tick and the session's
 * integration company code. ScreenFeedback turns the import's messages into boxes and its progress
 * into bar updates. The result's lines and total then fill the accepted page.
 */
#include "ui/jobs/tt_imp_listalog.h"

#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "session/session.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"
#include "vouchers/listalog.h"
#include "vouchers/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The run's messages as boxes, its progress on the bar.
class ScreenFeedback : public core::SilentFeedback {
public:
    // Holds pointers it does not own. It is created on ProcessarClick's stack and lives only for
    // one import.
    ScreenFeedback(QWidget* owner, QProgressBar* bar) : m_owner(owner), m_bar(bar) {}
    void message(const QString& text) override
    {
        // The done message is shown as information; every other message is shown as a warning.
        if (text == vouchers::msg::listaLogDone)
            QMessageBox::information(m_owner, ui::kTitle, text);
        else
            QMessageBox::warning(m_owner, ui::kTitle, text);
    }
    void progress(int value, int maximum) override
    {
        // A maximum of 0 becomes a 0..1 range, so the bar shows empty instead of the busy
        // indicator.
        m_bar->setRange(0, std::max(maximum, 1));
        m_bar->setValue(value);
        // Pumps the event loop so the bar repaints during the blocking import. User input is held
        // back rather than dropped, so a second Processar click cannot start during the run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QWidget* m_owner;
    QProgressBar* m_bar;
};

} // namespace

TT_imp_listalog::TT_imp_listalog(db::Database& database, session::Session& session, const QStringList& companies,
                                 QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    setObjectName(u"TT_imp_listalog"_s);
    setWindowTitle(u"Importação do ListaLog (Prodata)"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    m_company = new CompanyChooser(database, session, companies, this);
    m_company->setObjectName(u"todas_empresas"_s);
    layout->addWidget(m_company);

    auto* id = new QGroupBox(u" Identificação "_s, this);
    auto* form = new QFormLayout(id);
    m_dat = ui::dateField(id, u"dat"_s);
    form->addRow(u"Competência:"_s, m_dat);
    auto* fileRow = new QHBoxLayout;
    m_arquivo = new QLineEdit(id);
    m_arquivo->setObjectName(u"arquivo"_s);
    m_arquivo->setReadOnly(true);
    auto* pick = new QPushButton(u"..."_s, id);
    pick->setAutoDefault(false);
    fileRow->addWidget(m_arquivo);
    fileRow->addWidget(pick);
    form->addRow(u"Arquivo texto:"_s, fileRow);
    // The tick is passed straight to the import's run call.
    m_gravar = new QCheckBox(u"Gravar Movimento"_s, id);
    m_gravar->setObjectName(u"gravar"_s);
    form->addRow(m_gravar);
    layout->addWidget(id);

    m_status = new QProgressBar(this);
    m_status->setObjectName(u"status"_s);
    m_status->setRange(0, 1);
    m_status->setValue(0);
    layout->addWidget(m_status);

    auto* pages = new QTabWidget(this);
    auto* accepted = new QWidget;
    auto* av = new QVBoxLayout(accepted);
    // Eight columns: the line's mark, then seven cells. Columns 5 and 6, QTD and VALOR, are
    // right-aligned when filled.
    m_lidos = new QTableWidget(0, 8, accepted);
    m_lidos->setObjectName(u"lidos"_s);
    m_lidos->setHorizontalHeaderLabels(
        {QString(), u"DATA"_s, u"TUR"_s, u"HORA"_s, u"VEÍCULO"_s, u"QTD"_s, u"VALOR"_s, u"ARQUIVO"_s});
    m_lidos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lidos->verticalHeader()->hide();
    m_lidos->horizontalHeader()->setStretchLastSection(true);
    av->addWidget(m_lidos);
    // Shows the run's total, reset to "0.00" at the start of each run.
    m_tvlr = new QLabel(u"0.00"_s, accepted);
    m_tvlr->setObjectName(u"tvlr"_s);
    m_tvlr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    av->addWidget(m_tvlr);
    pages->addTab(accepted, u"Registros Aceitos"_s);
    m_rejeitados = new QListWidget;
    m_rejeitados->setObjectName(u"rejeitados"_s);
    pages->addTab(m_rejeitados, u"Registros Rejeitados"_s);
    layout->addWidget(pages);

    auto* buttons = new QHBoxLayout;
    auto* cancelar = new QPushButton(u"&Cancelar"_s, this);
    cancelar->setObjectName(u"Cancelar"_s);
    m_processar = new QPushButton(u"&Processar"_s, this);
    m_processar->setObjectName(u"Processar"_s);
    for (QPushButton* b : {cancelar, m_processar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(pick, &QPushButton::clicked, this, &TT_imp_listalog::ArquivoClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_processar, &QPushButton::clicked, this, &TT_imp_listalog::ProcessarClick);
    // Re-gates Processar on every keystroke in the competence field.
    connect(m_dat, &QLineEdit::textChanged, this, &TT_imp_listalog::updateButtons);
    ui::installEnterNavigation(this);
    // Sets the first state; with an empty date, Processar starts disabled.
    updateButtons();
    resize(760, 480);
}

void TT_imp_listalog::updateButtons()
{
    // The date is only asked for, not used.
    m_processar->setEnabled(m_session.displayPattern().parseDate(m_dat->text()).has_value());
}

void TT_imp_listalog::setArquivo(const QString& path)
{
    m_arquivo->setText(path);
}

void TT_imp_listalog::ArquivoClick()
{
    // A cancelled dialog returns an empty path, which keeps the previous file.
    const QString path = QFileDialog::getOpenFileName(this, u"Abrir"_s, QString(), u"Arquivo Texto (*.TXT *.txt)"_s);
    if (!path.isEmpty())
        setArquivo(path);
}

void TT_imp_listalog::ProcessarClick()
{
    // All three outputs are reset before the run, so a run that yields nothing leaves them empty.
    m_lidos->setRowCount(0);
    m_rejeitados->clear();
    m_tvlr->setText(u"0.00"_s);
    ScreenFeedback feedback(this, m_status);
    // Runs on the shared connection and returns only when the import has finished; the screen
    // fills in afterwards.
    const vouchers::ListaLogImport::Result result =
        vouchers::ListaLogImport(m_db, m_session.integrationCompanyCode)
            .run(m_arquivo->text(), m_gravar->isChecked(), feedback);
    for (const vouchers::ListaLogLine& line : result.lines) {
        const int row = m_lidos->rowCount();
        m_lidos->insertRow(row);
        const QStringList cells = QStringList{line.mark} + line.cells;
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Right-aligns the quantity and value columns, the same columns the header names QTD
            // and VALOR.
            if (c == 5 || c == 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_lidos->setItem(row, c, item);
        }
    }
    // Shows the total with digit grouping and two decimals.
    m_tvlr->setText(result.total.format(u"#,##0.00"));
}
