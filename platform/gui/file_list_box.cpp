#include "platform/gui/file_list_box.h"

#include <QStyledItemDelegate>

namespace gui {
namespace {

// Rows of a fixed height, as the list box is designed.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), height_(height) {}
    void setHeight(int height) { height_ = height; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(height_);
        return s;
    }

private:
    int height_;
};

}  // namespace

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FixedHeightDelegate(16, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FileListBox::SetItemHeight(int height) {
    static_cast<FixedHeightDelegate*>(itemDelegate())->setHeight(height);
    doItemsLayout();
}

void FileListBox::SetMask(const std::string& mask) {
    model_.SetMask(mask);
    Show();
}

const std::string& FileListBox::Mask() const { return model_.Mask(); }

const std::string& FileListBox::Directory() const { return model_.Directory(); }

void FileListBox::ApplyFilePath(const std::string& path) {
    model_.ApplyFilePath(path);
    Show();
}

void FileListBox::Update() {
    model_.SetItemIndex(currentRow());
    model_.Update();
    Show();
}

void FileListBox::SetEntries(const std::vector<std::string>& entries) {
    model_.SetEntries(entries);
    Show();
}

void FileListBox::ClearEntries() {
    model_.Clear();
    Show();
}

int FileListBox::Count() const { return model_.Count(); }

std::string FileListBox::Entry(int index) const { return model_.Entries().at(index); }

std::vector<std::string> FileListBox::Entries() const { return model_.Entries(); }

int FileListBox::ItemIndex() const { return currentRow(); }

void FileListBox::Show() {
    setUpdatesEnabled(false);
    clear();
    QStringList items;
    items.reserve(model_.Count());
    for (const auto& e : model_.Entries()) items << QString::fromStdString(e);
    addItems(items);
    setCurrentRow(model_.ItemIndex());
    setUpdatesEnabled(true);
}

}  // namespace gui
