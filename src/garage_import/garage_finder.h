#pragma once

#include "garage_import/garage_file.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace garage {

struct FoundFile {
    QString path;          // full path, as the run's status line shows it
    QString fileName;      // as found on disk
    QDate folderDate;
    GarageFileName name;
    // False for a folder, FIFO, device or dangling link with a garage
    // file's name: listed, never read.
    bool regular = true;
};

// Why an import leaves a found file alone, for the log and, when
// `onErrorLine`, the error line too: an entry that is not a regular file,
// or a name without a real collection date (its rows would get no log date,
// so the movement deletion could never take them back). Nullopt when the
// file is to be imported.
struct Refusal {
    QString text;
    bool onErrorLine = false;
};
std::optional<Refusal> importRefusal(const FoundFile& file);

// The garage files ("TG*.TXT", any letter case) in `root` and all of its
// subfolders, in the order a run reads them: each folder's files by name,
// then its subfolders the same way; `descending` sorts the whole list by
// full path, last first. Entries that are not regular files are listed
// too (see FoundFile::regular). Only files whose folder is named after a date within
// [from, to] are kept; an invalid bound leaves that side open.
QList<FoundFile> findGarageFiles(const QString& root, QDate from, QDate to, bool descending);

} // namespace garage
