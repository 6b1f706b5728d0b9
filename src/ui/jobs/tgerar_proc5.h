#pragma once

#include "platform/db/money.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QComboBox;
class QFileSystemModel;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeView;

class CompanyChooser;
namespace core { class Feedback; class JobThread; }
namespace db { class Database; }
namespace session { class Session; }
namespace ui { class JobBoxes; }

// "Conferência de Vale Transporte (UDPGarage/Arrecadação/Ressarcimento)":
// the three voucher loads, the daily totals, the differences of a day and
// the consultation. Resident, shown without blocking and kept on top. The
// loads run on a worker with a connection of their own.
class Tgerar_proc5 : public QDialog {
    Q_OBJECT
public:
    Tgerar_proc5(db::Database& database, session::Session& session, const QStringList& companies,
                 QWidget* parent = nullptr);
    ~Tgerar_proc5() override;

    void ProcessarClick();   // "&Importa UDPGarage"
    void Importa2Click();    // "&Importa Ressarcimento"
    void Importa3Click();    // "&Importa Arrecadação"
    void totalizaClick();
    void totaliza1DblClick(int row, int column);
    void FecharClick();      // closes the breakdown panel
    void BitBtn1Click();     // "Diferenças"
    void dat100Exit();
    void consultaClick();

    // The folder the tree shows as chosen, for each file load.
    QString folder() const;
    QString folder2() const;
    void setFolder(const QString& path);
    void setFolder2(const QString& path);

    bool running() const { return m_job != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Load { Garage, Reimbursement, Collection };
    void startLoad(Load load, std::function<void(db::Database&, core::Feedback&)> work);
    void loadEnded();
    void setLoading(bool loading);
    void updateButtons();
    void tabChanged();
    void showDifferences(const struct DifferencesView& view);
    void updateSums();
    // Both dates of a period, or a box saying they are not dates.
    std::optional<std::pair<QDate, QDate>> periodOf(const QLineEdit* first, const QLineEdit* last);

    db::Database& m_db;
    session::Session& m_session;
    bool m_opened = false;

    CompanyChooser* m_company = nullptr;
    QTabWidget* m_tabs = nullptr;
    QFrame* m_stop0 = nullptr;
    QLabel* m_stop0Files = nullptr;
    // UDPGarage
    QComboBox* m_drive = nullptr;
    QTreeView* m_diretorio = nullptr;
    QFileSystemModel* m_model = nullptr;
    QPushButton* m_processar = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_status1 = nullptr;
    QListWidget* m_erros = nullptr;
    // Ressarcimento
    QComboBox* m_drive2 = nullptr;
    QTreeView* m_diretorio2 = nullptr;
    QPushButton* m_importa2 = nullptr;
    QLabel* m_statusA = nullptr;
    QProgressBar* m_status2 = nullptr;
    QListWidget* m_erros2 = nullptr;
    // Arrecadação
    QLineEdit* m_dat1 = nullptr;
    QLineEdit* m_dat2 = nullptr;
    QPushButton* m_importa3 = nullptr;
    QProgressBar* m_status3 = nullptr;
    QListWidget* m_erros3 = nullptr;
    // Totalizadores
    QLineEdit* m_dat10 = nullptr;
    QLineEdit* m_dat20 = nullptr;
    QComboBox* m_ref = nullptr;
    QComboBox* m_diferenca = nullptr;
    QPushButton* m_totaliza = nullptr;
    QProgressBar* m_statusTot = nullptr;
    QTableWidget* m_totaliza1 = nullptr;
    QLabel* m_tot[4] = {};
    QFrame* m_ressarc = nullptr;
    QLabel* m_ressarc0 = nullptr;
    QTableWidget* m_lanca = nullptr;
    // Diferenças
    QLineEdit* m_dat100 = nullptr;
    QPushButton* m_bitBtn1 = nullptr;
    QProgressBar* m_statusDif = nullptr;
    QTableWidget* m_dbGrid1 = nullptr;
    QTableWidget* m_dbGrid2 = nullptr;
    QLabel* m_soma1 = nullptr;
    QLabel* m_soma2 = nullptr;
    QPushButton* m_conferido = nullptr;
    // Consultas
    QLineEdit* m_dat300 = nullptr;
    QLineEdit* m_dat301 = nullptr;
    QLineEdit* m_car1 = nullptr;
    QPushButton* m_consulta = nullptr;
    QTableWidget* m_dbGrid3 = nullptr;
    QTableWidget* m_dbGrid4 = nullptr;

    bool m_byFolder = false;   // the reference of the last totalization
    Load m_load = Load::Garage;
    std::unique_ptr<core::JobThread> m_job;
    ui::JobBoxes* m_boxes = nullptr;
};
