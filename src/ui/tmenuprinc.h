/*
 * Declares the main window. It owns the start-up result, and with it the shared connection, and
 * exposes that result, the company list and the table check dialog to other screens. The session
 * is held by reference, so it must outlive the window.
 */
#pragma once

#include "session/session.h"
#include "session/startup.h"

#include <QMainWindow>
#include <memory>

class QLabel;
class Tcheck_tables;

// The main window. Creating it brings the environment up (configuration,
// shared connection, company list); the caller checks startupOutcome()
// before showing it.
class TMenuPrinc : public QMainWindow {
    Q_OBJECT
public:
    TMenuPrinc(session::Session& session, const QString& iniPath, QWidget* parent = nullptr);
    ~TMenuPrinc() override;

    const session::StartupResult& startup() const { return m_startup; }
    // Null when the start-up result holds no connection.
    db::Database* connection() const { return m_startup.connection.get(); }
    const QStringList& companies() const { return m_startup.companies; }
    Tcheck_tables* checkTables() const { return m_checkTables; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshCompanyPanel();

    session::Session& m_session;
    session::StartupResult m_startup;
    QLabel* m_makerPanel = nullptr;
    QLabel* m_companyPanel = nullptr;
    QLabel* m_versionPanel = nullptr;
    // Set by the first showEvent, so the connection is closed only on that first show.
    bool m_shownOnce = false;
    Tcheck_tables* m_checkTables = nullptr;
};
