#pragma once

#include "planning/exports/trip_export.h"
#include "ui/widgets/screen_registry.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class CompanyChooser;
class ExportJob;
namespace ui { class FolderChoice; }

// "Gerar Arquivo das Viagems Realizadas": the realized trips of a period as
// a file for a planning system, in one of five layouts. Per use, modal; the
// file is written on a worker thread with a connection of its own.
class Tgerar_wplex : public QDialog {
    Q_OBJECT
public:
    Tgerar_wplex(const ui::ScreenContext& context, QWidget* parent = nullptr);
    ~Tgerar_wplex() override;

    void ProcessarClick();
    void LimparClick();
    void ConsultaLinhasClick();
    void layChange();
    void updateArquivo();   // on leaving either date or the company code
    void setFolder(const QString& path);

    bool running() const;
    // The files of the last run that ended well.
    const QStringList& lastFiles() const { return m_files; }

signals:
    void runFinished();

public slots:
    void reject() override;

private:
    planning::Layout layout() const;
    void updateProcessar();
    bool eventFilter(QObject* watched, QEvent* event) override;

    ui::ScreenContext m_context;
    CompanyChooser* m_company = nullptr;
    QLineEdit* m_datai = nullptr;
    QLineEdit* m_dataf = nullptr;
    QLabel* m_datafLabel = nullptr;
    QCheckBox* m_pagantes = nullptr;
    QLineEdit* m_emp2 = nullptr;
    QComboBox* m_lay = nullptr;
    QLabel* m_modalLabel = nullptr;
    QLineEdit* m_modal = nullptr;
    ui::FolderChoice* m_folder = nullptr;
    QLabel* m_label7 = nullptr;
    QLineEdit* m_arquivo = nullptr;
    QListWidget* m_lins = nullptr;
    QPushButton* m_consulta = nullptr;
    QPushButton* m_processar = nullptr;
    QPushButton* m_limpar = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_status2 = nullptr;
    ExportJob* m_job = nullptr;
    QStringList m_files;
};
