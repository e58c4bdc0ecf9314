// "qvo.txt" as the runs write it: one line per entry whatever the names
// hold, and every line since the start of the program, also those of runs
// that ended early or could not save their file.
#include <sys/stat.h>

#include <QAbstractButton>
#include <cerrno>
#include <filesystem>

#include "platform/gui/file_list_box.h"
#include "platform/gui/memo.h"
#include "platform/text.h"
#include "run_fixture.h"

namespace tagquill_test {
namespace {

using Strings = std::vector<std::string>;
using NumberWriteLog = RunTest;

const char* const kDone = "写入成功！2012/05/03,14:07:09";

// The file's lines, cut at CR LF only; false when a CR or LF stands alone.
bool CrLfLines(const std::string& bytes, Strings& lines) {
    lines.clear();
    size_t begin = 0;
    while (begin < bytes.size()) {
        size_t end = bytes.find("\r\n", begin);
        if (end == std::string::npos) return false;
        std::string line = bytes.substr(begin, end - begin);
        if (line.find_first_of("\r\n") != std::string::npos) return false;
        lines.push_back(platform::Cp936ToUtf8(line));
        begin = end + 2;
    }
    return true;
}

TEST_F(NumberWriteLog, NamesWithLineBreaksKeepOneLinePerEntry) {
    const std::string paragraph = "\xE2\x80\xA9";  // U+2029
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string name;
        std::string shown;  // in the line
    };
    const Case cases[] = {
        {"a\nb-1.mpg", "a" + fffd + "b-1.mpg"},
        {"c" + paragraph + "d-2.mpg", "c" + paragraph + "d-2.mpg"},
        {"e\r\nf-3.mpg", "e" + fffd + fffd + "f-3.mpg"},
        {"g\n\nh-4.mpg", "g" + fffd + fffd + "h-4.mpg"},
    };
    for (const Case& c : cases) Song("S/" + c.name, "0123456789", {kMay2012, 0});
    Start();
    Choose(NoSlash(songs.file("S")), false);
    ASSERT_EQ(form->FileListBox1->Count(), 4);

    form->bb2->click();

    Strings lines;
    ASSERT_TRUE(CrLfLines(TempDir::read(LogPath()), lines)) << "a break inside a line";
    ASSERT_EQ(lines.size(), 6u) << testing::PrintToString(lines);
    for (int n = 1; n <= 4; ++n) {
        const Case& c = cases[n - 1];
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(TempDir::read(songs.file("S/" + c.name)), "0" + std::string("00000000") +
                                                                std::to_string(n));
        const std::string line = c.shown + "   ID:00000000" + std::to_string(n) + "  " + kDone;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1);
    }
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "文件总数：4,写入成功：4,写入失败：0");
}

// A run that ended at a locked file, one whose file could not be made and
// one that met a full disk each keep their lines for the next run's file.
TEST_F(NumberWriteLog, LinesOfRunsThatSavedNothingReachTheNextFile) {
    std::string p1 = Song("S/1.mpg", "aaaaaaaaaa", {kMay2012, 1});
    std::string p2 = Song("S/2.mpg", "bbbbbbbbbb", {kMay2012, 2});
    const std::string box = logFolder.file("box");
    gui::Services services = world.Make(logFolder.path());
    services.writerLogPath = box + "/qvo.txt";
    form = std::make_unique<tagquill::TForm1>(services);
    Choose(NoSlash(songs.file("S")), false);
    auto run = [&] {
        world.dialogs->shown.clear();
        form->bb2->click();
        EXPECT_EQ(world.dialogs->shown.size(), 1u);
        return world.dialogs->shown.empty() ? std::string() : world.dialogs->shown[0].text;
    };

    {
        platform::ExclusiveFile lock(p2, platform::ExclusiveFile::Mode::ReadWrite);
        EXPECT_EQ(run(), platform::FileOpenMessage(p2, EWOULDBLOCK));
    }
    songs.write("../box-file", "");
    std::filesystem::rename(songs.file("../box-file"), box);  // a file where the folder goes
    EXPECT_EQ(run(), "Cannot create file \"" + box + "/qvo.txt\". Not a directory");
    std::filesystem::remove(box);
    std::filesystem::create_directory(box);
    {
        FileSizeLimit full(100);
        EXPECT_EQ(run(), "Stream write error");
    }
    EXPECT_FALSE(platform::FileExists(box + "/qvo.txt"));
    EXPECT_EQ(run(), "写入操作完成！\r文件总数：2,写入成功：2,写入失败：0");

    const Strings shown = MemoLines();
    ASSERT_EQ(shown.size(), 1u + 3 * 4u);
    EXPECT_EQ(shown[0], std::string("1.mpg   ID:000000001  ") + kDone);
    EXPECT_EQ(TempDir::read(box + "/qvo.txt"), LogBytes(shown));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(box), {}), 1)
        << "nothing left beside it";
    EXPECT_TRUE(GetTimes(p1).mtime == (platform::FileTime{kMay2012, 1}));
}

// A tail write that stops short counts as failed; the time is set back.
TEST_F(NumberWriteLog, ShortTailWriteCountsAsFailed) {
    Song("S/1.mpg", "0123456789", {kMay2012, 1});
    const std::string big = songs.file("S/2.mpg");
    Song("S/2.mpg", "", {kMay2012, 2});
    ASSERT_EQ(::truncate(big.c_str(), 1 << 20), 0);
    SetTimes(big, {kMay2012, 2}, {kMay2012, 2});
    Start();
    Choose(NoSlash(songs.file("S")), false);
    {
        FileSizeLimit limit((1 << 20) - 4);  // the tail's last 4 bytes lie past it
        form->bb2->click();
    }
    const Strings lines = {std::string("1.mpg   ID:000000001  ") + kDone,
                           "2.mpg   ID:000000002  写入失败。", "",
                           "文件总数：2,写入成功：1,写入失败：1"};
    EXPECT_EQ(MemoLines(), lines);
    EXPECT_EQ(TempDir::read(LogPath()), LogBytes(lines));
    EXPECT_EQ(world.dialogs->shown.back().text,
              "写入操作完成！\r文件总数：2,写入成功：1,写入失败：1");
    EXPECT_TRUE(GetTimes(big).mtime == (platform::FileTime{kMay2012, 2}));
    EXPECT_EQ(TempDir::read(big).substr((1 << 20) - 9), std::string("00000") + '\0' + '\0' +
                                                            '\0' + '\0');
}

}  // namespace
}  // namespace tagquill_test
