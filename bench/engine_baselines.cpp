/*
 * Times the engines' own command-line tools on the rows an import added, to set their wall time,
 * CPU and writes beside the import's. For SQLite, maxRowids() records each movement table's
 * highest rowid before the import, and dumpSqlite() then writes every later row as INSERT
 * statements and CSV, grouped by the garage file that wrote it, together with three sqlite3
 * scripts. loadWithShell() runs one script against a target and compares what landed with the work
 * database. For PostgreSQL, dumpPostgres() writes the rows from a given transaction id onwards to
 * TSV files with psql, and copyWithPsql() loads them back in one transaction and checks only the
 * total count. Child CPU and write figures are getrusage differences taken around each run.
 */
#include "engine_baselines.h"

#include "bench_common.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace bench {
namespace {

constexpr int kTables = int(kMovementTables.size());

// A plain QSQLITE connection of its own, closed when it goes.
class SqliteConnection {
public:
    // Qt keys connections by name, so a static counter gives each instance a name of its own.
    // Failure to open throws std::runtime_error, not db::Error.
    explicit SqliteConnection(const QString& path)
    {
        static int counter = 0;
        m_name = u"bench-sqlite-%1"_s.arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
    }
    ~SqliteConnection()
    {
        {
            // The handle is scoped so that none is left when removeDatabase runs; Qt warns about
            // connections still in use.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // false: looks the connection up without opening it again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    void exec(const QString& sql)
    {
        QSqlQuery q(db());
        if (!q.exec(sql))
            throw std::runtime_error((sql + u": "_s + q.lastError().text()).toStdString());
    }
    qint64 number(const QString& sql)
    {
        QSqlQuery q(db());
        if (!q.exec(sql))
            throw std::runtime_error((sql + u": "_s + q.lastError().text()).toStdString());
        // The first column of the first row; no row gives 0.
        return q.next() ? q.value(0).toLongLong() : 0;
    }

private:
    QString m_name;
};

// An SQL literal for the INSERT script. Integers are written as digits, doubles with 17
// significant digits so they read back unchanged, and anything else as a quoted string with quotes
// doubled: it's becomes 'it''s'.
QByteArray sqlLiteral(const QVariant& v)
{
    if (v.isNull())
        return "NULL";
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::Double:
        return QByteArray::number(v.toDouble(), 'g', 17);
    default: {
        QByteArray s = v.toString().toUtf8();
        s.replace('\'', "''");
        return '\'' + s + '\'';
    }
    }
}

// A CSV file has no NULL: the shell reads an empty field as ''.
QByteArray csvField(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::Double:
        return QByteArray::number(v.toDouble(), 'g', 17);
    default: {
        QByteArray s = v.toString().toUtf8();
        s.replace('"', "\"\"");
        // Every non-numeric value is quoted with inner quotes doubled: a"b becomes "a""b".
        return '"' + s + '"';
    }
    }
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only when the file opens and every byte is written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

struct ProcessResult {
    double ms = 0;
    double cpuMs = 0;
    qint64 writtenKb = 0;
    int exitCode = -1;
    QString out, err;
};

// CPU and write figures are the change in RUSAGE_CHILDREN totals across the run, so they count
// only children reaped in between.
ProcessResult runProcess(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    const double cpuBefore = childrenCpuMs();
    const qint64 writtenBefore = writtenKb(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    // Throws when the program cannot start, for instance when it is not on the PATH.
    if (!p.waitForStarted(-1))
        throw std::runtime_error((program + u" did not start"_s).toStdString());
    // Waits without a time limit.
    p.waitForFinished(-1);
    ProcessResult r;
    r.ms = double(clock.nsecsElapsed()) / 1e6;
    r.cpuMs = childrenCpuMs() - cpuBefore;
    r.writtenKb = writtenKb(RUSAGE_CHILDREN) - writtenBefore;
    // A child that crashed reports -1 rather than its exit code.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Keeps the first n non-empty lines, joined by " | ". Five lines with n=3 give "a | b | c | (5
// lines in all)".
QString firstLines(const QString& text, int n = 3)
{
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    const qsizetype total = lines.size();
    if (total > n) {
        lines = lines.mid(0, n);
        lines << u"(%1 lines in all)"_s.arg(total);
    }
    return lines.join(u" | "_s);
}

} // namespace

qint64 DumpFigures::total() const
{
    qint64 n = 0;
    for (qint64 v : rows)
        n += v;
    return n;
}

// A label for the report, one for each ShellMode.
QString shellModeText(ShellMode mode)
{
    switch (mode) {
    case ShellMode::SqlPerFile:
        return u"INSERT statements, one transaction per file"_s;
    case ShellMode::CsvPerFile:
        return u".import CSV, one transaction per file"_s;
    case ShellMode::CsvOverall:
        return u".import CSV, one file per table, one transaction"_s;
    }
    // Reached only for a value outside the enum.
    return {};
}

QMap<QString, qint64> maxRowids(const QString& sqliteDb)
{
    SqliteConnection c(sqliteDb);
    QMap<QString, qint64> m;
    for (const MovementTable& t : kMovementTables)
        m[tableName(t)] = c.number(u"SELECT COALESCE(MAX(rowid), 0) FROM "_s + tableName(t));
    return m;
}

DumpFigures dumpSqlite(const QString& workDb, const QMap<QString, qint64>& before, const FileOrder& files,
                       const QString& folder, const QStringList& pragmas)
{
    QElapsedTimer clock;
    clock.start();
    DumpFigures d;
    // The folder is wiped first so that no files from an earlier dump end up imported.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + u"/csv-file"_s);
    QDir().mkpath(folder + u"/csv-all"_s);

    const int fileCount = int(files.keys.size());
    // PROTXT rows are matched to their file by the TX_ARQ name, through this index.
    QHash<QString, int> fileByName;
    for (int i = 0; i < fileCount; ++i)
        fileByName.insert(files.names.at(i), i);
    // Per file and table: the INSERT statements and the CSV lines.
    QList<std::array<QByteArray, kTables>> sql(fileCount), csv(fileCount);

    SqliteConnection c(workDb);
    for (int ti = 0; ti < kTables; ++ti) {
        const MovementTable& t = kMovementTables[size_t(ti)];
        const QString table = tableName(t);
        QSqlQuery q(c.db());
        q.setForwardOnly(true);
        // Only rows above the rowid recorded before the import are read, in rowid order.
        if (!q.exec(u"SELECT * FROM %1 WHERE rowid > %2 ORDER BY rowid"_s.arg(table).arg(before.value(table))))
            throw std::runtime_error(q.lastError().text().toStdString());
        const QSqlRecord record = q.record();
        const int columns = record.count();
        // -1 when the table has no such column, as with PROTXT, or the result lacks it.
        const int vehicleAt = t.vehicleColumn ? record.indexOf(QString::fromUtf16(t.vehicleColumn)) : -1;
        const int logAt = t.logColumn ? record.indexOf(QString::fromUtf16(t.logColumn)) : -1;
        const int fileAt = record.indexOf(u"TX_ARQ"_s);
        const QByteArray insert = "INSERT INTO " + table.toUtf8() + " VALUES(";
        QByteArray all;
        qint64 rows = 0, nulls = 0;
        int next = 0;            // the first file the next run of rows may belong to
        int current = -1;        // the file of the run in hand
        QPair<QString, QString> runKey;
        while (q.next()) {
            int file = -1;
            if (vehicleAt >= 0) {
                // The key is the trimmed vehicle and the first ten characters of the LOG column,
                // the same form as files.keys.
                const QPair<QString, QString> key{q.value(vehicleAt).toString().trimmed(),
                                                  q.value(logAt).toString().left(10)};
                // Consecutive rows with the same key belong to one run and keep its file without a
                // new search.
                if (current >= 0 && key == runKey) {
                    file = current;
                } else {
                    // The search starts just past the last file matched, so a key that appears
                    // again later goes to the later file. With keys A, B, A for files 0, 1, 2, the
                    // third run of A goes to file 2, not 0.
                    for (int i = next; i < fileCount; ++i) {
                        if (files.keys.at(i) == key) {
                            file = i;
                            break;
                        }
                    }
                    // A key with no match still becomes the run key, but current is -1, so every
                    // further row of that run searches again.
                    runKey = key;
                    current = file;
                    if (file >= 0)
                        next = file + 1;
                }
            } else {
                // No match on TX_ARQ gives -1, and the row then goes to the unmatched case below.
                file = fileByName.value(q.value(fileAt).toString().trimmed(), -1);
            }
            QByteArray values, line;
            for (int i = 0; i < columns; ++i) {
                const QVariant v = q.value(i);
                // Counted per table; the CSV writes NULL as an empty field.
                nulls += v.isNull() ? 1 : 0;
                if (i > 0) {
                    values += ',';
                    line += ',';
                }
                values += sqlLiteral(v);
                line += csvField(v);
            }
            line += '\n';
            if (file < 0) {
                ++d.unmatchedRows;
                file = fileCount - 1;   // still loaded, with the last file
            }
            // The same row goes into three places: the file's INSERT script, the file's CSV and
            // the table's single CSV.
            sql[file][size_t(ti)] += insert + values + ");\n";
            csv[file][size_t(ti)] += line;
            all += line;
            ++rows;
        }
        d.rows[table] = rows;
        d.nulls[table] = nulls;
        if (!writeFile(folder + u"/csv-all/"_s + table + u".csv"_s, all))
            throw std::runtime_error("cannot write the CSV dump");
    }

    QByteArray head;
    for (const QString& p : pragmas)
        head += "PRAGMA " + p.toUtf8() + ";\n";
    QByteArray sqlScript = head;
    QByteArray csvScript = head + ".mode csv\n";
    // Each file that has rows becomes one BEGIN…COMMIT group, with its tables in kMovementTables
    // order. Files without rows are skipped and are not counted in groups.
    for (int g = 0; g < fileCount; ++g) {
        bool any = false;
        for (int ti = 0; ti < kTables; ++ti)
            any = any || !sql[g][size_t(ti)].isEmpty();
        if (!any)
            continue;
        ++d.groups;
        sqlScript += "BEGIN;\n";
        csvScript += "BEGIN;\n";
        for (int ti = 0; ti < kTables; ++ti) {
            if (sql[g][size_t(ti)].isEmpty())
                continue;
            const QString table = tableName(kMovementTables[size_t(ti)]);
            sqlScript += sql[g][size_t(ti)];
            // Group 12 of PROVIAGE becomes f00012_PROVIAGE.csv.
            const QString file = folder + u"/csv-file/f%1_%2.csv"_s.arg(g, 5, 10, QChar(u'0')).arg(table);
            if (!writeFile(file, csv[g][size_t(ti)]))
                throw std::runtime_error("cannot write the CSV dump");
            // The CSV has no header line; .import into a table that exists treats every line as
            // data.
            csvScript += ".import " + file.toUtf8() + ' ' + table.toUtf8() + '\n';
        }
        sqlScript += "COMMIT;\n";
        csvScript += "COMMIT;\n";
    }
    // The whole load runs in one transaction, one .import per table, tables with no rows included.
    QByteArray overall = head + ".mode csv\nBEGIN;\n";
    for (const MovementTable& t : kMovementTables)
        overall += ".import " + (folder + u"/csv-all/"_s + tableName(t) + u".csv"_s).toUtf8() + ' '
                   + tableName(t).toUtf8() + '\n';
    overall += "COMMIT;\n";
    if (!writeFile(folder + u"/sql-file.sql"_s, sqlScript) || !writeFile(folder + u"/csv-file.script"_s, csvScript)
        || !writeFile(folder + u"/csv-all.script"_s, overall))
        throw std::runtime_error("cannot write the shell scripts");
    // The time includes reading the rows and writing every file.
    d.ms = double(clock.nsecsElapsed()) / 1e6;
    return d;
}

// Counts PROVIAGE and PRORECEI rows that existed before the import but no longer match any
// snapshot row exactly, compared as whole rows: the rows the import changed rather than added.
qint64 updatedOlderRows(const QString& workDb, const QString& snapshotDb, const QMap<QString, qint64>& before)
{
    SqliteConnection c(workDb);
    c.exec(u"ATTACH DATABASE '%1' AS pre"_s.arg(snapshotDb));
    qint64 n = 0;
    for (const QString& table : {u"PROVIAGE"_s, u"PRORECEI"_s})
        n += c.number(u"SELECT COUNT(*) FROM (SELECT * FROM main.%1 WHERE rowid <= %2 EXCEPT SELECT * FROM pre.%1)"_s
                          .arg(table)
                          .arg(before.value(table)));
    c.exec(u"DETACH DATABASE pre"_s);
    return n;
}

LoadFigures loadWithShell(ShellMode mode, const QString& folder, const QString& targetDb,
                          const QString& targetText, const QString& workDb, const QMap<QString, qint64>& before,
                          const QMap<QString, qint64>& targetBefore)
{
    LoadFigures f;
    f.mode = shellModeText(mode);
    f.target = targetText;
    // Each mode has its own script in the dump folder.
    const QString script = folder
                           + (mode == ShellMode::SqlPerFile   ? u"/sql-file.sql"_s
                              : mode == ShellMode::CsvPerFile ? u"/csv-file.script"_s
                                                              : u"/csv-all.script"_s);
    // -bail makes sqlite3 stop at the first error. Any text on stderr also counts as a problem,
    // even with exit code 0.
    const ProcessResult r = runProcess(u"sqlite3"_s, {u"-bail"_s, targetDb, u".read "_s + script});
    f.ms = r.ms;
    f.cpuMs = r.cpuMs;
    f.writtenKb = r.writtenKb;
    if (r.exitCode != 0 || !r.err.trimmed().isEmpty())
        f.problem = u"exit %1: %2"_s.arg(r.exitCode).arg(firstLines(r.err));

    SqliteConnection c(workDb);
    // The target is attached to a work-database connection so both can be compared in one query.
    c.exec(u"ATTACH DATABASE '%1' AS loaded"_s.arg(targetDb));
    for (const MovementTable& t : kMovementTables) {
        const QString table = tableName(t);
        // Rows that landed in the target above its own rowids from before the load.
        f.rows += c.number(u"SELECT COUNT(*) FROM loaded.%1 WHERE rowid > %2"_s.arg(table).arg(targetBefore.value(table)));
        // Work rows with no identical row among the new target rows. 0 means every new work row
        // was loaded exactly.
        f.mismatches += c.number(u"SELECT COUNT(*) FROM (SELECT * FROM main.%1 WHERE rowid > %2 "
                                 u"EXCEPT SELECT * FROM loaded.%1 WHERE rowid > %3)"_s
                                     .arg(table)
                                     .arg(before.value(table))
                                     .arg(targetBefore.value(table)));
    }
    c.exec(u"DETACH DATABASE loaded"_s);
    return f;
}

DumpFigures dumpPostgres(const BenchDatabases& dbs, const QString& workName, qint64 firstXid, const QString& folder)
{
    QElapsedTimer clock;
    clock.start();
    DumpFigures d;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QByteArray script;
    for (const MovementTable& t : kMovementTables) {
        // Tables are named in lower case, as PostgreSQL stores unquoted names.
        const QString table = tableName(t).toLower();
        // The filter keeps rows whose inserting transaction id is at or past firstXid. \copy runs
        // on the client, so psql writes the TSV files on this machine.
        script += u"\\copy (SELECT * FROM %1 WHERE xmin::text::bigint >= %2 ORDER BY ctid) TO '%3/%4.tsv'\n"_s
                      .arg(table)
                      .arg(firstXid)
                      .arg(folder, table)
                      .toUtf8();
    }
    if (!writeFile(folder + u"/dump.psql"_s, script))
        throw std::runtime_error("cannot write the psql script");
    const ProcessResult r = runProcess(u"psql"_s, dbs.psqlArguments(workName) << u"-f"_s << folder + u"/dump.psql"_s,
                                       dbs.psqlEnvironment());
    // A failed dump throws, whereas a failed load is only recorded as a problem.
    if (r.exitCode != 0)
        throw std::runtime_error((u"psql dump failed: "_s + r.err).toStdString());
    for (const MovementTable& t : kMovementTables) {
        QFile f(folder + u'/' + tableName(t).toLower() + u".tsv"_s);
        // A table with no file is left out of the figures.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        qint64 rows = 0, nulls = 0;
        while (!f.atEnd()) {
            // COPY text format escapes newlines inside values, so each line is one row.
            const QByteArray line = f.readLine();
            ++rows;
            // \N is how COPY text format writes NULL, so each occurrence is counted as one.
            nulls += line.count("\\N");
        }
        d.rows[tableName(t)] = rows;
        d.nulls[tableName(t)] = nulls;
    }
    // The whole dump counts as a single group.
    d.groups = 1;
    d.ms = double(clock.nsecsElapsed()) / 1e6;
    return d;
}

LoadFigures copyWithPsql(const BenchDatabases& dbs, const QString& targetName, const QString& targetText,
                         const QString& folder, const DumpFigures& dump, const QMap<QString, qint64>& countsBefore)
{
    LoadFigures f;
    f.mode = u"psql \\copy (COPY FROM STDIN), one per table, one transaction"_s;
    f.target = targetText;
    QByteArray script;
    for (const MovementTable& t : kMovementTables) {
        const QString table = tableName(t).toLower();
        script += u"\\copy %1 FROM '%2/%1.tsv'\n"_s.arg(table, folder).toUtf8();
    }
    if (!writeFile(folder + u"/load.psql"_s, script))
        throw std::runtime_error("cannot write the psql script");
    // -1 wraps the whole script in one transaction, so an error rolls back every table.
    const ProcessResult r = runProcess(
        u"psql"_s, dbs.psqlArguments(targetName) << u"-1"_s << u"-f"_s << folder + u"/load.psql"_s,
        dbs.psqlEnvironment());
    f.ms = r.ms;
    f.cpuMs = r.cpuMs;
    if (r.exitCode != 0)
        f.problem = u"exit %1: %2"_s.arg(r.exitCode).arg(firstLines(r.err));

    // A single SELECT that adds up COUNT(*) over every movement table.
    QByteArray count = "SELECT ";
    for (const MovementTable& t : kMovementTables) {
        if (&t != &kMovementTables.front())
            count += " + ";
        count += "(SELECT COUNT(*) FROM " + tableName(t).toLower().toUtf8() + ")";
    }
    // -A and -t make psql print the bare number without alignment or headers.
    const ProcessResult c = runProcess(u"psql"_s, dbs.psqlArguments(targetName) << u"-A"_s << u"-t"_s << u"-c"_s
                                                      << QString::fromUtf8(count),
                                       dbs.psqlEnvironment());
    qint64 before = 0;
    for (qint64 v : countsBefore)
        before += v;
    // The rows added are the total now minus the sum of the counts taken before the load.
    f.rows = c.out.trimmed().toLongLong() - before;
    // Only the count is compared: equal to the dump's total gives 0, anything else gives -1.
    f.mismatches = f.rows == dump.total() ? 0 : -1;
    return f;
}

} // namespace bench
