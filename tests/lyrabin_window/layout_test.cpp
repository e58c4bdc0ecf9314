// Every component of the window at its place, with its design values.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include "gui_support/lyrabin_fixture.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/status_bar.h"

namespace {

using testing_support::LyrabinWindowTest;

// Sentinel for the w and h columns: a row whose width is kCaption is checked against the widget's
// own sizeHint, not a fixed size, so captions whose size depends on the font still match.
constexpr int kCaption = -1;  // sized to its caption

// The component's design text: caption, title, edit text or memo lines.
std::string DesignText(QWidget* w) {
    // Casts are tried in order and the first match wins. A widget of none of these kinds, such as
    // a panel or a list box, yields an empty string, which is why those rows hold "".
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    // Checkable buttons (check boxes, radio buttons, speed buttons) land here too, so their
    // caption is compared as design text.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    // Each memo line gets a trailing bar, so a memo holding the single line "MemoDB" gives
    // "MemoDB|" and an empty memo gives "".
    if (auto* m = qobject_cast<gui::Memo*>(w)) {
        std::string joined;
        for (const auto& line : m->Lines()) joined += line + "|";
        return joined;
    }
    return "";
}

// 1 ticked or down, 0 not, -1 not a two-state control.
int CheckState(QWidget* w) {
    // Every non-button, and every button that is not checkable, yields -1. For a checkable one the
    // bool converts to 1 or 0, so a pressed push button still gives -1.
    auto* b = qobject_cast<QAbstractButton*>(w);
    return b && b->isCheckable() ? b->isChecked() : -1;
}

// One row of the design table. Each field after the geometry is compared with the value read back
// from the live widget.
struct Component {
    const char* name;
    // Compared with the objectName of parentWidget(), so a widget moved under a differently named
    // holder fails even if it sits in the right place.
    const char* parent;
    int x, y, w, h;  // w, h kCaption: sized to the caption; h 0: not checked
    bool shown;
    std::string text;
    // Same encoding as CheckState: 1 ticked, 0 not, -1 not a two-state control.
    int checked;
    bool enabled;
    // Expected tool tip text; an empty string means the widget has no tip.
    const char* hint;
};

TEST_F(LyrabinWindowTest, EveryComponentHasItsPlaceSizeVisibilityAndDesignText) {
    auto& f = Start();
    // isVisible() stays false for every child until the top-level window is shown, so without this
    // every row expecting shown would fail.
    f.show();
    // lbl2's caption is built from the fixture's site host, so its row follows whatever host the
    // test services report.
    const std::string site = "Tessavine  " + f.services().siteHost;
    // Rows with w 0 skip the position and size checks, but their parent, visibility, text, check
    // state, enabled flag and tip are still compared.
    const Component table[] = {
        {"grp1", "Form1", 16, 8, 489, 385, true, "", -1, true, ""},
        {"lbl1", "grp1", 16, 16, kCaption, kCaption, true, "1. 选择歌曲所在目录或指定文件路径", -1,
         true, ""},
        {"E1", "grp1", 29, 40, 364, 21, true, "", -1, true, ""},
        {"BB1", "grp1", 403, 24, 72, 40, true, "浏览", -1, true, ""},
        {"chk2", "grp1", 314, 19, 81, 17, true, "包含子目录", 0, true, ""},
        {"Memo1", "grp1", 16, 256, 462, 113, true, "", -1, true, ""},
        {"SBar1", "Form1", 0, 413, 520, 19, true, "", -1, true, ""},
        {"Label1", "grp1", 16, 229, kCaption, kCaption, true, "操作记录：", -1, true, ""},
        {"Label2", "grp1", 16, 128, kCaption, kCaption, true, "3. 操作选项", -1, true, ""},
        {"bb2", "grp1", 400, 150, 79, 96, true, "4.开始加歌", -1, true, ""},
        {"grp2", "grp1", 24, 144, 369, 73, true, "", -1, true, ""},
        {"FileListBox1", "grp1", 16, 256, 463, 113, false, "", -1, true, ""},
        {"rb1", "grp2", 0, 0, 0, 0, false, "使用本地数据", 0, true, ""},
        {"rb2", "grp2", 0, 0, 0, 0, false, "使用网络数据", 1, true, ""},
        {"DeMemo", "grp1", 0, 0, 0, 0, false, "", -1, true, ""},
        {"chk3", "grp2", 224, 33, 81, 17, true, "自动编号", 1, true, ""},
        {"edt1", "grp2", 293, 30, 71, 21, true, "", -1, false, ""},
        {"Label4", "grp1", 16, 64, kCaption, kCaption, true, "2. 选择目标数据库文件", -1, true, ""},
        {"E2", "grp1", 29, 88, 364, 21, true, "", -1, true, ""},
        {"BitBtn1", "grp1", 403, 72, 72, 40, true, "浏览", -1, true, ""},
        {"SpeedButton1", "grp1", 368, 225, 24, 22, true, "", -1, true, "撤消操作"},
        {"SpeedButton2", "grp1", 315, 225, 24, 22, false, "", -1, true, "程序升级"},
        {"lbl2", "Form1", 15, 398, kCaption, kCaption, true, site, -1, true, ""},
        {"MemoHis", "grp1", 0, 0, 0, 0, false, "MemoHis|", -1, true, ""},
        {"MemoDB", "grp1", 0, 0, 0, 0, false, "MemoDB|", -1, true, ""},
        {"Panel1", "grp1", 87, 96, 293, 193, false, "", -1, true, ""},
        {"GroupBox1", "Panel1", 13, 13, 272, 168, false, "  升级提示  ", -1, true, ""},
        {"Label6", "GroupBox1", 16, 24, kCaption, kCaption, false,
         "发现本程序新版本了，是否进行升级？", -1, true, ""},
        {"Label7", "GroupBox1", 29, 57, kCaption, kCaption, false, "当前版本号：", -1, true, ""},
        {"Label8", "GroupBox1", 29, 80, kCaption, kCaption, false, "最新版本号：", -1, true, ""},
        {"CurVer", "GroupBox1", 108, 57, 0, 0, false, "", -1, true, ""},
        {"NewVer", "GroupBox1", 108, 80, 0, 0, false, "", -1, true, ""},
        {"BitBtn2", "GroupBox1", 184, 48, 65, 49, false, "进行升级", -1, true, ""},
        {"BitBtn3", "GroupBox1", 184, 104, 65, 41, false, "暂不升级", -1, true, ""},
        {"CheckBox1", "GroupBox1", 40, 104, 105, 17, false, "此版本不再提示", 0, true, ""},
        {"Label9", "Panel1", 275, 2, kCaption, kCaption, false, " X ", -1, true, ""},
        {"SpeedButton3", "grp1", 341, 225, 24, 22, true, "", 0, true, "启用本地数据生成"},
    };
    for (const auto& c : table) {
        // Tags every failure with the component name, since the same assertions repeat for each
        // row.
        SCOPED_TRACE(c.name);
        // findChild searches recursively from the form, so each name must be unique in the whole
        // window, not only under its parent.
        auto* w = f.findChild<QWidget*>(c.name);
        // ASSERT ends the test at the first missing widget, so the dereferences below never run on
        // null.
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->parentWidget(), nullptr);
        EXPECT_EQ(w->parentWidget()->objectName().toStdString(), c.parent);
        // With w 0 the x and y are ignored as well, so CurVer's 108,57 is not checked.
        if (c.w != 0) {
            EXPECT_EQ(w->pos(), QPoint(c.x, c.y));
            // Only the width column is tested for kCaption; every such row also has h set to
            // kCaption, but h is not read here.
            if (c.w == kCaption)
                EXPECT_EQ(w->size(), w->sizeHint());
            else
                EXPECT_EQ(w->size(), QSize(c.w, c.h));
        }
        // isVisible() is also false when an ancestor is hidden, so every child of the hidden
        // Panel1 must be listed as not shown, whatever its own flag.
        EXPECT_EQ(w->isVisible(), c.shown);
        EXPECT_EQ(DesignText(w), c.text);
        EXPECT_EQ(CheckState(w), c.checked);
        EXPECT_EQ(w->isEnabled(), c.enabled);
        EXPECT_EQ(w->toolTip().toStdString(), c.hint);
    }
}

TEST_F(LyrabinWindowTest, WindowIsFixedCentredAndCaptioned) {
    auto& f = Start();
    f.show();
    EXPECT_EQ(f.windowTitle().toStdString(), "QuellanDorvik智能入库工具");
    EXPECT_EQ(f.size(), QSize(520, 432));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_EQ(f.font().family().toStdString(), "Tahoma");
    EXPECT_EQ(f.font().pointSize(), 8);
    EXPECT_FALSE(f.windowIcon().isNull());
    // The centre is compared with the primary screen's available area, not its full geometry,
    // allowing up to 10 pixels on each axis.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Within the width of a window frame, which differs between platforms.
    EXPECT_LE(std::abs(f.geometry().center().x() - screen.center().x()), 10);
    EXPECT_LE(std::abs(f.geometry().center().y() - screen.center().y()), 10);
}

TEST_F(LyrabinWindowTest, ListCoversTheLogAndThePanelLiesInFront) {
    auto& f = Start();
    // For sibling widgets the children() order is their stacking order, last on top. FileListBox1
    // after Memo1 means the list is drawn over the log, which sits at nearly the same place.
    const auto stack = f.grp1->children();
    EXPECT_GT(stack.indexOf(f.FileListBox1), stack.indexOf(f.Memo1));
    QObject* front = nullptr;
    // Non-widget children are skipped, so the last widget child is the one painted in front.
    for (QObject* o : stack)
        if (o->isWidgetType()) front = o;
    EXPECT_EQ(front, f.Panel1);
    EXPECT_EQ(f.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(f.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(f.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(f.Memo1->isReadOnly());
    // The list's mask matches the MediaMask default that startup_test.cpp checks.
    EXPECT_EQ(f.FileListBox1->Mask(),
              "*.mpg;*.dat;*.wmv;*.rmvb;*.avi;*.rm;*.MKV;*.mp3;*.vob;*.wma;*.divx;");
}

TEST_F(LyrabinWindowTest, PicturesColoursAndCursorsAsDesigned) {
    auto& f = Start();
    // Every bitmap and speed button except the two in the update panel must carry a picture.
    for (QAbstractButton* b :
         {f.BB1, f.BitBtn1, f.bb2, f.SpeedButton1, f.SpeedButton2, f.SpeedButton3})
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    EXPECT_TRUE(f.BitBtn2->icon().isNull());
    EXPECT_TRUE(f.BitBtn3->icon().isNull());
    EXPECT_EQ(f.bb2->iconSize(), QSize(24, 24));
    EXPECT_EQ(f.BB1->iconSize(), QSize(16, 16));
    EXPECT_TRUE(f.lbl2->font().bold());
    EXPECT_EQ(f.lbl2->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(f.lbl2->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(f.Label9->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(f.Panel1->palette().color(QPalette::Window), QColor(240, 251, 255));
    EXPECT_EQ(f.GroupBox1->palette().color(QPalette::Window), QColor(240, 251, 255));
    EXPECT_EQ(f.CurVer->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(f.NewVer->palette().color(QPalette::WindowText), QColor(Qt::red));
    auto* bar = f.SBar1;
    // Counts only direct QLabel children of the status bar; labels nested deeper are not counted.
    EXPECT_EQ(bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
}

TEST_F(LyrabinWindowTest, TabMovesThroughTheControlsInDesignOrder) {
    auto& f = Start();
    // Only these widgets are collected from the chain, so labels, group boxes and hidden
    // components between them do not break the comparison.
    const std::vector<QWidget*> order = {f.E1,      f.BB1,     f.chk2,         f.Memo1,
                                         f.bb2,     f.chk3,    f.FileListBox1, f.E2,
                                         f.BitBtn1, f.BitBtn2, f.BitBtn3,      f.CheckBox1};
    std::vector<QWidget*> chain;
    // The walk starts at E1, so the chain must reach every listed widget before coming back round
    // to E1.
    QWidget* w = f.E1;
    do {
        if (std::find(order.begin(), order.end(), w) != order.end()) chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != f.E1 && chain.size() < order.size());
    EXPECT_EQ(chain, order);
    // Speed buttons must not take focus, which also keeps them out of the chain above.
    for (QAbstractButton* speed : {f.SpeedButton1, f.SpeedButton2, f.SpeedButton3})
        EXPECT_EQ(speed->focusPolicy(), Qt::NoFocus);
}

TEST_F(LyrabinWindowTest, ClicksThatChangeNothing) {
    auto& f = Start();
    f.show();
    // A marker text lets the later click on the status bar show that panel 0 is left as it was.
    f.SBar1->SetPanelText(0, "before");
    // chk3 starts ticked in the design table; unticking it must not enable edt1, so edt1 is not
    // tied to this box.
    f.chk3->click();
    EXPECT_FALSE(f.chk3->isChecked());
    EXPECT_FALSE(f.edt1->isEnabled());
    f.chk3->click();
    EXPECT_TRUE(f.chk3->isChecked());
    // A click at (10,5) lands inside the first panel of the bar.
    QTest::mouseClick(f.SBar1, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(f.SBar1->PanelText(0), "before");
    // world.dialogs records every dialog the window opens; empty means neither click opened one.
    EXPECT_TRUE(world.dialogs->shown.empty());
    // SpeedButton3 starts unchecked (0 in the table), so a single click must leave it checked.
    f.SpeedButton3->click();
    EXPECT_TRUE(f.SpeedButton3->isChecked());
}

}  // namespace
