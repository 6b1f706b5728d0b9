#pragma once

#include "gps_import/tecmic.h"

#include <QDialog>
#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace db { class Database; }
namespace session { class Session; }

// "Importação Viagens Realizadas (GPS x Bilhetagem)" for Tecmic: steps
// through the day's TRATECMIC trips one at a time, five seconds each, on a
// timer, so the screen answers between them. Writes nothing.
class Tgerar_gps_Tecmic2 : public QDialog {
    Q_OBJECT
public:
    Tgerar_gps_Tecmic2(db::Database& database, session::Session& session, QWidget* parent = nullptr);
    ~Tgerar_gps_Tecmic2() override;

    void dat1Exit();
    void processarClick();
    void imprimirClick() {}

    bool stepping() const;
    // The eight cells, in order: PARTIDA .. MOTORISTA.
    QStringList cells() const;
    int shown() const { return m_shown; }
    void setStepInterval(int ms) { m_stepMs = ms; }

signals:
    void done();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void step();
    void finish();

    db::Database& m_db;
    session::Session& m_session;
    std::vector<gps::TecmicTrip> m_trips;
    size_t m_next = 0;
    int m_shown = 0;
    int m_stepMs = 5000;
    QTimer* m_timer = nullptr;
    QLineEdit* m_dat1 = nullptr;
    QLineEdit* m_edit1 = nullptr;
    std::array<QLabel*, 8> m_cells{};
    QLabel* m_totVia = nullptr;
    QLabel* m_status0 = nullptr;
    QProgressBar* m_status1 = nullptr;
    QPushButton* m_processar = nullptr;
    QPushButton* m_imprimir = nullptr;
};
