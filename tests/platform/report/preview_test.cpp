/*
 * Drives PreviewWindow through its public surface. It finds the page label and the navigation
 * actions by object name, triggers them, and checks the page shown, the label text and which
 * actions are enabled. Other tests check that each expected caption exists and that savePdf writes
 * one PDF page per document page. Each test builds its own window over the same three-page
 * document.
 */
#include "platform/report/page_painter.h"
#include "platform/report/preview_window.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Each of the three group headers asks for a new page and there are no details, so the document
// has exactly three pages with one group each. The title becomes the window title.
Document threePages()
{
    Report r;
    r.title = QString::fromUtf8("Relatório de Prévia");
    r.pageHeader = Band(BandKind::PageHeader, 20);
    r.pageHeader.add(Label{QString::fromUtf8("Página: "), 0, 0, 190, Align::Right, {}, Field::PageNumber});
    for (int i = 0; i < 3; ++i) {
        Band b(BandKind::GroupHeader, 10);
        b.newPageBefore = true;
        b.add(Label{QStringLiteral("Grupo %1").arg(i + 1), 0, 1, 100});
        r.add(b);
    }
    return Document(std::move(r));
}

} // namespace

TEST(PreviewWindow, NavigatesThePagesAndSaysWhereItIs)
{
    PreviewWindow window(threePages());
    window.show();
    auto* label = window.findChild<QLabel*>(QStringLiteral("pagina"));
    // Returns the action even when it is missing, after recording the failure, so the ASSERT below
    // stops the test before a null is used.
    auto act = [&](const char* name) {
        auto* a = window.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    };
    auto* first = act("primeira");
    auto* previous = act("anterior");
    auto* next = act("proxima");
    auto* last = act("ultima");
    ASSERT_TRUE(label && first && previous && next && last);

    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Relatório de Prévia"));
    EXPECT_EQ(window.findChild<QPrintPreviewWidget*>()->pageCount(), 3);

    struct Step {
        QAction* action;
        int page;
    };
    // The first step triggers nothing and checks the state on opening. Pages count from 1 in both
    // currentPage and the label.
    const Step steps[] = {{nullptr, 1}, {next, 2}, {next, 3}, {previous, 2}, {last, 3}, {first, 1}};
    for (const Step& step : steps) {
        if (step.action)
            step.action->trigger();
        EXPECT_EQ(window.currentPage(), step.page);
        EXPECT_EQ(label->text(), QString::fromUtf8("Página %1 de 3").arg(step.page));
        EXPECT_EQ(first->isEnabled(), step.page > 1);
        EXPECT_EQ(previous->isEnabled(), step.page > 1);
        EXPECT_EQ(next->isEnabled(), step.page < 3);
        EXPECT_EQ(last->isEnabled(), step.page < 3);
    }
}

TEST(PreviewWindow, CaptionsArePortuguese)
{
    PreviewWindow window(threePages());
    QStringList captions;
    for (const QAction* a : window.findChildren<QAction*>())
        if (!a->text().isEmpty())
            captions << a->text();
    for (const char* caption : {"Primeira", "Anterior", "Próxima", "Última", "Imprimir", "Salvar PDF…", "Fechar"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
}

TEST(PreviewWindow, SavesThePdfOfWhatItShows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("previa.pdf"));
    PreviewWindow window(threePages());
    ASSERT_TRUE(window.savePdf(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // Counting /Type /Page only when a newline, carriage return or space follows it leaves out the
    // /Type /Pages tree node, so the sum is the number of page objects.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 3) ;
}
