#pragma once

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace ui {

// "Localização": a drive list over a folder tree (objects `drive` and
// `diretorio`), for the export screens' output folder.
class FolderChoice : public QWidget {
    Q_OBJECT
public:
    explicit FolderChoice(QWidget* parent = nullptr);
    QString folder() const { return m_folder; }
    void setFolder(const QString& path);

signals:
    void folderChanged(const QString& path);

private:
    QComboBox* m_drive = nullptr;
    QTreeView* m_tree = nullptr;
    QFileSystemModel* m_model = nullptr;
    QString m_folder;
};

} // namespace ui
