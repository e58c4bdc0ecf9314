// What the window holds while a run or an undo lets it process events: the
// target database field and its button with the other commands, on every
// way out given back; the data source toggle and auto-numbering stay live.
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "lyrabin_run/run_fixture.h"
#include "support/song_service.h"

namespace testing_support {
namespace {

// Scripted dialogs that look at the window as each message box shows, while
// the command that shows it still runs.
class WatchingDialogs : public ScriptedDialogs {
  public:
    std::function<void(const std::string& text)> onBox;
    gui::MsgResult MessageBox(QWidget* owner, const std::string& text, gui::MsgIcon icon,
                              gui::MsgButtons buttons) override {
        if (onBox) onBox(text);
        return ScriptedDialogs::MessageBox(owner, text, icon, buttons);
    }
};

struct Controls {
    bool seen = false;
    bool e2 = false, bitBtn1 = false, cube = false, chk3 = false;
};

class RunControls : public ImportRunTest {
  protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        world.dialogs = watching;
    }

    Controls Now() const {
        return {true, form->E2->isEnabled(), form->BitBtn1->isEnabled(),
                form->SpeedButton3->isEnabled(), form->chk3->isEnabled()};
    }
    // The controls as the first events let through show them.
    void SeeAtFirstEvents(Controls& seen) {
        QTimer::singleShot(0, form.get(), [this, &seen] { seen = Now(); });
    }
    // The controls as the box with this text shows.
    void SeeAtBox(const std::string& text, Controls& seen) {
        watching->onBox = [this, text, &seen](const std::string& shown) {
            if (shown == text) seen = Now();
        };
    }
    static void ExpectHeld(const Controls& c, const char* when) {
        ASSERT_TRUE(c.seen) << when;
        EXPECT_FALSE(c.e2) << when;
        EXPECT_FALSE(c.bitBtn1) << when;
        EXPECT_TRUE(c.cube) << when;
        EXPECT_TRUE(c.chk3) << when;
    }
    void ExpectFree(const char* when) const {
        EXPECT_FALSE(form->busy()) << when;
        EXPECT_TRUE(form->E2->isEnabled()) << when;
        EXPECT_TRUE(form->BitBtn1->isEnabled()) << when;
    }

    std::shared_ptr<WatchingDialogs> watching = std::make_shared<WatchingDialogs>();
};

TEST_F(RunControls, TheDatabaseFieldAndItsButtonAreHeldWhileARunOrAnUndoGoes) {
    CreateTargetDatabase(target);
    Stamp("a.mpg", 7);
    Known(7);
    StartOn(folder);

    Controls first, atEnd;
    SeeAtFirstEvents(first);
    SeeAtBox("处理完成！！", atEnd);
    Run();
    ExpectHeld(first, "run, first events");
    ExpectHeld(atEnd, "run, its last box");
    ExpectFree("after the run");
    ASSERT_EQ(Column("bh").size(), 1u);

    Controls undoEnd;
    SeeAtBox("撤消操作处理完成！！", undoEnd);
    Undo();
    ExpectHeld(undoEnd, "undo, its last box");
    ExpectFree("after the undo");
    EXPECT_TRUE(Column("bh").empty());
}

TEST_F(RunControls, AFailedRunOrUndoGivesThemBack) {
    // No column xg: the run fails at its first row.
    CreateTargetDatabase(target, {.omit = {"xg"}});
    Stamp("a.mpg", 7);
    Known(7);
    StartOn(folder);
    Controls during;
    SeeAtFirstEvents(during);
    Run();
    ExpectHeld(during, "failing run");
    ASSERT_FALSE(world.dialogs->shown.empty());
    EXPECT_EQ(world.dialogs->shown.back().icon, gui::MsgIcon::Error);
    ExpectFree("after the failed run");

    // A complete run, then its database gone before the undo.
    std::filesystem::remove(target);
    CreateTargetDatabase(target);
    Run();
    ASSERT_EQ(Column("bh").size(), 1u);
    std::filesystem::remove(target);
    world.dialogs->shown.clear();
    Undo();
    ASSERT_FALSE(world.dialogs->shown.empty());
    EXPECT_EQ(world.dialogs->shown.back().icon, gui::MsgIcon::Error);
    ExpectFree("after the failed undo");
}

// The toggle pressed while the run waits between two files: the file before
// came from the web song service, the file after from the local database.
TEST_F(RunControls, TheSourceTogglePressedDuringTheRunAppliesFromTheNextFile) {
    SongService service;
    // The reply takes longer than the window's events wait, so the events
    // are let through before the next file.
    service.On("/ktv.aspx", [](const SeenRequest&, std::string& body, int&,
                               std::multimap<std::string, std::string>&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        body = SongReplyBody(SongRecordBytes(SampleSong(7)));
    });
    CreateTargetDatabase(target);
    Stamp("a.mpg", 7);
    Stamp("b.mpg", 8);
    Known(8, "本地");
    *world.online = true;
    gui::Services s = world.Make(program.path());
    s.siteHost = service.host();
    form = std::make_unique<lyrabin::TForm1>(s);
    ASSERT_TRUE(form->rb2->isChecked()) << "web data at start";
    form->E2->setText(QString::fromStdString(target));
    List(folder);

    // Pressed once the first file's line is in the log.
    Controls atPress;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, form.get(), [&] {
        if (atPress.seen || MemoLines().empty()) return;
        atPress = Now();
        form->SpeedButton3->click();
    });
    watch.start(0);
    Run();
    watch.stop();

    ExpectHeld(atPress, "at the press");
    EXPECT_TRUE(form->rb1->isChecked()) << "local data after the press";
    ASSERT_EQ(service.requests().size(), 1u) << "only the first file asked the service";
    EXPECT_EQ(service.requests()[0].target, "/ktv.aspx?no=7");
    const std::vector<std::string> names = Column("gm");
    ASSERT_EQ(names.size(), 2u) << testing::PrintToString(MemoLines());
    EXPECT_EQ(names[0].rfind("歌曲7", 0), 0u) << names[0];
    EXPECT_EQ(names[1].rfind("本地8", 0), 0u) << names[1];
    ExpectFree("after the run");
    form.reset();  // closes its connection, so the service stops at once
}

}  // namespace
}  // namespace testing_support
