// Song files that are no regular files: the tail read never waits on them,
// and each ends the run as a file that cannot be opened.
#include <QCheckBox>
#include <algorithm>

#include "lyrabin_run/run_fixture.h"
#include "support/special_files.h"

namespace testing_support {
namespace {

struct SpecialCase {
    Special kind;
    bool subFolders;
    bool beforeListing;  // made before the listing, else swapped in after it
};

std::string CaseName(const testing::TestParamInfo<SpecialCase>& info) {
    const char* kinds[] = {"Fifo", "Socket", "DeviceLink"};
    return std::string(kinds[static_cast<int>(info.param.kind)]) +
           (info.param.subFolders ? "SubFolders" : "Flat") +
           (info.param.beforeListing ? "BeforeListing" : "AfterListing");
}

class ImportSpecialFile : public ImportRunTest,
                          public testing::WithParamInterface<SpecialCase> {};

// a.mpg and c.mpg carry known numbers; b.mpg, between them, is the special
// one. With sub-folders, b.mpg and c.mpg lie in a sub-folder.
TEST_P(ImportSpecialFile, EndsTheRunAtItsOpenWithoutWaiting) {
    const SpecialCase& c = GetParam();
    CreateTargetDatabase(target);
    Exec(target, "insert into song (bh) values ('1234')");
    const std::string inner = c.subFolders ? "sub/" : "";
    Stamp("a.mpg", 7);
    std::string b = Stamp(inner + "b.mpg", 8);
    std::string cBytes = TempDir::read(Stamp(inner + "c.mpg", 9));
    for (int n : {7, 8, 9}) Known(n);
    if (c.beforeListing) MakeSpecial(c.kind, b);
    Start();
    form->SpeedButton3->click();  // local data
    form->E2->setText(QString::fromStdString(target));
    form->chk2->setChecked(c.subFolders);
    List(c.subFolders ? folder + "/" : folder);
    const std::vector<std::string> entries = form->FileListBox1->Entries();
    if (!c.beforeListing) MakeSpecial(c.kind, b);
    world.dialogs->shown.clear();
    {
        HangGuard guard;
        Run();
    }

    const bool listed = std::any_of(entries.begin(), entries.end(), [](const std::string& e) {
        return e.size() >= 5 && e.compare(e.size() - 5, 5, "b.mpg") == 0;
    });
    ASSERT_EQ(entries.size(), listed ? 3u : 2u) << testing::PrintToString(entries);
    if (!listed) {
        // The listing left it out: the run goes through the other two.
        EXPECT_EQ(world.dialogs->texts(), std::vector<std::string>{"处理完成！！"});
        EXPECT_EQ(MemoLines(),
                  (std::vector<std::string>{"1235 数据添加成功", "1236 数据添加成功", "",
                                            "操作完成，操作总数：2, 成功数：2,更名失败数：0,无记录数：0"}));
        EXPECT_EQ(Column("bh"), (std::vector<std::string>{"1234", "1235", "1236"}));
        return;
    }
    ASSERT_EQ(world.dialogs->shown.size(), 1u) << testing::PrintToString(world.dialogs->texts());
    EXPECT_EQ(world.dialogs->shown[0].kind, "error");
    EXPECT_EQ(world.dialogs->shown[0].text,
              "Cannot open file \"" + In(inner + "b.mpg") + "\". No such device or address");
    EXPECT_EQ(MemoLines(), std::vector<std::string>{"1235 数据添加成功"});
    EXPECT_EQ(Column("bh"), (std::vector<std::string>{"1234", "1235"}));
    EXPECT_EQ(TempDir::read(In(inner + "c.mpg")), cBytes) << "nothing after it is touched";
    EXPECT_FALSE(form->bb2->isHidden());
}

std::vector<SpecialCase> AllCases() {
    std::vector<SpecialCase> cases;
    for (Special kind : {Special::Fifo, Special::Socket, Special::DeviceLink})
        for (bool sub : {false, true})
            for (bool before : {false, true}) cases.push_back({kind, sub, before});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImportSpecialFile, testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace testing_support
