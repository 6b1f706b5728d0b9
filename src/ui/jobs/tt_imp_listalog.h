#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class CompanyChooser;
namespace db { class Database; }
namespace session { class Session; }

// "Importação do ListaLog (Prodata)": lists a ListaLog file's voucher data
// files with their total and, with "Gravar Movimento", stores them. Per use,
// modal, on top.
class TT_imp_listalog : public QDialog {
    Q_OBJECT
public:
    TT_imp_listalog(db::Database& database, session::Session& session, const QStringList& companies,
                    QWidget* parent = nullptr);

    void ProcessarClick();
    void ArquivoClick();                    // "..."
    void setArquivo(const QString& path);   // as the picker sets it

private:
    void updateButtons();

    db::Database& m_db;
    session::Session& m_session;
    CompanyChooser* m_company = nullptr;
    QLineEdit* m_dat = nullptr;
    QLineEdit* m_arquivo = nullptr;
    QCheckBox* m_gravar = nullptr;
    QProgressBar* m_status = nullptr;
    QTableWidget* m_lidos = nullptr;
    QLabel* m_tvlr = nullptr;
    QListWidget* m_rejeitados = nullptr;
    QPushButton* m_processar = nullptr;
};
