#pragma once

#include "garage_import/fare_list.h"
#include "garage_import/import_run.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class CompanyChooser;
class QAction;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace core { class JobThread; }
namespace ui { class JobBoxes; }
namespace db { class Database; }
namespace session { class Session; }

// "Importação dos Arquivos Texto (UDPGarage)": imports a folder tree of
// garage files into the movement tables, or lists one file, through
// garage::ImportRun on a worker thread with a connection of its own, so the
// screen keeps answering. "Parar" stops the run after the file in hand;
// closing the screen during a run does the same and waits for it.
// Resident, non-modal.
class Tgerar_proc2 : public QDialog {
    Q_OBJECT
public:
    Tgerar_proc2(db::Database& database, session::Session& session, const QStringList& companies,
                 QWidget* parent = nullptr);
    ~Tgerar_proc2() override;

    // The configuration keys, the parameter row and the fare list, as at
    // creation; double-clicking "Data Inicial:" does it again.
    void readSettings();

    // Handlers, named after control and event.
    void tipoClick();
    void hor3Exit();
    void importacaoDblClick();
    void toda_pastaClick();
    void arq_especificoDblClick();
    void erroDblClick();
    void limparClick();
    void processarClick();
    void pararClick();   // "Parar" during a run, "Fim" after it

    void setAction(garage::RunAction action);
    garage::RunAction action() const { return m_action; }
    void showLog();

    void setFolder(const QString& path);
    QString folder() const { return m_folder; }

    bool running() const { return m_state == State::Running; }
    bool finished() const { return m_state == State::Finished; }
    QString errorText() const;
    QStringList logLines() const;
    QStringList panelLines() const;
    const garage::RunResult& lastResult() const { return m_result; }

public slots:
    void reject() override;

signals:
    void runFinished();   // the final panel is up, waiting for "Fim"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class State { Idle, Running, Finished };

    QWidget* buildCompanyAndPeriod();
    QWidget* buildWindow();
    QWidget* buildKinds();
    QWidget* buildFolder();
    QWidget* buildFiles();
    QWidget* buildLog();
    void buildPanel();
    QWidget* buildMenu();

    std::optional<QDate> dateOf(const QLineEdit* field) const;
    void setInputsEnabled(bool enabled);
    void updateProcessar();
    void listFolder();
    void clearScreen();
    void placePanel();
    void setPanelLines(const QString& first, const QString& second, const QString& third);
    void hideLog();
    void endRun();
    void runStatus(const QString& text);
    void runEnded();
    void stopAndWait();

    db::Database& m_db;
    session::Session& m_session;
    QStringList m_companies;
    garage::ImportParameters m_parameters;
    std::optional<garage::FareList> m_fares;
    garage::RunAction m_action = garage::RunAction::WriteMovement;
    QString m_folder;
    bool m_revealFolder = false;   // keep bringing m_folder into view while the tree loads
    State m_state = State::Idle;
    bool m_stopRequested = false;
    bool m_panelShown = false;
    garage::RunResult m_result;
    std::unique_ptr<core::JobThread> m_job;
    ui::JobBoxes* m_boxes = nullptr;
    std::shared_ptr<garage::RunResult> m_runResult;   // written by the worker, read once it has ended

    QAction* m_gravar = nullptr;
    QAction* m_lerEstados = nullptr;
    QAction* m_lerAplicacoes = nullptr;
    QAction* m_logAction = nullptr;
    QMenu* m_actionsMenu = nullptr;
    QLabel* m_qual = nullptr;

    CompanyChooser* m_company = nullptr;
    QLabel* m_dat1Caption = nullptr;
    QLineEdit* m_dat1 = nullptr;
    QLineEdit* m_dat2 = nullptr;
    QRadioButton* m_tipo1 = nullptr;
    QRadioButton* m_tipo2 = nullptr;
    QLineEdit* m_hor3 = nullptr;
    QLineEdit* m_hor4 = nullptr;
    QGroupBox* m_kinds = nullptr;
    std::array<QCheckBox*, 9> m_imp{};

    QComboBox* m_drive = nullptr;
    QTreeView* m_diretorio = nullptr;
    QFileSystemModel* m_folders = nullptr;
    QLabel* m_folderPath = nullptr;
    QGroupBox* m_filesBox = nullptr;
    QListWidget* m_todaPasta = nullptr;
    QLineEdit* m_arqEspecifico = nullptr;

    QWidget* m_body = nullptr;
    QFrame* m_logBox = nullptr;
    QPlainTextEdit* m_log = nullptr;
    int m_heightWithoutLog = 0;
    QLabel* m_erro = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_limpar = nullptr;
    QPushButton* m_processar = nullptr;
    QPushButton* m_fechar = nullptr;

    QFrame* m_panel = nullptr;
    std::array<QLabel*, 3> m_panelLines{};
    QProgressBar* m_barra = nullptr;
    QPushButton* m_parar = nullptr;
};
