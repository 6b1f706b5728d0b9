#pragma once

#include "platform/report/document.h"

#include <QDialog>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace report {

// Asks for a printer with the system's print dialog (page range offered)
// and prints the document there. False when the person cancels or the
// printer cannot start.
bool printWithDialog(const Document& document, QWidget* parent);

// The preview of a report: pages drawn as they will print, page navigation,
// zoom, printing and saving as PDF. Owns its copy of the document.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(Document document, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    int currentPage() const;   // 1-based
    int pageCount() const { return m_document.pageCount(); }
    void setCurrentPage(int number);

    // Writes the PDF, telling the person when it fails.
    bool savePdf(const QString& path);

private:
    void askAndSavePdf();
    void updateControls();

    Document m_document;
    std::unique_ptr<QPrinter> m_previewPrinter;
    QPrintPreviewWidget* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    QAction* m_first = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
};

} // namespace report
