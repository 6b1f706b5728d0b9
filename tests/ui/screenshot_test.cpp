// Runs under Xvfb: saves what a person sees (the login screen, a menu after
// login) as PNG files in the build tree, and checks they are not blank.
#include "platform/core/feedback.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "session/session.h"
#include "support/message_boxes.h"
#include "ui/tmenuprinc.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString shotsDir()
{
    const QString dir = QStringLiteral(ZARCOVIA_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir;
}

// A picture with a single colour means nothing was drawn.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST(Screenshots, LoginAndMenuAfterLogin)
{
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(u"shot.db"_s);
    {
        db::ConnectionSettings s;
        s.protocol = u"sqlite"_s;
        s.database = dbPath;
        db::Database database(s, schema::builtInCatalog());
        core::SilentFeedback quiet;
        schema::InitDbOptions options;
        options.adminPassword = u"ABC"_s;
        schema::initDb(database, quiet, options);
        auto q = database.prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                                  u"VALUES (:c, :p, :d, :i)"_s);
        q.bind(u":c"_s, 1).bind(u":p"_s, 1).bind(u":d"_s, u"Viação Demonstração"_s).bind(u":i"_s, u"001"_s).exec();
    }
    const QString ini = dir.filePath(u"z.INI"_s);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[DataBase]\nProtocolo=sqlite\nBanco_de_Dados=" + dbPath.toUtf8() + "\n[Empresa]\nId=1\n"));
    f.close();

    session::Session session;
    TMenuPrinc w(session, ini);
    ASSERT_EQ(w.startup().outcome, session::StartupResult::Outcome::Ready);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(200);
    const QImage login = w.grab().toImage();
    EXPECT_TRUE(login.save(shotsDir() + u"/login.png"_s));
    EXPECT_GT(distinctColours(login), 20);

    testing_support::MessageBoxCloser boxes;
    w.findChild<QLineEdit*>(u"usu"_s)->setText(u"ADMIN"_s);
    w.usuExit();
    w.findChild<QLineEdit*>(u"sen"_s)->setText(u"ABC"_s);
    w.confirmarClick();
    ASSERT_TRUE(w.loggedIn()) << boxes.texts.join(u'|').toStdString();

    // Open "&Relatórios" > "Movimentações" the way a person would.
    QMenu* reports = w.findChild<QMenu*>(u"menu300"_s);
    w.menuBar()->setActiveAction(reports->menuAction());
    QTest::qWait(200);
    QMenu* moves = w.findChild<QMenu*>(u"Movimentaes1"_s);
    reports->setActiveAction(moves->menuAction());
    moves->popup(reports->mapToGlobal(reports->actionGeometry(moves->menuAction()).topRight()));
    QTest::qWait(300);
    const QImage menu = QApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_TRUE(menu.save(shotsDir() + u"/menu.png"_s));
    EXPECT_GT(distinctColours(menu), 20);
    moves->close();
    reports->close();
}

} // namespace
