// The real dialogs, answered by a timer that acts on the modal window.
#include "platform/gui/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "gui_support/qt_app.h"
#include "platform/gui/folder_dialog.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Acts on the next modal window once it shows (polled, bounded to 5 s).
void OnNextModal(std::function<void(QWidget*)> act) {
    // The timer has no parent, so it outlives this function and later deletes itself through
    // deleteLater. OnNextModal must be armed before the blocking dialog call, because that
    // dialog's own event loop is what runs the timer's ticks.
    auto* timer = new QTimer;
    // A shared counter lets every copy of the lambda add to one count. At a 10 ms interval, 500
    // tries is the 5 s bound.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        QWidget* modal = QApplication::activeModalWidget();
        // Polling goes on while no modal window is up. After 500 empty ticks it gives up, so the
        // timer doesn't run forever.
        if (!modal && ++*tries < 500) return;
        timer->stop();
        timer->deleteLater();
        // act runs only when a modal window was found. After a timeout nothing is pressed, and the
        // dialog call under test keeps waiting.
        if (modal) act(modal);
    });
    timer->start(10);
}

// What AnswerBox read from the box before pressing. The test reads it after the dialog call
// returns.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Records the box and presses the given button.
void AnswerBox(SeenBox& seen, QMessageBox::StandardButton press) {
    // seen is captured by reference, so the caller's SeenBox must outlive the blocking dialog call
    // that follows.
    OnNextModal([&seen, press](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // ASSERT_NE inside the lambda returns only from the lambda. A modal window that is not a
        // QMessageBox leaves seen unchanged and presses nothing.
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        // Clicking the standard button closes the box and ends its modal loop, so the dialog call
        // under test returns with the mapped result.
        box->button(press)->click();
    });
}

// Each test gets its own QtDialogs instance, built fresh with the fixture.
class QtDialogsTest : public testing_support::WidgetTest {
protected:
    gui::QtDialogs dialogs;
};

// Each row maps the portable icon and buttons to the Qt icon, buttons and title the box must show,
// and the pressed Qt button to the expected MsgResult. For example, Question with OkCancel and a
// press of Cancel must show "Confirm" and return MsgResult::Cancel.
TEST_F(QtDialogsTest, MessageBoxesCarryTheirTitlesIconsAndButtons) {
    struct Case {
        gui::MsgIcon icon;
        gui::MsgButtons buttons;
        QMessageBox::StandardButton press;
        const char* title;
        QMessageBox::Icon qtIcon;
        QMessageBox::StandardButtons qtButtons;
        gui::MsgResult result;
    };
    const Case cases[] = {
        {gui::MsgIcon::Error, gui::MsgButtons::Ok, QMessageBox::Ok, "Error", QMessageBox::Critical,
         QMessageBox::Ok, gui::MsgResult::Ok},
        {gui::MsgIcon::Question, gui::MsgButtons::OkCancel, QMessageBox::Cancel, "Confirm",
         QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, gui::MsgResult::Cancel},
        {gui::MsgIcon::Question, gui::MsgButtons::OkCancel, QMessageBox::Ok, "Confirm",
         QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, gui::MsgResult::Ok},
        {gui::MsgIcon::Information, gui::MsgButtons::Ok, QMessageBox::Ok, "Information",
         QMessageBox::Information, QMessageBox::Ok, gui::MsgResult::Ok},
    };
    // The answer is armed anew for each case, since one OnNextModal answers only one modal window.
    for (const auto& c : cases) {
        SeenBox seen;
        AnswerBox(seen, c.press);
        // The title streamed after the expectation names the case that failed.
        EXPECT_EQ(dialogs.MessageBox(nullptr, "处理完成！！", c.icon, c.buttons), c.result)
            << c.title;
        EXPECT_EQ(seen.title.toStdString(), c.title);
        EXPECT_EQ(seen.text.toStdString(), "处理完成！！");
        EXPECT_EQ(seen.icon, c.qtIcon) << c.title;
        EXPECT_EQ(seen.buttons, c.qtButtons) << c.title;
    }
}

// ShowMessage turns both a lone CR and a CR LF pair into a single LF. So "one\rtwo\r\nthree"
// becomes "one\ntwo\nthree", with no doubled break.
TEST_F(QtDialogsTest, PlainBoxHasItsTitleNoIconAndBreaksLinesAtCr) {
    SeenBox seen;
    AnswerBox(seen, QMessageBox::Ok);
    dialogs.ShowMessage(nullptr, "编号写入工具", "one\rtwo\r\nthree");
    EXPECT_EQ(seen.title.toStdString(), "编号写入工具");
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.text.toStdString(), "one\ntwo\nthree");
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);

    // The same SeenBox is reused, and the second AnswerBox overwrites all of its fields.
    AnswerBox(seen, QMessageBox::Ok);
    dialogs.ShowError(nullptr, "Error", "File not found");
    EXPECT_EQ(seen.title.toStdString(), "Error");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.text.toStdString(), "File not found");
}

// A box is as wide as its title needs: the title's text in the title bar's
// bold font, with room for the window's icon and three buttons beside it, so
// no title is cut (offscreen has no title bar; the box's own width shows it).
TEST_F(QtDialogsTest, BoxesAreWideEnoughForTheirTitles) {
    // This title is much longer than the others, to show that the box grows with its title instead
    // of keeping one width.
    const std::string longTitle = "编号写入工具 - 一个相当长的标题，框跟着它变宽";
    struct Case {
        const char* name;
        std::string title;
        std::function<void()> show;
    } cases[] = {
        {"end of run", "Information",
         [&] { dialogs.MessageBox(nullptr, "处理完成！！", gui::MsgIcon::Information,
                                  gui::MsgButtons::Ok); }},
        {"confirm", "Confirm",
         [&] { dialogs.MessageBox(nullptr, "?", gui::MsgIcon::Question,
                                  gui::MsgButtons::OkCancel); }},
        {"number writer", "编号写入工具", [&] { dialogs.ShowMessage(nullptr, "编号写入工具", "完成"); }},
        {"error", "Error", [&] { dialogs.ShowError(nullptr, "Error", "x"); }},
        {"long title", longTitle, [&] { dialogs.ShowMessage(nullptr, longTitle, "x"); }},
    };
    // In each round the box's width is read while it is shown. It is then compared to a bound
    // computed from the title bar font.
    for (const Case& c : cases) {
        int width = 0;
        QString seenTitle;
        // The width must be read while the box is still modal, because the click right after
        // closes it.
        OnNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            width = box->width();
            seenTitle = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        c.show();
        const QString title = QString::fromStdString(c.title);
        // The class name under which Qt's per-class font lookup holds the title bar font. Setting
        // it bold matches how the title is drawn.
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // The icon and each title bar button count as a square whose side is the larger of the
        // style's title bar height and the font height.
        const int button =
            std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), metrics.height());
        EXPECT_EQ(seenTitle, title) << c.name;
        // Four squares means the window icon plus three buttons. For example, a 100 px title with
        // 20 px squares needs a width of at least 180.
        EXPECT_GE(width, metrics.horizontalAdvance(title) + 4 * button) << c.name;
        // The box must also be at least as wide as the library's own BoxWidthForTitle for the same
        // title.
        EXPECT_GE(width, gui::BoxWidthForTitle(title)) << c.name;
    }
}

// The input is pipe-separated pairs of a label and its patterns. Semicolons between patterns
// become spaces, and the pattern "*.*" becomes "*".
TEST(NameFilters, FilterPairsBecomeQtFilters) {
    EXPECT_EQ(gui::NameFiltersFrom("*.mdb|*.mdb|*.*|*.*"),
              (QStringList{"*.mdb (*.mdb)", "*.* (*)"}));
    EXPECT_EQ(gui::NameFiltersFrom("Songs|*.mpg;*.dat"), QStringList{"Songs (*.mpg *.dat)"});
}

// The open dialog must start in the folder of the name passed in and list both filters with the
// first one chosen. Choosing the second must change the listing patterns, and a name that doesn't
// exist must be accepted.
TEST_F(QtDialogsTest, OpenDialogOffersTheGivenFileAndTheFirstFilter) {
    TempDir dir;
    const std::string last = dir.write("KTV.mdb", "x");
    QString offeredDir;
    QStringList filters, typesShown, patterns;
    OnNextModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        offeredDir = d->directory().absolutePath() + "/";
        filters = d->nameFilters();
        // The type list as the operator reads it, and the patterns that
        // each choice lists by.
        auto* types = d->findChild<QComboBox*>("fileTypeCombo");
        auto* model = d->findChild<QFileSystemModel*>();
        ASSERT_NE(types, nullptr);
        ASSERT_NE(model, nullptr);
        // Every listed type is recorded, then the current type and the selected filter, all before
        // the key press changes the choice.
        for (int i = 0; i < types->count(); ++i) typesShown << types->itemText(i);
        typesShown << types->currentText() << d->selectedNameFilter();
        patterns << model->nameFilters().join(';');
        // One step down selects the second filter, "*.* (*)", whose model pattern is "*".
        QTest::keyClick(types, Qt::Key_Down);
        typesShown << types->currentText();
        patterns << model->nameFilters().join(';');
        // A name that does not exist is accepted.
        d->selectFile(QString::fromStdString(dir.file("new.mdb")));
        // QDialog::accept is called directly, which ends the modal loop with the selected name.
        static_cast<QDialog*>(d)->accept();
    });
    std::string name = last;
    // name goes in as the last file used, and the dialog opens in its folder. OpenFile writes the
    // chosen path back into name.
    ASSERT_TRUE(dialogs.OpenFile(nullptr, "*.mdb|*.mdb|*.*|*.*", name));
    EXPECT_EQ(offeredDir.toStdString(), dir.path());
    EXPECT_EQ(filters, (QStringList{"*.mdb (*.mdb)", "*.* (*)"}));
    // Read as: the two listed entries, then the current text and the selected filter (both the
    // first), then the current text after the key press.
    EXPECT_EQ(typesShown.join(" | ").toStdString(), "*.mdb | *.* | *.mdb | *.mdb | *.*")
        << "the two choices, the first chosen, then the second";
    EXPECT_EQ(patterns.join(" | ").toStdString(), "*.mdb | *");
    EXPECT_EQ(name, dir.file("new.mdb"));

    // When the dialog is rejected, OpenFile returns false and name keeps its earlier value.
    OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(dialogs.OpenFile(nullptr, "*.mdb|*.mdb|*.*|*.*", name));
    EXPECT_EQ(name, dir.file("new.mdb"));
}

// Each case opens the folder dialog with a folder preselected, may move the tree's current index
// to another folder, then clicks OK. The dialog must show its prompt and fixed caption and return
// the folder finally current, including the root "/".
TEST_F(QtDialogsTest, FolderDialogPreselectsAnExistingFolderAndReturnsTheChoice) {
    TempDir dir;
    const std::string chosen = dir.mkdir("songs");
    const std::string other = dir.mkdir("other");
    struct Case {
        const char* name;
        std::string preselect;
        std::string pick;  // empty: OK on what is selected
        std::string shown, result;
    } cases[] = {
        {"preselected", chosen, "", chosen, chosen},
        {"another chosen", chosen, other, chosen, other},
        {"the root", chosen, "/", chosen, "/"},
    };
    for (const Case& c : cases) {
        QString title, caption, shown;
        // c is captured by reference. The lambda runs inside the BrowseForFolder call of the same
        // round, while c still exists.
        OnNextModal([&](QWidget* w) {
            auto* d = qobject_cast<gui::FolderDialog*>(w);
            ASSERT_NE(d, nullptr);
            title = d->titleLabel()->text();
            caption = d->windowTitle();
            // ChosenFolder is read before any pick is made, so it shows what the dialog
            // preselected from folder.
            shown = d->ChosenFolder();
            if (!c.pick.empty()) {
                auto* model = static_cast<QFileSystemModel*>(d->tree()->model());
                // Moving the tree's current index is how the pick is made. On OK, the result
                // follows it.
                d->tree()->setCurrentIndex(model->index(QString::fromStdString(c.pick)));
            }
            d->buttons()->button(QDialogButtonBox::Ok)->click();
        });
        std::string folder = c.preselect;
        ASSERT_TRUE(dialogs.BrowseForFolder(nullptr, "请选择歌曲所在目录", "我的电脑", folder))
            << c.name;
        EXPECT_EQ(title.toStdString(), "请选择歌曲所在目录") << c.name;
        EXPECT_EQ(caption.toStdString(), "浏览文件夹") << c.name;
        EXPECT_EQ(shown.toStdString(), c.shown) << c.name << ": the preselected folder";
        EXPECT_EQ(folder, c.result) << c.name;
    }
}

// A cancelled dialog started on a missing folder returns false and sets folder to the third
// argument, here a single blank.
TEST_F(QtDialogsTest, FolderDialogCancelledMarksAMissingFolderAsOneBlank) {
    TempDir dir;
    OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    std::string folder = dir.file("gone");
    EXPECT_FALSE(dialogs.BrowseForFolder(nullptr, "t", " ", folder));
    EXPECT_EQ(folder, " ");
}

}  // namespace
