// The undo of a run of N files over a song table of 100,000 rows, through
// the window's undo button, against a floor loop that reads the same two
// rollback files, does the same renames (each after checking that a regular
// file is moved), puts the values into an indexed
// temporary table and deletes the rows they name with one statement inside
// one transaction, then lists the folder in the list's order.
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/collation_sort.h"
#include "bench/floor_compare.h"
#include "bench/import_world.h"

namespace {

constexpr int64_t kTableRows = 100000;

// The state a run of `files` files leaves: files under their number names,
// their rows after 100,000 older ones, and the two rollback files.
class UndoWorld {
  public:
    explicit UndoWorld(int64_t files) : files_(files) {
        dir_.mkdir("songs");
        dir_.mkdir("program");
        testing_support::CreateTargetDatabase(template_);
        {
            bench_support::Bulk b(template_);
            sqlite3_stmt* s = b.Prepare(
                "insert into song (bh, gm, gx, zs, 路径1, wjm) values (?, '旧歌(国语)(某人)()', "
                "'某人', '4:00', ?, ?)");
            for (int64_t r = 1; r <= kTableRows + files; ++r) {
                bench_support::Bind(s, 1, std::to_string(r));
                bench_support::Bind(s, 2, r > kTableRows ? folder() : std::string("/old/"));
                bench_support::Bind(s, 3, "/" + std::to_string(r) + ".mpg");
                bench_support::Bulk::Step(s);
            }
            sqlite3_finalize(s);
        }
        std::string renames, rows;
        for (int64_t n = 1; n <= files; ++n) {
            dir_.write("songs/" + FormerName(n), std::string(64, 'x') + "000000001");
            renames += NewPath(n) + " --> " + FormerPath(n) + "\r\n";
            rows += "delete from song where bh=\"" + Bh(n) + "\"\r\n";
        }
        dir_.write("program/rollback_ren.txt", renames);
        dir_.write("program/rollback_db.txt", rows);
        // The new files' write-back would otherwise weigh on whatever runs next.
        ::sync();
    }

    // Back to the state after the run.
    void Reset() const {
        for (int64_t n = 1; n <= files_; ++n)
            std::rename(FormerPath(n).c_str(), NewPath(n).c_str());
        std::filesystem::copy_file(template_, target(),
                                   std::filesystem::copy_options::overwrite_existing);
        ::sync();
    }

    // Whether the undo did its work.
    bool Undone() const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(target().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "select count(*) from song", -1, &s, nullptr);
        sqlite3_step(s);
        const int64_t rows = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
        return rows == kTableRows && std::filesystem::exists(FormerPath(files_)) &&
               std::filesystem::exists(FormerPath(1));
    }

    std::string folder() const { return dir_.path() + "songs/"; }
    std::string program() const { return dir_.path() + "program/"; }
    std::string target() const { return dir_.file("target.mdb"); }

  private:
    std::string Bh(int64_t n) const { return std::to_string(kTableRows + n); }
    static std::string FormerName(int64_t n) {
        char name[32];
        std::snprintf(name, sizeof name, "s%06lld.mpg", static_cast<long long>(n));
        return name;
    }
    std::string FormerPath(int64_t n) const { return folder() + FormerName(n); }
    std::string NewPath(int64_t n) const { return folder() + Bh(n) + ".mpg"; }

    testing_support::TempDir dir_;
    std::string template_ = dir_.file("template.mdb");
    int64_t files_;
};

UndoWorld& WorldOf(int64_t files) {
    static std::map<int64_t, std::unique_ptr<UndoWorld>> worlds;
    auto& w = worlds[files];
    if (!w) w = std::make_unique<UndoWorld>(files);
    return *w;
}

void Project(benchmark::State& state) {
    bench_support::Application();
    UndoWorld& world = WorldOf(state.range(0));
    testing_support::TestWorld services;
    lyrabin::TForm1 form(services.Make(world.program()));
    form.E2->setText(QString::fromStdString(world.target()));
    form.E1->setText(QString::fromStdString(world.folder().substr(0, world.folder().size() - 1)));
    for (auto _ : state) {
        state.PauseTiming();
        world.Reset();
        state.ResumeTiming();
        form.SpeedButton1->click();
        state.PauseTiming();
        if (!world.Undone()) state.SkipWithError("the undo left files or rows");
        state.ResumeTiming();
    }
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    FILE* f = std::fopen(path.c_str(), "rb");
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    size_t begin = 0;
    while (begin < bytes.size()) {
        size_t end = bytes.find("\r\n", begin);
        lines.push_back(bytes.substr(begin, end - begin));
        begin = end + 2;
    }
    return lines;
}

void Floor(benchmark::State& state) {
    UndoWorld& world = WorldOf(state.range(0));
    bench::SortedByCollationKeys({});  // opens the collator outside the timing
    for (auto _ : state) {
        state.PauseTiming();
        world.Reset();
        state.ResumeTiming();

        // Only a regular file is moved back.
        for (const std::string& line : ReadLines(world.program() + "rollback_ren.txt")) {
            size_t arrow = line.find(" --> ");
            const std::string left = line.substr(0, arrow);
            struct stat st {};
            if (lstat(left.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            renameat2(AT_FDCWD, left.c_str(), AT_FDCWD, line.substr(arrow + 5).c_str(),
                      RENAME_NOREPLACE);
        }

        std::vector<std::string> values;
        for (const std::string& line : ReadLines(world.program() + "rollback_db.txt")) {
            size_t quote = line.find("bh=\"") + 4;
            values.push_back(line.substr(quote, line.size() - 1 - quote));
        }
        sqlite3* db = nullptr;
        // As the project opens it: one thread, no per-call lock.
        sqlite3_open_v2(world.target().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "create temp table v (v); create index temp.v_v on v (v)", nullptr,
                     nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "insert into temp.v values (?)", -1, &s, nullptr);
        for (const std::string& value : values) {
            bench_support::Bind(s, 1, value);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        if (sqlite3_exec(db, "delete from song where bh in (select v from temp.v)", nullptr,
                         nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("delete failed");
        sqlite3_exec(db, "drop table temp.v", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);

        // The folder listed afresh, in the list's order.
        std::vector<std::string> names;
        DIR* d = opendir(world.folder().c_str());
        while (dirent* e = readdir(d))
            if (e->d_type == DT_REG) names.emplace_back(e->d_name);
        closedir(d);
        names = bench::SortedByCollationKeys(std::move(names));
        benchmark::DoNotOptimize(names.data());

        state.PauseTiming();
        if (!world.Undone()) state.SkipWithError("the floor left files or rows");
        state.ResumeTiming();
    }
}

BENCHMARK(Project)->Apply(bench::AtSizes);
BENCHMARK(Floor)->Apply(bench::AtSizes);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunComparisons(argc, argv, {{"Project", "Floor", 1.3, 100000}});
}
