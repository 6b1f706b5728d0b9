// The guide screens headless: the import screen's run on its worker, the
// refusal when the sibling package keeps the guides.
#include "../guides/guide_files.h"
#include "platform/db/query.h"
#include "session/session.h"
#include "session/startup.h"
#include "support/initialized_database.h"
#include "support/message_boxes.h"
#include "ui/jobs/tt_imp_guias.h"

#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::InitializedDatabaseTest;
using testing_support::MessageBoxCloser;

namespace {

class GuideScreens : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto q = database().prepare(u"INSERT INTO EMPRESAS_TRANSPORTE (ET_COD, ET_PERM, ET_DESC1, ET_INT) "
                                    u"VALUES (:c, :p, :d, :i)"_s);
        q.bind(u":c"_s, 1).bind(u":p"_s, 1).bind(u":d"_s, u"Viação Central"_s).bind(u":i"_s, u"I01"_s).exec();
        m_companies = {session::companyEntry(1, u"Viação Central"_s)};
        m_session.selectCompany(database(), m_companies[0]);
    }

    int exchanges()
    {
        auto q = database().prepare(u"SELECT COUNT(*) AS N FROM RECTROCA WHERE T_EMP = :emp"_s);
        q.bind(u":emp"_s, u"I01"_s).exec();
        return q.next() ? int(q.integer(u"N"_s)) : -1;
    }

    session::Session m_session;
    QStringList m_companies;
    QTemporaryDir m_dir;
};

TEST_P(GuideScreens, ImportRunsOnItsWorkerAndListsTheLines)
{
    const QString path = m_dir.filePath(u"GUIAS.TXT"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(guide_files::bgmShift(u"1"_s)
            + guide_files::bgm({u"05/03/2025"_s, u"012A"_s, u"101"_s, u"01234"_s, u"000777"_s, u"23:30"_s, u"00:10"_s,
                                u"000888"_s, u"99990"_s, u"00015"_s, u"3"_s}));
    f.close();

    TT_imp_guias screen(database(), m_session, m_companies);
    screen.show();
    MessageBoxCloser closer;
    auto* processar = screen.findChild<QPushButton*>(u"Processar"_s);
    auto* dat = screen.findChild<QLineEdit*>(u"dat"_s);
    ASSERT_TRUE(processar && dat);
    EXPECT_FALSE(processar->isEnabled());
    dat->setText(u"05/03/2025"_s);
    screen.datExit();
    EXPECT_TRUE(processar->isEnabled());
    screen.setArquivo(path);
    QEventLoop loop;
    QObject::connect(&screen, &TT_imp_guias::runFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    processar->click();
    loop.exec();
    ASSERT_FALSE(screen.running());
    EXPECT_EQ(screen.lidosRows(), QStringList{u"i\t012A\t1\t   101\t01234\t000777\t23:30\t00:10\t00:40\t 3\t   25"_s});
    EXPECT_EQ(exchanges(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(closer.texts, QStringList{u"Importação realizada com sucesso !"_s}, 5000);
}

TEST_P(GuideScreens, ImportRefusedWhenTheSiblingKeepsTheGuides)
{
    database().exec(u"UPDATE PROPARAM SET P_TORVELO = 'S'"_s);
    TT_imp_guias screen(database(), m_session, m_companies);
    MessageBoxCloser closer;
    screen.show();
    QTRY_VERIFY_WITH_TIMEOUT(!screen.isVisible(), 5000);
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_TRUE(closer.texts[0].startsWith(u"De acordo com Parâmetros Gerais"_s));
}

} // namespace

ZARCOVIA_DIALECTS(GuideScreens);
