// The import run killed at many points over 2,000 files: after each kill an
// undo from a fresh window gives back the folder and table song exactly. The
// run goes in a child process (this test program started again); the parent
// kills it at the k-th change it sees in the song folder and the program
// folder (renames, rollback lines, logs written), k chosen by a seed. The
// logs of an earlier run stand beside it, naming a file it really renamed:
// a killed run that renamed nothing leaves them for the undo, which then
// reverses that earlier run; one that did is reversed itself.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

#include "lyrabin_run/child_run.h"
#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

constexpr int kFiles = 2000;
constexpr int kKills = 22;

class RunKill : public ImportRunTest {
protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        // The databases in memory-backed storage where there is one: every
        // commit and every delete of the undo syncs, and that is not what
        // this test is about (a killed process, not a lost disk).
        char shm[] = "/dev/shm/lyrabin-kill-XXXXXX";
        if (std::filesystem::is_directory("/dev/shm") && mkdtemp(shm)) {
            fastFolder = shm;
            target = fastFolder + "/target.mdb";
        }
        CreateTargetDatabase(target);
        Exec(target, "insert into song (bh, gm) values ('1234', 'kept row')");
        Exec(target, "insert into song (bh) values ('x')");
        Exec(target, "insert into song (bh, gm) values ('9001', 'earlier run')");
        startTarget = TempDir::read(target);
        std::string columns = "fno, fmusicname, fsinger, flanguage, ftracksnum, fmtvorvcd, ftheme";
        Exec(local, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                        std::to_string(kFiles) + ") INSERT INTO songdata (" + columns +
                        ") SELECT i, '歌' || i, '甲^乙', '国语', '2', '0', '民歌' FROM n");
    }

    // The starting state, made anew before each run.
    void FreshStart() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (int n = 1; n <= kFiles; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "s%04d.mpg", n);
            Stamp(name, n);
        }
        std::filesystem::remove(target + "-journal");
        std::ofstream(target, std::ios::binary | std::ios::trunc) << startTarget;
        // The earlier run gave earlier.mpg the name 9001.mpg and added row
        // 9001 after the two rows before it; no number, so this run leaves it.
        Stamp("9001.mpg", 0);
        program.write("opdetail.txt", LogBytes({"9001 数据添加成功"}));
        program.write("rollback_ren.txt", LogBytes({In("9001.mpg") + " --> " + In("earlier.mpg")}));
        program.write("rollback_db.txt", "delete from song where bh=\"9001\"\r\n");
        program.write("rollback_target.txt", LogBytes({target, "2"}));
    }

    // The start with the earlier run undone.
    static std::map<std::string, std::string> EarlierUndone(std::map<std::string, std::string> files) {
        files["earlier.mpg"] = files.at("9001.mpg");
        files.erase("9001.mpg");
        return files;
    }
    static std::vector<std::map<std::string, std::string>> EarlierUndone(
        std::vector<std::map<std::string, std::string>> table) {
        std::erase_if(table, [](const auto& row) { return row.at("bh") == "text:9001"; });
        return table;
    }

    // Nothing of a killed run, of its logs or of their temporary files stays
    // in the program folder after the undo.
    void ExpectNoLeftovers() const {
        for (const auto& e : std::filesystem::directory_iterator(program.path())) {
            const std::string name = e.path().filename().string();
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
            EXPECT_EQ(name.find(".aside"), std::string::npos) << name;
        }
    }

    struct Outcome {
        bool killed = false;
        int events = 0;
        int lastRename = 0;  // the event of the last rename seen
        bool renamed = false;  // a song file got its number name
    };

    // Runs the import in a child; kills it at event killAt (0: never).
    Outcome RunChild(int killAt) {
        Outcome out;
        int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        EXPECT_GE(watch, 0);
        const int songWatch = inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO);
        inotify_add_watch(watch, program.path().c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO);

        ChildRun child({program.path(), target, folder, "", 1, false});
        int status = 0;
        bool done = false;
        alignas(inotify_event) char buffer[64 * 1024];
        auto drain = [&] {
            for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
                for (char* at = buffer; at < buffer + n;) {
                    auto* event = reinterpret_cast<inotify_event*>(at);
                    at += sizeof(inotify_event) + event->len;
                    ++out.events;
                    if (event->wd == songWatch) {
                        out.lastRename = out.events;
                        out.renamed = true;
                    }
                    if (killAt && out.events == killAt && !out.killed && !done) {
                        kill(child.pid(), SIGKILL);
                        out.killed = true;
                    }
                }
            }
        };
        while (!done) {
            pollfd p{watch, POLLIN, 0};
            poll(&p, 1, 5);
            drain();
            done = child.Ended(status);
        }
        drain();  // what the child did right before its end
        close(watch);
        if (!out.killed) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        return out;
    }

    // An undo from a fresh window, then the starting state must stand.
    void UndoAndCompare(const std::map<std::string, std::string>& files,
                        const std::vector<std::map<std::string, std::string>>& table) {
        form.reset();
        world.dialogs->shown.clear();
        StartOn(folder);
        Undo();
        EXPECT_EQ(world.dialogs->texts().back(), "撤消操作处理完成！！");
        auto now = Files();
        EXPECT_EQ(now.size(), files.size());
        EXPECT_TRUE(now == files) << "the song folder differs";
        EXPECT_TRUE(Table() == table) << "table song differs";
    }

    void TearDown() override {
        ImportRunTest::TearDown();
        if (!fastFolder.empty()) std::filesystem::remove_all(fastFolder);
    }

    std::string startTarget;
    std::string fastFolder;
};

TEST_F(RunKill, UndoAfterAKillAtAnyPointRestoresTheStart) {
    unsigned seed = std::random_device{}();
    if (const char* given = std::getenv("LYRABIN_KILL_SEED")) seed = std::stoul(given);
    std::cout << "kill test seed: " << seed << " (LYRABIN_KILL_SEED repeats it)\n";
    RecordProperty("seed", std::to_string(seed));

    FreshStart();
    const auto files = Files();
    const auto table = Table();
    auto t0 = std::chrono::steady_clock::now();
    const Outcome whole = RunChild(0);
    auto t1 = std::chrono::steady_clock::now();
    ASSERT_EQ(Column("bh").size(), table.size() + kFiles);
    ASSERT_GT(whole.lastRename, kFiles / 2);
    UndoAndCompare(files, table);
    auto t2 = std::chrono::steady_clock::now();
    std::cout << "run " << std::chrono::duration<double>(t1 - t0).count() << " s, undo "
              << std::chrono::duration<double>(t2 - t1).count() << " s, events " << whole.events
              << ", last rename " << whole.lastRename << "\n";

    // Most points fall among the renames and commits; some after the last
    // rename, while the logs are written at the end.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> during(1, whole.lastRename);
    std::uniform_int_distribution<int> atEnd(whole.lastRename, std::max(whole.events, whole.lastRename + 1));
    int kills = 0;
    for (int i = 0; i < kKills || (kills < 20 && i < 3 * kKills); ++i) {
        const int at = i % 4 == 3 ? atEnd(random) : during(random);
        SCOPED_TRACE("kill at event " + std::to_string(at) + ", seed " + std::to_string(seed));
        FreshStart();
        const Outcome killed = RunChild(at);
        if (killed.killed) ++kills;
        if (killed.renamed)
            UndoAndCompare(files, table);
        else
            UndoAndCompare(EarlierUndone(files), EarlierUndone(table));
        ExpectNoLeftovers();
        if (HasFailure()) break;
    }
    EXPECT_GE(kills, 20);
}

}  // namespace
}  // namespace testing_support
