#pragma once
// The import tool's window with a song folder of stamped files, a target
// database and a local song database, for runs and undos end to end.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gui_support/lyrabin_fixture.h"
#include "lyrabin/form.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/memo.h"
#include "platform/text.h"
#include "support/song_databases.h"

namespace testing_support {

class ImportRunTest : public LyrabinWindowTest {
protected:
    void SetUp() override {
        LyrabinWindowTest::SetUp();
        folder = songs.mkdir("ktv");
        target = songs.file("target.mdb");
        local = program.file("data.mdb");
        CreateLocalDatabase(local);
    }

    // A song file whose tail carries the number (0: nine zeros, no number).
    std::string Stamp(const std::string& relative, int number) const {
        char tail[16];
        std::snprintf(tail, sizeof tail, "%09d", number);
        return songs.write("ktv/" + relative, "song bytes of " + relative + tail);
    }

    // A songdata row for the number with the values the row conversion reads.
    void Known(int number, const std::string& title = "歌") const {
        InsertSongdata(local, {{"fno", std::to_string(number)},
                               {"fmusicname", title + std::to_string(number)},
                               {"fsinger", "甲^乙"},
                               {"flanguage", "国语"},
                               {"ftracksnum", "2"},
                               {"fmtvorvcd", "0"},
                               {"fdvdorvcd", "DVD"},
                               {"ftheme", "民歌"},
                               {"fsize", "1048576"},
                               {"fmusiclength", "3:45"}});
    }

    // The window on local data, the target database chosen, the folder listed flat.
    lyrabin::TForm1& StartOn(const std::string& songFolder, bool localData = true) {
        Start();
        if (localData) form->SpeedButton3->click();
        form->E2->setText(QString::fromStdString(target));
        List(songFolder);
        return *form;
    }

    void List(const std::string& text) {
        form->E1->setText(QString::fromStdString(text));
        char enter = '\r';
        form->E1KeyPress(form->E1, enter);
    }

    void Run() { form->bb2->click(); }
    void Undo() { form->SpeedButton1->click(); }

    std::vector<std::string> MemoLines() const { return form->Memo1->Lines(); }
    std::string Log(const std::string& name) const { return TempDir::read(program.file(name)); }

    // The bytes of a log holding these lines.
    static std::string LogBytes(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& l : lines) out += platform::Utf8ToCp936(l) + "\r\n";
        return out;
    }

    std::vector<std::string> Column(const std::string& column) const {
        std::vector<std::string> out;
        for (auto& row : ReadRows(target, "select \"" + column + "\" as v from song order by rowid"))
            out.push_back(row["v"].text);
        return out;
    }

    // Every row of song as stored: each cell's kind and text.
    std::vector<std::map<std::string, std::string>> Table() const {
        std::vector<std::map<std::string, std::string>> out;
        for (auto& row : ReadRows(target, "select * from song order by rowid")) {
            auto& plain = out.emplace_back();
            for (auto& [name, cell] : row)
                plain[name] = cell.isNull ? "null" : (cell.isInteger ? "int:" : "text:") + cell.text;
        }
        return out;
    }

    // Every file under the song folder, relative, with its bytes.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> out;
        for (auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file())
                out[std::filesystem::relative(e.path(), folder).string()] =
                    TempDir::read(e.path().string());
        return out;
    }

    std::string In(const std::string& relative) const { return folder + "/" + relative; }

    std::string folder;  // the song folder, without a trailing separator
    std::string target;
    std::string local;
};

}  // namespace testing_support
