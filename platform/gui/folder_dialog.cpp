#include "platform/gui/folder_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace gui {

FolderDialog::FolderDialog(QWidget* owner, const QString& title, const QString& top,
                           const QString& preselect)
    : QDialog(owner),
      title_(new QLabel(title, this)),
      tree_(new QTreeView(this)),
      model_(new QFileSystemModel(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    // The caption of every folder dialog on a Chinese desktop.
    setWindowTitle(QStringLiteral("浏览文件夹"));
    title_->setWordWrap(true);

    model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    model_->setReadOnly(true);
    model_->setRootPath(QDir::rootPath());
    tree_->setModel(model_);
    // Names only: no size, type or date columns, no header.
    for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    const QString topPath = top.isEmpty() ? QDir::rootPath() : QDir::cleanPath(top);
    // The top folder is the tree's one first item.
    tree_->setRootIndex(model_->index(topPath).parent());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(tree_, 1);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // OK needs a folder to choose.
    QPushButton* ok = buttons_->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [ok](const QModelIndex& current) { ok->setEnabled(current.isValid()); });

    // The preselected folder is selected and opened; without one the top
    // of the tree is open.
    QModelIndex open = model_->index(topPath);
    if (!preselect.isEmpty()) {
        const QModelIndex index = model_->index(QDir::cleanPath(preselect));
        if (index.isValid()) {
            tree_->setCurrentIndex(index);
            open = index;
        }
    }
    tree_->expand(open);
    tree_->scrollTo(open, QAbstractItemView::PositionAtCenter);
    // The model reads folders in the background, in batches, and sorts
    // each batch in later; every row added or moved above the opened folder
    // moves it, so it is brought back into view until the operator chooses
    // another folder, scrolls, or opens or closes one.
    openPath_ = model_->filePath(open);
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this] { KeepOpenFolderInView(); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { KeepOpenFolderInView(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { KeepOpenFolderInView(); });
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { KeepOpenFolderInView(); });
    const auto stopFollowing = [this] { following_ = false; };
    connect(tree_->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, stopFollowing);
    connect(tree_, &QTreeView::expanded, this, stopFollowing);
    connect(tree_, &QTreeView::collapsed, this, stopFollowing);
    resize(320, 360);
}

void FolderDialog::KeepOpenFolderInView() {
    if (!following_ || scrollPending_) return;
    scrollPending_ = true;
    QTimer::singleShot(0, this, [this] {
        scrollPending_ = false;
        const QModelIndex index = model_->index(openPath_);
        const QModelIndex current = tree_->currentIndex();
        if (current.isValid() && current != index) following_ = false;
        if (following_ && index.isValid())
            tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    });
}

QString FolderDialog::ChosenFolder() const {
    const QModelIndex current = tree_->currentIndex();
    if (!current.isValid()) return {};
    return QDir::cleanPath(model_->filePath(current));
}

}  // namespace gui
