// The undo on a target database whose disk is full: a small tmpfs, filled so
// that one page more is free with each try. Every row line's row goes or
// none does, the box tells which, and an undo once room is made is exact.
#include <cstring>
#include <memory>

#include "lyrabin_run/run_fixture.h"
#include "support/small_disk.h"

namespace testing_support {
namespace {

constexpr int kBefore = 20;  // rows that stood before the run
constexpr int kAdded = 40;  // rows the run added

class UndoFullDisk : public ImportRunTest {
  protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        disk = songs.mkdir("disk");
        small = std::make_unique<SmallDisk>(disk);
        if (!small->mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << small->error();
        // The run's rows carry long texts, so their delete spans many pages;
        // one of them has the bh of a row that stood before.
        kept = songs.file("kept.mdb");
        CreateTargetDatabase(kept);
        for (int n = 1; n <= kBefore; ++n)
            Exec(kept, "insert into song (bh, gm) values (?, 'old')",
                 {n == kBefore ? "1000" : "old" + std::to_string(n)});
        std::string rows;
        for (int n = 1; n <= kAdded; ++n) {
            const std::string bh = std::to_string(1000 + n - 1);
            Exec(kept, "insert into song (bh, gm) values (?, ?)", {bh, std::string(1000, 'g')});
            rows += "delete from song where bh=\"" + bh + "\"\r\n";
        }
        program.write("rollback_ren.txt", "");
        program.write("rollback_db.txt", rows);
        target = disk + "/target.mdb";
        program.write("rollback_target.txt",
                      target + "\r\n" + std::to_string(kBefore) + "\r\n");
    }
    void TearDown() override {
        form.reset();
        small.reset();
        ImportRunTest::TearDown();
    }

    void LeaveFree(long pages) { ASSERT_TRUE(small->LeaveFree(pages)); }

    std::string disk;
    std::string kept;  // the table as the run left it, off the small disk
    std::unique_ptr<SmallDisk> small;
};

TEST_F(UndoFullDisk, AllRowsOrNoneAndAnUndoWithRoomIsExact) {
    CreateTargetDatabase(target);
    for (int n = 1; n <= kBefore; ++n)
        Exec(target, "insert into song (bh, gm) values (?, 'old')",
             {n == kBefore ? "1000" : "old" + std::to_string(n)});
    const auto before = Table();
    bool refused = false, done = false;
    StartOn(folder);
    for (long free = 0; free < 60 && !done; ++free) {
        SCOPED_TRACE("pages free: " + std::to_string(free));
        std::filesystem::remove(disk + "/filler");
        std::filesystem::copy_file(kept, target, std::filesystem::copy_options::overwrite_existing);
        const auto after = Table();
        LeaveFree(free);
        world.dialogs->shown.clear();
        form->Memo1->Add("marker");
        Undo();
        ASSERT_EQ(world.dialogs->shown.size(), 1u);
        const auto& shown = world.dialogs->shown[0];
        auto lines = MemoLines();
        lines.erase(lines.begin(), std::find(lines.rbegin(), lines.rend(), "marker").base());
        if (shown.kind == "error") {
            refused = true;
            EXPECT_NE(shown.text.find("没有删除任何记录"), std::string::npos) << shown.text;
            EXPECT_NE(shown.text.find("full"), std::string::npos) << shown.text;
            EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
            EXPECT_EQ(Table(), after);
        } else {
            done = true;
            EXPECT_EQ(shown.text, "撤消操作处理完成！！");
            EXPECT_EQ(lines.size(), static_cast<size_t>(kAdded) + 1);
            EXPECT_EQ(Table(), before);
        }
        // With room again the undo is exact, also after one that was done.
        std::filesystem::remove(disk + "/filler");
        Undo();
        EXPECT_EQ(world.dialogs->texts().back(), "撤消操作处理完成！！");
        EXPECT_EQ(MemoLines().back(), "撤消操作完成， 更名撤消数： 0，记录撤消数： " +
                                          std::to_string(kAdded));
        EXPECT_EQ(Table(), before);
        if (HasFailure()) break;
    }
    EXPECT_TRUE(refused) << "the disk never was too full for the deletes";
    EXPECT_TRUE(done) << "the deletes never had room enough";
}

}  // namespace
}  // namespace testing_support
