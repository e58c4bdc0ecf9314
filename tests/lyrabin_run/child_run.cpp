/*
 * Re-runs this test program as a child process, filtered to the ChildRunWindow test, which drives
 * one import through the window on the folders and target passed in environment variables. Two
 * pipes link parent and child. When the step hook reaches the named step for the requested time,
 * the child either kills itself with SIGKILL or writes a byte on the ready pipe and blocks until
 * Resume writes one on the go pipe. The parent forks and execs in the constructor, follows the
 * child with WaitPaused, Resume, Ended and Wait, and its destructor kills and reaps a child still
 * running. The child's test skips unless LYRABIN_CHILD_PROGRAM is set, so an ordinary run of the
 * suite passes over it.
 */
#include "lyrabin_run/child_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <climits>
#include <cstdlib>
#include <vector>

#include "gui_support/qt_app.h"
#include "gui_support/test_services.h"
#include "lyrabin/form.h"
#include "lyrabin/step_hook.h"

extern char** environ;

namespace testing_support {
namespace {

// The child's copy of the spec: seen counts calls for the named step only, so at=2 acts on the
// second such call and every later call finds seen past at and returns.
struct StepPlan {
    std::string step;
    int at = 1;
    bool pause = false;
    int ready = -1;
    int go = -1;
    int seen = 0;
};
StepPlan plan;

void AtStep(const char* step) {
    // The short circuit keeps other steps from advancing seen; an at of 0, which atoi gives for an
    // empty value, never matches.
    if (plan.step != step || ++plan.seen != plan.at) return;
    if (!plan.pause) raise(SIGKILL);
    char byte = 'r';
    // The exit codes 125 and 124 set failed pipe I/O apart in the parent's wait status; the read
    // blocks until Resume writes, and gets end of file (so 124) if the parent's end is closed
    // first.
    if (::write(plan.ready, &byte, 1) != 1) _exit(125);
    if (::read(plan.go, &byte, 1) != 1) _exit(124);
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

// The child's part: runs the import on the folders the parent names.
TEST(ChildRunWindow, ImportsWhenStartedByAParentTest) {
    const std::string program = Env("LYRABIN_CHILD_PROGRAM");
    if (program.empty()) GTEST_SKIP() << "started only by a parent test";
    plan.step = Env("LYRABIN_CHILD_STEP");
    if (!plan.step.empty()) {
        plan.at = std::atoi(Env("LYRABIN_CHILD_STEP_AT").c_str());
        plan.pause = Env("LYRABIN_CHILD_PAUSE") == "1";
        plan.ready = std::atoi(Env("LYRABIN_CHILD_READY_FD").c_str());
        plan.go = std::atoi(Env("LYRABIN_CHILD_GO_FD").c_str());
        lyrabin::stepHook = AtStep;
    }
    EnsureApplication();
    TestWorld world;
    lyrabin::TForm1 form(world.Make(program));
    form.SpeedButton3->click();  // local data
    form.E2->setText(QString::fromStdString(Env("LYRABIN_CHILD_TARGET")));
    form.E1->setText(QString::fromStdString(Env("LYRABIN_CHILD_FOLDER")));
    char enter = '\r';
    form.E1KeyPress(form.E1, enter);
    form.bb2->click();
    // The plan outlives the run, so the hook is cleared before anything else can reach AtStep.
    lyrabin::stepHook = nullptr;
    EXPECT_EQ(world.dialogs->texts().back(), "处理完成！！");
}

ChildRun::ChildRun(const ChildRunSpec& spec) {
    int ready[2] = {-1, -1};
    int go[2] = {-1, -1};
    // Close-on-exec keeps both pipes out of any exec; the child clears the flag on just its own
    // two ends before execve.
    EXPECT_EQ(pipe2(ready, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(go, O_CLOEXEC), 0);
    ready_ = ready[0];
    go_ = go[1];

    char self[PATH_MAX] = {};
    // readlink does not add a terminator; the zeroed buffer and the size minus one keep one in
    // place.
    EXPECT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("LYRABIN_CHILD_PROGRAM=" + spec.program);
    env.push_back("LYRABIN_CHILD_TARGET=" + spec.target);
    env.push_back("LYRABIN_CHILD_FOLDER=" + spec.folder);
    env.push_back("LYRABIN_CHILD_STEP=" + spec.step);
    env.push_back("LYRABIN_CHILD_STEP_AT=" + std::to_string(spec.stepAt));
    env.push_back(std::string("LYRABIN_CHILD_PAUSE=") + (spec.pause ? "1" : "0"));
    env.push_back("LYRABIN_CHILD_READY_FD=" + std::to_string(ready[1]));
    env.push_back("LYRABIN_CHILD_GO_FD=" + std::to_string(go[0]));
    std::vector<char*> envp;
    // envp points into env's strings, which stay alive in the child until execve copies them.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=ChildRunWindow.*";
    char* argv[] = {self, filter.data(), nullptr};

    pid_ = fork();
    if (pid_ == 0) {
        // The parent's current folder may be one the test removes.
        if (chdir("/") != 0) _exit(126);
        int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        fcntl(ready[1], F_SETFD, 0);
        fcntl(go[0], F_SETFD, 0);
        // Standard output goes to /dev/null; on a failed execve the child ends with 127.
        execve(self, argv, envp.data());
        _exit(127);
    }
    ::close(ready[1]);
    ::close(go[0]);
}

ChildRun::~ChildRun() {
    // reaped_ keeps the pid from being waited on twice.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        Wait();
    }
    ::close(ready_);
    ::close(go_);
}

bool ChildRun::WaitPaused() {
    pollfd p{ready_, POLLIN, 0};
    // The timeout is 60000 ms; a timeout or a poll error returns false.
    if (poll(&p, 1, 60000) != 1) return false;
    char byte = 0;
    return ::read(ready_, &byte, 1) == 1;
}

void ChildRun::Resume() {
    char byte = 'g';
    EXPECT_EQ(::write(go_, &byte, 1), 1);
}

bool ChildRun::Ended(int& status) {
    // While the child runs, WNOHANG returns 0 and status_ keeps its last value.
    if (!reaped_ && waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    status = status_;
    return reaped_;
}

int ChildRun::Wait() {
    // Once reaped, the cached status is returned without another wait.
    if (!reaped_ && waitpid(pid_, &status_, 0) == pid_) reaped_ = true;
    return status_;
}

}  // namespace testing_support
