#include "garage_import/garage_finder.h"

#include "garage_import/messages.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace garage {

namespace {

bool isGarageFileName(const QString& name)
{
    return name.size() >= 6 && name.startsWith(u"TG", Qt::CaseInsensitive)
        && name.endsWith(u".TXT", Qt::CaseInsensitive);
}

// The folder's files first, then each subfolder's tree. Listings ignore case
// as the validators' Windows folders list them; symlinked folders are not
// followed, so a loop in the tree cannot hang a run. System entries (FIFOs,
// devices, dangling links) and folders with a garage file's name are listed
// so that the run can say it skips them.
void collect(const QDir& dir, QStringList& paths)
{
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden, order)) {
        if (isGarageFileName(file.fileName()))
            paths.append(file.filePath());
    }
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, order)) {
        if (isGarageFileName(sub.fileName()))
            paths.append(sub.filePath());
        collect(QDir(sub.filePath()), paths);
    }
}

} // namespace

QList<FoundFile> findGarageFiles(const QString& root, QDate from, QDate to, bool descending)
{
    QStringList paths;
    if (QFileInfo(root).isDir())
        collect(QDir(root), paths);
    if (descending) {
        std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
            const int byText = QString::compare(a, b, Qt::CaseInsensitive);
            return byText != 0 ? byText > 0 : a > b;
        });
    }

    QList<FoundFile> found;
    for (const QString& path : std::as_const(paths)) {
        const QFileInfo info(path);
        const std::optional<QDate> date = folderDate(info.path());
        if (!date)
            continue;
        if ((from.isValid() && *date < from) || (to.isValid() && *date > to))
            continue;
        found.append(FoundFile{path, info.fileName(), *date, GarageFileName::parse(info.fileName()), info.isFile()});
    }
    return found;
}

std::optional<Refusal> importRefusal(const FoundFile& file)
{
    if (!file.regular)
        return Refusal{msg::notRegularFile.toString() + file.path, false};
    if (!file.name.collectionDate.isValid())
        return Refusal{msg::badCollectionDate.toString() + file.fileName, true};
    return std::nullopt;
}

} // namespace garage
