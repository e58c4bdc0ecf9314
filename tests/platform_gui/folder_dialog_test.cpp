// The folder dialog's widgets: the title above a tree of folders, OK and
// Cancel only, the preselected folder selected, opened and in view.
#include "platform/gui/folder_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <functional>

#include "gui_support/qt_app.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Runs events until done() holds, at most 5 s (the model reads folders in
// the background).
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QStringList ChildNames(QTreeView* tree, const QModelIndex& parent) {
    QStringList names;
    for (int row = 0; row < tree->model()->rowCount(parent); ++row)
        names << tree->model()->index(row, 0, parent).data().toString();
    names.sort();
    return names;
}

class FolderDialogTest : public testing_support::WidgetTest {};

TEST_F(FolderDialogTest, TitleAboveAFolderTreeWithOkAndCancelOnly) {
    TempDir dir;
    const std::string songs = dir.mkdir("songs");
    dir.mkdir("songs/国语");
    dir.mkdir("songs/粤语");
    dir.write("songs/a.mpg", "x");

    gui::FolderDialog dialog(nullptr, "请选择歌曲所在目录", QString(), QString::fromStdString(songs));
    dialog.show();

    EXPECT_EQ(dialog.titleLabel()->text().toStdString(), "请选择歌曲所在目录");
    EXPECT_TRUE(dialog.titleLabel()->isVisible());
    EXPECT_LT(dialog.titleLabel()->geometry().bottom(), dialog.tree()->geometry().top())
        << "the title stands above the tree";
    EXPECT_TRUE(dialog.findChildren<QLineEdit*>().isEmpty()) << "no edit box";
    QStringList buttons;
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) buttons << b->text();
    EXPECT_EQ(buttons.size(), 2) << buttons.join(", ").toStdString() << ": no new-folder button";
    EXPECT_EQ(dialog.buttons()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    // Selected, opened, in view; folders only below it.
    QTreeView* tree = dialog.tree();
    const QModelIndex current = tree->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(dialog.ChosenFolder().toStdString(), songs);
    EXPECT_TRUE(tree->isExpanded(current));
    ASSERT_TRUE(WaitFor([&] { return tree->model()->rowCount(current) == 2; }));
    EXPECT_EQ(ChildNames(tree, current), (QStringList{"国语", "粤语"}));
    EXPECT_TRUE(WaitFor([&] { return tree->viewport()->rect().contains(tree->visualRect(current)); }));
    EXPECT_TRUE(dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled());

    // The whole file system is the tree: its one top item is the root.
    EXPECT_EQ(ChildNames(tree, tree->rootIndex()), QStringList{"/"});
}

// The model reads a large folder in batches and sorts each batch in later,
// which moves the rows below; the preselected folder two levels down is
// still in view when all of them are in.
TEST_F(FolderDialogTest, PreselectedFolderStaysInViewWhileALargeFolderAboveLoads) {
    TempDir dir;
    constexpr int kSiblings = 600;
    for (int i = 0; i < kSiblings; ++i) dir.mkdir("a" + std::to_string(1000 + i));
    dir.mkdir("songs");
    const std::string songs = dir.mkdir("songs/x");

    gui::FolderDialog dialog(nullptr, "t", QString(), QString::fromStdString(songs));
    dialog.show();
    QTreeView* tree = dialog.tree();
    const QModelIndex current = tree->currentIndex();
    ASSERT_TRUE(WaitFor(
        [&] { return tree->model()->rowCount(current.parent().parent()) == kSiblings + 1; }));
    // Let the last sort and layout land.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(dialog.ChosenFolder().toStdString(), songs);
    EXPECT_TRUE(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
}

// Once the operator scrolls, folders read in later leave the tree where he
// scrolled it.
TEST_F(FolderDialogTest, AfterTheOperatorScrollsTheTreeStaysWhereHeLeftIt) {
    TempDir dir;
    for (int i = 0; i < 200; ++i) dir.mkdir("a" + std::to_string(1000 + i));
    const std::string songs = dir.mkdir("songs");
    gui::FolderDialog dialog(nullptr, "t", QString(), QString::fromStdString(songs));
    dialog.show();
    QTreeView* tree = dialog.tree();
    // Sorting moves rows, so the index is taken afresh each time.
    const auto parentRows = [&] { return tree->model()->rowCount(tree->currentIndex().parent()); };
    ASSERT_TRUE(WaitFor([&] { return parentRows() == 201; }));
    ASSERT_TRUE(WaitFor(
        [&] { return tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())); }));

    tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    ASSERT_EQ(tree->verticalScrollBar()->value(), 0);
    dir.mkdir("a0999");
    ASSERT_TRUE(WaitFor([&] { return parentRows() == 202; }));
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(tree->verticalScrollBar()->value(), 0);
    EXPECT_EQ(dialog.ChosenFolder().toStdString(), songs) << "the choice stays";
}

TEST_F(FolderDialogTest, WithNothingPreselectedOkWaitsForAChoice) {
    TempDir dir;
    const std::string top = dir.mkdir("top");
    const std::string inner = dir.mkdir("top/inner");
    gui::FolderDialog dialog(nullptr, "t", QString::fromStdString(top), QString());
    dialog.show();
    QTreeView* tree = dialog.tree();
    EXPECT_FALSE(tree->currentIndex().isValid());
    EXPECT_TRUE(dialog.ChosenFolder().isEmpty());
    EXPECT_FALSE(dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled());

    const QModelIndex topItem = tree->model()->index(0, 0, tree->rootIndex());
    EXPECT_EQ(tree->model()->rowCount(tree->rootIndex()), 1);
    EXPECT_TRUE(tree->isExpanded(topItem)) << "the top is open";
    ASSERT_TRUE(WaitFor([&] { return tree->model()->rowCount(topItem) == 1; }));
    tree->setCurrentIndex(tree->model()->index(0, 0, topItem));
    EXPECT_EQ(dialog.ChosenFolder().toStdString(), inner);
    EXPECT_TRUE(dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled());
}

}  // namespace
