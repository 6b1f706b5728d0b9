#pragma once

#include "gps_import/trip_reconstruction.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace core { class JobThread; }
namespace db { class Database; }
namespace session { class Session; }

// What the two GPS import screens share: the window entry (tipo1, tipo2,
// hor3, hor4) and the progress panel with "Parar"/"Fim".
namespace ui::gps_parts {

struct WindowControls {
    QRadioButton* tipo1 = nullptr;
    QRadioButton* tipo2 = nullptr;
    QLineEdit* hor3 = nullptr;
    QLineEdit* hor4 = nullptr;

    // Rows `row` and `row + 1` of `grid`.
    void build(QWidget* parent, QGridLayout* grid, int row);
    void tipoClick();
    // Normalised as typed; an invalid time empties the field and keeps the focus.
    void hor3Exit();
    gps::RunWindow window(const QDate& date) const;
    // [Caixa] Fechamento and Hora_Inicial_Fechamento_2 applied to the choice.
    void applyConfig(const session::Session& session);
};

struct RunPanel {
    QFrame* frame = nullptr;
    QLabel* caption = nullptr;
    QLabel* counter1 = nullptr;
    QLabel* counter2 = nullptr;
    QPushButton* parar = nullptr;

    void build(QWidget* parent);
    void showRunning();
    void showFinished(const QString& counter1, const QString& counter2);
    void hide();
};

// "&Eliminar Movimento": the question, the day's GPS rows of the session's
// company deleted in one transaction, the message. True when deleted.
bool deleteDay(QWidget* owner, db::Database& database, const session::Session& session, const QDate& date,
               const QString& dateTyped, bool revenueFirst);

// The run control both GPS import screens share: the state of a run,
// "Parar"/"Fim", the day's deletion, the fields' exits, and closing, which
// asks the worker to stop and comes back only once it has ended.
class ImportScreen : public QDialog {
    Q_OBJECT
public:
    ~ImportScreen() override;

    virtual void dat1Exit() = 0;
    virtual void limparClick() = 0;
    void tipoClick();
    void hor3Exit();
    void pararClick();   // "Parar" during a run, "Fim" after it
    void eliminarClick();

    bool running() const { return m_state == State::Running; }
    bool finished() const { return m_state == State::Finished; }
    QStringList panelLines() const;

public slots:
    void reject() override;

signals:
    void runFinished();

protected:
    enum class State { Idle, Running, Finished };

    // `revenueFirst`: the order the day's deletion empties the two tables in.
    ImportScreen(db::Database& database, session::Session& session, bool revenueFirst, QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    std::optional<QDate> date() const;
    void endRun();
    // Called by the subclass's destructor too, where its runEnded() still stands.
    void stopAndWait();
    virtual void setInputsEnabled(bool enabled) = 0;
    virtual void runEnded() = 0;
    // What closing does beyond ending the run.
    virtual void closing() {}

    db::Database& m_db;
    session::Session& m_session;
    State m_state = State::Idle;
    std::unique_ptr<core::JobThread> m_job;
    QLineEdit* m_dat1 = nullptr;
    WindowControls m_window;
    RunPanel m_panel;

private:
    bool m_revenueFirst;
};

} // namespace ui::gps_parts
