#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// Outside programs the menu starts without waiting: never through a shell
// and never looked up on the search path, so nothing but the configured
// absolute path can run.
struct OutsideProgram {
    QString path;
    QString problem;   // empty when the program may be started
};

// The program configured under [Programas] `key`, else the first of
// `candidates` that exists. Checks it is an absolute path to an executable
// regular file.
OutsideProgram findProgram(const QString& configured, const QStringList& candidates);

// The updater must also be safe to run on the user's behalf: a regular
// executable file that neither group nor others can change.
QString updaterProblem(const QString& path);

bool startDetached(const QString& program, const QStringList& arguments, QString* error);

QStringList calculatorCandidates();
QStringList textEditorCandidates();

} // namespace ui
