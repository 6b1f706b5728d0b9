/*
 * Shows a Document in a preview dialog with page navigation, zoom, printing and PDF saving, all
 * fed from the same Document. The preview widget draws into a private high-resolution printer by
 * asking print() to render every page. Its previewChanged signal keeps the page label and
 * navigation actions in step with the shown page. Navigation goes through setCurrentPage, which
 * clamps to the page range. Printing goes through printWithDialog and saving through writePdf.
 */
#include "platform/report/preview_window.h"

#include "platform/report/messages.h"
#include "platform/report/page_painter.h"
#include "platform/report/printing.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace report {

bool printWithDialog(const Document& document, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(document.pageSetup().orientation);
    QPrintDialog dialog(&printer, parent);
    // The dialog's page numbers are 1-based and limited to the document's pages. Enabling
    // PrintPageRange lets the person pick a range, which print reads back from the printer's page
    // ranges.
    dialog.setMinMax(1, document.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return print(document, printer);
}

PreviewWindow::PreviewWindow(Document document, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_document(std::move(document)),
      m_previewPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(m_document.report().title);
    resize(900, 1000);

    m_view = new QPrintPreviewWidget(m_previewPrinter.get(), this);
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_view->fitToWidth();
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { print(m_document, *printer); });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &PreviewWindow::updateControls);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Builds a toolbar action with its caption, an object name and an optional shortcut. An empty
    // key sequence leaves the action without a shortcut.
    auto action = [&](QStringView caption, const char* name, QKeySequence key, auto slot) {
        QAction* a = bar->addAction(caption.toString());
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_first = action(msg::first, "primeira", QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { setCurrentPage(1); });
    m_previous = action(msg::previous, "anterior", QKeySequence(Qt::Key_PageUp),
                        [this] { setCurrentPage(currentPage() - 1); });
    m_next = action(msg::next, "proxima", QKeySequence(Qt::Key_PageDown), [this] { setCurrentPage(currentPage() + 1); });
    m_last = action(msg::last, "ultima", QKeySequence(Qt::CTRL | Qt::Key_End), [this] { setCurrentPage(pageCount()); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pagina"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    action(msg::fitWidth, "largura", {}, [this] { m_view->fitToWidth(); });
    action(msg::fitPage, "inteira", {}, [this] { m_view->fitInView(); });
    action(msg::actualSize, "tamanho_real", {}, [this] {
        // A zoom factor of 1.0 in custom mode shows the page at actual size instead of fitting it
        // to the view.
        m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_view->setZoomFactor(1.0);
    });
    bar->addSeparator();
    action(msg::print, "imprimir", QKeySequence::Print, [this] { printWithDialog(m_document, this); });
    action(msg::savePdf, "salvar_pdf", {}, [this] { askAndSavePdf(); });
    action(msg::close, "fechar", {}, [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    // The pages are drawn once here: the first previewChanged sets the controls.
    m_view->updatePreview();
    updateControls();
}

PreviewWindow::~PreviewWindow() = default;

int PreviewWindow::currentPage() const
{
    return m_view->currentPage();
}

void PreviewWindow::setCurrentPage(int number)
{
    // The clamp keeps the number within 1..pageCount. A document always has at least one page, so
    // the range is never empty. The controls are then refreshed directly.
    m_view->setCurrentPage(std::clamp(number, 1, pageCount()));
    updateControls();
}

void PreviewWindow::updateControls()
{
    const int page = currentPage();
    // For page 3 of 7, the label shows pageOfPages with 3 and 7 filled in.
    m_pageLabel->setText(msg::pageOfPages.toString().arg(page).arg(pageCount()));
    // First and previous are disabled on page 1, and next and last on the final page, so a
    // one-page report disables all four.
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < pageCount());
    m_last->setEnabled(page < pageCount());
}

bool PreviewWindow::savePdf(const QString& path)
{
    QString error;
    if (writePdf(m_document, path, &error))
        return true;
    // writePdf has already composed the message, so it is only shown here, under the window's
    // title.
    QMessageBox::warning(this, windowTitle(), error);
    return false;
}

void PreviewWindow::askAndSavePdf()
{
    QString path = QFileDialog::getSaveFileName(this, msg::savePdfTitle.toString(), QString(),
                                                msg::pdfFilter.toString());
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // A name without a suffix gets .pdf added: "vendas" becomes "vendas.pdf", while "vendas.txt"
    // is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    savePdf(path);
}

} // namespace report
