// Runs on web data against the loopback song service: known and unknown
// songs, the songdata cache, failed requests midway, and the data source
// switched between runs.
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "lyrabin/rules/song_fields.h"
#include "lyrabin_run/run_fixture.h"
#include "support/song_service.h"

namespace testing_support {
namespace {

const char* kNoWeb = " 网络数据库无此数据，数据添加失败。";

class WebRun : public ImportRunTest {
  protected:
    // The window online, its song service on loopback, the folder listed flat.
    void StartWeb() {
        *world.online = true;
        gui::Services s = world.Make(program.path());
        s.siteHost = service.host();
        form = std::make_unique<lyrabin::TForm1>(s);
        ASSERT_TRUE(form->rb2->isChecked());
        form->E2->setText(QString::fromStdString(target));
        List(folder);
    }

    void Knows(int number, const SongElements& song) {
        service.SetRecord(number, SongRecordBytes(song));
    }

    // The numbers asked for, in order.
    std::vector<std::string> Asked() const {
        std::vector<std::string> out;
        for (const auto& r : service.requests()) out.push_back(r.target);
        return out;
    }
    static std::string Ask(int number) { return "/ktv.aspx?no=" + std::to_string(number); }

    std::vector<Row> Songdata(int number) const {
        return ReadRows(local, "select * from songdata where fno='" + std::to_string(number) + "'");
    }

    // The fno of every songdata row, in the order they were added.
    std::vector<std::string> Fnos() const {
        std::vector<std::string> out;
        for (auto& row : ReadRows(local, "select fno from songdata order by rowid"))
            out.push_back(row["fno"].text);
        return out;
    }

    // The rows of song as texts, without the date column.
    std::vector<std::map<std::string, std::string>> Rows() const {
        std::vector<std::map<std::string, std::string>> out;
        for (auto& row : ReadRows(target, "select * from song order by rowid")) {
            auto& plain = out.emplace_back();
            for (auto& [name, cell] : row)
                if (name != "xg") plain[name] = cell.text;
        }
        return out;
    }

    // The song row that SampleSong(number) gives under bh, in an .mpg file.
    std::map<std::string, std::string> SampleRow(int number, const std::string& bh) const {
        const std::string n = std::to_string(number);
        return {{"bc", "3"},
                {"yc", "2"},
                {"gm", "歌曲" + n + "(国语)(歌手甲/歌手乙)(现场版)"},
                {"yl", "fvolpos-" + n},
                {"ycyl", "fmusicvol-" + n},
                {"yz", "国语"},
                {"qz", "通俗"},
                {"zs", "3:45"},
                {"rs", "2"},
                {"gx", "歌手甲/歌手乙"},
                {"zt", "fmusicpy-" + n},
                {"cs", "0"},
                {"bb", "演唱会"},
                {"ok", "1"},
                {"gl", "常唱"},
                {"wjgs", "MPG2"},
                {"ml", "2.5"},
                {"zht", "经典老歌"},
                {"bh", bh},
                {"bihua", "0"},
                {"zzzt", "0"},
                {"路径1", folder},
                {"wjm", "/" + bh + ".mpg"},
                {"wjdx", "10"},
                {"bhd", "600"},
                {"ld", "550"},
                {"dbd", "700"}};
    }

    SongService service;
};

TEST_F(WebRun, KnownSongsTakeTheReplysValuesAndAreCachedOnce) {
    CreateTargetDatabase(target);
    const std::string aBytes = TempDir::read(Stamp("a.mpg", 7));
    Stamp("b.mpg", 8);
    Stamp("c.mpg", 7);
    Stamp("d.mpg", 9);
    Knows(7, SampleSong(7));
    // The service's own element order: fshooting, ftheme, fproducers, popular first.
    SongElements nine = SampleSong(9);
    std::rotate(nine.begin(), nine.begin() + 35, nine.begin() + 39);
    Knows(9, nine);
    Known(8);        // songdata holds 8, the service does not: web data ignores the row
    Known(9, "旧");  // a stored row that differs from the reply
    const auto files = Files();
    StartWeb();
    Run();

    EXPECT_EQ(world.dialogs->texts(), std::vector<std::string>{"处理完成！！"});
    EXPECT_EQ(Asked(), (std::vector<std::string>{Ask(7), Ask(8), Ask(7), Ask(9)}));
    const std::vector<std::string> lines = {
        "1 数据添加成功",
        In("b.mpg") + kNoWeb,
        "2 数据添加成功",
        "3 数据添加成功",
        "",
        "操作完成，操作总数：4, 成功数：3,更名失败数：0,无记录数：1"};
    EXPECT_EQ(MemoLines(), lines);
    EXPECT_EQ(Log("opdetail.txt"), LogBytes(lines));
    EXPECT_EQ(Log("rollback_ren.txt"),
              LogBytes({In("1.mpg") + " --> " + In("a.mpg"), In("2.mpg") + " --> " + In("c.mpg"),
                        In("3.mpg") + " --> " + In("d.mpg")}));
    EXPECT_EQ(Log("rollback_db.txt"),
              "delete from song where bh=\"1\"\r\ndelete from song where bh=\"2\"\r\n"
              "delete from song where bh=\"3\"\r\n");
    auto after = Files();
    EXPECT_EQ(after.size(), 4u);
    EXPECT_EQ(after["1.mpg"], aBytes);
    EXPECT_EQ(after.count("b.mpg"), 1u);

    EXPECT_EQ(Rows(), (std::vector<std::map<std::string, std::string>>{
                          SampleRow(7, "1"), SampleRow(7, "2"), SampleRow(9, "3")}));

    // One cache row for 7, made of the reply; the rows of 8 and 9 as they were.
    auto cached = Songdata(7);
    ASSERT_EQ(cached.size(), 1u);
    for (const auto& [name, value] : SampleSong(7)) EXPECT_EQ(cached[0][name].text, value) << name;
    ASSERT_EQ(Songdata(9).size(), 1u);
    EXPECT_EQ(Songdata(9)[0]["fmusicname"].text, "旧9");
    EXPECT_EQ(Fnos(), (std::vector<std::string>{"8", "9", "7"}));

    // The logs of a web run undo it; the cache stays.
    Undo();
    EXPECT_EQ(Files(), files);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Songdata(7).size(), 1u);
}

// The service answers 500 (with a record in the body) for one song and goes
// down after another; both count as no record and the run goes on.
TEST_F(WebRun, FailedRequestsMidRunCountAsNoRecord) {
    CreateTargetDatabase(target);
    Stamp("a.mpg", 7);
    Stamp("b.mpg", 8);
    Stamp("c.mpg", 9);
    Stamp("d.mpg", 10);
    Stamp("e.mpg", 0);
    service.On("/ktv.aspx",
               [](const SeenRequest& r, std::string& body, int& status, auto& headers) {
                   const int number = std::stoi(r.target.substr(r.target.find('=') + 1));
                   body = SongReplyBody(SongRecordBytes(SampleSong(number)));
                   if (number == 8) status = 500;
                   if (number == 9) {
                       // Long enough for the window to process events before the next
                       // file; the client lets go of the connection, so the service can stop.
                       std::this_thread::sleep_for(std::chrono::milliseconds(40));
                       headers.emplace("Connection", "close");
                   }
               });
    StartWeb();

    // Stops the service once c.mpg has its line, before d.mpg is looked up.
    bool stopped = false;
    std::function<void()> watch = [&] {
        if (form->Memo1->Lines().size() >= 3) {
            service.Stop();
            stopped = true;
            return;
        }
        QTimer::singleShot(0, form.get(), watch);
    };
    QTimer::singleShot(0, form.get(), watch);
    Run();

    ASSERT_TRUE(stopped);
    EXPECT_EQ(world.dialogs->texts(), std::vector<std::string>{"处理完成！！"});
    EXPECT_EQ(Asked(), (std::vector<std::string>{Ask(7), Ask(8), Ask(9)}));
    EXPECT_EQ(MemoLines(),
              (std::vector<std::string>{
                  "1 数据添加成功", In("b.mpg") + kNoWeb, "2 数据添加成功", In("d.mpg") + kNoWeb,
                  In("e.mpg") + "  无法读取到歌曲编号，操作失败。", "",
                  "操作完成，操作总数：5, 成功数：2,更名失败数：0,无记录数：3"}));
    auto files = Files();
    for (const char* name : {"1.mpg", "b.mpg", "2.mpg", "d.mpg", "e.mpg"})
        EXPECT_EQ(files.count(name), 1u) << name;
    EXPECT_EQ(Rows(), (std::vector<std::map<std::string, std::string>>{SampleRow(7, "1"),
                                                                       SampleRow(9, "2")}));
    EXPECT_EQ(Fnos(), (std::vector<std::string>{"7", "9"}));

    // The failed request empties the buffer; the values and the reply text are song 9's.
    EXPECT_EQ(form->DeMemo->toPlainText().toStdString(), "");
    EXPECT_EQ(form->ReplyText, SongRecordBytes(SampleSong(9)));
    EXPECT_EQ(lyrabin::FieldValue(form->SongFields, "fmusicname"), "歌曲9");
}

// Web data caches a song; local data then serves it without a request, and
// web data again ignores a row that only songdata holds.
TEST_F(WebRun, DataSourceSwitchedBetweenRuns) {
    CreateTargetDatabase(target);
    Stamp("a.mpg", 7);
    Stamp("b.mpg", 8);
    Knows(7, SampleSong(7));
    StartWeb();
    Run();
    EXPECT_EQ(MemoLines().front(), "1 数据添加成功");
    EXPECT_EQ(MemoLines()[1], In("b.mpg") + kNoWeb);

    form->SpeedButton3->click();
    ASSERT_TRUE(form->rb1->isChecked());
    Known(8);
    Run();
    EXPECT_EQ(Asked().size(), 2u);  // none for the local run
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{
                               "2 数据添加成功", "3 数据添加成功", "",
                               "操作完成，操作总数：2, 成功数：2,更名失败数：0,无记录数：0"}));
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], SampleRow(7, "2"));  // the cache row carries every value the row reads
    EXPECT_EQ(rows[2]["gm"], "歌8(国语)(甲/乙)()");

    form->SpeedButton3->click();
    ASSERT_TRUE(form->rb2->isChecked());
    Run();
    EXPECT_EQ(Asked(), (std::vector<std::string>{Ask(7), Ask(8), Ask(7), Ask(8)}));
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{
                               "4 数据添加成功", In("3.mpg") + kNoWeb, "",
                               "操作完成，操作总数：2, 成功数：1,更名失败数：0,无记录数：1"}));
    EXPECT_EQ(Fnos(), (std::vector<std::string>{"7", "8"}));
    EXPECT_EQ(world.dialogs->texts(),
              (std::vector<std::string>{"处理完成！！", "处理完成！！", "处理完成！！"}));
}

}  // namespace
}  // namespace testing_support
