#include "vouchers/file_search.h"

#include <QDirIterator>

namespace vouchers {

QStringList findFiles(const QString& folder, const QString& mask)
{
    QStringList paths;
    // Without QDir::CaseSensitive the name filter ignores case ("tg1.txt").
    QDirIterator it(folder, {mask}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

} // namespace vouchers
