/*
 * Drives the table-check screen against a new database for each dialect. A first run creates the
 * catalog's objects and a second run finds them already present. The on-screen counters, the
 * single closing box and the failures pane are compared with the screen's own lastResult. A
 * separate test opens the script view with no check run at all.
 */
#include "schema/catalog.h"
#include "support/message_boxes.h"
#include "support/test_databases.h"
#include "ui/main/tcheck_tables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using testing_support::DatabaseTest;

namespace {

class CheckTablesScreen : public DatabaseTest {
protected:
    // "Verificar agora", then the window's event loop until the worker has
    // ended and its last box was answered.
    static void verify(Tcheck_tables& screen, const testing_support::MessageBoxCloser& boxes)
    {
        // The number of boxes is taken before the click, so the loop waits for the box this run
        // opens and not one left from a previous run.
        const qsizetype before = boxes.texts.size();
        screen.findChild<QPushButton*>(QStringLiteral("verificar"))->click();
        QElapsedTimer clock;
        clock.start();
        // processEvents lets the worker's queued signals and the closer's 10 ms timer run. The
        // two-minute cap stops a worker that never ends from hanging the suite.
        while ((screen.running() || boxes.texts.size() == before) && clock.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(screen.running());
    }
};

TEST_P(CheckTablesScreen, CountsAFirstAndASecondRun)
{
    database().setCatalog(schema::builtInCatalog());
    Tcheck_tables screen(database());
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("cabecalho"))->text(),
              QStringLiteral("Protocolo: ") + settings().protocol);

    testing_support::MessageBoxCloser boxes;
    verify(screen, boxes);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Fim da Verificação")});
    const auto first = screen.lastResult();
    // On a first run every table is created, so row 0 column 0 equals tables.done and column 1,
    // the already-present count, is 0.
    EXPECT_EQ(screen.counterText(0, 0), QString::number(first.tables.done));
    EXPECT_GT(first.tables.done, 40);
    EXPECT_EQ(screen.counterText(0, 1), QStringLiteral("0"));
    EXPECT_EQ(screen.counterText(3, 0), QString::number(first.updates.done));

    verify(screen, boxes);
    // The second run finds every table from the first run in place, so the count moves from column
    // 0 to column 1. Row 1 column 1 adds the indexes created before to those found before.
    EXPECT_EQ(screen.counterText(0, 0), QStringLiteral("0"));
    EXPECT_EQ(screen.counterText(0, 1), QString::number(first.tables.done));
    EXPECT_EQ(screen.counterText(1, 1), QString::number(first.indexes.done + first.indexes.ok));
    // The failed statements are there to read, with the server's reason.
    const auto* failures = screen.findChild<QPlainTextEdit*>(QStringLiteral("falhas"));
    EXPECT_TRUE(failures->toPlainText().contains(QStringLiteral("CREATE TABLE PROVIAGE (")));
}

ZARCOVIA_DIALECTS(CheckTablesScreen);

TEST(CheckTablesScript, DoubleClickOnTheActionTitleShowsTheScriptReadOnly)
{
    db::ConnectionSettings s;
    s.protocol = QStringLiteral("sqlite");
    s.database = QStringLiteral(":memory:");
    db::Database database(s);
    Tcheck_tables screen(database);
    // Called directly instead of through a double-click; the check is that the pane is read-only
    // and lists the create statements.
    screen.showScript();
    const auto* script = screen.findChild<QPlainTextEdit*>(QStringLiteral("script"));
    EXPECT_TRUE(script->isReadOnly());
    EXPECT_TRUE(script->toPlainText().contains(QStringLiteral("CREATE TABLE PROVIAGE (")));
}

} // namespace
