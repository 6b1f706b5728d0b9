#pragma once

#include "session/line_cache.h"
#include "session/session.h"
#include "session/startup.h"
#include "ui/widgets/screen_registry.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace ui { struct MenuItem; }

// The main window: brings the environment up when created (configuration,
// shared connection, company list), hosts the login panel `frmlogin` and the
// parameter panel `parametros`, and opens every screen from its menu. The
// caller checks startup().outcome before showing it.
class TMenuPrinc : public QMainWindow {
    Q_OBJECT
public:
    TMenuPrinc(session::Session& session, const QString& iniPath, QWidget* parent = nullptr);
    ~TMenuPrinc() override;

    const session::StartupResult& startup() const { return m_startup; }
    db::Database* connection() const { return m_startup.connection.get(); }
    const QStringList& companies() const { return m_startup.companies; }
    const session::LineCache& lineCache() const { return m_lineCache; }
    bool loggedIn() const { return m_loggedIn; }

    // Runs a command of the menu by its name, as its menu item does; refused
    // (false) when the command is disabled for the current login.
    bool runCommand(const QString& name);
    bool commandAllowed(const QString& name) const;
    QAction* commandAction(const QString& name) const { return m_actions.value(name); }
    QWidget* residentScreen(const QString& screen) const { return m_resident.value(screen); }

    // Login panel handlers.
    void usuEnter();
    void usuExit();
    void confirmarClick();
    void limparClick();
    void logoff();

    // Parameter panel.
    void showParameters();
    void mudarClick();

    // What a GPS import choice opens, by service number (empty: nothing).
    static QString gpsImportScreen(int service);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildLoginPanel();
    void buildParameterPanel();
    void buildStatusBar();
    void createResidentScreens();
    ui::ScreenContext screenContext();
    void setMenusForLogin(bool loggedIn);
    void centrePanels();
    void refreshCompanyPanel();
    void openScreen(const QString& screen, int mode, QChar pickerCode);
    void notAvailable();
    void runGpsImport();
    void runOutsideProgram(const QString& key, const QStringList& candidates);
    void runUpdater();

    session::Session& m_session;
    session::StartupResult m_startup;
    session::LineCache m_lineCache;
    bool m_loggedIn = false;
    bool m_shownOnce = false;

    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QWidget*> m_resident;

    QFrame* m_login = nullptr;
    QLineEdit* m_usu = nullptr;
    QLineEdit* m_sen = nullptr;
    QLabel* m_desUsu = nullptr;
    QFrame* m_parameters = nullptr;
    QPlainTextEdit* m_para1 = nullptr;
    QPushButton* m_mudar = nullptr;
    QLabel* m_makerPanel = nullptr;
    QLabel* m_companyPanel = nullptr;
    QLabel* m_versionPanel = nullptr;
};
