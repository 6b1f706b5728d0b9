#pragma once

#include "gps_import/trip_reconstruction.h"

#include <QDate>
#include <QString>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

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

} // namespace ui::gps_parts
