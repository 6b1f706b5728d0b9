/*
 * Tests two helpers for starting outside programs: updaterProblem, which the checks expect to give
 * an empty text for an absolute path naming an executable file that group and others cannot write,
 * and findProgram, which takes a configured path if one is given and otherwise the first candidate
 * that exists. makeFile writes a small shell script into a temporary directory with the
 * permissions each case needs, so the cases differ in one property at a time.
 */
#include "ui/main/outside_programs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The script's content only has to make a real, non-empty file; the permissions are applied after
// closing, so they replace whatever mode the file was created with.
QString makeFile(const QTemporaryDir& dir, const QString& name, QFile::Permissions perms)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    QFile::setPermissions(path, perms);
    return path;
}

TEST(OutsidePrograms, UpdaterMustBeAnExecutableOnlyItsOwnerCanChange)
{
    QTemporaryDir dir;
    // owner gives the owner every right, and readExec lets group and others read and run but not
    // write, so "group" and "other" each differ from "safe" by a single write bit.
    const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                       QFile::ExeUser;
    const auto readExec = QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QString safe = makeFile(dir, u"safe"_s, owner | readExec);
    const QString groupWritable = makeFile(dir, u"group"_s, owner | readExec | QFile::WriteGroup);
    const QString otherWritable = makeFile(dir, u"other"_s, owner | readExec | QFile::WriteOther);
    // No execute bit for anyone, while the owner may still read and write.
    const QString notExecutable = makeFile(dir, u"plain"_s, QFile::ReadOwner | QFile::WriteOwner);
    // A symbolic link to "safe"; the checks below expect it to pass because the file it points at
    // is judged.
    QFile::link(safe, dir.filePath(u"link"_s));

    EXPECT_TRUE(ui::updaterProblem(safe).isEmpty());
    EXPECT_TRUE(ui::updaterProblem(dir.filePath(u"link"_s)).isEmpty());   // the file it names is checked
    EXPECT_FALSE(ui::updaterProblem(groupWritable).isEmpty());
    EXPECT_FALSE(ui::updaterProblem(otherWritable).isEmpty());
    EXPECT_FALSE(ui::updaterProblem(notExecutable).isEmpty());
    EXPECT_FALSE(ui::updaterProblem(dir.filePath(u"missing"_s)).isEmpty());
    // A file called "safe" exists in dir, but the bare relative name is still refused.
    EXPECT_FALSE(ui::updaterProblem(u"safe"_s).isEmpty());                 // never a search-path name
    EXPECT_FALSE(ui::updaterProblem(dir.path()).isEmpty());                // a folder is no program
}

TEST(OutsidePrograms, ConfiguredPathWinsOtherwiseTheFirstInstalledCandidate)
{
    QTemporaryDir dir;
    const auto exec = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeUser | QFile::ReadUser;
    const QString first = makeFile(dir, u"a"_s, exec);
    const QString second = makeFile(dir, u"b"_s, exec);
    const QStringList candidates = {dir.filePath(u"none"_s), first, second};

    // Nothing is configured and "none" does not exist, so the result falls through to "a", the
    // first candidate that exists.
    EXPECT_EQ(ui::findProgram(QString(), candidates).path, first);
    // A configured path is taken as it is, even though "a" comes earlier in the candidates.
    EXPECT_EQ(ui::findProgram(second, candidates).path, second);
    const auto missing = ui::findProgram(dir.filePath(u"missing"_s), candidates);
    EXPECT_FALSE(missing.problem.isEmpty());   // a configured program that is gone is not replaced
    // "calc" is a bare name and not a path, so it gives a problem text rather than being looked
    // up.
    EXPECT_FALSE(ui::findProgram(u"calc"_s, candidates).problem.isEmpty());
    // Nothing is configured and no candidate exists, which leaves a problem text.
    EXPECT_FALSE(ui::findProgram(QString(), {dir.filePath(u"none"_s)}).problem.isEmpty());
}

} // namespace
