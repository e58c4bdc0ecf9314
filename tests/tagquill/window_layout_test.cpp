/*
 * Checks the window as built: each control's parent, place, text and visibility, the fixed size,
 * flags, font and centring. It also covers further design values, the focus order inside the
 * group, and the label that opens the site on each click. DesignText reduces each control kind to
 * one comparable string, so a table of rows can check them all.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "platform/gui/click_label.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/status_bar.h"
#include "tagquill_fixture.h"

namespace tagquill_test {
namespace {

// Casts are tried in order, so check boxes and tool buttons give their button text. A list view
// gives "1" when it holds rows and "0" when empty. Any other kind gives an empty string.
QString DesignText(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* f = qobject_cast<QListView*>(w)) return QString::number(f->model()->rowCount() > 0);
    return {};
}

using WriterWindowLayout = TagquillWindowTest;

TEST_F(WriterWindowLayout, EveryControlHasItsPlaceSizeAndDesignText) {
    tagquill::TForm1& f = Start();
    f.show();
    struct Row {
        const char* name;
        const char* parent;
        QRect place;  // zero width: the control sizes itself, only the place counts
        QString text;
        bool visible;
    };
    const Row rows[] = {
        {"grp1", "Form1", {16, 8, 489, 281}, "", true},
        {"lbl1", "grp1", {16, 16, 0, 0}, "1. 选择歌曲所在目录或指定文件路径", true},
        {"chk2", "grp1", {314, 19, 81, 17}, "包含子目录", true},
        {"E1", "grp1", {24, 40, 369, 21}, "", true},
        {"BB1", "grp1", {403, 22, 76, 40}, "浏览", true},
        {"Label1", "grp1", {24, 64, 0, 0}, "操作记录：", true},
        {"Memo1", "grp1", {24, 80, 369, 177}, "", true},
        {"FileListBox1", "grp1", {24, 80, 369, 177}, "0", false},
        {"bb2", "grp1", {400, 158, 79, 96}, "2.写入编号", true},
        {"lbl2", "Form1", {15, 299, 176, 13}, "Tessavine  tsv.example", true},
        {"sbar1", "Form1", {0, 319, 521, 19}, "", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* w = f.findChild<QWidget*>(r.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), r.parent);
        // For self-sized labels only the top-left corner is compared, because their size comes
        // from their text.
        if (r.place.width() == 0)
            EXPECT_EQ(w->pos(), r.place.topLeft());
        else
            EXPECT_EQ(w->geometry(), r.place);
        EXPECT_EQ(DesignText(w), r.text);
        // isVisible is true only once the window is shown, which is why f.show() comes first.
        EXPECT_EQ(w->isVisible(), r.visible);
    }
    EXPECT_FALSE(f.chk2->isChecked());
    EXPECT_EQ(f.sbar1->PanelText(0), "");
    EXPECT_EQ(f.MediaMask, "*.mpg;*.dat;*.wmv;*.rmvb;*.avi;*.rm;*.MKV;*.mp3;*.vob;*.wma;*.divx;");
    // The file list filters by the same mask the form exposes.
    EXPECT_EQ(f.FileListBox1->Mask(), f.MediaMask);
}

TEST_F(WriterWindowLayout, FixedWindowWithMinimiseOnlyCentredOnTheScreen) {
    tagquill::TForm1& f = Start();
    f.show();
    EXPECT_EQ(f.windowTitle(), "编号写入工具");
    EXPECT_EQ(f.size(), QSize(521, 338));
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    // Minimise is allowed and maximise is not, and equal minimum and maximum sizes keep the window
    // fixed.
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(f.font().family(), "Tahoma");
    EXPECT_EQ(f.font().pointSize(), 8);
    QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Frame rounding may shift the centre, so up to 2 pixels of Manhattan distance from the
    // screen's available centre is allowed.
    EXPECT_LE((f.frameGeometry().center() - centre).manhattanLength(), 2);
}

TEST_F(WriterWindowLayout, DesignValuesBeyondPlaceAndText) {
    // The window is made with startFolder as the current folder, so this file gives the list
    // exactly one entry before any folder is chosen.
    startFolder.write("a.mpg", "x");
    tagquill::TForm1& f = Start();
    // The list lies in front of the log memo it shares its place with.
    QObjectList siblings = f.grp1->children();
    // A later sibling is drawn above an earlier one, so a higher index puts the list in front of
    // the memo.
    EXPECT_GT(siblings.indexOf(f.FileListBox1), siblings.indexOf(f.Memo1));
    ASSERT_EQ(f.FileListBox1->Count(), 1);
    EXPECT_EQ(f.FileListBox1->sizeHintForRow(0), 13);
    EXPECT_EQ(f.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(f.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(f.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(f.Memo1->isReadOnly());
    EXPECT_FALSE(f.BB1->icon().isNull());
    EXPECT_FALSE(f.bb2->icon().isNull());
    EXPECT_EQ(qobject_cast<QToolButton*>(f.bb2)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(f.lbl2->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(f.lbl2->font().bold());
    EXPECT_EQ(f.lbl2->font().family(), "Tahoma");
    EXPECT_EQ(f.lbl2->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    std::vector<int> widths;
    // The panels are collected in child order, so the widths also check their order: 150 first,
    // then 50.
    for (auto* panel : f.sbar1->findChildren<QLabel*>()) widths.push_back(panel->width());
    EXPECT_EQ(widths, (std::vector<int>{150, 50}));
}

TEST_F(WriterWindowLayout, TabOrderInsideTheGroup) {
    tagquill::TForm1& f = Start();
    const std::vector<QWidget*> expected = {f.E1, f.BB1, f.chk2, f.Memo1, f.bb2, f.FileListBox1};
    std::vector<QWidget*> seen;
    QWidget* w = f.E1;
    // Walks the focus chain from E1, at most 200 steps. It records each expected widget the first
    // time it appears and skips all other widgets, so only the relative order is compared.
    for (int i = 0; i < 200 && seen.size() < expected.size(); ++i, w = w->nextInFocusChain())
        if (std::find(expected.begin(), expected.end(), w) != expected.end() &&
            std::find(seen.begin(), seen.end(), w) == seen.end())
            seen.push_back(w);
    EXPECT_EQ(seen, expected);
}

TEST_F(WriterWindowLayout, SiteLinkOpensTheSiteOnEveryClickAndChangesNothing) {
    tagquill::TForm1& f = Start();
    f.show();
    // Two clicks must give two openings, each recorded by the test world instead of launching
    // anything.
    QTest::mouseClick(f.lbl2, Qt::LeftButton);
    QTest::mouseClick(f.lbl2, Qt::LeftButton);
    EXPECT_EQ(*world.opened, (std::vector<std::string>{"http://tsv.example",
                                                       "http://tsv.example"}));
    // Opening the site leaves the memo in front, the list hidden, the memo empty and no dialog
    // shown.
    EXPECT_TRUE(f.Memo1->isVisible());
    EXPECT_FALSE(f.FileListBox1->isVisible());
    EXPECT_EQ(f.Memo1->Count(), 0);
    EXPECT_TRUE(world.dialogs->shown.empty());
}

}  // namespace
}  // namespace tagquill_test
