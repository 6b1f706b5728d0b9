#pragma once

#include "planning/allocation.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace db { class Database; }

// "Alocação de Programação por Linha": the schedule file of each day type
// per line (LP_DUT, LP_SAB, LP_DOM, LP_FER). Per use, modal.
class Tgerar_alocacao : public QDialog {
    Q_OBJECT
public:
    explicit Tgerar_alocacao(db::Database& database, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    // Reorders the grid by a column and highlights its title.
    void tituloClick(int column);
    // Stores the four fields into the current line, one transaction.
    void AlterarClick();
    // The picker of a field (dut, sab, dom, fer).
    void pickFile(QLineEdit* field);

private:
    void load(qint64 keepCode);
    void showCurrent();
    const planning::LineSchedules* current() const;

    db::Database& m_db;
    QList<planning::LineSchedules> m_lines;
    int m_sortColumn = 0;
    QTableWidget* m_grid = nullptr;
    QLineEdit* m_dut = nullptr;
    QLineEdit* m_sab = nullptr;
    QLineEdit* m_dom = nullptr;
    QLineEdit* m_fer = nullptr;
    QPushButton* m_alterar = nullptr;
};
