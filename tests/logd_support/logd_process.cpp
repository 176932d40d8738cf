/*
 * Runs logd as a child process and lets a test control and question it, and also runs other
 * programs to their end and collects what they wrote. A successful start leaves a child that
 * pausing, resuming and stopping act on by signal; stopping releases it, so the same object can
 * start logd again with the same configuration file. Counters come from an IPC request sent afresh
 * for each look, and waiting for one repeats that request until a deadline.
 */
#include "logd_support/logd_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "logd/counters.hpp"
#include "logd/ipc_protocol.hpp"
#include "zr_syslog.h"

namespace zr::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kGuardMs = 60000;  // far beyond any sound start or stop

// Clamped at 0 because poll takes a negative timeout as "wait for ever": a deadline already passed
// makes it return at once.
int left_ms(Clock::time_point end)
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return ms > 0 ? static_cast<int>(ms) : 0;
}

}  // namespace

LogdProcess::LogdProcess(const std::string &root, const std::string &config)
    : root_(root), config_path_(root + "/etc/logd.toml"), log_path_(root + "/logd.stderr")
{
    std::ofstream(config_path_) << config;
}

LogdProcess::~LogdProcess() = default;  // the child is killed and reaped with it

bool LogdProcess::start()
{
    if (running()) return false;
    ChildOptions o;
    o.argv = {LOGD_BINARY, "--config", config_path_, "--ready-fd", "3"};
    o.output = log_path_;  // none of the test's own output stays open in logd: ctest waits for its writers
    o.ready_pipe = true;
    std::string error;
    child_ = ChildProcess::start(o, &error);
    if (!child_) {
        // Appended to the file that output() reads, so a test printing output() also sees why the
        // start failed.
        std::ofstream(log_path_, std::ios::app) << "cannot start logd: " << error << '\n';
        return false;
    }
    if (child_->wait_ready(std::chrono::milliseconds(kGuardMs))) return true;
    child_.reset();
    return false;
}

int LogdProcess::stop(int sig) { return reap(sig, nullptr); }

int LogdProcess::stop(int sig, const std::function<void()> &pump) { return reap(sig, pump); }

int LogdProcess::reap(int sig, const std::function<void()> &pump)
{
    if (!running()) return -1;
    std::optional<int> status;
    if (!pump) {
        status = child_->stop(sig, std::chrono::milliseconds(kGuardMs));
    } else {
        ::kill(child_->pid(), sig);
        const auto end = Clock::now() + std::chrono::milliseconds(kGuardMs);
        // The zero wait only looks, so pump runs between looks; it is not called again once a
        // status is there.
        while (!(status = child_->wait(std::chrono::milliseconds(0))) && Clock::now() < end) {
            pump();
            sched_yield();
        }
        // The status of this kill is dropped on purpose: status stays empty and the caller gets
        // -1.
        if (!status) child_->stop(SIGKILL, std::chrono::milliseconds(kGuardMs));  // and a failure
    }
    child_.reset();
    return status.value_or(-1);  // -1: still running at the guard, and killed
}

bool LogdProcess::pause() const
{
    if (!running() || ::kill(child_->pid(), SIGSTOP) != 0) return false;
    siginfo_t info{};
    // WNOWAIT: the stop stays to be seen, and the exit to be reaped later.
    return ::waitid(P_PID, static_cast<id_t>(child_->pid()), &info, WSTOPPED | WNOWAIT) == 0 &&
           info.si_code == CLD_STOPPED;
}

bool LogdProcess::resume() const { return running() && ::kill(child_->pid(), SIGCONT) == 0; }

std::optional<std::string> LogdProcess::stats() const
{
    // len goes in as the buffer's capacity and is then used as the reply's length; the string
    // returned is a copy, so the next call on this thread may overwrite the buffer.
    static thread_local char reply[ZR_IPC_MAX_MESSAGE];
    uint32_t len = sizeof reply;
    int status = -1;
    char req = 0;
    if (ipcmsg_send_and_recv(mktipcid(0, 0, 4), 0, static_cast<int>(logd::kStatsMsg), &req, 1, &status, reply, &len,
                             5000) != 0 ||
        status != 0)
        return std::nullopt;
    return std::string(reply, len);
}

int64_t LogdProcess::counter(const std::string &name) const
{
    auto s = stats();
    if (!s) return -1;
    // -1 stands both for no answer and for an unknown name, so wait_counter simply keeps asking
    // while logd is away.
    return logd::counter_value(*s, name).value_or(-1);
}

bool LogdProcess::wait_counter(const std::string &name, int64_t value, int guard_ms) const
{
    const auto end = Clock::now() + std::chrono::milliseconds(guard_ms);
    while (Clock::now() < end) {
        // At least, not equal: a counter may pass the value between two looks.
        if (counter(name) >= value) return true;
        sched_yield();
    }
    return false;
}

std::string LogdProcess::output() const
{
    std::ifstream in(log_path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string run_command(const std::string &command, int *status)
{
    ProgramRun r = run_program({"/bin/sh", "-c", command});
    *status = r.status;
    return r.out;
}

ProgramRun run_program(const std::vector<std::string> &argv, int guard_ms)
{
    ProgramRun run;
    int out[2], err[2];
    if (argv.empty() || ::pipe2(out, O_CLOEXEC) != 0) return run;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return run;
    }
    // Built before the fork, since the child of a process with several threads should not allocate
    // memory.
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent pid shows that case.
        if (::getppid() != parent) ::_exit(127);
        int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0) ::_exit(127);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // One deadline covers both reading and exit: with 60000 ms, output that closes after 45 s
    // leaves 15 s to end.
    const auto end = Clock::now() + std::chrono::milliseconds(guard_ms);
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string *into[2] = {&run.out, &run.err};
    // Both pipes are read in turn, since a program blocked on a full one would never close the
    // other.
    while (pid > 0 && (p[0].fd >= 0 || p[1].fd >= 0) && ::poll(p, 2, left_ms(end)) > 0) {
        for (int i = 0; i < 2; i++) {
            if (p[i].fd < 0 || !p[i].revents) continue;
            char buf[4096];
            ssize_t n = ::read(p[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(p[i].fd);
                // poll skips negative descriptors, and the loop ends when both are -1.
                p[i].fd = -1;
            }
        }
    }
    for (const pollfd &x : p)
        if (x.fd >= 0) ::close(x.fd);
    if (pid < 0) return run;
    // Its output is closed, or the guard has passed: it ends by itself before the
    // guard, or is killed.
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    // A pidfd becomes readable when the process ends, without reaping it, so the pid still belongs
    // to this child if it must be killed.
    pollfd w{pidfd, POLLIN, 0};
    const bool ended = pidfd >= 0 && ::poll(&w, 1, left_ms(end)) == 1;
    if (pidfd >= 0) ::close(pidfd);
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by a signal keeps the status -1, as does one killed at the guard.
    if (ended && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

}  // namespace zr::test
