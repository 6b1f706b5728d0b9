#pragma once

#include "registers/code_tables.h"
#include "registers/register_list.h"

#include <QDialog>
#include <QList>
#include <optional>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace db { class Database; }
namespace session { class Session; }

// The register family: a list grid `consulta` sorted by the column whose
// title was clicked last, and for the members that change their table an
// edit panel (`cad`) with the key field first and a footer (`rodape`) with
// `Incluir` (its caption is the mode: "&Incluir" inserts, "Alterar"
// updates), `Excluir` and `Limpar`. Opened as a picker (the session's
// picker code not "0", for the members that serve one) the panel and footer
// are hidden and a double-click hands the row's value back to the caller.
//
// Each member builds its fields, then calls activate(); the flows (key
// exit, save, delete, clear, double-click) live here and call the member's
// hooks. Per-use and modal.
class RegisterScreen : public QDialog {
    Q_OBJECT
public:
    ~RegisterScreen() override;

    QTableView* consulta() const { return m_grid; }
    int sortColumn() const { return m_sortColumn; }
    int rowCount() const { return int(m_rows.size()); }
    const registers::ListRow& row(int i) const { return m_rows.at(i); }
    bool isPicker() const { return m_picker; }
    bool updateMode() const;

    // What a person's actions run; public so they can be driven directly.
    void sortBy(int column);       // a click on a column title (from 0)
    void reopenList();             // the current order again
    void gridDoubleClicked(int row);   // -1: no row (an empty list)
    void keyExit();                // leaving the key field
    void IncluirClick();
    void ExcluirClick();
    void LimparClick();

    void done(int result) override;

    // Texts of the footer.
    static const QString IncluirCaption;   // "&Incluir"
    static const QString AlterarCaption;   // "Alterar"

protected:
    struct Setup {
        QString name;               // the screen's class name
        QString caption;
        bool editable = true;       // has an edit panel and footer
        bool servesPicker = false;  // hands a value back when opened as a picker
        QString panelName = QStringLiteral("cad");
        QString footerName = QStringLiteral("rodape");
        QSize size;                 // first size of the window
    };
    RegisterScreen(session::Session& session, registers::RegisterList& list, const Setup& setup,
                   QWidget* parent = nullptr);

    // Building the edit panel: label and field pairs in two columns (0, 1).
    QFrame* panel() const { return m_panel; }
    void addField(int row, int column, const QString& label, QWidget* field, int span = 1);
    // Ends the building: watches the key field, sets the Enter order, sorts
    // by the first column and puts the focus in the key field. `afterRow` is
    // where a double-click on a row leaves the focus.
    void activate(QWidget* keyField, QWidget* afterRow, const QList<QWidget*>& order);
    // Runs fieldLeft() when the person leaves `field`.
    void watchExit(QWidget* field);

    // Member hooks. keyText() empty means there is no key to act on.
    virtual QString keyText() const { return {}; }
    // Fills the fields when the key exists. Throws db::Error.
    virtual bool lookUp() { return false; }
    // Checks before saving. Throws db::Error.
    virtual std::optional<registers::Refusal> check(bool /*update*/) { return std::nullopt; }
    virtual QString insertQuestion() const { return {}; }
    virtual QString deleteQuestion() const { return {}; }
    virtual void insertRow() {}
    virtual void updateRow() {}
    virtual void deleteRow() {}
    virtual void clearFields() {}
    virtual bool clearDisablesButtons() const { return true; }
    virtual void putKey(const registers::ListRow& /*row*/) {}
    virtual bool acceptsRow(const registers::ListRow& /*row*/) const { return true; }
    virtual bool closesOnAnyDoubleClick() const { return false; }
    virtual void fieldLeft(QWidget* /*field*/) {}

    // Boxes of the family: yes/no titled "Torvelo"; a check's message with
    // the focus to the control named; a database error.
    bool confirm(const QString& question);
    void inform(const QString& text, const QString& field);
    void inform(const QString& text, QWidget* focus);
    void showError(const QString& text);

    bool eventFilter(QObject* watched, QEvent* event) override;

    session::Session& m_session;

private:
    void buildFooter(const Setup& setup);
    void fitColumns();
    void showRow(const QString& key);

    registers::RegisterList& m_list;
    QList<registers::ListRow> m_rows;
    QStandardItemModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QFrame* m_panel = nullptr;
    QGridLayout* m_form = nullptr;
    QFrame* m_footer = nullptr;
    QPushButton* m_incluir = nullptr;
    QPushButton* m_excluir = nullptr;
    QPushButton* m_limpar = nullptr;
    QWidget* m_key = nullptr;
    QWidget* m_afterRow = nullptr;
    QList<QWidget*> m_watched;
    QList<int> m_columnWidths;   // what the texts need
    int m_sortColumn = 0;
    bool m_picker = false;
    bool m_editable = true;
    bool m_closing = false;
};

// A member that only lists one of the code tables: the sorted grid, no
// edit panel, no footer.
class ListOnlyScreen : public RegisterScreen {
    Q_OBJECT
protected:
    ListOnlyScreen(db::Database& database, session::Session& session, registers::CodeTable table,
                   const QString& name, const QString& caption, bool servesPicker, QWidget* parent);

private:
    registers::CodeTableList m_table;
};

// Shared field builders for the members.
namespace ui::fields {
// A text field of at most `length` characters, wide enough for them.
QLineEdit* text(QWidget* parent, const QString& name, int length, bool upper = false);
// Digits only, at most `digits` of them.
QLineEdit* digits(QWidget* parent, const QString& name, int digits);
// Digits with at most `decimals` decimals after a ".".
QLineEdit* decimal(QWidget* parent, const QString& name, int digits, int decimals);
// A field with a Qt input mask; its value is empty when nothing was typed.
QLineEdit* masked(QWidget* parent, const QString& name, const QString& mask);
QString maskedValue(const QLineEdit* field);
} // namespace ui::fields
