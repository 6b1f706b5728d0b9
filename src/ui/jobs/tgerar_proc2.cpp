/*
 * Imports garage text files with one of three actions: writing movement, reading state changes or
 * reading applications. The person picks a company, a date range, an operating-day window, nine
 * import kinds and a folder or file. processarClick takes a snapshot of all of it into
 * garage::RunOptions and runs garage::ImportRun on a core::JobThread with a database connection of
 * its own. The worker reports through signals. runStatus sends status texts to the floating panel
 * or to the status strip, errors go to the error strip, log lines to the log, and progress to the
 * panel's bar. When QThread::finished arrives, runEnded shows the outcome on the panel, and "Fim"
 * (pararClick) or closing ends the run. m_state (Idle, Running, Finished) gates every handler.
 */
#include "ui/jobs/tgerar_proc2.h"
#include "ui/widgets/message_titles.h"

#include "garage_import/file_collector.h"
#include "garage_import/messages.h"
#include "platform/io/line_reader.h"
#include "platform/core/job_thread.h"
#include "ui/jobs/job_boxes.h"
#include "platform/db/database.h"
#include "session/session.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace msg = garage::msg;

namespace {

using ui::kTitle;
// kStop and kEnd are the two captions of the panel button: "Parar" while a run is in hand, "Fim"
// once it has ended.
const QString kStop = u"Parar"_s;
const QString kEnd = u"Fim"_s;
const QString kOpenError = u"Erro Tentando abrir arquivo TG !"_s;
// The name filter used by listFolder; QDir matches it without regard to letter case.
const QString kGarageMask = u"TG*.TXT"_s;


void bold(QWidget* w, qreal scale = 1.0)
{
    QFont f = w->font();
    f.setBold(true);
    // A scale of 1.0 leaves the size alone, so bold(title) only makes the font bold.
    if (scale != 1.0)
        f.setPointSizeF(f.pointSizeF() * scale);
    w->setFont(f);
}

// A sunken one-line strip at the foot of the screen.
QLabel* strip(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    // One text line plus 8 pixels, so the strip keeps its height while it is empty.
    l->setMinimumHeight(l->fontMetrics().height() + 8);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

// ---- the run's reports ------------------------------------------------------

// The run speaks through the screen's panel, error line, log and progress
// bar. It runs on a worker thread: these reach the screen as queued signals.
void Tgerar_proc2::runStatus(const QString& text)
{
    // processarClick resets m_panelShown before each run. So the first report of a run clears the
    // log and shows the panel centred over the body, with Parar hidden.
    if (!m_panelShown) {
        // The run has really started: a reading action without a file
        // never gets here.
        m_panelShown = true;
        m_log->clear();
        setPanelLines({}, {}, {});
        m_parar->hide();
        placePanel();
        m_panel->show();
        m_panel->raise();
    }
    if (text == msg::initialising) {
        setPanelLines(text, {}, {});
        m_parar->hide();
    } else if (text == msg::cardUsesCaption) {
        m_panelLines[1]->setText(text);
    } else if (text == msg::undoingDates || text.startsWith(msg::undoingDate)) {
        m_panelLines[2]->setText(text);
    } else if (text == msg::processing) {
        // The processing phase wipes the error line, log, status, bar and the previous result's
        // files, and hides the log.
        clearScreen();
        setPanelLines(text, {}, {});
        m_parar->setText(kStop);
        // If a stop was already asked for, Parar comes back disabled, so it cannot be pressed
        // twice.
        m_parar->setEnabled(!m_stopRequested);
        m_parar->show();
    } else if (text == msg::sortingFiles || text == msg::processingFile) {
        m_panelLines[1]->setText(text);
    } else if (text == msg::runDone || text == msg::runFailed) {
        setPanelLines(text, {}, {});
    } else if (text.startsWith(msg::filesRead)) {
        m_panelLines[1]->setText(text);
    } else if (text.startsWith(msg::elapsed)) {
        m_panelLines[2]->setText(text);
    } else {
        m_status->setText(text);   // the file in hand
    }
}

// ---- building -----------------------------------------------------------------

Tgerar_proc2::Tgerar_proc2(db::Database& database, session::Session& session, const QStringList& companies,
                           QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session), m_companies(companies)
{
    setObjectName(u"Tgerar_proc2"_s);
    setWindowTitle(u"Importação dos Arquivos Texto (UDPGarage)"_s);
    // Non-modal, so other windows stay usable while this one is open.
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(buildMenu());

    m_qual = new QLabel(this);
    m_qual->setObjectName(u"qual"_s);
    // The chosen action is shown in bold at 1.35 times the font size, in the highlight colour;
    // setAction sets its text.
    bold(m_qual, 1.35);
    m_qual->setStyleSheet(u"color: palette(highlight);"_s);
    layout->addWidget(m_qual);

    m_body = new QWidget(this);
    auto* columns = new QHBoxLayout(m_body);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addWidget(buildCompanyAndPeriod());
    left->addWidget(buildWindow());
    left->addWidget(buildKinds());
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildFolder(), 3);
    right->addWidget(buildFiles(), 2);
    // Only the folder and file column stretches, so extra width goes to the directory tree.
    columns->addLayout(left, 0);
    columns->addLayout(right, 1);
    layout->addWidget(m_body, 1);

    layout->addWidget(buildLog());

    m_erro = strip(this, u"erro"_s);
    m_erro->setToolTip(u"Duplo clique mostra o log de importação"_s);
    m_erro->setStyleSheet(u"color: #b00020;"_s);
    // Double-clicking the error strip opens the log; eventFilter takes care of it.
    m_erro->installEventFilter(this);
    m_status = strip(this, u"status"_s);
    layout->addWidget(m_erro);
    layout->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_limpar = new QPushButton(u"&Limpar"_s, this);
    m_limpar->setObjectName(u"Limpar"_s);
    m_processar = new QPushButton(u"&Processar"_s, this);
    m_processar->setObjectName(u"Processar"_s);
    m_fechar = new QPushButton(u"&Fechar"_s, this);
    m_fechar->setObjectName(u"Fechar"_s);
    for (auto* b : {m_limpar, m_processar, m_fechar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_limpar, &QPushButton::clicked, this, &Tgerar_proc2::limparClick);
    connect(m_processar, &QPushButton::clicked, this, &Tgerar_proc2::processarClick);
    // Fechar goes through reject, which stops and waits for a running job before closing.
    connect(m_fechar, &QPushButton::clicked, this, &Tgerar_proc2::reject);

    buildPanel();
    m_boxes = new ui::JobBoxes(this);

    ui::installEnterNavigation(this);

    // Order matters here. The working directory is a first folder, readSettings may replace it
    // with [Txt] Path and sets the window and kinds, setAction then hides the file box for
    // writing, and updateProcessar leaves Processar off while the dates are empty.
    setFolder(QDir::currentPath());
    readSettings();
    setAction(garage::RunAction::WriteMovement);
    updateProcessar();
    resize(980, 600);
}

Tgerar_proc2::~Tgerar_proc2()
{
    // Stops the run after the file in hand and waits: the worker never
    // outlives the screen.
    if (m_job) {
        // The job is cut off from the screen first, so no report from the ending worker reaches
        // slots of a screen being destroyed.
        m_job->disconnect(this);
        m_job.reset();
    }
}

QWidget* Tgerar_proc2::buildMenu()
{
    auto* bar = new QMenuBar(this);
    m_actionsMenu = bar->addMenu(u"&Ações"_s);
    m_actionsMenu->setObjectName(u"acoes"_s);
    // Exclusive, so checking one action unchecks the others. Each action calls setAction with its
    // own captured value.
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    const auto choice = [&](const QString& caption, const QString& name, garage::RunAction action) {
        QAction* a = m_actionsMenu->addAction(caption);
        a->setObjectName(name);
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, action] { setAction(action); });
        return a;
    };
    m_gravar = choice(u"Gravar Movimento"_s, u"gravar_movimento"_s, garage::RunAction::WriteMovement);
    m_lerEstados = choice(u"Ler Mudanças de Estado"_s, u"ler_mudancas"_s, garage::RunAction::ReadStates);
    m_lerAplicacoes = choice(u"Ler Aplicações"_s, u"ler_aplicacoes"_s, garage::RunAction::ReadApplications);
    m_actionsMenu->addSeparator();
    m_logAction = m_actionsMenu->addAction(u"Log de Importação"_s);
    m_logAction->setObjectName(u"log_importacao"_s);
    connect(m_logAction, &QAction::triggered, this, &Tgerar_proc2::showLog);
    return bar;
}

QWidget* Tgerar_proc2::buildCompanyAndPeriod()
{
    auto* box = new QGroupBox(u" Empresa e Período "_s, this);
    auto* grid = new QGridLayout(box);
    m_company = new CompanyChooser(m_db, m_session, m_companies, box);
    // Another company starts afresh.
    connect(m_company, &CompanyChooser::chosen, this, &Tgerar_proc2::limparClick);
    grid->addWidget(new QLabel(u"Empresa:"_s, box), 0, 0);
    grid->addWidget(m_company, 0, 1, 1, 4);

    m_dat1Caption = new QLabel(u"Data Inicial:"_s, box);
    m_dat1Caption->setObjectName(u"rotulo_dat1"_s);
    m_dat1Caption->setToolTip(u"Duplo clique lê novamente a configuração e os parâmetros"_s);
    // Double-clicking the caption makes readSettings run again; eventFilter takes care of it.
    m_dat1Caption->installEventFilter(this);
    m_dat1 = ui::dateField(box, u"dat1"_s);
    m_dat2 = ui::dateField(box, u"dat2"_s);
    grid->addWidget(m_dat1Caption, 1, 0);
    grid->addWidget(m_dat1, 1, 1);
    grid->addWidget(new QLabel(u"Data Final:"_s, box), 1, 2, Qt::AlignRight);
    grid->addWidget(m_dat2, 1, 3);
    grid->setColumnStretch(4, 1);
    grid->setColumnMinimumWidth(2, 90);

    for (QLineEdit* e : {m_dat1, m_dat2})
        connect(e, &QLineEdit::textChanged, this, &Tgerar_proc2::updateProcessar);
    return box;
}

QWidget* Tgerar_proc2::buildWindow()
{
    auto* box = new QGroupBox(u" Dia de Operação "_s, this);
    auto* v = new QVBoxLayout(box);
    m_tipo1 = new QRadioButton(u"Inicia e Encerra-se no MESMO DIA.      De:  00:00:00     às     23:59:59"_s, box);
    m_tipo1->setObjectName(u"tipo1"_s);
    v->addWidget(m_tipo1);
    auto* row = new QHBoxLayout;
    m_tipo2 = new QRadioButton(u"Inicia as"_s, box);
    m_tipo2->setObjectName(u"tipo2"_s);
    m_hor3 = ui::maskedField(box, u"hor3"_s, u"99:99:99"_s, u"00:00:000"_s);
    m_hor4 = ui::maskedField(box, u"hor4"_s, u"99:99:99"_s, u"00:00:000"_s);
    // The end time is computed, never typed. It follows hor3 through garage::windowEnd: the
    // defaults 04:00:00 and 03:59:59 show the pair.
    m_hor4->setReadOnly(true);
    m_hor4->setFocusPolicy(Qt::NoFocus);
    m_hor4->setStyleSheet(u"background: palette(window);"_s);
    m_hor3->setText(u"04:00:00"_s);
    m_hor4->setText(u"03:59:59"_s);
    row->addWidget(m_tipo2);
    row->addWidget(m_hor3);
    row->addWidget(new QLabel(u"e encerra-se NO DIA SEGUINTE   às"_s, box));
    row->addWidget(m_hor4);
    row->addStretch(1);
    v->addLayout(row);

    auto* group = new QButtonGroup(box);
    group->addButton(m_tipo1);
    group->addButton(m_tipo2);
    m_tipo1->setChecked(true);
    // tipo1 and tipo2 share an exclusive group, so one toggled signal covers a change either way.
    connect(m_tipo1, &QRadioButton::toggled, this, &Tgerar_proc2::tipoClick);
    // hor3Exit runs when focus leaves the start time; eventFilter takes care of it.
    m_hor3->installEventFilter(this);
    return box;
}

QWidget* Tgerar_proc2::buildKinds()
{
    m_kinds = new QGroupBox(u" Importação "_s, this);
    m_kinds->setObjectName(u"importacao"_s);
    m_kinds->setToolTip(u"Duplo clique inverte a seleção"_s);
    auto* v = new QVBoxLayout(m_kinds);
    v->setSpacing(3);
    // Index k is the same kind everywhere: in kindCaptions, in m_parameters.kinds and in
    // options.kinds.
    for (int k = 0; k < 9; ++k) {
        m_imp[k] = new QCheckBox(garage::msg::kindCaptions[k].toString(), m_kinds);
        m_imp[k]->setObjectName(u"imp%1"_s.arg(k));
        v->addWidget(m_imp[k]);
    }
    m_kinds->installEventFilter(this);
    return m_kinds;
}

QWidget* Tgerar_proc2::buildFolder()
{
    auto* box = new QGroupBox(u" Pasta dos Arquivos "_s, this);
    auto* v = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    m_drive = new QComboBox(box);
    m_drive->setObjectName(u"drive"_s);
    for (const QFileInfo& d : QDir::drives())
        m_drive->addItem(QDir::toNativeSeparators(d.absoluteFilePath()), d.absoluteFilePath());
    row->addWidget(new QLabel(u"Unidade:"_s, box));
    row->addWidget(m_drive, 1);
    v->addLayout(row);

    m_folders = new QFileSystemModel(this);
    // Only directories; the TG files are listed separately by listFolder.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QString());
    m_diretorio = new QTreeView(box);
    m_diretorio->setObjectName(u"diretorio"_s);
    m_diretorio->setModel(m_folders);
    // Column 0 is the name; the other columns are hidden.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        m_diretorio->hideColumn(c);
    m_diretorio->setHeaderHidden(true);
    m_diretorio->setMinimumSize(300, 160);
    m_diretorio->setSelectionMode(QAbstractItemView::SingleSelection);
    v->addWidget(m_diretorio, 1);

    m_folderPath = new QLabel(box);
    m_folderPath->setObjectName(u"pasta"_s);
    m_folderPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_folderPath->setMinimumWidth(300);
    m_folderPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    v->addWidget(m_folderPath);

    connect(m_drive, &QComboBox::activated, this,
            [this](int index) { setFolder(m_drive->itemData(index).toString()); });
    connect(m_diretorio->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index, for example while the model resets, leaves the folder as it
                // was.
                if (!current.isValid())
                    return;
                m_folder = m_folders->filePath(current);
                m_folderPath->setText(QDir::toNativeSeparators(m_folder));
                m_folderPath->setToolTip(m_folderPath->text());
                listFolder();
            });
    // The model fills folders in the background and sorts them later, each
    // time moving the chosen one: keep it in view until the person takes the
    // tree in hand.
    const auto reveal = [this] {
        if (!m_revealFolder)
            return;
        QMetaObject::invokeMethod(this, [this] {
            if (m_revealFolder)
                m_diretorio->scrollTo(m_folders->index(m_folder), QAbstractItemView::PositionAtCenter);
        }, Qt::QueuedConnection);
    };
    connect(m_folders, &QFileSystemModel::rowsInserted, this, reveal);
    connect(m_folders, &QFileSystemModel::layoutChanged, this, reveal);
    // Mouse presses land on the viewport, wheel turns on the viewport or the scroll bar, and keys
    // on the tree. All three are watched so any of them stops the auto-scroll.
    m_diretorio->installEventFilter(this);
    m_diretorio->viewport()->installEventFilter(this);
    m_diretorio->verticalScrollBar()->installEventFilter(this);
    return box;
}

QWidget* Tgerar_proc2::buildFiles()
{
    m_filesBox = new QGroupBox(u" Arquivos TG (TG*.TXT) "_s, this);
    auto* v = new QVBoxLayout(m_filesBox);
    m_todaPasta = new QListWidget(m_filesBox);
    m_todaPasta->setObjectName(u"toda_pasta"_s);
    m_todaPasta->setMinimumHeight(90);
    v->addWidget(m_todaPasta, 1);
    auto* row = new QHBoxLayout;
    m_arqEspecifico = new QLineEdit(m_filesBox);
    m_arqEspecifico->setObjectName(u"arq_especifico"_s);
    m_arqEspecifico->setReadOnly(true);
    m_arqEspecifico->setPlaceholderText(u"Escolha um arquivo na lista"_s);
    m_arqEspecifico->setToolTip(u"Duplo clique mostra as linhas do arquivo"_s);
    m_arqEspecifico->installEventFilter(this);
    row->addWidget(new QLabel(u"Arquivo:"_s, m_filesBox));
    row->addWidget(m_arqEspecifico, 1);
    v->addLayout(row);
    // currentItemChanged alone would miss a click on the item that is already current, so
    // itemClicked also fills the file field.
    connect(m_todaPasta, &QListWidget::currentItemChanged, this, &Tgerar_proc2::toda_pastaClick);
    connect(m_todaPasta, &QListWidget::itemClicked, this, &Tgerar_proc2::toda_pastaClick);
    return m_filesBox;
}

QWidget* Tgerar_proc2::buildLog()
{
    m_logBox = new QFrame(this);
    m_logBox->setObjectName(u"area_log"_s);
    auto* v = new QVBoxLayout(m_logBox);
    v->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(u"Log de Importação"_s, m_logBox);
    bold(title);
    auto* hide = new QPushButton(u"Ocultar"_s, m_logBox);
    hide->setObjectName(u"ocultar_log"_s);
    hide->setAutoDefault(false);
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(hide);
    v->addLayout(head);
    m_log = new QPlainTextEdit(m_logBox);
    m_log->setObjectName(u"log"_s);
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The listings are laid out in columns.
    m_log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_log->setMinimumHeight(180);
    v->addWidget(m_log);
    // The log is hidden until showLog, which grows the window to make room for it.
    m_logBox->hide();
    connect(hide, &QPushButton::clicked, this, &Tgerar_proc2::hideLog);
    return m_logBox;
}

void Tgerar_proc2::buildPanel()
{
    // Floats over the inputs, which a run keeps disabled anyway.
    m_panel = new QFrame(this);
    m_panel->setObjectName(u"painel"_s);
    m_panel->setAutoFillBackground(true);
    m_panel->setStyleSheet(
        u"QFrame#painel { background: palette(base); border: 2px solid palette(highlight); border-radius: 8px; }"_s);
    auto* v = new QVBoxLayout(m_panel);
    v->setContentsMargins(24, 18, 24, 18);
    v->setSpacing(8);
    for (int i = 0; i < 3; ++i) {
        m_panelLines[i] = new QLabel(m_panel);
        m_panelLines[i]->setObjectName(u"linha%1"_s.arg(i + 1));
        m_panelLines[i]->setAlignment(Qt::AlignCenter);
        v->addWidget(m_panelLines[i]);
    }
    bold(m_panelLines[0], 1.25);
    m_barra = new QProgressBar(m_panel);
    m_barra->setObjectName(u"barra"_s);
    // Shows the value and the maximum, for example "3 de 10".
    m_barra->setFormat(u"%v de %m"_s);
    m_barra->setRange(0, 1);
    m_barra->setValue(0);
    v->addWidget(m_barra);
    m_parar = new QPushButton(kStop, m_panel);
    m_parar->setObjectName(u"Parar"_s);
    m_parar->setAutoDefault(false);
    m_parar->setMinimumSize(120, 30);
    v->addWidget(m_parar, 0, Qt::AlignCenter);
    connect(m_parar, &QPushButton::clicked, this, &Tgerar_proc2::pararClick);
    m_panel->hide();
}

// ---- values read at creation ------------------------------------------------

void Tgerar_proc2::readSettings()
{
    // Settings are only read again while idle, so a run's inputs cannot change under it.
    if (m_state != State::Idle)
        return;
    const QString path = m_session.configValue(u"Txt"_s, u"Path"_s).trimmed();
    // The configured folder is used only if it exists as a directory; otherwise the current folder
    // stays.
    if (!path.isEmpty() && QFileInfo(path).isDir())
        setFolder(path);

    const QString fechamento = m_session.configValue(u"Caixa"_s, u"Fechamento"_s);
    const QString startText = m_session.configValue(u"Caixa"_s, u"Hora_Inicial_Fechamento_2"_s);
    const garage::DayWindow window = garage::dayWindowFromConfig(fechamento, startText);
    (window.operatingDay ? m_tipo2 : m_tipo1)->setChecked(true);
    // With an empty start time the defaults stay. A start time that does not normalise empties
    // hor3, so processarClick refuses until one is typed.
    if (window.operatingDay && !startText.trimmed().isEmpty()) {
        if (window.start) {
            m_hor3->setText(window.start->text());
            m_hor4->setText(garage::windowEnd(*window.start).text());
        } else {
            m_hor3->clear();   // a run cannot start from it until a time is typed
        }
    }

    // On a read error the text goes to the error strip. m_parameters then keeps its previous
    // values, and those still set the kinds and daysKept below.
    try {
        m_parameters = garage::ImportParameters::read(m_db);
        m_fares = garage::FareList::load(m_db);
    } catch (const db::Error& e) {
        m_erro->setText(e.text());
    }
    for (int k = 0; k < 9; ++k)
        m_imp[k]->setChecked(m_parameters.kinds[k]);
    // This is written into the shared session, and processarClick later reads it back from there
    // into the run options.
    m_session.daysKept = m_parameters.daysKept;
    // Re-enabling also applies the tripsFromGps rule to the second kind and refreshes hor3 and
    // Processar.
    setInputsEnabled(true);
}

// ---- company, dates, window and kinds -----------------------------------------

std::optional<QDate> Tgerar_proc2::dateOf(const QLineEdit* field) const
{
    // Returns nothing if the mask is incomplete or if the text does not parse as a date.
    if (!field->hasAcceptableInput())
        return std::nullopt;
    return m_session.displayPattern().parseDate(field->text());
}

void Tgerar_proc2::updateProcessar()
{
    // Only the mask is checked here. A complete but non-existent date still enables Processar, and
    // processarClick then passes an invalid QDate for it.
    m_processar->setEnabled(m_state == State::Idle && m_dat1->hasAcceptableInput() && m_dat2->hasAcceptableInput());
}

void Tgerar_proc2::tipoClick()
{
    // The start time can only be edited while idle and with the operating-day option chosen.
    m_hor3->setEnabled(m_state == State::Idle && m_tipo2->isChecked());
}

void Tgerar_proc2::hor3Exit()
{
    const std::optional<db::ClockTime> start = garage::normalisedWindowStart(m_hor3->text());
    // A start time that does not normalise is emptied and keeps the focus, so the window is never
    // left half-typed.
    if (!start) {
        m_hor3->clear();
        m_hor3->setFocus();
        return;
    }
    m_hor3->setText(start->text());
    // The end time is always derived from the normalised start time, never from what was typed.
    m_hor4->setText(garage::windowEnd(*start).text());
}

void Tgerar_proc2::importacaoDblClick()
{
    if (m_state != State::Idle)
        return;
    // Disabled boxes keep their state, so a double click inverts only the kinds that can be
    // chosen.
    for (QCheckBox* b : m_imp)
        if (b->isEnabled())   // "Viagens Realizadas" stays off while trips come from GPS
            b->setChecked(!b->isChecked());
}

// ---- folder and files ---------------------------------------------------------

void Tgerar_proc2::setFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (int i = 0; i < m_drive->count(); ++i) {
        // The first drive whose path starts the folder path, ignoring case, is chosen; "c:/dados"
        // matches "C:/". The tree is then rooted at that drive.
        if (clean.startsWith(m_drive->itemData(i).toString(), Qt::CaseInsensitive)) {
            m_drive->setCurrentIndex(i);
            m_diretorio->setRootIndex(m_folders->index(m_drive->itemData(i).toString()));
            break;
        }
    }
    m_folder = clean;
    const QModelIndex index = m_folders->index(clean);
    // If the model has no index for the path, the tree is not moved and no reveal is armed. The
    // folder and its file list are still set.
    if (index.isValid()) {
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            m_diretorio->expand(p);
        m_diretorio->setCurrentIndex(index);
        m_diretorio->scrollTo(index, QAbstractItemView::PositionAtCenter);
        m_revealFolder = true;
    }
    m_folderPath->setText(QDir::toNativeSeparators(m_folder));
    m_folderPath->setToolTip(m_folderPath->text());
    listFolder();
}

void Tgerar_proc2::listFolder()
{
    m_todaPasta->clear();
    const QDir dir(m_folder);
    // Name filters ignore letter case unless told otherwise: tg*.txt too.
    for (const QFileInfo& f : dir.entryInfoList({kGarageMask}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(f.fileName(), m_todaPasta);
        // The full path is kept in the item; toda_pastaClick copies it to the file field in native
        // form.
        item->setData(Qt::UserRole, f.absoluteFilePath());
    }
}

void Tgerar_proc2::toda_pastaClick()
{
    if (const QListWidgetItem* item = m_todaPasta->currentItem())
        m_arqEspecifico->setText(QDir::toNativeSeparators(item->data(Qt::UserRole).toString()));
}

void Tgerar_proc2::arq_especificoDblClick()
{
    // Converted back to Qt separators, since the field shows native ones.
    const QString path = QDir::fromNativeSeparators(m_arqEspecifico->text().trimmed());
    if (path.isEmpty())
        return;
    m_status->setText(QDir::toNativeSeparators(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox box(QMessageBox::Warning, kTitle, kOpenError + m_status->text(), QMessageBox::Ok, this);
        box.setInformativeText(file.errorString());
        box.exec();
        return;
    }
    // Garage files are single-byte text, read within the same bounds as the
    // import: a link to a device or a huge file is refused, never loaded.
    QStringList lines;
    QString refusal;
    // The size is checked before any reading, so a file over the limit is never read at all.
    if (file.size() > garage::kMaxGarageFileBytes) {
        refusal = io::LineReader::tooLargeText(garage::kMaxGarageFileBytes);
    } else {
        io::LineReader reader(file, {garage::kMaxGarageLineBytes, garage::kMaxGarageFileBytes});
        while (reader.next())
            lines << QString::fromLatin1(reader.line());
        // Empty when every line was read within the bounds.
        refusal = reader.errorText();
    }
    if (!refusal.isEmpty()) {
        // On a refusal nothing partial is shown: the log is opened empty after the warning.
        lines.clear();
        QMessageBox::warning(this, kTitle, garage::msg::fileRefused.toString() + m_status->text() + u": "_s + refusal);
    }
    m_log->setPlainText(lines.join(u'\n'));
    showLog();
}

// ---- actions, log and error line ----------------------------------------------

void Tgerar_proc2::setAction(garage::RunAction action)
{
    // Stored now and read by processarClick when the next run starts.
    m_action = action;
    const bool writing = action == garage::RunAction::WriteMovement;
    switch (action) {
    case garage::RunAction::WriteMovement:
        m_gravar->setChecked(true);
        m_qual->setText(u"Gravar Movimento"_s);
        break;
    case garage::RunAction::ReadStates:
        m_lerEstados->setChecked(true);
        m_qual->setText(u"Ler Mudança de Estado"_s);
        break;
    case garage::RunAction::ReadApplications:
        m_lerAplicacoes->setChecked(true);
        m_qual->setText(u"Ler Aplicação"_s);
        break;
    }
    // Writing imports the whole tree: the folder picker gets all the height.
    if (!writing)
        listFolder();
    m_filesBox->setVisible(!writing);
}

void Tgerar_proc2::showLog()
{
    if (m_logBox->isVisible())
        return;
    // The height before the log appears is remembered so hideLog can return to it. Activating the
    // layout first makes the log's size hint count. With a height of 600 and a log hint of 220 the
    // window grows to 820; it never shrinks here.
    m_heightWithoutLog = height();
    m_logBox->show();
    layout()->activate();
    resize(width(), std::max(height(), m_heightWithoutLog + m_logBox->sizeHint().height()));
}

void Tgerar_proc2::hideLog()
{
    if (!m_logBox->isVisible())
        return;
    m_logBox->hide();
    layout()->activate();
    // The height is restored only if one was recorded.
    if (m_heightWithoutLog > 0)
        resize(width(), m_heightWithoutLog);
}

void Tgerar_proc2::erroDblClick()
{
    showLog();
}

void Tgerar_proc2::clearScreen()
{
    m_erro->clear();
    m_log->clear();
    hideLog();
    m_status->clear();
    m_barra->setRange(0, 1);
    m_barra->setValue(0);
    // The previous run's file list is cleared along with what the screen shows.
    m_result.files.clear();
}

void Tgerar_proc2::limparClick()
{
    // Clearing is refused while a run is in hand or its panel is waiting for "Fim".
    if (m_state == State::Idle)
        clearScreen();
}

// ---- the run -------------------------------------------------------------------

void Tgerar_proc2::setInputsEnabled(bool enabled)
{
    // Processar is not in this list; updateProcessar below sets it from the state and the dates.
    for (QWidget* w : std::initializer_list<QWidget*>{m_company, m_dat1, m_dat2, m_tipo1, m_tipo2, m_drive,
                                                      m_diretorio, m_todaPasta, m_arqEspecifico, m_limpar, m_fechar})
        w->setEnabled(enabled);
    for (QAction* a : {m_gravar, m_lerEstados, m_lerAplicacoes})
        a->setEnabled(enabled);
    for (int k = 0; k < 9; ++k)
        m_imp[k]->setEnabled(enabled && !(k == 1 && m_parameters.tripsFromGps));
    if (m_parameters.tripsFromGps)
        m_imp[1]->setChecked(false);
    // Both read m_state, so callers set the state before calling this: processarClick sets Running
    // first, and endRun sets Idle first.
    tipoClick();
    updateProcessar();
}

void Tgerar_proc2::processarClick()
{
    // Also a click pumped in while a run is in hand or its panel waits for "Fim".
    if (m_state != State::Idle)
        return;
    // Re-checked here because a queued click can come after the dates changed.
    updateProcessar();
    if (!m_processar->isEnabled())
        return;

    garage::DayWindow window;
    window.operatingDay = m_tipo2->isChecked();
    if (window.operatingDay) {
        // A field that shows only its mask counts as no start time and is refused like an invalid
        // one.
        window.start = !ui::showsOnlyMask(m_hor3) ? garage::normalisedWindowStart(m_hor3->text()) : std::nullopt;
        if (!window.start) {
            QMessageBox::warning(this, kTitle, u"Informe a hora em que se inicia o dia de operação."_s);
            m_hor3->clear();
            m_hor3->setFocus();
            return;
        }
    }

    // What the run works on is taken now; nothing changed later reaches it.
    garage::RunOptions options = garage::RunOptions::fromParameters(m_session.companyCode, m_session, m_parameters, window);
    options.action = m_action;
    // An invalid QDate goes to the run when a date does not parse.
    options.from = dateOf(m_dat1).value_or(QDate());
    options.to = dateOf(m_dat2).value_or(QDate());
    options.folder = m_folder;
    // The file field is passed even when writing, although its box is hidden then.
    options.file = QDir::fromNativeSeparators(m_arqEspecifico->text().trimmed());
    for (int k = 0; k < 9; ++k)
        options.kinds[k] = m_imp[k]->isChecked();
    if (m_parameters.tripsFromGps)
        options.kinds[1] = false;
    options.daysKept = m_session.daysKept;

    m_state = State::Running;
    // Both flags are per run: Parar starts enabled, and the panel appears with the first report.
    m_stopRequested = false;
    m_panelShown = false;
    setInputsEnabled(false);

    // The run works on a connection of its own: the shared one, which every
    // other screen writes through, is never inside the run's transactions.
    auto result = std::make_shared<garage::RunResult>();
    m_runResult = result;
    m_job = std::make_unique<core::JobThread>(
        [recipe = m_db.recipe(), options, fares = m_fares, result](core::Feedback& feedback) {
            // The connection is opened on the worker thread from the recipe and lives only as long
            // as the lambda.
            db::Database own(recipe);
            own.open();
            garage::ImportRun run(own, options);
            // If the fare list could not be loaded, the run goes on without fares.
            if (fares)
                run.setFares(*fares);
            *result = run.run(feedback);
        });
    core::JobThread* job = m_job.get();
    connect(job, &core::JobThread::statusChanged, this, &Tgerar_proc2::runStatus);
    // Every report is delivered to the screen itself, so that closing can
    // take the last ones before it lets the run go.
    connect(job, &core::JobThread::errorLineChanged, this, [this](const QString& text) { m_erro->setText(text); });
    connect(job, &core::JobThread::logged, this, [this](const QString& line) { m_log->appendPlainText(line); });
    ui::followProgress(job, m_barra);
    m_boxes->follow(job);
    // The inputs come back only when the thread has really ended.
    connect(job, &QThread::finished, this, &Tgerar_proc2::runEnded);
    job->start();
}

void Tgerar_proc2::runEnded()
{
    // If no job is held, the call returns at once. So the finished signal after stopAndWait has
    // already called this does nothing.
    if (!m_job)
        return;
    const QString failure = ui::release(m_job);
    // The result is copied before the shared pointer is let go; without one, an empty RunResult is
    // used.
    const garage::RunResult result = m_runResult ? *m_runResult : garage::RunResult();
    m_runResult.reset();
    if (!failure.isEmpty()) {
        // A failed job hides the panel and gives the inputs back before the message box opens.
        m_state = State::Idle;
        m_panel->hide();
        setInputsEnabled(true);
        QMessageBox::critical(this, kTitle, failure);
        return;
    }
    m_result = result;
    // A run that never started (for example a reading action with no file) never showed the panel,
    // so the screen simply goes back to idle.
    if (!m_result.started) {
        m_state = State::Idle;
        setInputsEnabled(true);
        return;
    }

    // The reading actions list what they read into the log, so the log is opened for them.
    if (m_action != garage::RunAction::WriteMovement)
        showLog();
    const QStringList& panel = m_result.panel;
    // QStringList::value gives an empty string for a missing line, so a shorter panel list simply
    // leaves lines blank.
    setPanelLines(panel.value(0), panel.value(1), panel.value(2));
    // The same button now closes the panel; it takes the focus so the keyboard can press it.
    m_parar->setText(kEnd);
    m_parar->setEnabled(true);
    m_parar->show();
    m_panel->raise();
    m_parar->setFocus();
    m_state = State::Finished;
    emit runFinished();
}

void Tgerar_proc2::pararClick()
{
    if (m_state == State::Running) {
        // Taken between files: the file in hand is still written.
        m_stopRequested = true;
        m_parar->setEnabled(false);
        if (m_job)
            m_job->requestStop();
    } else if (m_state == State::Finished) {
        // In Finished the button reads "Fim" and closes the panel.
        endRun();
    }
}

void Tgerar_proc2::endRun()
{
    // Idle is set before setInputsEnabled, so hor3 and Processar are worked out for an idle
    // screen.
    m_state = State::Idle;
    m_panel->hide();
    m_parar->setText(kStop);
    setInputsEnabled(true);
}

void Tgerar_proc2::setPanelLines(const QString& first, const QString& second, const QString& third)
{
    m_panelLines[0]->setText(first);
    m_panelLines[1]->setText(second);
    m_panelLines[2]->setText(third);
}

void Tgerar_proc2::placePanel()
{
    const QRect area = m_body->geometry();
    // The width is kept between 200 and 480 pixels. A 600-pixel body gives min(480, 560) = 480,
    // and a 200-pixel body gives max(160, 200) = 200.
    const int w = std::min(480, std::max(area.width() - 40, 200));
    m_panel->setFixedWidth(w);
    m_panel->adjustSize();
    // The panel is centred on the body, in the dialog's coordinates.
    m_panel->move(area.x() + (area.width() - w) / 2, area.y() + (area.height() - m_panel->height()) / 2);
}

// ---- reading the screen ----------------------------------------------------------

QString Tgerar_proc2::errorText() const
{
    return m_erro->text();
}

QStringList Tgerar_proc2::logLines() const
{
    const QString text = m_log->toPlainText();
    // An empty log gives no lines, rather than one empty line.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

QStringList Tgerar_proc2::panelLines() const
{
    return {m_panelLines[0]->text(), m_panelLines[1]->text(), m_panelLines[2]->text()};
}

// ---- events -----------------------------------------------------------------------

bool Tgerar_proc2::eventFilter(QObject* watched, QEvent* event)
{
    // Once the person uses the tree, the automatic scrolling to the chosen folder stops until
    // setFolder arms it again.
    if (m_revealFolder
        && (watched == m_diretorio || watched == m_diretorio->viewport() || watched == m_diretorio->verticalScrollBar())
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel
            || event->type() == QEvent::KeyPress))
        m_revealFolder = false;   // the person scrolls the tree now
    // Each handled double click is consumed so the widget does not act on it too.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_dat1Caption) {
            readSettings();
            return true;
        }
        if (watched == m_kinds) {
            importacaoDblClick();
            return true;
        }
        if (watched == m_arqEspecifico) {
            // The file is listed only while idle, but the double click is consumed either way.
            if (m_state == State::Idle)
                arq_especificoDblClick();
            return true;
        }
        if (watched == m_erro) {
            erroDblClick();
            return true;
        }
    }
    if (watched == m_hor3 && event->type() == QEvent::FocusOut) {
        // A message box or a popup taking the focus is not leaving the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            hor3Exit();
    }
    // All other events, and those seen above but not consumed, go on to the dialog as usual.
    return QDialog::eventFilter(watched, event);
}

void Tgerar_proc2::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Keeps the panel centred while the window is resized.
    if (m_panel && m_panel->isVisible())
        placePanel();
}

void Tgerar_proc2::stopAndWait()
{
    // Only a run in hand needs waiting for; a Finished panel is left to the caller.
    if (m_state != State::Running || !m_job)
        return;
    // Closing asks the run to stop after the file in hand and waits for it.
    m_stopRequested = true;
    m_job->requestStop();
    // wait blocks until the worker returns. sendPostedEvents then delivers its queued reports,
    // such as log lines and errors, to this screen before runEnded reads the result.
    m_job->wait();
    QCoreApplication::sendPostedEvents(this);   // its last reports
    runEnded();
}

void Tgerar_proc2::reject()
{
    stopAndWait();
    // After a stop the run is usually Finished, so closing returns the screen to idle as "Fim"
    // would.
    if (m_state == State::Finished)
        endRun();   // closing the finished panel is pressing "Fim"
    QDialog::reject();
}

void Tgerar_proc2::closeEvent(QCloseEvent* event)
{
    stopAndWait();
    // Same order as reject: stop and wait first, then close a finished panel.
    if (m_state == State::Finished)
        endRun();
    QDialog::closeEvent(event);
}
