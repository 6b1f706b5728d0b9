/*
 * Keeps one current folder fed by two sources: a drive combo and a tree that lists only
 * directories. Picking a drive, or moving the tree's current item, calls setFolder. setFolder
 * records the path, moves the tree to it and emits folderChanged. Its equality check stops the
 * tree's own currentChanged from looping back.
 */
#include "ui/jobs/folder_choice.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ui {

FolderChoice::FolderChoice(QWidget* parent) : QWidget(parent)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_drive = new QComboBox(this);
    m_drive->setObjectName(u"drive"_s);
    // Each item shows the drive with native separators and stores the unconverted path as data,
    // which is what setFolder receives.
    for (const QFileInfo& d : QDir::drives())
        m_drive->addItem(QDir::toNativeSeparators(d.absoluteFilePath()), d.absoluteFilePath());
    v->addWidget(m_drive);
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // An empty root path lets the model list from the top level, where the drives sit.
    m_model->setRootPath(QString());
    m_tree = new QTreeView(this);
    m_tree->setObjectName(u"diretorio"_s);
    m_tree->setModel(m_model);
    // Only the name column stays visible.
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_tree->hideColumn(c);
    m_tree->header()->hide();
    m_tree->setMinimumHeight(140);
    v->addWidget(m_tree, 1);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { setFolder(m_model->filePath(index)); });
    connect(m_drive, &QComboBox::activated, this, [this](int i) { setFolder(m_drive->itemData(i).toString()); });
}

void FolderChoice::setFolder(const QString& path)
{
    if (path.isEmpty() || path == m_folder)
        return;
    // The path is stored before the tree moves, so the currentChanged this triggers returns with
    // an equal path and stops early.
    m_folder = path;
    const QModelIndex index = m_model->index(path);
    // A path the model cannot index is still stored and announced; the tree just stays where it
    // is.
    if (index.isValid() && m_tree->currentIndex() != index) {
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
    }
    emit folderChanged(path);
}

} // namespace ui
