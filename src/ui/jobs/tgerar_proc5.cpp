/*
 * Builds a non-modal, always-on-top dialog for checking transport vouchers across three sources:
 * garage files, reimbursement files and collection records for a period. Its first three tabs
 * start background loads through startLoad. startLoad allows one JobThread at a time, gives it its
 * own database connection, and points its errors, status and progress at the widgets of the tab
 * that started it. The other tabs run synchronous queries on the shared connection. Totalizadores
 * shows totals per competence or folder and opens a breakdown panel on double-click; Diferenças
 * lists per-day differences and sums the selected amounts; Consultas searches by period and
 * vehicle. Money cells keep exact units in Qt::UserRole, so sums never come from text.
 */
#include "ui/jobs/tgerar_proc5.h"

#include "platform/core/job_thread.h"
#include "platform/db/database.h"
#include "session/session.h"
#include "ui/jobs/job_boxes.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"
#include "vouchers/collection_load.h"
#include "vouchers/garage_vouchers.h"
#include "vouchers/messages.h"
#include "vouchers/reconciliation.h"
#include "vouchers/reimbursement_load.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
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
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace msg = vouchers::msg;

// Bundles the two one-sided match lists that showDifferences places in the left and right grids.
struct DifferencesView {
    std::vector<vouchers::MatchRow> collected, reimbursed;
};

namespace {

template <class W>
W* named(W* w, const QString& name)
{
    // Sets the object name and returns the same pointer, so a widget can be created, named and
    // stored in one expression.
    w->setObjectName(name);
    return w;
}

QProgressBar* progressBar(QWidget* parent, const QString& name)
{
    auto* bar = named(new QProgressBar(parent), name);
    // A range of 0 to 1 with value 0 shows an empty bar; a range of 0 to 0 would turn it into a
    // busy indicator.
    bar->setRange(0, 1);
    bar->setValue(0);
    return bar;
}

QTableWidget* grid(QWidget* parent, const QString& name, const QStringList& titles, bool multi = false)
{
    auto* t = named(new QTableWidget(0, int(titles.size()), parent), name);
    t->setHorizontalHeaderLabels(titles);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Multi selection is used only for the Diferenças grids, whose selected rows updateSums adds
    // up.
    t->setSelectionMode(multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    return t;
}

// A money cell keeps its exact value for the sums of a selection.
QTableWidgetItem* moneyItem(db::Money value, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Stored as integer units so updateSums adds exact amounts; the text shown may be formatted or
    // blank.
    item->setData(Qt::UserRole, value.units());
    return item;
}

void addRow(QTableWidget* t, const QList<QTableWidgetItem*>& items)
{
    const int row = t->rowCount();
    // Always appends a row; the table takes ownership of the items.
    t->insertRow(row);
    for (int c = 0; c < items.size(); ++c)
        t->setItem(row, c, items[c]);
}

QTableWidgetItem* textItem(const QString& text)
{
    return new QTableWidgetItem(text);
}

QString day(const QDate& d)
{
    // A fixed format, whatever the session pattern: totaliza1DblClick parses column 0 back with
    // this same string, so the two must stay equal.
    return d.toString(u"dd/MM/yyyy"_s);
}

// A folder tree over the file system with the drive list above it.
QTreeView* folderTree(QWidget* parent, const QString& name, QFileSystemModel* model)
{
    auto* tree = named(new QTreeView(parent), name);
    tree->setModel(model);
    // Keeps only the name column of the file system model and hides size, type and date.
    for (int c = 1; c < model->columnCount(); ++c)
        tree->hideColumn(c);
    tree->setHeaderHidden(true);
    return tree;
}

QComboBox* driveList(QWidget* parent, const QString& name)
{
    auto* drives = named(new QComboBox(parent), name);
    // One entry per root, as an absolute path; picking one moves that page's tree to the root.
    for (const QFileInfo& d : QDir::drives())
        drives->addItem(d.absoluteFilePath());
    return drives;
}

} // namespace

Tgerar_proc5::Tgerar_proc5(db::Database& database, session::Session& session, const QStringList& companies,
                           QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    setObjectName(u"Tgerar_proc5"_s);
    setWindowTitle(u"Conferência de Vale Transporte (UDPGarage/Arrecadação/Ressarcimento)"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Non-modal, so the rest of the application stays usable; the hint above keeps the dialog in
    // front.
    setModal(false);
    auto* layout = new QVBoxLayout(this);

    m_company = named(new CompanyChooser(database, session, companies, this), u"todas_empresas"_s);
    layout->addWidget(m_company);

    m_stop0 = named(new QFrame(this), u"stop0"_s);
    m_stop0->setFrameShape(QFrame::StyledPanel);
    auto* stopLayout = new QHBoxLayout(m_stop0);
    stopLayout->addWidget(new QLabel(msg::processing.toString(), m_stop0));
    m_stop0Files = new QLabel(m_stop0);
    stopLayout->addWidget(m_stop0Files);
    m_stop0->hide();
    layout->addWidget(m_stop0);

    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    m_model = new QFileSystemModel(this);
    // Directories only, so the trees never list files. This one model serves both trees.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // An empty root path makes the model start from the list of drives.
    m_model->setRootPath(QString());

    // The two file loads: a folder tree, the button, the file in work, the
    // progress and the error list, each under its own names.
    const auto filePage = [this](const QString& tab, const QStringList& names, const QString& caption,
                                 QComboBox*& drive, QTreeView*& tree, QPushButton*& start, QLabel*& status,
                                 QProgressBar*& bar, QListWidget*& errors) {
        // names must hold six entries, in this order: drive list, tree, button, status label,
        // progress bar, error list. Each widget gets its name, and its pointer is stored through
        // the matching reference parameter.
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        auto* folders = new QGroupBox(u" Pastas "_s, page);
        auto* fv = new QVBoxLayout(folders);
        drive = driveList(folders, names[0]);
        tree = folderTree(folders, names[1], m_model);
        fv->addWidget(drive);
        fv->addWidget(tree);
        v->addWidget(folders);
        start = named(new QPushButton(caption, page), names[2]);
        v->addWidget(start);
        status = named(new QLabel(page), names[3]);
        v->addWidget(status);
        bar = progressBar(page, names[4]);
        v->addWidget(bar);
        errors = named(new QListWidget(page), names[5]);
        v->addWidget(errors);
        m_tabs->addTab(page, tab);
    };
    // The garage page; its widgets become m_drive, m_diretorio, m_processar, m_status, m_status1
    // and m_erros.
    filePage(u"UDPGarage"_s, {u"drive"_s, u"diretorio"_s, u"Processar"_s, u"status"_s, u"status1"_s, u"erros"_s},
             u"&Importa UDPGarage"_s, m_drive, m_diretorio, m_processar, m_status, m_status1, m_erros);
    filePage(u"Ressarcimento"_s,
             {u"drive2"_s, u"diretorio2"_s, u"Importa2"_s, u"status_a"_s, u"status2"_s, u"erros2"_s},
             u"&Importa Ressarcimento"_s, m_drive2, m_diretorio2, m_importa2, m_statusA, m_status2, m_erros2);
    // Arrecadação
    {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        auto* period = new QGroupBox(u" Período "_s, page);
        auto* form = new QFormLayout(period);
        m_dat1 = ui::dateField(period, u"dat1"_s);
        m_dat2 = ui::dateField(period, u"dat2"_s);
        form->addRow(u"Data Inicial:"_s, m_dat1);
        form->addRow(u"Data Final:"_s, m_dat2);
        v->addWidget(period);
        m_importa3 = named(new QPushButton(u"&Importa Arrecadação"_s, page), u"Importa3"_s);
        v->addWidget(m_importa3);
        m_status3 = progressBar(page, u"status3"_s);
        v->addWidget(m_status3);
        m_erros3 = named(new QListWidget(page), u"erros3"_s);
        v->addWidget(m_erros3);
        m_tabs->addTab(page, u"Arrecadação"_s);
    }
    // Totalizadores
    {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        auto* top = new QHBoxLayout;
        auto* form = new QFormLayout;
        m_dat10 = ui::dateField(page, u"dat10"_s);
        m_dat20 = ui::dateField(page, u"dat20"_s);
        form->addRow(u"Data Inicial:"_s, m_dat10);
        form->addRow(u"Data Final:"_s, m_dat20);
        m_ref = named(new QComboBox(page), u"ref"_s);
        m_ref->addItems({u"Por Competência"_s, u"Por Pasta/Malote"_s});
        form->addRow(u"Referência:"_s, m_ref);
        m_diferenca = named(new QComboBox(page), u"diferenca"_s);
        m_diferenca->addItems({u"Arrecadação x UDPGarage"_s, u"Arrecadação x Ressarcimento"_s});
        // Starts on Arrecadação x Ressarcimento; in totalizaClick, index 0 selects the garage
        // comparison instead.
        m_diferenca->setCurrentIndex(1);
        form->addRow(u"Diferença:"_s, m_diferenca);
        top->addLayout(form);
        m_totaliza = named(new QPushButton(u"&Totalização"_s, page), u"totaliza"_s);
        top->addWidget(m_totaliza);
        v->addLayout(top);
        m_statusTot = progressBar(page, u"status_tot"_s);
        v->addWidget(m_statusTot);
        m_totaliza1 = grid(page, u"totaliza1"_s,
                           {u"COMPETÊNCIA"_s, u"SEM"_s, u"ARRECADAÇÃO"_s, u"UDPGARAGE"_s, u"RESSARCIMENTO"_s,
                            u"DIFERENÇA"_s});
        v->addWidget(m_totaliza1);
        auto* totals = new QHBoxLayout;
        totals->addWidget(new QLabel(u"TOTAL"_s, page));
        // Four total labels, one per money column (collection, garage, reimbursement, difference),
        // matching the sums array in totalizaClick.
        for (int i = 0; i < 4; ++i) {
            m_tot[i] = named(new QLabel(u"0.00"_s, page), u"tot%1"_s.arg(i + 1));
            m_tot[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            totals->addWidget(m_tot[i]);
        }
        v->addLayout(totals);
        m_tabs->addTab(page, u"Totalizadores"_s);
    }
    // Diferenças
    {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        auto* top = new QHBoxLayout;
        top->addWidget(new QLabel(u"Data:"_s, page));
        m_dat100 = ui::dateField(page, u"dat100"_s);
        top->addWidget(m_dat100);
        m_bitBtn1 = named(new QPushButton(u"Diferenças"_s, page), u"BitBtn1"_s);
        top->addWidget(m_bitBtn1);
        m_conferido = named(new QPushButton(u"Conferido"_s, page), u"conferido"_s);
        // Starts disabled, and dat100Exit disables it again for each new date.
        m_conferido->setEnabled(false);
        top->addWidget(m_conferido);
        v->addLayout(top);
        m_statusDif = progressBar(page, u"status_dif"_s);
        v->addWidget(m_statusDif);
        auto* grids = new QHBoxLayout;
        const QStringList titles = {u"DATA"_s, u"TURNO"_s, u"CARRO"_s, u"VALOR"_s};
        auto* left = new QGroupBox(u"ARRECADAÇÃO"_s, page);
        auto* lv = new QVBoxLayout(left);
        m_dbGrid1 = grid(left, u"DBGrid1"_s, titles, true);
        m_soma1 = named(new QLabel(u"0.00"_s, left), u"soma1"_s);
        lv->addWidget(m_dbGrid1);
        lv->addWidget(m_soma1);
        auto* right = new QGroupBox(u"RESSARCIMENTO"_s, page);
        auto* rv = new QVBoxLayout(right);
        m_dbGrid2 = grid(right, u"DBGrid2"_s, titles, true);
        m_soma2 = named(new QLabel(u"0.00"_s, right), u"soma2"_s);
        rv->addWidget(m_dbGrid2);
        rv->addWidget(m_soma2);
        grids->addWidget(left);
        grids->addWidget(right);
        v->addLayout(grids);
        m_tabs->addTab(page, u"Diferenças"_s);
    }
    // Consultas
    {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        auto* top = new QHBoxLayout;
        top->addWidget(new QLabel(u"Data Inicial:"_s, page));
        m_dat300 = ui::dateField(page, u"dat300"_s);
        top->addWidget(m_dat300);
        top->addWidget(new QLabel(u"Data Final:"_s, page));
        m_dat301 = ui::dateField(page, u"dat301"_s);
        top->addWidget(m_dat301);
        top->addWidget(new QLabel(u"Veículo:"_s, page));
        m_car1 = named(new QLineEdit(page), u"car1"_s);
        m_car1->setMaxLength(5);
        top->addWidget(m_car1);
        m_consulta = named(new QPushButton(u"Consultar"_s, page), u"consulta"_s);
        top->addWidget(m_consulta);
        v->addLayout(top);
        auto* grids = new QHBoxLayout;
        auto* left = new QGroupBox(u"ARRECADAÇÃO"_s, page);
        (new QVBoxLayout(left))->addWidget(m_dbGrid3 = grid(left, u"DBGrid3"_s,
                                                          {u"DATA"_s, u"TUR"_s, u"BCA"_s, u"CARRO"_s, u"VALOR"_s}));
        auto* right = new QGroupBox(u"RESSARCIMENTO"_s, page);
        (new QVBoxLayout(right))->addWidget(m_dbGrid4 = grid(right, u"DBGrid4"_s,
                                                           {u"DATA"_s, u"TUR"_s, u"CARRO"_s, u"VALOR"_s, u"MALOTE"_s}));
        grids->addWidget(left);
        grids->addWidget(right);
        v->addLayout(grids);
        m_tabs->addTab(page, u"Consultas"_s);
    }

    // The breakdown panel over the screen.
    m_ressarc = named(new QFrame(this), u"ressarc"_s);
    m_ressarc->setFrameShape(QFrame::Panel);
    // Not added to any layout: totaliza1DblClick places it by hand over the tabs, and it needs its
    // own background to cover what lies beneath.
    m_ressarc->setAutoFillBackground(true);
    auto* rl = new QVBoxLayout(m_ressarc);
    m_ressarc0 = named(new QLabel(m_ressarc), u"ressarc0"_s);
    m_lanca = grid(m_ressarc, u"Lanca"_s, {u"MALOTE"_s, u"VALOR"_s});
    auto* fechar = new QPushButton(u"Fechar"_s, m_ressarc);
    rl->addWidget(m_ressarc0);
    rl->addWidget(m_lanca);
    rl->addWidget(fechar);
    m_ressarc->hide();

    connect(m_processar, &QPushButton::clicked, this, &Tgerar_proc5::ProcessarClick);
    connect(m_importa2, &QPushButton::clicked, this, &Tgerar_proc5::Importa2Click);
    connect(m_importa3, &QPushButton::clicked, this, &Tgerar_proc5::Importa3Click);
    connect(m_totaliza, &QPushButton::clicked, this, &Tgerar_proc5::totalizaClick);
    // A double-click in the totals grid opens the breakdown; only the reimbursement column reacts.
    connect(m_totaliza1, &QTableWidget::cellDoubleClicked, this, &Tgerar_proc5::totaliza1DblClick);
    connect(fechar, &QPushButton::clicked, this, &Tgerar_proc5::FecharClick);
    connect(m_bitBtn1, &QPushButton::clicked, this, &Tgerar_proc5::BitBtn1Click);
    connect(m_consulta, &QPushButton::clicked, this, &Tgerar_proc5::consultaClick);
    // Fires on Enter or when focus leaves the field, and loads the current differences for the
    // date.
    connect(m_dat100, &QLineEdit::editingFinished, this, &Tgerar_proc5::dat100Exit);
    connect(m_dbGrid1, &QTableWidget::itemSelectionChanged, this, &Tgerar_proc5::updateSums);
    connect(m_dbGrid2, &QTableWidget::itemSelectionChanged, this, &Tgerar_proc5::updateSums);
    connect(m_tabs, &QTabWidget::currentChanged, this, &Tgerar_proc5::tabChanged);
    // Every date field drives the button states; updateButtons only checks that something was
    // typed.
    for (QLineEdit* e : {m_dat1, m_dat2, m_dat10, m_dat20, m_dat100, m_dat300, m_dat301})
        connect(e, &QLineEdit::textChanged, this, &Tgerar_proc5::updateButtons);
    // Picking a drive moves the matching tree to that drive.
    connect(m_drive, &QComboBox::currentTextChanged, this, [this](const QString& d) { setFolder(d); });
    connect(m_drive2, &QComboBox::currentTextChanged, this, [this](const QString& d) { setFolder2(d); });
    // Messages from a job come back through this callback: the success text as information, any
    // other text as a warning.
    m_boxes = new ui::JobBoxes(this, [this](const QString& text) {
        if (text == msg::success)
            QMessageBox::information(this, ui::kTitle, text);
        else
            QMessageBox::warning(this, ui::kTitle, text);
    });
    ui::installEnterNavigation(this);
    updateButtons();
    resize(900, 640);
}

Tgerar_proc5::~Tgerar_proc5()
{
    if (m_job) {
        // Disconnected first, so a finished signal cannot reach loadEnded during destruction; the
        // unique_ptr then deletes the JobThread.
        m_job->disconnect(this);
        m_job.reset();
    }
}

void Tgerar_proc5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show applies the configured folder; later shows keep whatever folders were
    // chosen.
    if (m_opened)
        return;
    m_opened = true;
    // The garage folders start where the configuration keeps the files.
    const QString path = m_session.configValue(u"Txt"_s, u"Path"_s);
    // Both trees start at the Txt/Path folder when it exists; otherwise they stay as they were.
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        setFolder(path);
        setFolder2(path);
    }
}

QString Tgerar_proc5::folder() const
{
    // The folder is whatever is current in the tree at the moment a load starts.
    return m_model->filePath(m_diretorio->currentIndex());
}

QString Tgerar_proc5::folder2() const
{
    return m_model->filePath(m_diretorio2->currentIndex());
}

void Tgerar_proc5::setFolder(const QString& path)
{
    // Relative paths are made absolute before the model lookup.
    const QModelIndex index = m_model->index(QDir(path).absolutePath());
    m_diretorio->setCurrentIndex(index);
    m_diretorio->scrollTo(index);
}

void Tgerar_proc5::setFolder2(const QString& path)
{
    const QModelIndex index = m_model->index(QDir(path).absolutePath());
    m_diretorio2->setCurrentIndex(index);
    m_diretorio2->scrollTo(index);
}

void Tgerar_proc5::updateButtons()
{
    // Only the collection load depends on the job here; setLoading handles the garage and
    // reimbursement buttons.
    const bool loading = m_job != nullptr;
    m_importa3->setEnabled(!loading && !ui::showsOnlyMask(m_dat1) && !ui::showsOnlyMask(m_dat2));
    // The query buttons need only non-empty fields; their dates are parsed and checked when
    // pressed.
    m_totaliza->setEnabled(!ui::showsOnlyMask(m_dat10) && !ui::showsOnlyMask(m_dat20));
    m_bitBtn1->setEnabled(!ui::showsOnlyMask(m_dat100));
    m_consulta->setEnabled(!ui::showsOnlyMask(m_dat300) && !ui::showsOnlyMask(m_dat301));
}

void Tgerar_proc5::setLoading(bool loading)
{
    // The two file-load buttons, both drive lists, both trees and the company chooser stay locked
    // for the whole load. Importa Arrecadação is locked through updateButtons.
    for (QWidget* w : std::initializer_list<QWidget*>{m_processar, m_importa2, m_drive, m_drive2, m_diretorio,
                                                      m_diretorio2, m_company})
        w->setEnabled(!loading);
    // The file counter panel appears only for the file loads, never for Arrecadação, and restarts
    // from 0 each time.
    m_stop0->setVisible(loading && m_load != Load::Collection);
    m_stop0Files->setText(msg::filesRead.toString() + u'0');
    updateButtons();
}

void Tgerar_proc5::startLoad(Load load, std::function<void(db::Database&, core::Feedback&)> work)
{
    // One load at a time: a click while a job exists does nothing.
    if (m_job)
        return;
    // Recorded before setLoading and the status handlers, which both read it.
    m_load = load;
    // These three lines pick the widgets of the load's page. The collection page has no status
    // label, so status is null there.
    QListWidget* errors = load == Load::Garage ? m_erros : load == Load::Reimbursement ? m_erros2 : m_erros3;
    QProgressBar* bar = load == Load::Garage ? m_status1 : load == Load::Reimbursement ? m_status2 : m_status3;
    QLabel* status = load == Load::Garage ? m_status : load == Load::Reimbursement ? m_statusA : nullptr;
    errors->clear();
    // On a connection of its own: no other screen's transaction is ever mixed in.
    m_job = std::make_unique<core::JobThread>([recipe = m_db.recipe(), work](core::Feedback& feedback) {
        db::Database own(recipe);
        own.open();
        work(own, feedback);
    });
    ui::followProgress(m_job.get(), bar);
    m_boxes->follow(m_job.get());
    // Error lines pile up in the page's list; the collection load also sends its log lines there.
    connect(m_job.get(), &core::JobThread::errorLineChanged, errors, [errors](const QString& t) { errors->addItem(t); });
    if (load == Load::Collection)
        connect(m_job.get(), &core::JobThread::logged, errors, [errors](const QString& t) { errors->addItem(t); });
    // Lines with the files-read prefix update the counter panel. Other lines go to the page's
    // status label and are dropped for the collection load, which has no such label.
    connect(m_job.get(), &core::JobThread::statusChanged, this, [this, status](const QString& t) {
        if (t.startsWith(msg::filesRead))
            m_stop0Files->setText(t);
        else if (status)
            status->setText(t);
    });
    // The success message replaces the counter text for the file loads.
    connect(m_job.get(), &core::JobThread::messageRequested, this, [this](const QString& t) {
        if (t == msg::success && m_load != Load::Collection)
            m_stop0Files->setText(t);
    });
    // loadEnded runs only once the thread itself has ended.
    connect(m_job.get(), &QThread::finished, this, &Tgerar_proc5::loadEnded);
    // Locked before start, so the buttons are already disabled when the thread begins.
    setLoading(true);
    m_job->start();
}

void Tgerar_proc5::loadEnded()
{
    // Guards against a finished signal that arrives after the job was already released.
    if (!m_job)
        return;
    // A non-empty text returned by ui::release is shown as a critical message after the pages are
    // unlocked.
    const QString failure = ui::release(m_job);
    setLoading(false);
    if (!failure.isEmpty())
        QMessageBox::critical(this, ui::kTitle, failure);
}

void Tgerar_proc5::ProcessarClick()
{
    // Folder and company are read on the GUI thread and copied into the work, which then touches
    // neither widgets nor the session.
    const QString path = folder();
    const QString company = m_session.companyCode;
    startLoad(Load::Garage, [path, company](db::Database& db, core::Feedback& f) {
        vouchers::GarageVoucherLoad(db, company).run(path, f);
    });
}

void Tgerar_proc5::Importa2Click()
{
    const QString path = folder2();
    const QString company = m_session.companyCode;
    startLoad(Load::Reimbursement, [path, company](db::Database& db, core::Feedback& f) {
        vouchers::ReimbursementLoad(db, company).run(path, f);
    });
}

std::optional<std::pair<QDate, QDate>> Tgerar_proc5::periodOf(const QLineEdit* first, const QLineEdit* last)
{
    // Both fields are parsed with the session's display pattern; their order is not checked here.
    const auto from = m_session.displayPattern().parseDate(first->text());
    const auto to = m_session.displayPattern().parseDate(last->text());
    if (!from || !to) {
        // One warning covers either field; nullopt tells the caller to stop.
        QMessageBox::warning(this, ui::kTitle, u"Data inválida."_s);
        return std::nullopt;
    }
    return std::pair{*from, *to};
}

void Tgerar_proc5::Importa3Click()
{
    const auto period = periodOf(m_dat1, m_dat2);
    if (!period)
        return;
    // from and to point into period, which ends when this function returns, so the work captures
    // the dates by value as f and t.
    const QDate* from = &period->first;
    const QDate* to = &period->second;
    const QString company = m_session.companyCode;
    const QString integration = m_session.integrationCompanyCode;
    startLoad(Load::Collection, [=, f = *from, t = *to](db::Database& db, core::Feedback& feedback) {
        vouchers::CollectionLoad(db, company, integration).run(f, t, feedback);
    });
}

void Tgerar_proc5::totalizaClick()
{
    const auto period = periodOf(m_dat10, m_dat20);
    if (!period)
        return;
    const QDate* from = &period->first;
    const QDate* to = &period->second;
    // The reference is remembered for the breakdown, so a later change of the combo does not
    // affect double-clicks on these rows.
    m_byFolder = m_ref->currentIndex() == 1;
    m_totaliza1->setHorizontalHeaderItem(0, new QTableWidgetItem(m_byFolder ? u"PASTA/MALOTE"_s : u"COMPETÊNCIA"_s));
    // Rows and totals are cleared before the query, so a failed query leaves an empty grid and
    // zero totals.
    m_totaliza1->setRowCount(0);
    for (QLabel* t : m_tot)
        t->setText(u"0.00"_s);
    vouchers::Totals totals;
    try {
        // The Diferença combo picks the source compared with collection: index 0 means garage, any
        // other reimbursement.
        totals = vouchers::totalize(m_db, m_session.companyCode, *from, *to,
                                    m_byFolder ? vouchers::Reference::Folder : vouchers::Reference::Competence,
                                    m_diferenca->currentIndex() == 0 ? vouchers::Difference::Garage
                                                                     : vouchers::Difference::Reimbursement);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        return;
    }
    // At least 1, so an empty result still shows a bar and not a busy indicator: 0 rows gives a
    // range of 0 to 1 with value 0.
    m_statusTot->setRange(0, std::max<int>(1, int(totals.rows.size())));
    int done = 0;
    for (const vouchers::TotalsRow& r : totals.rows) {
        addRow(m_totaliza1, {textItem(day(r.day)), textItem(vouchers::weekdayShort(r.day)),
                             moneyItem(r.collection, vouchers::positiveCell(r.collection)),
                             moneyItem(r.garage, vouchers::positiveCell(r.garage)),
                             moneyItem(r.reimbursement, vouchers::positiveCell(r.reimbursement)),
                             moneyItem(r.difference, vouchers::differenceCell(r.difference))});
        m_statusTot->setValue(++done);
    }
    // Same order as the labels tot1 to tot4.
    const db::Money sums[4] = {totals.collection, totals.garage, totals.reimbursement, totals.difference};
    for (int i = 0; i < 4; ++i)
        m_tot[i]->setText(sums[i].format(u"#,##0.00"));
}

void Tgerar_proc5::totaliza1DblClick(int row, int column)
{
    QTableWidgetItem* cell = m_totaliza1->item(row, column);
    // Only the RESSARCIMENTO column (index 4) opens a breakdown, and only when its cell shows a
    // value.
    if (column != 4 || !cell || cell->text().isEmpty())
        return;
    // The day is read back from the text of column 0, which day() wrote in the same format.
    const QDate d = QDate::fromString(m_totaliza1->item(row, 0)->text(), u"dd/MM/yyyy"_s);
    const auto reference = m_byFolder ? vouchers::Reference::Folder : vouchers::Reference::Competence;
    std::vector<vouchers::BreakdownRow> rows;
    try {
        rows = vouchers::breakdown(m_db, m_session.companyCode, d, reference);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        return;
    }
    m_ressarc0->setText(vouchers::breakdownTitle(d, reference));
    // The first column names the opposite grouping: in folder mode the breakdown lists
    // competences, otherwise folders.
    m_lanca->setHorizontalHeaderItem(0, new QTableWidgetItem(m_byFolder ? u"COMPETÊNCIA"_s : u"MALOTE"_s));
    m_lanca->setRowCount(0);
    for (const vouchers::BreakdownRow& r : rows)
        addRow(m_lanca, {textItem(day(r.day)), moneyItem(r.value, r.value.format(u"#,##0.00"))});
    // Tabs stay disabled while the panel is open; FecharClick enables them again.
    m_tabs->setEnabled(false);
    // Inset by a quarter of the width and a fifth of the height on each side. On a 900 by 640
    // dialog the panel is 450 by 384 and starts at (225, 128).
    m_ressarc->setGeometry(rect().adjusted(width() / 4, height() / 5, -width() / 4, -height() / 5));
    m_ressarc->show();
    // raise keeps the panel above the tab widget, which was added earlier.
    m_ressarc->raise();
}

void Tgerar_proc5::FecharClick()
{
    m_ressarc->hide();
    m_tabs->setEnabled(true);
}

void Tgerar_proc5::showDifferences(const DifferencesView& view)
{
    // Both grids are emptied first, so each call replaces the rows of the previous day.
    m_dbGrid1->setRowCount(0);
    m_dbGrid2->setRowCount(0);
    for (const vouchers::MatchRow& r : view.collected)
        addRow(m_dbGrid1, {textItem(day(r.day)), textItem(QString::number(r.shift)), textItem(r.vehicle),
                           moneyItem(r.collected, r.collected.format(u"#,##0.00"))});
    for (const vouchers::MatchRow& r : view.reimbursed)
        addRow(m_dbGrid2, {textItem(day(r.day)), textItem(QString::number(r.shift)), textItem(r.vehicle),
                           moneyItem(r.reimbursed, r.reimbursed.format(u"#,##0.00"))});
}

void Tgerar_proc5::BitBtn1Click()
{
    const auto d = m_session.displayPattern().parseDate(m_dat100->text());
    if (!d) {
        QMessageBox::warning(this, ui::kTitle, u"Data inválida."_s);
        return;
    }
    m_soma1->clear();
    m_soma2->clear();
    // A range of 0 to 0 shows a busy bar during the synchronous query; afterwards the bar is set
    // full either way.
    m_statusDif->setRange(0, 0);
    const vouchers::DifferencesResult r = vouchers::differences(m_db, m_session.companyCode, *d);
    m_statusDif->setRange(0, 1);
    m_statusDif->setValue(1);
    // When finished is false, r carries a failure text instead of rows, and the grids are left as
    // they were.
    if (!r.finished) {
        QMessageBox::critical(this, ui::kTitle, r.failure);
        return;
    }
    showDifferences({r.collectedOnly, r.reimbursedOnly});
}

void Tgerar_proc5::dat100Exit()
{
    // Sums and Conferido are reset on every date change, before the date is even checked.
    m_soma1->setText(u"0.00"_s);
    m_soma2->setText(u"0.00"_s);
    m_conferido->setEnabled(false);
    const auto d = m_session.displayPattern().parseDate(m_dat100->text());
    // A date that does not parse stops here and leaves the grids untouched.
    if (!d)
        return;
    try {
        // Failures arrive as db::Error and are shown as critical messages.
        const vouchers::DifferencesResult r = vouchers::currentDifferences(m_db, m_session.companyCode, *d);
        showDifferences({r.collectedOnly, r.reimbursedOnly});
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
    }
}

void Tgerar_proc5::updateSums()
{
    // Each grid sums into its own label.
    for (auto [grid, label] : {std::pair{m_dbGrid1, m_soma1}, {m_dbGrid2, m_soma2}}) {
        db::Money sum;
        // selectedRows(3) gives column 3 of each fully selected row, and the exact units come from
        // UserRole. Selecting rows of 12.50 and 7.25 shows 19.75.
        for (const QModelIndex& row : grid->selectionModel()->selectedRows(3))
            sum += db::Money::fromUnits(row.data(Qt::UserRole).toLongLong());
        label->setText(sum.format(u"#,##0.00"));
    }
}

void Tgerar_proc5::consultaClick()
{
    const auto period = periodOf(m_dat300, m_dat301);
    if (!period)
        return;
    const QDate* from = &period->first;
    const QDate* to = &period->second;
    vouchers::Consultation c;
    try {
        // The vehicle text, at most five characters, goes to the query as typed.
        c = vouchers::consult(m_db, m_session.companyCode, *from, *to, m_car1->text());
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        return;
    }
    m_dbGrid3->setRowCount(0);
    m_dbGrid4->setRowCount(0);
    for (const vouchers::CollectionRow& r : c.collection)
        addRow(m_dbGrid3, {textItem(day(r.day)), textItem(QString::number(r.shift)), textItem(QString::number(r.guide)),
                           textItem(r.vehicle), moneyItem(r.value, r.value.format(u"#,##0.00"))});
    // The MALOTE column of the reimbursement grid shows r.paid as a date.
    for (const vouchers::ReimbursementRow& r : c.reimbursement)
        addRow(m_dbGrid4, {textItem(day(r.day)), textItem(QString::number(r.shift)), textItem(r.vehicle),
                           moneyItem(r.value, r.value.format(u"#,##0.00")), textItem(day(r.paid))});
}

void Tgerar_proc5::tabChanged()
{
    // Any tab switch empties the Diferenças and Consultas dates and all four of their grids, so
    // results never outlive the tab that produced them.
    for (QLineEdit* e : {m_dat100, m_dat300, m_dat301})
        e->clear();
    for (QTableWidget* t : {m_dbGrid1, m_dbGrid2, m_dbGrid3, m_dbGrid4})
        t->setRowCount(0);
    // Called again so the buttons follow the emptied fields.
    updateButtons();
}
