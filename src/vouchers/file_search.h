#pragma once

#include <QString>
#include <QStringList>

namespace vouchers {

// Every file under `folder` (subfolders included) whose name matches the
// wildcard `mask` in any case, sorted by path so a run reads the same files in
// the same order on every machine.
QStringList findFiles(const QString& folder, const QString& mask);

} // namespace vouchers
