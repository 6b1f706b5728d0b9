#pragma once

#include "schema/movement_deletion.h"

#include <QDialog>
#include <QDate>
#include <QPointer>
#include <QStringList>
#include <array>
#include <optional>

class CompanyChooser;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db { class Database; }
namespace session { class Session; }

// "Eliminação de Movimentos (Esvaziar tabelas)": removes the imported
// movement of the session's company for a range of log dates, kind by kind,
// on a worker thread with a connection of its own. Per use, modal.
class Tgerar_proc3 : public QDialog {
    Q_OBJECT
public:
    // `shared` gives the connection settings and serves company selection;
    // the deletion itself never touches it.
    Tgerar_proc3(db::Database& shared, session::Session& session, const QStringList& companies,
                 QWidget* parent = nullptr);
    ~Tgerar_proc3() override;

    // Handlers, named after control and event.
    void dat1Exit();
    void dat2Exit();
    void arqClick();
    void arq0Click();
    void eliminarClick();

    bool running() const { return m_worker != nullptr; }
    QString panelCaption() const;
    QString messageLine() const;

public slots:
    void reject() override;   // not while the worker runs

signals:
    void runFinished();       // inputs enabled again, final texts shown

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::optional<QDate> dateOf(const QLineEdit* field) const;
    bool dateExit(QLineEdit* field, const QString& caption);
    void updateEliminar();
    void setInputsEnabled(bool enabled);
    void workerFinished();

    db::Database& m_db;
    session::Session& m_session;
    QStringList m_companies;

    CompanyChooser* m_company = nullptr;
    QLineEdit* m_dat1 = nullptr;
    QLineEdit* m_dat2 = nullptr;
    std::array<QCheckBox*, schema::MovementDeletion::KindCount> m_boxes{};
    QCheckBox* m_all = nullptr;
    QPushButton* m_eliminar = nullptr;
    QPushButton* m_fechar = nullptr;
    QFrame* m_panel = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_message = nullptr;
    QPointer<schema::MovementDeletionWorker> m_worker;
};
