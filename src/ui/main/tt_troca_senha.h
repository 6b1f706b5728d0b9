#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace db { class Database; }
namespace session { class Session; }

// "Trocar Senha de Acesso": a user changes a password after giving the
// current one. Per-use, modal, without a window border. Any user code may be
// entered, not only the logged-in one; the lookup replaces the session's
// stored password.
class TT_troca_senha : public QDialog {
    Q_OBJECT
public:
    TT_troca_senha(db::Database& database, session::Session& session, QWidget* parent = nullptr);

    void usuExit();                  // leaving "Usuário:"
    void senExit(QLineEdit* field);  // leaving a password field
    void TrocarClick();
    void LimparClick();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void warn(const QString& text);

    db::Database& m_db;
    session::Session& m_session;
    QLabel* m_title = nullptr;
    QLineEdit* m_usu = nullptr;
    QLineEdit* m_desUsu = nullptr;
    QLineEdit* m_sen = nullptr;
    QLineEdit* m_sen1 = nullptr;
    QLineEdit* m_sen2 = nullptr;
    QPushButton* m_fim = nullptr;
    QPushButton* m_limpar = nullptr;
    QPushButton* m_trocar = nullptr;
    QPoint m_dragOffset;
    bool m_closing = false;
};
