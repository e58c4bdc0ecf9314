// Which rows the delete pass removes: per delete line the row with that bh
// added last that the undo has not removed yet, and none at or below the
// largest rowid before the run when the run recorded it.
#include <QCheckBox>

#include "lyrabin_run/run_fixture.h"

namespace testing_support {
namespace {

class UndoRows : public ImportRunTest {
  protected:
    // The run's record of its database, with the largest rowid before it
    // as the second line when given.
    void TargetRecord(const std::string& secondLine, bool ended = true) const {
        program.write("rollback_target.txt", platform::Utf8ToCp936(target) + "\r\n" + secondLine +
                                                 (ended ? "\r\n" : ""));
    }
    static std::string Row(const std::string& bh) {
        return "delete from song where bh=\"" + bh + "\"\r\n";
    }
};

// Without auto-numbering a file's bh is its base name, which a row of the
// table may carry already: that row stays, and both rows the run added of
// one bh go.
TEST_F(UndoRows, RowsStandingBeforeTheRunStayAlsoAfterASecondUndo) {
    CreateTargetDatabase(target);
    Exec(target, "insert into song (bh, gm) values ('1234', 'kept row')");
    Exec(target, "insert into song (bh, gm) values ('1235', 'other row')");
    Stamp("1234.mpg", 7);
    Stamp("sub/1234.mpg", 8);
    Known(7);
    Known(8);
    const auto table = Table();
    Start();
    form->SpeedButton3->click();  // local data
    form->E2->setText(QString::fromStdString(target));
    form->chk3->setChecked(false);
    form->chk2->setChecked(true);
    List(folder);
    Run();
    ASSERT_EQ(Column("bh"), (std::vector<std::string>{"1234", "1235", "1234", "1234"}));
    ASSERT_EQ(Log("rollback_db.txt"), Row("1234") + Row("1234"));
    TargetRecord("2");

    for (int undo = 1; undo <= 2; ++undo) {
        SCOPED_TRACE(undo);
        Undo();
        EXPECT_EQ(Table(), table);
        EXPECT_EQ(MemoLines().back(), "撤消操作完成， 更名撤消数： 0，记录撤消数： 2");
        EXPECT_EQ(world.dialogs->texts().back(), "撤消操作处理完成！！");
    }
}

TEST_F(UndoRows, EachLineTakesTheLastAddedRowOfItsValue) {
    struct Case {
        const char* name;
        bool integerBh;
        std::vector<std::pair<std::string, std::string>> rows;  // bh and gm, in order
        std::vector<std::string> lines;                         // the delete lines' values
        std::vector<std::string> kept;                          // gm of the rows left
    };
    const Case cases[] = {
        {"one line, two rows", false, {{"7", "a"}, {"7", "b"}, {"8", "c"}}, {"7"}, {"a", "c"}},
        {"two lines, three rows", false, {{"7", "a"}, {"7", "b"}, {"7", "c"}}, {"7", "7"}, {"a"}},
        {"more lines than rows", false, {{"7", "a"}, {"8", "b"}}, {"7", "7"}, {"b"}},
        {"lines in any order", false,
         {{"1", "a"}, {"2", "b"}, {"1", "c"}, {"2", "d"}}, {"2", "1", "1"}, {"b"}},
        {"the empty value", false, {{"", "a"}, {"", "b"}, {" ", "c"}}, {""}, {"a", "c"}},
        {"text column compares texts", false, {{"1234", "a"}, {"1234", "b"}}, {"01234"},
         {"a", "b"}},
        {"integer column compares numbers", true, {{"1234", "a"}, {"1234", "b"}}, {"01234"},
         {"a"}},
        {"integer column, two spellings", true,
         {{"1234", "a"}, {"1234", "b"}, {"1234", "c"}}, {"1234", "01234"}, {"a"}},
        {"integer column holding a text", true, {{"x", "a"}, {"5", "b"}, {"5", "c"}}, {"x", "5"},
         {"b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(target);
        SongTableOptions table;
        table.integerBh = c.integerBh;
        CreateTargetDatabase(target, table);
        for (const auto& [bh, gm] : c.rows)
            Exec(target, "insert into song (bh, gm) values (?, ?)", {bh, gm});
        std::string rows;
        for (const auto& v : c.lines) rows += Row(v);
        program.write("rollback_ren.txt", "");
        program.write("rollback_db.txt", rows);
        StartOn(folder);
        Undo();
        EXPECT_EQ(Column("gm"), c.kept);
        EXPECT_EQ(MemoLines().back(), "撤消操作完成， 更名撤消数： 0，记录撤消数： " +
                                          std::to_string(c.lines.size()));
        form.reset();
    }
}

// Rows 1 and 2 stood before the run, which added rows 3 and 4; its lines
// name bh 7 three times.
TEST_F(UndoRows, OnlyAWholeNumberOnTheRecordsSecondLineIsAFloor) {
    struct Case {
        const char* name;
        std::optional<std::string> secondLine;
        bool ended;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"floor", "2", true, {"a", "b"}},
        {"floor below every row", "0", true, {"a"}},
        {"no second line", std::nullopt, true, {"a"}},
        {"cut second line", "2", false, {"a"}},
        {"no number", "2 rows", true, {"a"}},
        {"empty second line", "", true, {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(target);
        CreateTargetDatabase(target);
        for (const char* gm : {"a", "b", "c", "d"})
            Exec(target, "insert into song (bh, gm) values ('7', ?)", {gm});
        program.write("rollback_ren.txt", "");
        program.write("rollback_db.txt", Row("7") + Row("7") + Row("7"));
        if (c.secondLine)
            TargetRecord(*c.secondLine, c.ended);
        else
            program.write("rollback_target.txt", platform::Utf8ToCp936(target) + "\r\n");
        StartOn(folder);
        Undo();
        EXPECT_EQ(Column("gm"), c.kept);
        EXPECT_EQ(MemoLines().back(), "撤消操作完成， 更名撤消数： 0，记录撤消数： 3");
        form.reset();
    }
}

}  // namespace
}  // namespace testing_support
