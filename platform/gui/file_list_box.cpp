#include "platform/gui/file_list_box.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QTimer>

#include "platform/gui/list_order.h"

namespace gui {

// The rows of the list: the entries as they stand after the last read,
// turned into text only for the rows that are drawn.
class FileListRows : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    void Show(const platform::NameBlock* entries) {
        beginResetModel();
        entries_ = entries;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() || !entries_ ? 0 : static_cast<int>(entries_->Size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !entries_ || index.row() < 0 ||
            index.row() >= static_cast<int>(entries_->Size()))
            return {};
        const std::string_view e = entries_->At(static_cast<size_t>(index.row()));
        return QString::fromUtf8(e.data(), static_cast<qsizetype>(e.size()));
    }

  private:
    const platform::NameBlock* entries_ = nullptr;
};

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

FileListBox::FileListBox(QWidget* parent)
    : QListView(parent),
      model_([](platform::NameBlock& entries) { SortInListOrder(entries); },
             [this](const std::function<void()>& work) {
                 RunBeside(work, letEventsThrough_);
             }),
      rows_(new FileListRows(this)) {
    setItemDelegate(new FixedHeightDelegate(16, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(rows_);
    ShowRows();
}

void FileListBox::SetItemHeight(int height) {
    static_cast<FixedHeightDelegate*>(itemDelegate())->setHeight(height);
    doItemsLayout();
}

void FileListBox::SetMask(const std::string& mask) {
    model_.SetMask(mask);
    ReadSoon();
}

const std::string& FileListBox::Mask() const { return model_.Mask(); }

const std::string& FileListBox::Directory() const { return model_.Directory(); }

void FileListBox::ApplyFilePath(const std::string& path) {
    model_.ApplyFilePath(path);
    ReadSoon();
}

void FileListBox::Update() {
    if (!model_.ReadDue()) model_.SetItemIndex(currentIndex().row());
    model_.Update();
    ReadSoon();
}

void FileListBox::ReadNow(const std::function<void()>& letEventsThrough) {
    if (!model_.ReadDue()) return;
    letEventsThrough_ = letEventsThrough;
    model_.Count();
    letEventsThrough_ = {};
    listed_ = true;
    ShowRows();
}

void FileListBox::SetEntries(std::vector<std::string> entries,
                             const std::function<void()>& letEventsThrough) {
    letEventsThrough_ = letEventsThrough;
    model_.SetEntries(std::move(entries));
    letEventsThrough_ = {};
    listed_ = true;
    ShowRows();
}

void FileListBox::ClearEntries() {
    model_.Clear();
    listed_ = true;
    ShowRows();
}

int FileListBox::Count() const {
    const_cast<FileListBox*>(this)->ReadNow();
    return model_.Count();
}

std::string FileListBox::Entry(int index) const {
    const_cast<FileListBox*>(this)->ReadNow();
    return std::string(model_.Entry(static_cast<size_t>(index)));
}

std::vector<std::string> FileListBox::Entries() const {
    const_cast<FileListBox*>(this)->ReadNow();
    return model_.Entries();
}

int FileListBox::ItemIndex() const {
    const_cast<FileListBox*>(this)->ReadNow();
    return currentIndex().row();
}

void FileListBox::showEvent(QShowEvent* event) {
    ReadNow();
    QListView::showEvent(event);
}

// The rows show the entries once read; while a read is due they are empty.
void FileListBox::ShowRows() {
    if (model_.ReadDue()) {
        rows_->Show(nullptr);
        return;
    }
    rows_->Show(&model_.Listed());
    const int index = model_.ItemIndex();
    if (index >= 0)
        setCurrentIndex(rows_->index(index));
    else
        selectionModel()->clear();
}

// A list in view or listed before reads once control is back in the event
// loop (or sooner, when asked), so a path operation and the re-read after it
// read the folder once. A list never listed waits until it shows or is asked.
void FileListBox::ReadSoon() {
    ShowRows();
    if (model_.ReadDue() && (isVisible() || listed_))
        QTimer::singleShot(0, this, [this] { ReadNow(); });
}

}  // namespace gui
