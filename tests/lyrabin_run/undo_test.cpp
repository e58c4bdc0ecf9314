// The undo from rollback files as they stand: missing, empty, blank and
// malformed lines, values that need binding, and a database field of blanks.
#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

// Fixture whose tests share one order: write the rollback files, StartOn the song folder, often
// add a marker line to Memo1, then Undo and check Memo1, the dialogs, the folder and the song
// table.
class UndoTest : public ImportRunTest {
protected:
    // Both files are converted from UTF-8 to CP936, so the paths and texts written here reach the
    // undo in that encoding; an empty string gives an empty file, not a missing one.
    void Rollback(const std::string& renames, const std::string& rows) const {
        program.write("rollback_ren.txt", platform::Utf8ToCp936(renames));
        program.write("rollback_db.txt", platform::Utf8ToCp936(rows));
    }
    // Lines added to Memo1 since the marker line the test put there.
    std::vector<std::string> AddedLines() const {
        auto lines = MemoLines();
        // Only the first line is dropped, so this holds only when the marker was Memo1's sole line
        // before Undo.
        lines.erase(lines.begin());
        return lines;
    }
};

TEST_F(UndoTest, MissingRollbackFileDoesNothingButListAndConfirm) {
    struct Case {
        bool renames;
        bool rows;
    };
    CreateTargetDatabase(target);
    Exec(target, "insert into song (bh) values ('5')");
    // Each case leaves at least one rollback file missing; in the last, a delete line for bh 5
    // exists but must not run, which the check that bh 5 still stands confirms.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        std::filesystem::remove(program.file("rollback_ren.txt"));
        std::filesystem::remove(program.file("rollback_db.txt"));
        if (c.renames) program.write("rollback_ren.txt", "");
        if (c.rows) program.write("rollback_db.txt", "delete from song where bh=\"5\"\r\n");
        world.dialogs->shown.clear();
        StartOn(folder);
        form->Memo1->Add("marker");
        Stamp("new.mpg", 1);  // shows up only when the folder is read again
        Undo();
        EXPECT_EQ(MemoLines(), std::vector<std::string>{"marker"});
        EXPECT_EQ(form->FileListBox1->Entries(), std::vector<std::string>{"new.mpg"});
        EXPECT_EQ(world.dialogs->texts(), std::vector<std::string>{"撤消操作处理完成！！"});
        EXPECT_EQ(world.dialogs->shown[0].icon, gui::MsgIcon::Information);
        EXPECT_EQ(Column("bh"), std::vector<std::string>{"5"});
        // Removing new.mpg and resetting the form lets the next case start from an empty folder
        // and a fresh window.
        std::filesystem::remove(In("new.mpg"));
        form.reset();
    }
}

TEST_F(UndoTest, EmptyFilesAddOnlyTheSummary) {
    CreateTargetDatabase(target);
    Rollback("", "");
    StartOn(folder);
    form->Memo1->Add("marker");
    Undo();
    EXPECT_EQ(AddedLines(), std::vector<std::string>{"撤消操作完成， 更名撤消数： 0，记录撤消数： 0"});
}

TEST_F(UndoTest, EmptyDatabaseFieldOnlyComplains) {
    // E2 is cleared after StartOn, so the check for a chosen database comes before any rollback
    // line is used.
    Rollback("a --> b\r\n", "");
    StartOn(folder);
    form->E2->clear();
    const auto before = form->MemoHis->Lines();
    Undo();
    EXPECT_EQ(world.dialogs->texts(), std::vector<std::string>{"请选择Quellan数据库！"});
    EXPECT_EQ(world.dialogs->shown[0].icon, gui::MsgIcon::Error);
    EXPECT_EQ(form->MemoHis->Lines(), before);  // nothing was loaded
}

TEST_F(UndoTest, BlankAndMalformedLinesAreReportedAndSkipped) {
    CreateTargetDatabase(target);
    for (const char* bh : {"5", "6", "7"}) Exec(target, "insert into song (bh) values (?)", {bh});
    Stamp("9.mpg", 9);
    // The rename lines end in CRLF, a bare LF and a bare CR; the expected lines show a blank
    // rename line adds an empty Memo1 line, while a blank delete line is a format error.
    Rollback("  \r\nno arrow here\r\n" + In("9.mpg") + " --> " + In("x.mpg") + "\n" + In("gone.mpg") +
                 " --> " + In("y.mpg") + "\r",
             "  \r\ndelete from song where bh=\"5\r\nremove from song where bh=\"6\"\r\n"
             "\tdelete from song where bh=\"7\" \r\n");
    StartOn(folder);
    form->Memo1->Add("marker");
    Undo();
    EXPECT_EQ(AddedLines(),
              (std::vector<std::string>{
                  "", "撤消更名失败：撤消记录格式错误",
                  "撤消更名成功：" + In("9.mpg") + " --> " + In("x.mpg"),
                  "撤消更名失败：" + In("gone.mpg") + " --> " + In("y.mpg"),
                  "  数据库记录撤消格式错误！！", "  数据库记录撤消格式错误！！",
                  "6  数据库记录撤消格式错误！！", "7  记录删除成功",
                  "撤消操作完成， 更名撤消数： 1，记录撤消数： 1"}));
    // Only bh 7 goes: its tab and trailing blank are trimmed, while the unclosed quote after 5 and
    // the word remove before 6 make those lines format errors, the latter still reporting its
    // value.
    EXPECT_EQ(Column("bh"), (std::vector<std::string>{"5", "6"}));
    EXPECT_EQ(Files().count("x.mpg"), 1u);
    // The undo only reads its files.
    EXPECT_EQ(Log("rollback_db.txt").substr(0, 4), "  \r\n");
}

TEST_F(UndoTest, ValuesAreBoundAsTheyStand) {
    CreateTargetDatabase(target);
    const std::vector<std::string> removed = {"O'Neil", "50%", "a;b", " a b ", ""};
    // Near misses such as ONeil, 50, 5%0 and a b must stay, so any escaping, pattern matching or
    // trimming inside the quotes would change the kept column.
    const std::vector<std::string> kept = {"ONeil", "50", "5%0", "a", "ab", "a b", "x"};
    for (const auto& v : removed) Exec(target, "insert into song (bh) values (?)", {v});
    for (const auto& v : kept) Exec(target, "insert into song (bh) values (?)", {v});
    std::string rows;
    for (const auto& v : removed) rows += "delete from song where bh=\"" + v + "\"\r\n";
    Rollback("", rows);
    StartOn(folder);
    Undo();
    EXPECT_EQ(Column("bh"), kept);
    EXPECT_EQ(MemoLines().back(), "撤消操作完成， 更名撤消数： 0，记录撤消数： 5");
    // Trimming the line keeps blanks inside the quotes.
    EXPECT_EQ(MemoLines()[3], " a b   记录删除成功");
}

TEST_F(UndoTest, DatabaseFieldOfBlanksFailsAtTheFirstDelete) {
    Stamp("9.mpg", 9);
    // The rename runs before the delete pass fails on the blank database field, so it stands and
    // is logged.
    Rollback(In("9.mpg") + " --> " + In("c.mpg") + "\r\n", "delete from song where bh=\"9\"\r\n");
    StartOn(folder);
    form->E2->setText("  ");
    form->Memo1->Add("marker");
    Undo();
    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    EXPECT_EQ(world.dialogs->shown[0].kind, "error");
    EXPECT_EQ(AddedLines(),
              std::vector<std::string>{"撤消更名成功：" + In("9.mpg") + " --> " + In("c.mpg")});
    EXPECT_TRUE(form->bb2->isEnabled());
}

}  // namespace
}  // namespace testing_support
