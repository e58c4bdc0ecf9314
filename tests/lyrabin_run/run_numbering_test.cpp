// New number names: extensions, names taken, width growth, sub-folders and a
// song folder field that names a file or a wildcard.
#include <QCheckBox>

#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

class RunNumbering : public ImportRunTest {
protected:
    // Makes a fresh target database whose only song row has the given bh, so the run's first new
    // number is that plus one (1234 gives 1235, 998 gives 999).
    void TableWithLargest(const std::string& bh) {
        CreateTargetDatabase(target);
        Exec(target, "insert into song (bh) values (?)", {bh});
    }
};

TEST_F(RunNumbering, NameWithSeveralDotsKeepsItsLastExtension) {
    TableWithLargest("1234");
    // Only the part after the last dot is kept as the extension, case and all: a.b.MPG becomes
    // 1235.MPG.
    Stamp("a.b.MPG", 7);
    Known(7);
    StartOn(folder);
    Run();
    EXPECT_EQ(Files().count("1235.MPG"), 1u);
    EXPECT_EQ(MemoLines().front(), "1235 数据添加成功");
    // The rename log records each pair as new name --> former name.
    EXPECT_EQ(Log("rollback_ren.txt"), LogBytes({In("1235.MPG") + " --> " + In("a.b.MPG")}));
}

TEST_F(RunNumbering, TakenNameFailsAndTheNumberIsOfferedAgain) {
    TableWithLargest("1234");
    // Number 0 is not known, so this file gets no song but still holds the name 1235.mpg; c.mpg
    // and d.mpg then fail to take it.
    Stamp("1235.mpg", 0);
    Stamp("c.mpg", 7);
    Stamp("d.mpg", 8);
    // After two failures 1235 is still free for e.vob, whose extension differs, giving 1235.vob.
    Stamp("e.vob", 9);
    for (int n : {7, 8, 9}) Known(n);
    StartOn(folder);
    Run();
    EXPECT_EQ(MemoLines(),
              (std::vector<std::string>{
                  In("1235.mpg") + "  无法读取到歌曲编号，操作失败。",
                  In("c.mpg") + " 更名失败：" + In("c.mpg") + " --> " + In("1235.mpg"),
                  In("d.mpg") + " 更名失败：" + In("d.mpg") + " --> " + In("1235.mpg"),
                  "1235 数据添加成功", "",
                  "操作完成，操作总数：4, 成功数：1,更名失败数：2,无记录数：1"}));
    auto files = Files();
    EXPECT_EQ(files.count("c.mpg") + files.count("d.mpg") + files.count("1235.vob"), 3u);
    EXPECT_EQ(Column("bh"), (std::vector<std::string>{"1234", "1235"}));
    // The database log holds one delete, for the single row this run added.
    EXPECT_EQ(Log("rollback_db.txt"), "delete from song where bh=\"1235\"\r\n");
}

TEST_F(RunNumbering, NumbersOutgrowTheStartWidthUncut) {
    TableWithLargest("998");
    for (int n : {1, 2, 3}) {
        // Names a.mpg, b.mpg and c.mpg for numbers 1 to 3.
        Stamp(std::string(1, char('a' + n - 1)) + ".mpg", n);
        Known(n);
    }
    StartOn(folder);
    Run();
    // edt1 keeps the start number, 999, not the last one given.
    EXPECT_EQ(form->edt1->text().toStdString(), "999");
    auto files = Files();
    for (const char* name : {"999.mpg", "1000.mpg", "1001.mpg"}) EXPECT_EQ(files.count(name), 1u) << name;
    EXPECT_EQ(Column("bh"), (std::vector<std::string>{"998", "999", "1000", "1001"}));
}

TEST_F(RunNumbering, EntriesWithSubFoldersAreRenamedInTheirOwnFolders) {
    TableWithLargest("1234");
    Stamp("a.mpg", 7);
    Stamp("sub/b.mpg", 8);
    Known(7);
    Known(8);
    Start();
    form->SpeedButton3->click();
    form->E2->setText(QString::fromStdString(target));
    form->chk2->setChecked(true);
    List(folder);
    // The listing leaves E1 naming the folder with a trailing separator.
    ASSERT_EQ(form->E1->text().toStdString(), folder + "/");
    Run();

    auto files = Files();
    EXPECT_EQ(files.count("1235.mpg"), 1u);
    EXPECT_EQ(files.count("sub/1236.mpg"), 1u);
    EXPECT_EQ(Log("rollback_ren.txt"),
              LogBytes({In("1235.mpg") + " --> " + In("a.mpg"),
                        In("sub/1236.mpg") + " --> " + In("sub/b.mpg")}));
    // The row from before the run has an empty path; both new rows store the listed folder, the
    // sub-folder entry included.
    EXPECT_EQ(Column("路径1"), (std::vector<std::string>{"", folder + "/", folder + "/"}));
    // Afterwards the list holds the folder's own files, flat.
    EXPECT_EQ(form->FileListBox1->Entries(), std::vector<std::string>{"1235.mpg"});
}

// E1 naming a wildcard or a file: bare names join the list's folder.
TEST_F(RunNumbering, FieldNamingAWildcardOrAFileUsesTheListsFolder) {
    // Each pass rebuilds the folder and the database, and resets the form at its end so StartOn
    // makes a new one.
    for (const std::string last : {"*.mp3", "b.mp3"}) {
        SCOPED_TRACE(last);
        std::filesystem::remove_all(folder);
        std::filesystem::remove(target);
        TableWithLargest("1234");
        Stamp("a.mp3", 7);
        Stamp("b.mp3", 8);
        Known(7);
        Known(8);
        StartOn(In(last));
        Run();
        auto files = Files();
        EXPECT_EQ(files.count("1235.mp3") + files.count("1236.mp3"), 2u);
        EXPECT_EQ(Column("路径1"), (std::vector<std::string>{"", folder + "/", folder + "/"}));
        // E1 keeps the text as entered, wildcard or file name, after the run.
        EXPECT_EQ(form->E1->text().toStdString(), In(last));
        form.reset();
    }
}

}  // namespace
}  // namespace testing_support
