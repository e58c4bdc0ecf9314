// The song file list's order: signs and digits, Latin with letter case
// ignored, Chinese in pinyin order, then the rest, whatever the machine's
// locale.
#include "platform/gui/list_order.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "common/media_mask.h"
#include "gui_support/qt_app.h"
#include "platform/file_list.h"
#include "platform/gui/file_list_box.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using Names = std::vector<std::string>;

// In list order.
const Names kOrdered = {
    "_intro.mpg",
    "(Live) 演唱会.mpg",  // signs and digits first
    "10 周年.mpg",
    "2 Become 1.mpg",
    "apple.mpg",
    "Banana.mpg",  // then Latin, case ignored
    "beyond 光辉岁月.mpg",
    "BEYOND 海阔天空.mpg",  // guang before hai, whatever the case
    "Happy Birthday.mp3",
    "Zebra.mpg",
    "阿杜.mpg",  // then Chinese in pinyin order: a, liu, zhang, zhou
    "刘德华.mpg",
    "张学友.mpg",
    "周杰伦.mpg",
    "Юрий.mpg",  // then every other script
    "さくら.mpg",
};

// The names sorted as the list sorts them.
Names Sorted(const Names& names, const std::function<void()>& letEventsThrough = {}) {
    platform::NameBlock block(names);
    gui::SortInListOrder(block, letEventsThrough);
    return block.All();
}

Names Shuffled(Names names) {
    std::reverse(names.begin(), names.end());
    std::rotate(names.begin(), names.begin() + 3, names.end());
    return names;
}

// Sets the C library's and Qt's default locale, and puts both back.
class LocaleScope {
  public:
    LocaleScope(const char* c, const QLocale& qt) : before_(std::setlocale(LC_ALL, nullptr)) {
        std::setlocale(LC_ALL, c);
        QLocale::setDefault(qt);
    }
    ~LocaleScope() {
        std::setlocale(LC_ALL, before_.c_str());
        QLocale::setDefault(QLocale::c());
    }

  private:
    std::string before_;
};

class ListOrderTest : public testing_support::WidgetTest {
  protected:
    void SetUp() override { ASSERT_EQ(::chdir(start.path().c_str()), 0); }
    void TearDown() override { ASSERT_EQ(::chdir("/"), 0); }
    TempDir start, songs;
};

TEST_F(ListOrderTest, LatinBeforePinyinWithCaseIgnoredWhateverTheLocale) {
    for (const std::string& name : kOrdered) songs.write(name, "x");
    struct Case {
        const char* c;
        QLocale qt;
    };
    const Case locales[] = {
        {"C", QLocale::c()},
        {"C.UTF-8", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"C", QLocale(QLocale::German, QLocale::Germany)},
        {"C.UTF-8", QLocale(QLocale::Swedish, QLocale::Sweden)},
        {"POSIX", QLocale(QLocale::Chinese, QLocale::Taiwan)},
    };
    for (const Case& l : locales) {
        SCOPED_TRACE(std::string(l.c) + " " + l.qt.name().toStdString());
        LocaleScope scope(l.c, l.qt);
        gui::FileListBox box;
        box.SetMask(common::kMediaMask);
        box.ApplyFilePath(songs.path());
        EXPECT_EQ(box.Entries(), kOrdered) << "flat listing";

        Names paths, expected;
        for (const std::string& name : kOrdered) expected.push_back("/songs/" + name);
        paths = Shuffled(expected);
        box.SetEntries(paths);
        EXPECT_EQ(box.Entries(), expected) << "given entries";
    }
}

TEST_F(ListOrderTest, FoldersOfFullPathsSortTheSameWay) {
    Names entries = {"/s/周/a.mpg", "/s/阿/z.mpg", "/s/Liu/x.mpg", "/s/刘/b.mpg",
                     "/s/张/c.mpg", "/s/2/y.mpg",  "/s/liu/a.mpg"};
    EXPECT_EQ(Sorted(entries), (Names{"/s/2/y.mpg", "/s/liu/a.mpg", "/s/Liu/x.mpg", "/s/阿/z.mpg",
                              "/s/刘/b.mpg", "/s/张/c.mpg", "/s/周/a.mpg"}));
}

// Names that differ in letter case alone stand in the order of their bytes,
// so the list is the same however the folder is read.
TEST_F(ListOrderTest, NamesEqualButForCaseStandInByteOrder) {
    Names entries = {"song.mpg", "SONG.mpg", "Song.mpg"};
    EXPECT_EQ(Sorted(entries), (Names{"SONG.mpg", "Song.mpg", "song.mpg"}));
}

// Keys of every length (a name far longer than any folder holds among them)
// and thousands of entries moved into place: the known names keep their
// order, and any arrangement of the same entries sorts alike.
TEST_F(ListOrderTest, LongKeysAndManyEntriesSortAlikeFromAnyArrangement) {
    auto repeated = [](const std::string& part, int times) {
        std::string s;
        for (int i = 0; i < times; ++i) s += part;
        return s;
    };
    const Names known = {"阿" + repeated("阿", 300) + ".mpg", "刘" + repeated("x", 70000) + ".mpg",
                         "周" + repeated("周", 300) + ".mpg"};
    Names entries = Shuffled(kOrdered);
    for (int i = 0; i < 4000; ++i)
        entries.push_back("/歌曲/" + std::to_string((i * 7919) % 4000) + ".mpg");
    entries.insert(entries.begin() + 1000, known[2]);
    entries.insert(entries.begin() + 20, known[0]);
    entries.push_back(known[1]);
    Names reversed(entries.rbegin(), entries.rend());

    entries = Sorted(entries);
    EXPECT_EQ(entries, Sorted(reversed));
    auto inOrder = [&](const Names& names) {
        auto at = entries.begin();
        for (const std::string& n : names) {
            at = std::find(at, entries.end(), n);
            if (at == entries.end()) return false;
        }
        return true;
    };
    EXPECT_TRUE(inOrder(kOrdered));
    EXPECT_TRUE(inOrder(known));
}

TEST_F(ListOrderTest, ALongSortLetsEventsThroughAndGivesTheSameOrder) {
    Names entries;
    for (int i = 0; i < 120000; ++i)
        entries.push_back("/歌曲/" + std::to_string((i * 7919) % 120000) +
                          (i % 2 ? ".MPG" : ".mpg"));
    const Names plain = Sorted(entries);

    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    int calls = 0;
    const Names sorted = Sorted(entries, [&] {
        ++calls;
        QCoreApplication::processEvents();
    });
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(timerFired);
    EXPECT_EQ(sorted, plain);
}

}  // namespace
