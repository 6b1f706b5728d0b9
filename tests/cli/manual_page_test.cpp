#include "cli/command_table.h"
#include "cli/manual_page.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString roffed(const QString& text)
{
    return QString(text).replace(u'-', u"\\-"_s);
}

} // namespace

// The page is made from the table: every command, option and exit code is in it.
TEST(ManualPage, ListsEveryCommandOptionAndExitCode)
{
    const QString page = cli::cliManualPage();
    EXPECT_TRUE(page.startsWith(u".TH ZARCOVIA-CLI 1 "_s));
    for (const cli::Command& c : cli::commandTable()) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_TRUE(page.contains(u"\n.B "_s + roffed(c.name))) << "command";
        for (const cli::Option& o : c.options)
            EXPECT_TRUE(page.contains(u"\\fB"_s + roffed(o.name) + u"\\fR"_s)) << o.name.toStdString();
    }
    for (const cli::ExitCodeText& e : cli::exitCodeTexts())
        EXPECT_TRUE(page.contains(u".B %1\n%2\n"_s.arg(int(e.code)).arg(e.meaning))) << int(e.code);
}

// Help texts never turn into troff requests or escapes.
TEST(ManualPage, TextCannotBecomeARequest)
{
    const QString page = cli::cliManualPage();
    const QStringList lines = page.split(u'\n');
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(u'.'))
            continue;
        EXPECT_FALSE(line.startsWith(u'\'')) << line.toStdString();
    }
    // Requests are only the ones the generator writes.
    static const QStringList known{u".TH"_s, u".nh"_s, u".ad"_s, u".SH"_s, u".B"_s, u".BR"_s, u".TP"_s, u".RS"_s, u".RE"_s, u".br"_s,
                                   u".I"_s};
    for (const QString& line : lines) {
        if (line.startsWith(u'.')) {
            EXPECT_TRUE(known.contains(line.section(u' ', 0, 0))) << line.toStdString();
        }
    }
    EXPECT_TRUE(cli::desktopManualPage().contains(u"\\fB\\-\\-ini\\fR"_s));
}
