#pragma once

#include "session/session.h"
#include "session/startup.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace cli {

// Exit codes of every command. Interrupted: a run ended by Ctrl+C, as a
// shell reports it.
enum ExitCode { Ok = 0, Failed = 1, NoConfiguration = 2, ConnectionFailed = 3, Usage = 64, Interrupted = 130 };

// One option of a command, as the help shows it.
struct Option {
    QString name;          // "--company"
    QString value;         // what it takes ("N", "DD/MM/AAAA"); empty for a flag
    QString help;          // one line, in Portuguese
    bool required = false;
    bool repeats = false;  // may be given more than once (--set)
};

// The command line split once: the command, its options and arguments.
struct Arguments {
    QString ini;                      // --ini, empty for the default beside the program
    QString command;
    QHash<QString, QString> values;   // --name value (the last one given)
    QSet<QString> flags;              // --name
    QStringList positional;           // after the command (the report's name)
    QStringList sets;                 // every --set control=value, in order
    bool help = false;                // --help

    bool has(const QString& name) const { return values.contains(name); }
    QString value(const QString& name) const { return values.value(name); }
    bool flag(const QString& name) const { return flags.contains(name); }
};

// The configuration and the shared connection, brought up as the desktop
// program brings them up, only when a command needs them.
class Runtime {
public:
    Runtime(QString iniPath, QString executablePath);

    // Ok, or the exit code with its messages printed. `mayCreate`: a
    // missing SQLite file is created (init-db); otherwise it is "not found".
    int connect(bool mayCreate = false);
    // Ok when the connected database can be written; the message and
    // Failed otherwise.
    int requireWritable();

    session::Session& session() { return m_session; }
    const QString& iniPath() const { return m_ini; }
    db::Database& connection() { return *m_startup.connection; }
    const QStringList& companies() const { return m_startup.companies; }

private:
    QString m_ini, m_executable;
    session::Session m_session;
    session::StartupResult m_startup;
};

// A command's run, bound to the options it read.
using Run = std::function<int(Runtime&)>;

struct Command {
    QString name;                 // "import-garage"
    QString argument;             // "NOME" when it takes one (report); empty otherwise
    QList<Option> options;
    QString description;          // what it does, for the help
    // Reads the command's options (all present and known by then): the run,
    // or nullopt and the reason of bad usage. Nothing is opened here.
    std::function<std::optional<Run>(const Arguments&, QString* error)> parse;
};

// Every command, in the help's order.
const QList<Command>& commandTable();
const Command* findCommand(const QString& name);

// Splits the command line and checks it against the command table: a known
// command, only the options it takes, each required one present, an
// argument only where it takes one. Nullopt and the reason otherwise.
std::optional<Arguments> readArguments(const QStringList& args, QString* error);

// The help, made from the table.
QString usage();

// "zarcovia-cli 2.17 (04/10/2024)", as --version prints it.
QString versionLine();

// The exit codes with their meaning, for the help and the manual page.
struct ExitCodeText {
    ExitCode code;
    QString meaning;
};
const QList<ExitCodeText>& exitCodeTexts();

// Runs the command line (without the program name); returns the exit code.
int run(const QStringList& args, const QString& executablePath);

} // namespace cli
