/*
 * Finds and starts outside programs, such as a calculator, a text editor or the updater, by fixed
 * absolute path. Each check returns a message in Portuguese, or an empty string when the program
 * may run. findProgram prefers the configured path over the candidate lists. updaterProblem adds a
 * permission check on the real file behind any link, and startDetached launches the program
 * without waiting for it.
 */
#include "ui/main/outside_programs.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace ui {
namespace {

// Checks run in a fixed order (empty, relative, missing, then not a regular executable file), and
// the first failure decides the message. QFileInfo follows symbolic links here, so a link to an
// executable passes.
QString executableProblem(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("Programa não configurado.");
    if (!QDir::isAbsolutePath(path))
        return QStringLiteral("O programa %1 deve ser indicado pelo caminho completo.").arg(path);
    const QFileInfo fi(path);
    if (!fi.exists())
        return QStringLiteral("O programa %1 não foi encontrado.").arg(path);
    if (!fi.isFile() || !fi.isExecutable())
        return QStringLiteral("%1 não é um programa executável.").arg(path);
    return {};
}

} // namespace

OutsideProgram findProgram(const QString& configured, const QStringList& candidates)
{
    const QString c = configured.trimmed();
    if (!c.isEmpty())
        return {c, executableProblem(c)};
    // Candidates are tried in list order. When none passes, the result has an empty path and a
    // message pointing to the [Programas] section.
    for (const QString& p : candidates)
        if (executableProblem(p).isEmpty())
            return {p, {}};
    return {QString(), QStringLiteral("Nenhum programa encontrado. Indique o caminho completo no arquivo de "
                                      "configuração, seção [Programas].")};
}

QString updaterProblem(const QString& path)
{
    if (const QString p = executableProblem(path.trimmed()); !p.isEmpty())
        return p;
    // The symbolic link itself is not what runs: check the file it names.
    const QFileInfo fi(QFileInfo(path.trimmed()).canonicalFilePath());
    if (!fi.isFile())
        return QStringLiteral("%1 não é um programa executável.").arg(path);
    // Only the group and other write bits are refused. For example, mode 0775 is rejected and 0755
    // is accepted.
    const auto perms = fi.permissions();
    if (perms & (QFile::WriteGroup | QFile::WriteOther))
        return QStringLiteral("O programa %1 pode ser alterado por outros usuários e não será executado.").arg(path);
    return {};
}

bool startDetached(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    // The member form of startDetached runs the program directly with the argument list, with no
    // shell to interpret the arguments. error may be null when the caller does not need the
    // message.
    if (p.startDetached())
        return true;
    if (error)
        *error = QStringLiteral("Não foi possível iniciar %1: %2").arg(program, p.errorString());
    return false;
}

// Fixed absolute paths, in order of preference, that findProgram tries when nothing is configured.
QStringList calculatorCandidates()
{
    return {QStringLiteral("/usr/bin/gnome-calculator"), QStringLiteral("/usr/bin/kcalc"),
            QStringLiteral("/usr/bin/galculator"), QStringLiteral("/usr/bin/mate-calc"),
            QStringLiteral("/usr/bin/qalculate-gtk"), QStringLiteral("/usr/bin/xcalc")};
}

QStringList textEditorCandidates()
{
    return {QStringLiteral("/usr/bin/gnome-text-editor"), QStringLiteral("/usr/bin/gedit"),
            QStringLiteral("/usr/bin/kate"), QStringLiteral("/usr/bin/kwrite"), QStringLiteral("/usr/bin/mousepad"),
            QStringLiteral("/usr/bin/pluma"), QStringLiteral("/usr/bin/xed"), QStringLiteral("/usr/bin/leafpad")};
}

} // namespace ui
