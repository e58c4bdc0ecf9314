/*
 * Checks saving and loading of line files. SaveLines writes each line in code page 936 with CR LF
 * after it and replaces the old file; when a write fails, it leaves the old file whole and nothing
 * beside it. LoadLines and LoadFileLines read only regular files and end a line at CR LF, at a
 * lone CR or at a lone LF, and LoadFileLines also says whether the last line was ended. Failures
 * raise FileCreateError when saving, FileOpenError when loading, and platform::Error with "Stream
 * write error" when a write fails.
 */
#include "platform/lines_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/errors.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using Lines = std::vector<std::string>;

TEST(LinesFileSave, WritesCodePage936WithCrLfAfterEveryLine) {
    TempDir dir;
    platform::SaveLines(dir.file("log.txt"), {"a", "歌曲", ""});
    // The empty last line still gets its CR LF, so three lines give three breaks.
    EXPECT_EQ(TempDir::read(dir.file("log.txt")), "a\r\n\xB8\xE8\xC7\xFA\r\n\r\n");
}

// Saving no lines truncates the old file to nothing.
TEST(LinesFileSave, NoLinesGiveAnEmptyFileAndReplaceTheOldOne) {
    TempDir dir;
    dir.write("log.txt", "old contents\r\n");
    platform::SaveLines(dir.file("log.txt"), {});
    EXPECT_EQ(TempDir::read(dir.file("log.txt")), "");
}

TEST(LinesFileLoad, EachKindOfBreakEndsALine) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    // A break at the very end starts no further line. CR and LF join into one break only in that
    // order: "LF CR" is two breaks, and "CR CR LF" is a lone CR followed by a CR LF.
    const Case cases[] = {
        {"empty file", "", {}},
        {"one break", "\r\n", {""}},
        {"no final break", "a\r\nb", {"a", "b"}},
        {"final break begins no line", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"lone LF", "a\nb\n", {"a", "b"}},
        {"two LF in a row", "a\n\nb", {"a", "", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"empty lines kept", "\r\n\r\nx", {"", "", "x"}},
        {"code page 936", "\xB8\xE8\xC7\xFA\r\n", {"歌曲"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        dir.write("in.txt", c.bytes);
        EXPECT_EQ(platform::LoadLines(dir.file("in.txt")), c.lines) << c.name;
    }
}

TEST(LinesFileLoad, SaysWhetherTheLastLineWasEnded) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
        bool ended;
    };
    // An empty file counts as ended. A character cut short at the end still comes back inside the
    // last line, which counts as not ended, and spaces alone make a line.
    const Case cases[] = {
        {"empty file", "", {}, true},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}, true},
        {"lone CR last", "a\r\nb\r", {"a", "b"}, true},
        {"lone LF last", "a\nb\n", {"a", "b"}, true},
        {"cut last line", "a\r\nb", {"a", "b"}, false},
        {"cut inside a character", "a\r\n\xB8\xE8\xC7", {"a", "歌\xEF\xBF\xBD"}, false},
        {"only a cut line", "  ", {"  "}, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        dir.write("in.txt", c.bytes);
        const platform::FileLines read = platform::LoadFileLines(dir.file("in.txt"));
        EXPECT_EQ(read.lines, c.lines) << c.name;
        EXPECT_EQ(read.lastLineEnded, c.ended) << c.name;
    }
}

// Characters that a text document takes as breaks of its own, or drops, are
// plain characters of a line here.
TEST(LinesFileLoad, LineSeparatorsAndNoncharactersStayInsideTheLine) {
    TempDir dir;
    // These characters must survive a save and a load unchanged, next to ordinary path text.
    const std::string line = "/k/a\u2028b\u2029c\uFDD0d\uFDD1.mpg --> /k/e.mpg";
    platform::SaveLines(dir.file("r.txt"), {line, "next"});
    EXPECT_EQ(platform::LoadFileLines(dir.file("r.txt")).lines, (Lines{line, "next"}));
}

TEST(LinesFile, SavedLinesLoadBackUnchanged) {
    TempDir dir;
    const Lines lines = {"D:/songs/01.mpg --> D:/songs/a.mpg", "",
                         "delete from song where bh=\"7\"", "中文 名称"};
    platform::SaveLines(dir.file("r.txt"), lines);
    EXPECT_EQ(platform::LoadLines(dir.file("r.txt")), lines);
}

TEST(LinesFile, BesideNamesAreTheBaseThenTmpThenTwoRunsOfDigits) {
    std::string temp;
    TempDir dir;
    // CreateBeside makes a new file beside the given one, returns its descriptor and puts the new
    // file's path in temp.
    const int fd = platform::CreateBeside(dir.file("qvo.txt"), temp);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string name = temp.substr(dir.path().size());
    const auto made = platform::SplitBesideName(name, "qvo.txt");
    ASSERT_TRUE(made);
    // The first run of digits is the id of the process that made the file.
    EXPECT_EQ(made->process, std::to_string(::getpid()));

    // A name counts only when it is exactly the base, ".tmp", digits, "_" and digits, with no run
    // empty and nothing before or after.
    struct Case {
        const char* name;
        bool beside;
    } cases[] = {
        {"qvo.txt.tmp12_3", true},     {"qvo.txt.tmp12_", false},  {"qvo.txt.tmp_3", false},
        {"qvo.txt.tmp12", false},      {"qvo.txt.tmp1x_3", false}, {"qvo.txt.tmp12_3x", false},
        {"qvo.txt.tmp12_3_4", false},  {"qvo.txt.tm12_3", false},  {"xqvo.txt.tmp12_3", false},
        {"qvo.txt", false},            {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::SplitBesideName(c.name, "qvo.txt").has_value(), c.beside) << c.name;
}

TEST(LinesFileErrors, CreateFailureNamesTheFile) {
    TempDir dir;
    dir.write("plain", "x");
    const std::string path = dir.file("plain/log.txt");  // through a regular file
    try {
        platform::SaveLines(path, {"a"});
        FAIL() << "no error";
    } catch (const platform::FileCreateError& e) {
        // Only the start of the message is fixed; the system's text follows the path.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + path + "\". ", 0), 0u)
            << e.what();
    }
}

// A disk that fills during the write: the file size limit of a child
// process stands in for it. The old file must stay whole and no temporary
// file may be left beside it.
TEST(LinesFileErrors, FullDiskKeepsTheOldFileWhole) {
    TempDir dir;
    const std::string old(1600, 'x');
    dir.write("log.txt", old);
    const std::string path = dir.file("log.txt");
    // The limit and the ignored signal are set only in the child, after the fork. With SIGXFSZ
    // ignored, a write past 1000 bytes fails with an error instead of ending the process. 300
    // lines of ten digits plus CR LF make 3600 bytes, well past the limit.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            platform::SaveLines(path, Lines(300, "0123456789"));
        } catch (const platform::FileCreateError&) {
            // Exit codes carry the outcome to the parent, and _exit ends the child without running
            // the test framework's own ending.
            _exit(2);
        } catch (const platform::Error& e) {
            _exit(std::string(e.what()) == "Stream write error" ? 0 : 3);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error, 2: create error, 3: other text";
    EXPECT_EQ(TempDir::read(path), old);
    // The folder must hold only log.txt, so no temporary file is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(LinesFileErrors, FolderInThePlaceOfTheFileIsACreateFailure) {
    TempDir dir;
    dir.mkdir("log.txt");
    const std::string path = dir.file("log.txt");
    try {
        platform::SaveLines(path, {"a"});
        FAIL() << "no error";
    } catch (const platform::FileCreateError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + path + "\". ", 0), 0u)
            << e.what();
    }
    // The folder in the file's place stays a folder, and nothing new appears beside it.
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(LinesFileErrors, OpenFailureNamesTheFile) {
    TempDir dir;
    dir.mkdir("folder");
    // A missing file and a folder both fail to open, each with its own path in the message.
    for (const std::string& path : {dir.file("missing.txt"), dir.file("folder")}) {
        try {
            platform::LoadLines(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const platform::FileOpenError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + path + "\". ", 0), 0u)
                << e.what();
        }
    }
}

// Only a regular file is read: anything else is an open failure that comes
// at once, a pipe without a writer included.
TEST(LinesFileErrors, NoRegularFileIsRefusedWithoutWaiting) {
    using testing_support::Special;
    struct Case {
        Special kind;
        const char* reason;
    };
    const Case cases[] = {
        {Special::Fifo, "No such device or address"},
        {Special::Socket, "No such device or address"},
        {Special::DeviceLink, "No such device or address"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing_support::SpecialName(c.kind));
        const std::string path = dir.file("rollback_ren.txt");
        testing_support::MakeSpecial(c.kind, path);
        testing_support::HangGuard guard;
        try {
            platform::LoadFileLines(path);
            ADD_FAILURE() << "no error";
        } catch (const platform::FileOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\". " + c.reason);
        }
    }
    // A link to a regular file reads as that file.
    dir.write("real.txt", "a\r\n");
    const std::string link = dir.file("link.txt");
    ASSERT_EQ(::symlink(dir.file("real.txt").c_str(), link.c_str()), 0);
    EXPECT_EQ(platform::LoadFileLines(link).lines, Lines{"a"});
}

}  // namespace
