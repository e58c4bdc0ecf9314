/*
 * Builds the on-disk world for the import benchmarks. ImportWorld makes a temporary folder of song
 * files, each ending in its own nine-digit number, gives the local database one songdata row per
 * file, and fills the target's song table with a chosen number of rows. Bulk wraps each database's
 * inserts in one transaction. WorldPaths derives every path from the root alone. ImportWindow
 * points a window at the local database through config.ini, enters the target and the folder, and
 * Run clicks the button that starts the run.
 */
#pragma once
// A song folder of stamped files, a local song database that knows them and
// a target database, plus the import tool's window on local data, for the
// import benchmarks.
#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "gui_support/test_services.h"
#include "lyrabin/form.h"
#include "platform/gui/file_list_box.h"
#include "support/song_databases.h"
#include "support/temp_dir.h"

namespace bench_support {

// The argument count and vector are static because QApplication keeps references to them for its
// whole life. The offscreen platform is set before the only construction, so no display is needed;
// later calls return the same application.
inline QApplication& Application() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// One connection with many statements in one transaction.
class Bulk {
public:
    // Without SQLITE_OPEN_CREATE the file must already exist. The BEGIN makes every later
    // statement part of one transaction, which the destructor commits.
    explicit Bulk(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
        Run("BEGIN");
    }
    ~Bulk() {
        Run("COMMIT");
        sqlite3_close_v2(db_);
    }
    void Run(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    // The caller owns the statement and must finalize it before the Bulk is destroyed.
    sqlite3_stmt* Prepare(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return s;
    }
    // Expects a statement that finishes in one step, such as an insert. The reset lets the same
    // statement be bound and stepped again for the next row.
    static void Step(sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error("insert failed");
        sqlite3_reset(s);
    }

private:
    sqlite3* db_ = nullptr;
};

// SQLITE_TRANSIENT makes SQLite copy the text, so temporaries such as std::to_string(n) may die
// right after the call.
inline void Bind(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// Where a world's parts lie under its folder (root, with its separator); a
// process started for one run finds them from the root alone.
struct WorldPaths {
    // The root must end with its separator, since the parts are appended to it directly: "/t/"
    // gives "/t/songs/".
    WorldPaths(const std::string& root, int count)
        : folder(root + "songs/"), target(root + "target.mdb"), local(root + "data.mdb"),
          files(count) {}
    std::string folder;
    std::string target;
    std::string local;
    int files = 0;
};

// This is a base of its own so dir is built before WorldPaths, because bases are built in
// declaration order. That lets ImportWorld pass dir.path() to WorldPaths.
struct WorldFolder {
    testing_support::TempDir dir;
};

struct ImportWorld : WorldFolder, WorldPaths {
    // files stamped 1..count, songdata rows for each, song holding `rows` rows.
    ImportWorld(int count, int64_t rows) : WorldPaths(dir.path(), count) {
        dir.mkdir("songs");
        for (int n = 1; n <= count; ++n) {
            char name[32], tail[16];
            // For n = 7 the file is "songs/s000007.mpg" and holds 64 'x' bytes followed by
            // "000000007", 73 bytes in all.
            std::snprintf(name, sizeof name, "songs/s%06d.mpg", n);
            std::snprintf(tail, sizeof tail, "%09d", n);
            dir.write(name, std::string(64, 'x') + tail);
        }
        testing_support::CreateLocalDatabase(local, /*indexOnFno=*/true);
        {
            // The inner scope ends this Bulk, committing the local rows, before the target is
            // created.
            Bulk b(local);
            sqlite3_stmt* s = b.Prepare(
                "insert into songdata (fno, fmusicname, fsinger, flanguage, ftracksnum, fmtvorvcd, "
                "fdvdorvcd, ftheme, fsize, fmusiclength) values (?, ?, '甲^乙', '国语', '2', '0', "
                "'DVD', '民歌', '1048576', '3:45')");
            for (int n = 1; n <= count; ++n) {
                // fno is bound as text and equals the number in the file's tail.
                Bind(s, 1, std::to_string(n));
                Bind(s, 2, "歌" + std::to_string(n));
                Bulk::Step(s);
            }
            sqlite3_finalize(s);
        }
        testing_support::CreateTargetDatabase(target);
        Bulk b(target);
        sqlite3_stmt* s = b.Prepare(
            "insert into song (bh, gm, gx, zs, 路径1, wjm) values (?, '旧歌(国语)(某人)()', '某人', "
            "'4:00', '/old/', ?)");
        // With rows = 0 the song table stays empty. For r = 5 the row has bh "5" and wjm "/5.mpg".
        for (int64_t r = 1; r <= rows; ++r) {
            Bind(s, 1, std::to_string(r));
            Bind(s, 2, "/" + std::to_string(r) + ".mpg");
            Bulk::Step(s);
        }
        sqlite3_finalize(s);
    }
};

// The window on the world: local data, auto-numbering on, the folder listed.
struct ImportWindow {
    testing_support::TestWorld services;
    testing_support::TempDir program;
    std::unique_ptr<lyrabin::TForm1> form;

    // The application must exist before the form's widgets. config.ini names the local database as
    // DBPath.
    explicit ImportWindow(const WorldPaths& world) {
        Application();
        program.write("config.ini", "[System]\r\nDBPath=" + world.local + "\r\n");
        form = std::make_unique<lyrabin::TForm1>(services.Make(program.path()));
        form->rb1->setChecked(true);
        form->chk3->setChecked(true);
        form->chk2->setChecked(false);
        form->E2->setText(QString::fromStdString(world.target));
        // The folder is passed without its trailing separator: ".../songs/" becomes ".../songs".
        form->E1->setText(QString::fromStdString(world.folder.substr(0, world.folder.size() - 1)));
        // The carriage return is passed as the key, as if the folder text had been typed and
        // confirmed.
        char enter = '\r';
        form->E1KeyPress(form->E1, enter);
    }
    void Run() { form->bb2->click(); }
};

}  // namespace bench_support
