// Peak memory of an import run (local data, auto-numbering) against the
// floor loop of import_floor.h. Each run and each floor is a process of its
// own, started fresh by exec from a small launcher that the bench forks
// before it does anything else; the peak is the ru_maxrss that wait4 gives
// for that process. A process started by exec counts the peak of the memory
// it was started from as well, so the launcher stays small, and its own
// share is measured too (BM_LauncherPeak: /bin/true started the same way).
// The comparison's "time" is the peak resident size: one microsecond stands
// for one KiB. A second comparison checks that the peak stays flat when
// table song holds 1,000,000 rows instead of 10.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/floor_compare.h"
#include "bench/import_floor.h"

extern char** environ;

namespace {

using bench_support::ImportWindow;
using bench_support::ImportWorld;
using bench_support::WorldPaths;

constexpr char kChild[] = "--peak-child";

// The work of one started process: "import" or "floor" over the world at
// root, or "true" for nothing at all.
int ChildMain(const std::string& kind, const std::string& root, int files,
              const std::string& logs) {
    const WorldPaths world(root, files);
    if (kind == "floor") {
        bench_support::ImportFloor(world, logs);
        return 0;
    }
    ImportWindow window(world);
    window.Run();
    return window.services.dialogs->texts().back() == "处理完成！！" ? 0 : 2;
}

// Reads requests (one line: kind, root, files, logs, split by tabs) and
// answers each with the peak in KiB of the process that did it, -1 when it
// failed.
[[noreturn]] void Launcher(int requests, int answers, const std::string& exe) {
    FILE* in = ::fdopen(requests, "r");
    FILE* out = ::fdopen(answers, "w");
    char line[PATH_MAX * 3];
    while (in && out && std::fgets(line, sizeof line, in)) {
        std::vector<std::string> parts;
        std::string part;
        for (const char* c = line; *c && *c != '\n'; ++c) {
            if (*c == '\t') {
                parts.push_back(part);
                part.clear();
            } else {
                part += *c;
            }
        }
        parts.push_back(part);
        std::vector<std::string> args;
        if (parts[0] == "true") {
            args = {"/bin/true"};
        } else {
            args = {exe, kChild};
            args.insert(args.end(), parts.begin(), parts.end());
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        long kib = -1;
        pid_t pid = 0;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            struct rusage usage {};
            if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) &&
                WEXITSTATUS(status) == 0)
                kib = usage.ru_maxrss;
        }
        std::fprintf(out, "%ld\n", kib);
        std::fflush(out);
    }
    ::_exit(0);
}

struct LauncherLink {
    FILE* requests = nullptr;
    FILE* answers = nullptr;
    pid_t pid = -1;

    long Peak(const std::string& kind, const std::string& root, int files,
              const std::string& logs) {
        std::fprintf(requests, "%s\t%s\t%d\t%s\n", kind.c_str(), root.c_str(), files,
                     logs.c_str());
        std::fflush(requests);
        long kib = -1;
        if (std::fscanf(answers, "%ld", &kib) != 1) return -1;
        return kib;
    }
};

LauncherLink* launcher = nullptr;

void Measure(benchmark::State& state, int64_t songRows, const char* kind) {
    for (auto _ : state) {
        auto world = std::make_unique<ImportWorld>(static_cast<int>(state.range(0)), songRows);
        testing_support::TempDir logs;
        const long kib = launcher->Peak(kind, world->dir.path(), world->files, logs.path());
        if (kib < 0) state.SkipWithError("the run failed");
        state.SetIterationTime(static_cast<double>(kib) * 1e-6);
        state.counters["peak_mib"] = static_cast<double>(kib) / 1024.0;
    }
}

void BM_ImportPeak(benchmark::State& state) { Measure(state, 10, "import"); }
void BM_FloorPeak(benchmark::State& state) { Measure(state, 10, "floor"); }
void BM_ImportPeakLargeTable(benchmark::State& state) { Measure(state, 1000000, "import"); }

// What every figure carries from the launcher it was started from.
void BM_LauncherPeak(benchmark::State& state) {
    for (auto _ : state) {
        const long kib = launcher->Peak("true", "", 0, "");
        state.SetIterationTime(static_cast<double>(kib) * 1e-6);
        state.counters["peak_mib"] = static_cast<double>(kib) / 1024.0;
    }
}

void Once(benchmark::internal::Benchmark* b) {
    for (int64_t s : bench::Sizes()) b->Arg(s);
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ImportPeak)->Apply(Once);
BENCHMARK(BM_FloorPeak)->Apply(Once);
BENCHMARK(BM_ImportPeakLargeTable)->Arg(1000)->Iterations(1)->UseManualTime();
BENCHMARK(BM_LauncherPeak)->Iterations(1)->UseManualTime();

std::string OwnProgram() {
    char path[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], kChild) == 0) {
        try {
            return ChildMain(argv[2], argv[3], std::atoi(argv[4]), argv[5]);
        } catch (...) {
            return 1;
        }
    }
    // The launcher is forked now, while the bench holds next to nothing.
    int requests[2], answers[2];
    if (::pipe(requests) != 0 || ::pipe(answers) != 0) return 1;
    const std::string exe = OwnProgram();
    LauncherLink link;
    link.pid = ::fork();
    if (link.pid == 0) {
        ::close(requests[1]);
        ::close(answers[0]);
        Launcher(requests[0], answers[1], exe);
    }
    ::close(requests[0]);
    ::close(answers[1]);
    link.requests = ::fdopen(requests[1], "w");
    link.answers = ::fdopen(answers[0], "r");
    launcher = &link;
    const int code = bench::RunComparisons(argc, argv,
                                           {{"BM_ImportPeak", "BM_FloorPeak", 1.5, 100000},
                                            {"BM_ImportPeakLargeTable", "BM_ImportPeak", 1.2}});
    std::fclose(link.requests);
    std::fclose(link.answers);
    ::waitpid(link.pid, nullptr, 0);
    return code;
}
