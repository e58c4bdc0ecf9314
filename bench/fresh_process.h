#pragma once
// Peak memory of work done in a process of its own, started fresh by exec.
//
// A process started by exec counts the peak of the memory it was started
// from as well (the kernel carries the old image's high-water mark over), so
// the processes are started by a small launcher that the bench forks before
// it does anything else; the peak is the ru_maxrss that wait4 gives for the
// started process. The launcher's own share is what /bin/true started the
// same way shows.
//
// A bench program calls ChildWords first in main: when it was started as a
// child, it does the work the words name and returns. Otherwise it makes one
// FreshProcesses before anything else, and asks it for peaks.
//
// BENCH_CHILD_WRAPPER (for example "heaptrack -o /tmp/run") puts a program
// in front of every child, to profile one; its figures then count the
// wrapper too.
#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// The words after the child mark, when this process was started as a child.
std::optional<std::vector<std::string>> ChildWords(int argc, char** argv);

class FreshProcesses {
  public:
    // Forks the launcher.
    FreshProcesses();
    // Ends the launcher.
    ~FreshProcesses();
    FreshProcesses(const FreshProcesses&) = delete;
    FreshProcesses& operator=(const FreshProcesses&) = delete;

    // The peak resident size in KiB of this program started as a child with
    // these words (no tab or line break in them), or -1 when it did not exit
    // with status 0.
    long PeakOfChild(const std::vector<std::string>& words);
    // The same for another program: its path, then its arguments.
    long PeakOfProgram(const std::vector<std::string>& argv);

  private:
    long Ask(const std::string& kind, const std::vector<std::string>& words);

    FILE* requests_ = nullptr;
    FILE* answers_ = nullptr;
    pid_t pid_ = -1;
};

// What every figure carries from the launcher: /bin/true's peak, reported
// as the iteration's time (one microsecond a KiB) and as peak_mib.
void LauncherPeak(benchmark::State& state, FreshProcesses& launcher);

// One started process per size, its peak as the manual time.
void OncePerSize(benchmark::internal::Benchmark* b);

}  // namespace bench
