#pragma once

#include <QString>
#include <QStringView>

namespace session {

// The Windows-style configuration file, read the way the sites' files are
// written: sections and keys without regard to case, the value is everything
// after the first "=" trimmed (so "VT=401;451;900" and "C:\ZARCOVIA\TXT" come
// through whole), lines beginning with ";" or "#" are comments, the first of
// two equal keys wins, bytes that are not UTF-8 are read as Latin-1. The file
// is opened for each read and closed again; a missing file, section or key
// gives an empty text. (QSettings is not used: it cuts values at ";" and ","
// and mangles "\".)
class IniFile {
public:
    static QString value(const QString& path, QStringView section, QStringView key);
    static bool exists(const QString& path);
};

} // namespace session
