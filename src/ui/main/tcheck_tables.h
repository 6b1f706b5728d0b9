#pragma once

#include "schema/verification.h"

#include <QDialog>
#include <array>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace core { class JobThread; }
namespace db { class Database; }
namespace ui { class JobBoxes; }

// "Verificação de Tabelas e Índices": runs the schema verification on a
// worker thread with a connection of its own (opened like the shared one)
// and shows its four counter pairs. Resident: created at start-up, shown
// modally from the menu.
class Tcheck_tables : public QDialog {
    Q_OBJECT
public:
    Tcheck_tables(db::Database& database, QWidget* parent = nullptr);
    ~Tcheck_tables() override;

    void verificarClick();
    bool running() const { return m_job != nullptr; }
    void showScript();                    // double-click on "AÇÃO"

    QString counterText(int row, int column) const;   // for tests: row 0..3, column 0 REALIZADA / 1 OK
    const schema::VerificationResult& lastResult() const { return m_result; }

public slots:
    void reject() override;

signals:
    void verificationFinished();   // counters and failures shown, "Verificar agora" back

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCounters(const schema::VerificationResult& r);
    void verificationEnded(const schema::VerificationResult& result);

    db::Database& m_db;
    schema::VerificationResult m_result;
    QLabel* m_heading = nullptr;
    QLabel* m_actionTitle = nullptr;
    std::array<std::array<QLabel*, 2>, 4> m_counters{};
    QPushButton* m_verify = nullptr;
    QPlainTextEdit* m_script = nullptr;
    QPlainTextEdit* m_failures = nullptr;
    QLabel* m_failuresTitle = nullptr;
    QStatusBar* m_status = nullptr;
    std::unique_ptr<core::JobThread> m_job;
    ui::JobBoxes* m_boxes = nullptr;
};
