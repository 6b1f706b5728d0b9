/*
 * Creates the main window and runs the session start-up from its constructor, passing the ini
 * path, the executable's folder and the built-in schema catalog. Only a Ready outcome sets the
 * title and the company panel and builds the help menu with the table check dialog; with any other
 * outcome the window has only its status bar. The session's company and table signals keep the
 * panel and the title current. The shared connection is closed once on first show and again on
 * close.
 */
#include "ui/tmenuprinc.h"

#include "schema/catalog.h"
#include "ui/tcheck_tables.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

TMenuPrinc::TMenuPrinc(session::Session& session, const QString& iniPath, QWidget* parent)
    : QMainWindow(parent), m_session(session)
{
    setObjectName(QStringLiteral("TMenuPrinc"));
    m_startup = session::startUp(session, iniPath, QFileInfo(QCoreApplication::applicationFilePath()).absolutePath(),
                                 schema::builtInCatalog());
    resize(1024, 700);

    m_makerPanel = new QLabel(QStringLiteral("Torvelo Software"), this);
    m_companyPanel = new QLabel(this);
    m_versionPanel = new QLabel(QStringLiteral("Versão 2.17 (04/10/2024)"), this);
    statusBar()->addWidget(m_makerPanel);
    statusBar()->addWidget(m_companyPanel, 1);
    statusBar()->addPermanentWidget(m_versionPanel);

    // Tcheck_tables is built on the started connection, so it exists only after a Ready start-up;
    // in every other case checkTables() stays null.
    if (m_startup.outcome == session::StartupResult::Outcome::Ready) {
        setWindowTitle(m_startup.title);
        refreshCompanyPanel();
        m_checkTables = new Tcheck_tables(*m_startup.connection, this);
        QMenu* help = menuBar()->addMenu(QStringLiteral("A&juda   "));
        help->setObjectName(QStringLiteral("menu4"));
        QAction* verify = help->addAction(QStringLiteral("Verificação de Tabelas e Índices"));
        verify->setObjectName(QStringLiteral("tabelas_indices"));
        connect(verify, &QAction::triggered, m_checkTables, &QDialog::exec);
    }
    connect(&m_session, &session::Session::companyChanged, this, &TMenuPrinc::refreshCompanyPanel);
    connect(&m_session, &session::Session::tablesChanged, this,
            [this] { setWindowTitle(m_session.windowTitle()); });
}

TMenuPrinc::~TMenuPrinc() = default;

void TMenuPrinc::refreshCompanyPanel()
{
    // An empty company name clears the panel rather than showing a bare "Empresa: " label.
    m_companyPanel->setText(m_session.companyName.isEmpty()
                                ? QString()
                                : QStringLiteral("Empresa: ") + m_session.companyName);
}

void TMenuPrinc::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Runs once only: later shows leave the connection alone.
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Every later statement reopens it on demand.
        if (connection())
            connection()->close();
    }
}

void TMenuPrinc::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The company panel takes the width left after 380 pixels, never less than zero; at the
    // initial width of 1024 it gets at least 644.
    m_companyPanel->setMinimumWidth(std::max(0, width() - 380));
}

void TMenuPrinc::closeEvent(QCloseEvent* event)
{
    // The connection may be absent when start-up did not succeed.
    if (connection())
        connection()->close();
    event->accept();
}
