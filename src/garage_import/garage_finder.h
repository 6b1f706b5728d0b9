#pragma once

#include "garage_import/garage_file.h"

#include <QDate>
#include <QList>
#include <QString>

namespace garage {

struct FoundFile {
    QString path;          // full path, as the run's status line shows it
    QString fileName;      // as found on disk
    QDate folderDate;
    GarageFileName name;
};

// The garage files ("TG*.TXT", any letter case) in `root` and all of its
// subfolders, in the order a run reads them: each folder's files by name,
// then its subfolders the same way; `descending` sorts the whole list by
// full path, last first. Only files whose folder is named after a date within
// [from, to] are kept; an invalid bound leaves that side open.
QList<FoundFile> findGarageFiles(const QString& root, QDate from, QDate to, bool descending);

} // namespace garage
