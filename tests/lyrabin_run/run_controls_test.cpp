// What the window holds while a run or an undo lets it process events: the
// target database field and its button with the other commands, on every
// way out given back; the data source toggle and auto-numbering stay live.
#include <QTest>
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

// The toggle pressed by the operator during the run: a click is input, which
// waits while a web request does, so it is taken between two files, after
// the first or, when it came during the second file's request, after that
// one. Every file from then on comes from the local database.
TEST_F(RunControls, TheSourceTogglePressedDuringTheRunAppliesFromTheNextFile) {
    SongService service;
    // The reply takes longer than the window's events wait, so the events
    // are let through before the next file.
    service.On("/ktv.aspx", [](const SeenRequest& seen, std::string& body, int&,
                               std::multimap<std::string, std::string>&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int no = std::stoi(seen.target.substr(seen.target.find('=') + 1));
        body = SongReplyBody(SongRecordBytes(SampleSong(no)));
    });
    CreateTargetDatabase(target);
    Stamp("a.mpg", 7);
    Stamp("b.mpg", 8);
    Stamp("c.mpg", 9);
    Known(8, "本地");
    Known(9, "本地");
    *world.online = true;
    gui::Services s = world.Make(program.path());
    s.siteHost = service.host();
    form = std::make_unique<lyrabin::TForm1>(s);
    ASSERT_TRUE(form->rb2->isChecked()) << "web data at start";
    form->E2->setText(QString::fromStdString(target));
    List(folder);

    // Clicked once the first file's line is in the log.
    Controls atPress;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, form.get(), [&] {
        if (atPress.seen || MemoLines().empty()) return;
        atPress = Now();
        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    });
    watch.start(0);
    Run();
    watch.stop();

    ExpectHeld(atPress, "at the press");
    EXPECT_TRUE(form->rb1->isChecked()) << "local data after the press";
    const size_t asked = service.requests().size();
    ASSERT_TRUE(asked == 1 || asked == 2) << asked << " files asked the service";
    const std::vector<std::string> names = Column("gm");
    ASSERT_EQ(names.size(), 3u) << testing::PrintToString(MemoLines());
    for (size_t i = 0; i < names.size(); ++i) {
        const char* from = i < asked ? "歌曲" : "本地";
        EXPECT_EQ(names[i].rfind(from, 0), 0u) << i << ": " << names[i];
    }
    ExpectFree("after the run");
    form.reset();  // closes its connection, so the service stops at once
}

}  // namespace
}  // namespace testing_support
