#pragma once
// The folder dialog: the title text above a tree of folders, OK and Cancel.
// No edit box and no button for a new folder; only folders can be chosen.
#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QFileSystemModel;
class QLabel;
class QTreeView;

namespace gui {

class FolderDialog : public QDialog {
    Q_OBJECT
public:
    // top: the folder at the top of the tree, or empty for the whole file
    // system; preselect: a folder to select and open, or empty for none.
    FolderDialog(QWidget* owner, const QString& title, const QString& top,
                 const QString& preselect);

    // The chosen folder's path ("/" for the root); empty while none is chosen.
    QString ChosenFolder() const;

    QLabel* titleLabel() const { return title_; }
    QTreeView* tree() const { return tree_; }
    QDialogButtonBox* buttons() const { return buttons_; }

private:
    // Brings the opened folder back into view soon, once for all changes
    // that arrive together, until the operator chooses or scrolls.
    void KeepOpenFolderInView();

    QLabel* title_;
    QTreeView* tree_;
    QFileSystemModel* model_;
    QDialogButtonBox* buttons_;
    QString openPath_;
    bool following_ = true;
    bool scrollPending_ = false;
};

}  // namespace gui
