/*
 * Runs the main window. Start-up reads the ini file and prepares the connection. Only on a Ready
 * outcome are the menus, the login panel, the parameter panel and the resident screens built over
 * a drawn background. Menus come from the command map, and both enabling and running go through
 * commandAllowed, which depends on the login flag and the session's access string. The login panel
 * looks the user up when focus leaves the code field, logs in on Seguir and then hides; logoff
 * brings it back. A command calls a special handler, shows a resident screen created at start-up,
 * or builds a per-use screen from the registry for one modal run.
 */
#include "ui/main/tmenuprinc.h"
#include "ui/widgets/message_titles.h"
#include "ui/widgets/screen_registry.h"

#include "platform/core/version.h"
#include "schema/catalog.h"
#include "session/ini_file.h"
#include "session/login.h"
#include "session/parameter_row.h"
#include "ui/main/command_map.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/main/outside_programs.h"
#include "ui/main/program_screens.h"
#include "ui/main/splash_picture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QVBoxLayout>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

using ui::kTitle;

// The window's background: the system's picture, stretched to the client area.
class Background : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Cached per size, without texts. The constructor fixes this widget at 792 x 522, so the
        // picture is normally built once.
        if (m_picture.size() != size())
            m_picture = ui::splashPicture(size(), false);
        QPainter(this).drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

QLineEdit* upperCaseField(QWidget* parent, const QString& name, bool password)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // Ten characters at most for both the user code and the password.
    e->setMaxLength(10);
    if (password)
        e->setEchoMode(QLineEdit::Password);
    // Typed in upper case, as the sibling package stores codes and passwords.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString u = t.toUpper();
        if (u != t) {
            // setText moves the cursor to the end, so its position is restored. Typing c between A
            // and B gives ACB with the cursor still after C. setText does not emit textEdited, so
            // this handler does not recurse.
            const int pos = e->cursorPosition();
            e->setText(u);
            e->setCursorPosition(pos);
        }
    });
    return e;
}

} // namespace

TMenuPrinc::TMenuPrinc(session::Session& session, const QString& iniPath, QWidget* parent)
    : QMainWindow(parent), m_session(session)
{
    setObjectName(u"TMenuPrinc"_s);
    // Start-up receives the ini path, the executable's folder and the built-in catalogue. Its
    // outcome decides whether anything beyond the background and the status bar is built.
    m_startup = session::startUp(session, iniPath, QFileInfo(QCoreApplication::applicationFilePath()).absolutePath(),
                                 schema::builtInCatalog());

    auto* background = new Background(this);
    background->setFixedSize(792, 522);
    setCentralWidget(background);
    buildStatusBar();
    // On any other outcome only the background and the status bar exist. Later handlers test
    // m_login, m_parameters and m_para1 before they use them.
    if (m_startup.outcome != session::StartupResult::Outcome::Ready)
        return;

    setWindowTitle(m_startup.title);
    buildMenus();
    buildLoginPanel();
    buildParameterPanel();
    refreshCompanyPanel();
    // The company panel follows every companyChanged signal from the session.
    connect(&m_session, &session::Session::companyChanged, this, &TMenuPrinc::refreshCompanyPanel);
    createResidentScreens();
    // Every menu but help starts disabled until a login.
    setMenusForLogin(false);
    // Fixed single border: the window keeps its size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TMenuPrinc::~TMenuPrinc() = default;

// ---- menus and commands ---------------------------------------------------

void TMenuPrinc::buildMenus()
{
    // Top-level menus are registered by name first, so that items can find their parent in
    // m_menus.
    for (const ui::MainMenu& main : ui::mainMenus()) {
        QMenu* m = menuBar()->addMenu(main.caption);
        m->setObjectName(main.name);
        m->menuAction()->setObjectName(main.name);
        m_menus.insert(main.name, m);
    }
    for (const ui::MenuItem& item : ui::commandMap()) {
        // A parent must appear before its items in the command map. A submenu enters m_menus when
        // it is met, and an item whose parent is still unknown is skipped.
        QMenu* parent = m_menus.value(item.parent);
        if (!parent)
            continue;
        if (item.isSeparator()) {
            parent->addSeparator();
            continue;
        }
        if (item.submenu) {
            QMenu* sub = parent->addMenu(item.caption);
            sub->setObjectName(item.name);
            sub->menuAction()->setObjectName(item.name);
            m_menus.insert(item.name, sub);
            // The submenu's own action is kept with the items, so setMenusForLogin can enable or
            // disable the whole branch.
            m_actions.insert(item.name, sub->menuAction());
            continue;
        }
        QAction* a = parent->addAction(item.caption);
        a->setObjectName(item.name);
        if (!item.shortcut.isEmpty()) {
            a->setShortcut(item.shortcut);
            // Application-wide, so the shortcut also works while another window of the program has
            // focus.
            a->setShortcutContext(Qt::ApplicationShortcut);
        }
        const QString name = item.name;
        // Only the name is captured; runCommand looks the command up again and re-checks its
        // permission at each trigger.
        connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
        m_actions.insert(item.name, a);
    }
}

bool TMenuPrinc::commandAllowed(const QString& name) const
{
    const ui::MenuItem* item = ui::findCommand(name);
    if (!item)
        return false;
    // The help menu always works; the other three only after a login, and a
    // gated command only when the access string grants its position.
    const ui::MenuItem* top = item;
    // Climbs parent links until a parent is not itself a command; that parent is the top-level
    // menu's name.
    while (const ui::MenuItem* p = ui::findCommand(top->parent))
        top = p;
    if (top->parent == u"menu400")
        return true;
    if (!m_loggedIn)
        return false;
    // A gate of 0 lets any logged-in user run the command. Otherwise the access string must grant
    // that position.
    const int gate = ui::effectiveGate(*item);
    return gate == 0 || session::accessGranted(m_session.accessString, gate);
}

void TMenuPrinc::setMenusForLogin(bool loggedIn)
{
    m_loggedIn = loggedIn;
    // Among the top-level menus, only menu400 stays enabled without a login.
    for (const ui::MainMenu& main : ui::mainMenus())
        m_menus.value(main.name)->menuAction()->setEnabled(main.name == u"menu400" || loggedIn);
    for (const ui::MenuItem& item : ui::commandMap())
        if (QAction* a = m_actions.value(item.name))
            a->setEnabled(commandAllowed(item.name));
}

bool TMenuPrinc::runCommand(const QString& name)
{
    const ui::MenuItem* item = ui::findCommand(name);
    // Returns false for unknown names, submenus and commands not allowed now. True means the
    // command was handled, even when nothing happened.
    if (!item || item->submenu || !commandAllowed(name))
        return false;
    if (item->mode == ui::OpenMode::Special) {
        // A special name that matches none of these still counts as handled.
        if (item->screen == u"logoff") logoff();
        else if (item->screen == u"quit") close();
        else if (item->screen == u"gps_import") runGpsImport();
        else if (item->screen == u"calculator") runOutsideProgram(u"Calculadora"_s, ui::calculatorCandidates());
        else if (item->screen == u"text_editor") runOutsideProgram(u"Bloco_de_Notas"_s, ui::textEditorCandidates());
        else if (item->screen == u"updater") runUpdater();
        return true;
    }
    if (item->mode == ui::OpenMode::None)
        return true;   // a command without an action
    // The mode is passed as an int and converted back in openScreen.
    openScreen(item->screen, int(item->mode), item->pickerCode);
    return true;
}

void TMenuPrinc::notAvailable()
{
    QMessageBox::information(this, kTitle, u"Tela ainda não disponível nesta versão."_s);
}

void TMenuPrinc::openScreen(const QString& screen, int modeValue, QChar pickerCode)
{
    const auto mode = ui::OpenMode(modeValue);
    // A picker code on the item tells the opened screen whom it picks for. Screens not named Tc_
    // that have no code leave pickerTarget unchanged.
    if (!pickerCode.isNull())
        m_session.pickerTarget = pickerCode;
    else if (screen.startsWith(u"Tc_"))
        m_session.pickerTarget = u'0';   // a register from the menu picks for nobody

    if (mode == ui::OpenMode::ResidentShow || mode == ui::OpenMode::ResidentModal) {
        QWidget* w = m_resident.value(screen);
        // A screen missing from m_resident, for example one not registered as Resident, is
        // reported as not available.
        if (!w) {
            notAvailable();
            return;
        }
        if (mode == ui::OpenMode::ResidentModal) {
            // A dialog runs its own modal loop and returns here when closed. Other widgets are
            // made application-modal and shown without waiting.
            if (auto* d = qobject_cast<QDialog*>(w)) {
                d->exec();
                return;
            }
            w->setWindowModality(Qt::ApplicationModal);
        }
        w->show();
        w->raise();
        w->activateWindow();
        return;
    }

    const ui::ScreenRegistry& screens = ui::programScreens();
    const ui::ScreenRegistry::Entry* entry = screens.find(screen);
    // Only per-use screens are created here. A screen registered with another lifetime but opened
    // in a per-use mode is reported as not available.
    if (!entry || entry->lifetime != ui::ScreenLifetime::PerUse) {
        notAvailable();
        return;
    }
    // Per use: created for this command and freed when it closes, also when
    // an error escapes from it.
    try {
        screens.runModal(screen, screenContext(), this);
    } catch (const std::exception& e) {
        // The exception text is read as UTF-8 and shown; the main window keeps running.
        QMessageBox::critical(this, kTitle, QString::fromUtf8(e.what()));
    }
}

void TMenuPrinc::createResidentScreens()
{
    const ui::ScreenRegistry& screens = ui::programScreens();
    for (const QString& screen : ui::residentScreens())
        if (const ui::ScreenRegistry::Entry* e = screens.find(screen); e && e->lifetime == ui::ScreenLifetime::Resident)
            m_resident.insert(screen, e->create(screenContext(), this));
}

QString TMenuPrinc::gpsImportScreen(int service)
{
    // Maps the configured service number to its import screen. 0 and 3 share one screen; any other
    // value gives an empty name.
    switch (service) {
    case 1: return u"Tgerar_gps_integra"_s;
    case 2: return u"Tgerar_gps"_s;
    case 0:
    case 3: return u"Tgerar_gps_Tecmic2"_s;
    default: return {};
    }
}

void TMenuPrinc::runGpsImport()
{
    int service = 3;
    try {
        // Read over the start-up connection. A database error is shown and no screen opens.
        service = session::gpsImportChoice(*m_startup.connection);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
        return;
    }
    const QString screen = gpsImportScreen(service);
    if (screen.isEmpty())
        return;   // a service number outside the table does nothing
    // Services 1 and 2 open as shown resident screens, and 0 and 3 open modally.
    openScreen(screen, int(service == 1 || service == 2 ? ui::OpenMode::ResidentShow : ui::OpenMode::ResidentModal),
               QChar());
}

void TMenuPrinc::runOutsideProgram(const QString& key, const QStringList& candidates)
{
    // The path configured under Programas/<key> is checked against the candidate list. A problem
    // text or a failed start ends as a warning.
    const ui::OutsideProgram program = ui::findProgram(m_session.configValue(u"Programas"_s, key), candidates);
    QString error = program.problem;
    // A start is attempted only when findProgram reported no problem; startDetached fills error
    // when it fails.
    if (error.isEmpty() && ui::startDetached(program.path, {}, &error))
        return;
    QMessageBox::warning(this, kTitle, error);
}

void TMenuPrinc::runUpdater()
{
    const QString path = m_session.configValue(u"Programas"_s, u"Atualizador"_s).trimmed();
    // A blank or missing path becomes the marker "not found", which selects the fixed message
    // below. Any other text from updaterProblem is shown as it stands.
    const QString problem = path.isEmpty() || !QFileInfo::exists(path) ? u"not found"_s : ui::updaterProblem(path);
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             problem == u"not found"
                                 ? u"O aplicativo de atualização não foi encontrado, por favor entre em contato com o "
                                   u"administrador do sistema."_s
                                 : problem);
        return;
    }
    QString error;
    // The updater receives this executable's path and a name as arguments.
    if (!ui::startDetached(path, {QCoreApplication::applicationFilePath(), u"Zarcovia"_s}, &error)) {
        QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    // Only a successful start closes the main window.
    close();
}

// ---- login panel ----------------------------------------------------------

void TMenuPrinc::buildLoginPanel()
{
    m_login = new QFrame(centralWidget());
    m_login->setObjectName(u"frmlogin"_s);
    m_login->setFrameShape(QFrame::StyledPanel);
    m_login->setAutoFillBackground(true);
    m_login->setFixedSize(380, 200);
    auto* v = new QVBoxLayout(m_login);
    auto* title = new QLabel(u"IDENTIFICAÇÃO"_s, m_login);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);

    auto* grid = new QGridLayout;
    m_usu = upperCaseField(m_login, u"usu"_s, false);
    m_sen = upperCaseField(m_login, u"sen"_s, true);
    m_desUsu = new QLabel(m_login);
    m_desUsu->setObjectName(u"des_usu"_s);
    m_desUsu->setFrameShape(QFrame::Panel);
    m_desUsu->setFrameShadow(QFrame::Sunken);
    // The name label gets the field's height so the grid rows line up.
    m_desUsu->setMinimumHeight(m_usu->sizeHint().height());
    grid->addWidget(new QLabel(u"Usuário:"_s, m_login), 0, 0);
    grid->addWidget(m_usu, 0, 1);
    grid->addWidget(m_desUsu, 1, 1);
    grid->addWidget(new QLabel(u"Senha:"_s, m_login), 2, 0);
    grid->addWidget(m_sen, 2, 1);
    v->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* fim = new QPushButton(u"&Fim"_s, m_login);
    fim->setObjectName(u"Cancelar"_s);
    auto* limpar = new QPushButton(u"&Limpar"_s, m_login);
    limpar->setObjectName(u"Limpar"_s);
    auto* seguir = new QPushButton(u"&Seguir"_s, m_login);
    seguir->setObjectName(u"Confirmar"_s);
    for (auto* b : {fim, limpar, seguir}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    connect(fim, &QPushButton::clicked, this, &QWidget::close);
    connect(limpar, &QPushButton::clicked, this, &TMenuPrinc::limparClick);
    connect(seguir, &QPushButton::clicked, this, &TMenuPrinc::confirmarClick);

    // Focus entering and leaving the user field drives usuEnter and usuExit through eventFilter.
    m_usu->installEventFilter(this);
    ui::installEnterNavigation(m_login);
    // Tab goes from user to password to Seguir.
    setTabOrder(m_usu, m_sen);
    setTabOrder(m_sen, seguir);
}

bool TMenuPrinc::eventFilter(QObject* watched, QEvent* event)
{
    // Focus events are only observed, not consumed; the field still receives them.
    if (watched == m_usu && event->type() == QEvent::FocusIn)
        usuEnter();
    if (watched == m_usu && event->type() == QEvent::FocusOut)
        usuExit();
    // A double-click on the status bar opens the parameter panel, and one inside the parameter
    // text closes it.
    if (statusBar() && watched == statusBar() && event->type() == QEvent::MouseButtonDblClick) {
        showParameters();
        return true;
    }
    if (m_para1 && watched == m_para1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        m_parameters->hide();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMenuPrinc::usuEnter()
{
    // Only the menus are withdrawn; the session itself is not logged off here.
    setMenusForLogin(false);
}

void TMenuPrinc::usuExit()
{
    // Cleared first, so the name stays empty on every path that does not set it: a blank, unknown
    // or blocked user, or a database error.
    m_desUsu->clear();
    try {
        const session::LookupResult r = session::lookUpUser(*m_startup.connection, m_session, m_usu->text());
        if (r.kind == session::LookupResult::Blank || r.kind == session::LookupResult::NotFound) {
            m_sen->clear();
            return;
        }
        // A found or blocked user's code is replaced by its padded form.
        m_usu->setText(r.paddedCode);
        if (r.kind == session::LookupResult::Blocked) {
            QMessageBox::information(this, kTitle, r.message);
            return;
        }
        // Only an active user's name is shown. confirmarClick reads a non-empty name as "user
        // found".
        m_desUsu->setText(r.name);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
    }
}

void TMenuPrinc::confirmarClick()
{
    try {
        // confirmLogin also learns, from the name label, whether the lookup found the user, and it
        // gets the line cache.
        const session::ConfirmResult r = session::confirmLogin(*m_startup.connection, m_session, m_usu->text(),
                                                               !m_desUsu->text().isEmpty(), m_sen->text(), &m_lineCache);
        switch (r.kind) {
        case session::ConfirmResult::UserNotFound:
            QMessageBox::information(this, kTitle, r.message);
            m_usu->clear();
            m_usu->setFocus();
            return;
        case session::ConfirmResult::Blocked:
            QMessageBox::information(this, kTitle, r.message);
            return;
        case session::ConfirmResult::WrongPassword:
            m_sen->setText(session::normalizedPassword(m_sen->text()));
            QMessageBox::information(this, kTitle, r.message);
            m_sen->clear();
            m_sen->setFocus();
            return;
        case session::ConfirmResult::LoggedIn:
            m_sen->setText(session::normalizedPassword(m_sen->text()));
            break;
        }
    } catch (const db::Error& e) {
        QMessageBox::critical(this, kTitle, e.text());
        return;
    }
    // Reached only on LoggedIn. Every other outcome and any database error return with the panel
    // still shown.
    setMenusForLogin(true);
    m_login->hide();
}

void TMenuPrinc::limparClick()
{
    m_usu->clear();
    m_sen->clear();
    m_usu->setFocus();
}

void TMenuPrinc::logoff()
{
    // The session is logged off first. Then the fields are cleared and the panel returns above the
    // background.
    m_session.logOff();
    m_usu->clear();
    m_desUsu->clear();
    m_sen->clear();
    m_login->show();
    m_login->raise();
    setMenusForLogin(false);   // as the focus reaching the user field does
    m_usu->setFocus();
}

// ---- parameter panel and status bar ---------------------------------------

void TMenuPrinc::buildParameterPanel()
{
    m_parameters = new QFrame(centralWidget());
    m_parameters->setObjectName(u"parametros"_s);
    m_parameters->setFrameShape(QFrame::StyledPanel);
    m_parameters->setAutoFillBackground(true);
    m_parameters->setFixedSize(460, 330);
    auto* v = new QVBoxLayout(m_parameters);
    auto* title = new QLabel(u"Parâmetros do Sistema"_s, m_parameters);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    m_para1 = new QPlainTextEdit(m_parameters);
    m_para1->setObjectName(u"para1"_s);
    m_para1->setReadOnly(true);
    // A fixed-width font keeps the parameter lines aligned in columns.
    m_para1->setFont(QFont(u"DejaVu Sans Mono"_s));
    // The text is the start-up parameter list, set once when the panel is built.
    m_para1->setPlainText(m_startup.parameterPanel.join(u'\n'));
    m_para1->viewport()->installEventFilter(this);
    v->addWidget(m_para1);
    m_mudar = new QPushButton(m_parameters);
    m_mudar->setObjectName(u"mudar"_s);
    v->addWidget(m_mudar, 0, Qt::AlignCenter);
    connect(m_mudar, &QPushButton::clicked, this, &TMenuPrinc::mudarClick);
    // Hidden until a double-click on the status bar.
    m_parameters->hide();
}

void TMenuPrinc::buildStatusBar()
{
    statusBar()->setObjectName(u"barra_de_status"_s);
    m_makerPanel = new QLabel(u"Torvelo Software"_s, this);
    m_makerPanel->setAlignment(Qt::AlignCenter);
    // The maker panel has a fixed width; the company panel's width is set in resizeEvent.
    m_makerPanel->setFixedWidth(130);
    m_companyPanel = new QLabel(this);
    m_companyPanel->setObjectName(u"painel_empresa"_s);
    // The version and its date come from core constants, read as Latin-1.
    m_versionPanel = new QLabel(u"Versão %1 (%2)"_s.arg(QLatin1StringView(core::kVersion), QLatin1StringView(core::kVersionDate)), this);
    m_versionPanel->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(m_makerPanel);
    statusBar()->addWidget(m_companyPanel);
    statusBar()->addWidget(m_versionPanel);
    statusBar()->setSizeGripEnabled(false);
    // Watched for the double-click that opens the parameters.
    statusBar()->installEventFilter(this);
}

void TMenuPrinc::showParameters()
{
    // Without a Ready start-up there is no parameter panel, and the double-click does nothing.
    if (!m_parameters)
        return;
    // The button names the mode a click switches to, read from the session each time the panel
    // opens.
    m_mudar->setText(m_session.usesGpsTrips() ? u"Mudar para Prodata"_s : u"Mudar para GPS"_s);
    centrePanels();
    m_parameters->show();
    m_parameters->raise();
}

void TMenuPrinc::mudarClick()
{
    if (m_session.usesGpsTrips())
        m_session.switchToPlainTables();
    else
        m_session.switchToGpsTables();
    m_parameters->hide();
    // The window title is rebuilt from the session after the switch.
    setWindowTitle(m_session.windowTitle());
}

void TMenuPrinc::refreshCompanyPanel()
{
    m_companyPanel->setText(u"Empresa: "_s + m_session.companyName);
}

void TMenuPrinc::centrePanels()
{
    const QWidget* area = centralWidget();
    // Centres each panel that exists. A 380 x 200 login panel in a 792 x 522 area sits at (206,
    // 161).
    for (QWidget* panel : {static_cast<QWidget*>(m_login), static_cast<QWidget*>(m_parameters)})
        if (panel)
            panel->move((area->width() - panel->width()) / 2, (area->height() - panel->height()) / 2);
}

void TMenuPrinc::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show prepares the login panel; later shows change nothing.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The connection is closed here; every later statement reopens it.
    if (connection())
        connection()->close();
    if (m_login) {
        centrePanels();
        m_usu->clear();
        m_sen->clear();
        m_login->show();
        m_usu->setFocus();
    }
}

void TMenuPrinc::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    centrePanels();
    // The company panel gets the width left beyond 380 pixels, and never less than zero. A width
    // of 800 gives 420, and any width below 380 gives 0.
    m_companyPanel->setFixedWidth(std::max(0, width() - 380));
}

void TMenuPrinc::closeEvent(QCloseEvent* event)
{
    // The close is always accepted; an existing connection is closed first.
    if (connection())
        connection()->close();
    event->accept();
}

ui::ScreenContext TMenuPrinc::screenContext()
{
    // Built on each call from the start-up connection, the session, the company list, the line
    // cache and the registry. It dereferences m_startup.connection, so it is only called after a
    // Ready start-up.
    return ui::ScreenContext{*m_startup.connection, m_session, m_startup.companies, m_lineCache, &ui::programScreens()};
}
