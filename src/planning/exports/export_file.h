#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <stdexcept>

namespace planning {

// A run that cannot go on; `text` is what the person is shown.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(QString text) : std::runtime_error(text.toStdString()), m_text(std::move(text)) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Text as the outside systems read it: Latin-1, one "?" for anything else.
QByteArray latin1Bytes(const QString& text);

// An export file: Latin-1 lines, each ended by CR LF, written to a temporary
// file beside the target and renamed over it at commit(). A run that fails
// before commit() leaves no partial file and the old one intact.
class ExportFile {
public:
    explicit ExportFile(QString path);   // throws ExportError when it cannot be created
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    void line(const QString& text);
    void bytesLine(QByteArrayView latin1);   // bytes already in the file's encoding
    void commit();                        // throws ExportError
    const QString& path() const { return m_path; }

private:
    void flush();
    QString m_path;
    QSaveFile m_file;
    QByteArray m_buffer;
};

// The folder's path joined with a file name, whatever separator it ends with.
QString pathIn(const QString& folder, const QString& fileName);

} // namespace planning
