#pragma once

#include "investigation/investigation.h"
#include "registers/parameters.h"
#include "ui/widgets/request_screen.h"

#include <memory>

class QProgressBar;
class QTableWidget;
namespace core { class JobThread; }

// "Investigativo": the investigative card analysis. The grid `xg` lists the
// criteria of the general parameters with the cards each found for the
// company and period; "&Processar" evaluates them on a worker thread with a
// connection of its own, and a double-click previews a criterion's cards.
// While a run goes, every input is locked and the screen does not close.
class Trec_investigativo : public RequestScreen {
    Q_OBJECT
public:
    Trec_investigativo(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
    ~Trec_investigativo() override;

    void dat1Exit();             // leaving either date
    void ProcessarClick();
    void xgDblClick(int row);    // row 0 is criterion 1

    QTableWidget* xg() const { return m_xg; }
    QPushButton* processar() const { return m_processar; }
    bool running() const { return m_job != nullptr; }
    // Column 6 of the row of criterion `seq`.
    QString count(int seq) const;

public slots:
    void reject() override;   // not while a run goes

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadGrid();
    void setCount(int seq, int count);
    void zeroCounts();
    // Both dates read; nullopt (and the reason shown) when one is not a date.
    std::optional<investigation::Period> period(bool tell);
    void setRunning(bool running);
    void runEnded();

    QList<registers::Criterion> m_criteria;
    QTableWidget* m_xg = nullptr;
    QProgressBar* m_status1 = nullptr;
    QProgressBar* m_status2 = nullptr;
    QPushButton* m_processar = nullptr;
    QPushButton* m_sair = nullptr;
    QLineEdit* m_dat1 = nullptr;
    QLineEdit* m_dat2 = nullptr;
    std::unique_ptr<core::JobThread> m_job;
    QStringList m_messages;
    investigation::Counts m_counts{};
};
