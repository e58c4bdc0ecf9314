// Status bar panels, the click label, the busy guard and the handler's edge.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

#include "gui_support/qt_app.h"
#include "gui_support/scripted_dialogs.h"
#include "platform/gui/busy_guard.h"
#include "platform/gui/click_label.h"
#include "platform/gui/handler_guard.h"
#include "platform/gui/status_bar.h"

namespace {

class WidgetsTest : public testing_support::WidgetTest {
protected:
};

// Two panels 150 and 50 px wide. Set texts read back, an unset panel reads empty, and the panels
// are the bar's direct QLabel children. A click at x 300, past both panels, still emits clicked
// once.
TEST_F(WidgetsTest, StatusBarPanelsHaveTheirWidthsAndTexts) {
    gui::StatusBar bar({150, 50});
    bar.resize(520, 19);
    bar.show();
    bar.SetPanelText(0, "  歌曲数：12");
    EXPECT_EQ(bar.PanelText(0), "  歌曲数：12");
    EXPECT_EQ(bar.PanelText(1), "");
    auto panels = bar.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(panels[0]->width(), 150);
    EXPECT_EQ(panels[1]->width(), 50);
    QSignalSpy clicks(&bar, &gui::StatusBar::clicked);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(300, 8));
    EXPECT_EQ(clicks.count(), 1);
}

// Only a left-button click counts; the right click leaves the count at 1.
TEST_F(WidgetsTest, ClickLabelReportsAClickReleasedOnIt) {
    gui::ClickLabel label("Tessavine  host");
    label.adjustSize();
    label.show();
    QSignalSpy clicks(&label, &gui::ClickLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(&label, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks.count(), 1);
}

// The guard sets busy and disables its widgets, and an inner guard ending leaves both as they are.
// When the exception leaves the scope, busy becomes false and each widget gets back its earlier
// enabled state, so the one disabled beforehand stays disabled.
TEST_F(WidgetsTest, BusyGuardDisablesAndRestoresOnEveryWayOut) {
    QPushButton run, undo, neverEnabled;
    neverEnabled.setEnabled(false);
    bool busy = false;
    try {
        gui::BusyGuard guard(busy, {&run, &undo, &neverEnabled});
        EXPECT_TRUE(busy);
        EXPECT_FALSE(run.isEnabled());
        EXPECT_FALSE(undo.isEnabled());
        {
            gui::BusyGuard inner(busy, {&run});
            EXPECT_TRUE(busy);
        }
        EXPECT_TRUE(busy) << "an inner guard must not end the outer busy state";
        EXPECT_FALSE(run.isEnabled());
        throw std::runtime_error("failure inside");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(busy);
    EXPECT_TRUE(run.isEnabled());
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_FALSE(neverEnabled.isEnabled());
}

// Deleting a guarded widget inside the guard's scope must not break the restore at the end, and
// busy must still be cleared.
TEST_F(WidgetsTest, BusyGuardOutlivesADeletedWidget) {
    bool busy = false;
    auto* gone = new QPushButton;
    {
        gui::BusyGuard guard(busy, {gone});
        delete gone;
    }
    EXPECT_FALSE(busy);
}

// RunGuarded returns true and shows nothing when the action returns. When the action throws
// std::runtime_error, it returns false and shows one error box with the given title and the
// exception's message.
TEST_F(WidgetsTest, HandlerEdgeShowsTheFailureAndGoesOn) {
    testing_support::ScriptedDialogs dialogs;
    EXPECT_TRUE(gui::RunGuarded(nullptr, dialogs, "Error", [] {}));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(gui::RunGuarded(nullptr, dialogs, "Error",
                                 [] { throw std::runtime_error("Unable to write to x"); }));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_EQ(dialogs.shown[0].title, "Error");
    EXPECT_EQ(dialogs.shown[0].text, "Unable to write to x");
}

}  // namespace
