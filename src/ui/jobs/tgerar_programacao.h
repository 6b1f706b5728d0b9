#pragma once

#include "planning/schedule_import.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace core { class JobThread; }
namespace db { class Database; }
namespace session { class Session; }
class CompanyChooser;

// "Importação de Programação de Partidas": the planned guides and the
// planned trips per line of one date, read from the lines' schedule files.
// Refused when the sibling package keeps the schedule. Per use, modal; the
// run goes on a worker thread with a connection of its own.
class Tgerar_programacao : public QDialog {
    Q_OBJECT
public:
    Tgerar_programacao(db::Database& database, session::Session& session, const QStringList& companies,
                       QWidget* parent = nullptr);
    ~Tgerar_programacao() override;

    // The refusal and closing, when the sibling package keeps the schedule.
    void FormActivate();
    // Leaving the date or ticking "Feriado": the weekday, the day type and the grid.
    void datExit();
    void ProcessarClick();
    void AlocarClick();
    void LayoutClick();
    void LayoutOkClick();

    QTableWidget* grid() const { return m_grid; }
    QChar dayType() const { return m_dayType; }
    bool running() const { return bool(m_job); }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillGrid();
    void runEnded();
    void setInputsEnabled(bool enabled);

    db::Database& m_db;
    session::Session& m_session;
    bool m_opened = false;
    QChar m_dayType = u'U';
    QList<planning::ScheduleLine> m_lines;

    CompanyChooser* m_company = nullptr;
    QLineEdit* m_dat = nullptr;
    QCheckBox* m_feriado = nullptr;
    QLabel* m_dia = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_processar = nullptr;
    QPushButton* m_alocar = nullptr;
    QPushButton* m_layout = nullptr;
    QPushButton* m_sair = nullptr;
    QWidget* m_main = nullptr;
    QFrame* m_layoutPanel = nullptr;
    std::unique_ptr<core::JobThread> m_job;
};
