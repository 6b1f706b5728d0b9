#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;
namespace db { class Database; }
namespace session { class Session; }

// "Apontamento de Créditos de VT": the voucher credit the company received
// per day. Per use, modal, on top; each change commits on its own.
class Tcad_ressarcimento : public QDialog {
    Q_OBJECT
public:
    Tcad_ressarcimento(db::Database& database, session::Session& session, QWidget* parent = nullptr);

    void FormActivate();
    void datExit();
    void IncluirClick();
    void ExcluirClick();
    void AlterarClick();
    void LimparClick();
    void consultaTitleClick(int column);
    void consultaDblClick(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    bool readFields(struct CreditFields& fields);

    db::Database& m_db;
    session::Session& m_session;
    bool m_opened = false;
    int m_order = 0;
    QLineEdit* m_dat = nullptr;
    QLineEdit* m_vlr = nullptr;
    QLineEdit* m_obs = nullptr;
    QPushButton* m_limpar = nullptr;
    QPushButton* m_alterar = nullptr;
    QPushButton* m_excluir = nullptr;
    QPushButton* m_incluir = nullptr;
    QTableWidget* m_consulta = nullptr;
};
