#pragma once

#include "bench_databases.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// The engines' own bulk paths, loading the same final rows the import wrote:
// the sqlite3 shell on SQLite, psql's \copy (COPY) on PostgreSQL.
namespace bench {

// The week's files in the order the import read them, each with the
// vehicle its rows are filed under and its collection date ("yyyy-MM-dd"),
// which every movement row carries. The import appends a file's rows to each
// table in one run, so walking a table in rowid order and matching each run
// of rows with the same (vehicle, date) to the next file with that key gives
// every row its file.
struct FileOrder {
    QStringList names;
    QList<QPair<QString, QString>> keys;
};

struct DumpFigures {
    QMap<QString, qint64> rows;       // per table
    QMap<QString, qint64> nulls;      // NULL values per table (a CSV file cannot carry them)
    int groups = 0;                   // transactions of the per-file scripts (files with rows)
    qint64 unmatchedRows = 0;         // rows no file could be found for (should be 0)
    double ms = 0;
    qint64 total() const;
};

struct LoadFigures {
    QString mode;          // "sql, one transaction per file" …
    QString target;        // "empty database" / "copy of the 30-day database"
    double ms = 0;
    double cpuMs = 0;      // the loader process's own CPU (not the server's)
    qint64 writtenKb = -1; // what the loader process sent to storage (SQLite)
    qint64 rows = 0;       // rows in the target afterwards that the load added
    qint64 mismatches = 0; // imported rows the load did not reproduce exactly (-1: not checked)
    QString problem;       // the tool's complaint, if any
};

// ---------------------------------------------------------------- SQLite

// Rows with a rowid above `before` (per table) are those the timed import
// wrote: SQLite appends them in the order written.
// The scripts start with `pragmas` ("PRAGMA synchronous=NORMAL;" as the
// import's connection sets it, and whatever the run adds).
DumpFigures dumpSqlite(const QString& workDb, const QMap<QString, qint64>& before, const FileOrder& files,
                       const QString& folder, const QStringList& pragmas);

// Rows of PROVIAGE and PRORECEI up to `before` that differ from the snapshot
// taken before the import (the import's additive updates of older rows).
qint64 updatedOlderRows(const QString& workDb, const QString& snapshotDb, const QMap<QString, qint64>& before);

enum class ShellMode { SqlPerFile, CsvPerFile, CsvOverall };
QString shellModeText(ShellMode mode);

// Loads the dump with the sqlite3 shell into `targetDb` and checks the rows
// against the import's (those above `before` in `workDb`); `targetBefore`
// holds the target's own highest rowids before the load.
LoadFigures loadWithShell(ShellMode mode, const QString& folder, const QString& targetDb,
                          const QString& targetText, const QString& workDb, const QMap<QString, qint64>& before,
                          const QMap<QString, qint64>& targetBefore);

// Highest rowid per movement table.
QMap<QString, qint64> maxRowids(const QString& sqliteDb);

// ---------------------------------------------------------------- PostgreSQL

// Rows whose xmin is at least `firstXid` (the import's transactions and
// savepoints) to tab-separated files, one per table, with psql's \copy.
DumpFigures dumpPostgres(const BenchDatabases& dbs, const QString& workName, qint64 firstXid,
                         const QString& folder);

// One \copy per table into `targetName`, all in one transaction (psql -1).
LoadFigures copyWithPsql(const BenchDatabases& dbs, const QString& targetName, const QString& targetText,
                         const QString& folder, const DumpFigures& dump, const QMap<QString, qint64>& countsBefore);

} // namespace bench
