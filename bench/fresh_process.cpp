/*
 * Runs each measured program in a process of its own and reports its peak resident size. The
 * constructor forks a launcher that talks to the bench over two pipes: Ask writes one
 * tab-separated request line and reads back one number per request, in order. The launcher spawns
 * the program, waits for it with wait4 and answers with ru_maxrss or -1. Requests of kind "child"
 * restart this executable with the wrapper words in front and the child mark after it, where
 * ChildWords picks the words up again.
 */
#include "bench/fresh_process.h"

#include "bench/floor_compare.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace bench {
namespace {

// ChildWords looks for this mark only as argv[1], which is where Launcher puts it, right after the
// executable.
constexpr char kChildMark[] = "--fresh-child";

std::string OwnProgram() {
    char path[PATH_MAX] = {};
    // readlink writes no terminating NUL, so the string takes exactly n bytes; an empty string
    // comes back when the link cannot be read.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// With a space, runs of spaces give no empty parts ("a  b" gives "a", "b"); with any other
// separator empty parts stay ("a\t\tb" gives "a", "", "b"), and an empty text gives one empty
// part.
std::vector<std::string> SplitBy(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == by) {
            if (by != ' ' || !part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (by != ' ' || !part.empty()) parts.push_back(part);
    return parts;
}

// Starts argv and waits for it: its peak in KiB, -1 when it failed.
long PeakOf(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    struct rusage usage {};
    // wait4 returns the usage of that one child; a nonzero exit status or a death by signal both
    // give -1.
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// Reads requests (one line: "child" or "program", then the words, split by
// tabs) and answers each with a peak.
[[noreturn]] void Launcher(int requests, int answers, const std::string& exe) {
    FILE* in = ::fdopen(requests, "r");
    FILE* out = ::fdopen(answers, "w");
    std::vector<std::string> wrapper;
    if (const char* w = std::getenv("BENCH_CHILD_WRAPPER")) wrapper = SplitBy(w, ' ');
    char* line = nullptr;
    size_t room = 0;
    ssize_t got = 0;
    while (in && out && (got = ::getline(&line, &room, in)) > 0) {
        std::string text(line, static_cast<size_t>(got));
        if (text.back() == '\n') text.pop_back();
        std::vector<std::string> words = SplitBy(text, '\t');
        // Splitting by a tab always yields at least one part, so front() exists even for an empty
        // line.
        const std::string kind = words.front();
        words.erase(words.begin());
        std::vector<std::string> args;
        if (kind == "child") {
            args = wrapper;
            args.push_back(exe);
            args.push_back(kChildMark);
        }
        args.insert(args.end(), words.begin(), words.end());
        // args is empty only for a "program" request with no words, which is answered with -1
        // without spawning anything.
        std::fprintf(out, "%ld\n", args.empty() ? -1L : PeakOf(std::move(args)));
        std::fflush(out);
    }
    ::_exit(0);
}

}  // namespace

std::optional<std::vector<std::string>> ChildWords(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], kChildMark) != 0) return std::nullopt;
    return std::vector<std::string>(argv + 2, argv + argc);
}

FreshProcesses::FreshProcesses() {
    int requests[2], answers[2];
    if (::pipe(requests) != 0 || ::pipe(answers) != 0) std::abort();
    const std::string exe = OwnProgram();
    pid_ = ::fork();
    if (pid_ < 0) std::abort();
    // Launcher never returns, so the child runs none of the parent's code below.
    if (pid_ == 0) {
        ::close(requests[1]);
        ::close(answers[0]);
        Launcher(requests[0], answers[1], exe);
    }
    ::close(requests[0]);
    ::close(answers[1]);
    requests_ = ::fdopen(requests[1], "w");
    answers_ = ::fdopen(answers[0], "r");
}

FreshProcesses::~FreshProcesses() {
    // Closing the request stream gives the launcher end of file, so its loop ends and it exits,
    // and the wait that follows can finish.
    std::fclose(requests_);
    std::fclose(answers_);
    ::waitpid(pid_, nullptr, 0);
}

long FreshProcesses::Ask(const std::string& kind, const std::vector<std::string>& words) {
    std::string line = kind;
    for (const std::string& w : words) line += "\t" + w;
    std::fprintf(requests_, "%s\n", line.c_str());
    std::fflush(requests_);
    long kib = -1;
    // Answers come back in request order, one per line; a read that fails counts as -1.
    if (std::fscanf(answers_, "%ld", &kib) != 1) return -1;
    return kib;
}

long FreshProcesses::PeakOfChild(const std::vector<std::string>& words) {
    return Ask("child", words);
}

long FreshProcesses::PeakOfProgram(const std::vector<std::string>& argv) {
    return Ask("program", argv);
}

void LauncherPeak(benchmark::State& state, FreshProcesses& launcher) {
    for (auto _ : state) {
        const long kib = launcher.PeakOfProgram({"/bin/true"});
        // One KiB is reported as one microsecond, so the comparison table's times are peaks.
        state.SetIterationTime(static_cast<double>(kib) * 1e-6);
        state.counters["peak_mib"] = static_cast<double>(kib) / 1024.0;
    }
}

void OncePerSize(benchmark::internal::Benchmark* b) {
    for (int64_t s : Sizes()) b->Arg(s);
    // Manual time is whatever the benchmark sets with SetIterationTime, here the peak.
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace bench
