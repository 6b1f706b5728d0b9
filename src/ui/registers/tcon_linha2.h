#pragma once

#include "registers/line_selection.h"

#include <QDialog>
#include <QList>
#include <functional>

class QComboBox;
class QFrame;
class QItemSelection;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace db { class Database; }
namespace session { class Session; }

// "Consulta Cadastro de Linhas": every line, as a browser and a picker.
// With the session's picker code "1" (the line register's help) one line is
// picked and its id goes back through the picker protocol (ui/picker.h). With
// any other code several lines may be picked, one by one or a whole group at
// a time, and "&Ok" hands their line selection list to the line list the
// caller registered for that code; "&Retorna" hands it an empty one.
// Per-use and modal.
class Tcon_linha2 : public QDialog {
    Q_OBJECT
public:
    static constexpr QChar SinglePickCode = u'1';

    Tcon_linha2(db::Database& database, session::Session& session, QWidget* parent = nullptr);

    bool multiplePick() const { return m_multiple; }
    QTableView* consulta() const { return m_grid; }
    int sortColumn() const { return m_sortColumn; }
    const QList<registers::ConsultLine>& lines() const { return m_lines; }

    // What a person's actions run.
    void sortBy(int column);                 // a click on a column title
    void chooseGroup(const QString& group);  // the group list
    void OkClick();
    void RetornaClick();

    // The line selection list of the selected rows, in the order they were selected.
    QStringList selectionList() const;

private:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void handToCaller(const QStringList& items);

    session::Session& m_session;
    registers::LineConsult m_consult;
    QList<registers::ConsultLine> m_lines;
    QList<int> m_selectionOrder;
    QStandardItemModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QFrame* m_groupPanel = nullptr;
    QComboBox* m_group = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_retorna = nullptr;
    int m_sortColumn = registers::LineConsult::InitialColumn;
    bool m_multiple = false;
};
