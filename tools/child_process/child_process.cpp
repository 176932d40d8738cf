// Starting, waiting for and stopping child processes.
#include "child_process/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// start() prepares the arguments, environment and descriptors before it forks, because the child
// may do little between fork and exec. The parent keeps the pid, a pidfd and the reading end of
// the optional ready pipe in a ChildProcess. wait_ready() and wait() poll those descriptors
// against a deadline. The exit status comes in through reap(), which fills status_ once; after
// that the pid is not signalled again, as it may belong to another process.
extern char **environ;

namespace zr {
namespace {

using Clock = std::chrono::steady_clock;

// 0 makes poll() return at once, where a negative value would make it block without limit. A rest
// below one millisecond also counts as 0.
int left_ms(Clock::time_point end)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return ms > 0 ? static_cast<int>(ms) : 0;
}

// The parent's environment with the given entries put in place of (or beside)
// those of the same name.
std::vector<std::string> merged_environment(const std::vector<std::string> &changes)
{
    std::vector<std::string> out;
    auto name_of = [](const std::string &e) { return e.substr(0, e.find('=')); };
    for (char **e = environ; e && *e; e++) {
        const std::string entry = *e;
        bool replaced = false;
        // Names are compared up to the first '='. With changes {"PATH=/x"}, an inherited
        // "PATH=/bin" is left out, "HOME=/r" is kept, and "PATH=/x" is appended last.
        for (const std::string &c : changes) replaced |= name_of(c) == name_of(entry);
        if (!replaced) out.push_back(entry);
    }
    out.insert(out.end(), changes.begin(), changes.end());
    return out;
}

// The result points into texts, so texts must outlive it unchanged. execve() finds the end of the
// list by the closing null.
std::vector<char *> pointers(std::vector<std::string> &texts)
{
    std::vector<char *> out;
    for (std::string &t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void become_child(pid_t parent, int output_fd, int ready_fd, char *const *argv, char *const *envp)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the parent ended before the line above
    // Blocked signals stay blocked across exec, so a mask inherited from the starting thread could
    // keep the program from seeing SIGTERM.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &dfl, nullptr);  // an ignored signal would stay ignored across exec
    if (output_fd >= 0) {
        ::dup2(output_fd, 1);
        ::dup2(output_fd, 2);
    }
    if (ready_fd >= 0) {
        if (ready_fd == 3)
            ::fcntl(3, F_SETFD, 0);  // dup2 onto itself would keep close-on-exec
        else
            ::dup2(ready_fd, 3);
    }
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

}  // namespace

// A failed execve() is not reported here: the fork has succeeded by then, and it shows only later,
// as exit status 127 from wait().
std::unique_ptr<ChildProcess> ChildProcess::start(const ChildOptions &options, std::string *error)
{
    auto fail = [&](const std::string &what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return nullptr;
    };
    if (options.argv.empty()) {
        errno = EINVAL;
        return fail("no program");
    }
    std::vector<std::string> args = options.argv, env = merged_environment(options.env);
    std::vector<char *> argv = pointers(args), envp = pointers(env);

    int output_fd = -1;
    if (!options.output.empty()) {
        output_fd = ::open(options.output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (output_fd < 0) return fail(options.output);
    }
    int ready[2] = {-1, -1};
    if (options.ready_pipe && ::pipe2(ready, O_CLOEXEC) != 0) {
        if (output_fd >= 0) ::close(output_fd);
        return fail("pipe");
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) become_child(parent, output_fd, ready[1], argv.data(), envp.data());
    // close() may change errno, so fork's value is kept for the message.
    const int fork_errno = errno;
    if (output_fd >= 0) ::close(output_fd);
    // While the parent held this end open, wait_ready() could not see the pipe close when the
    // child ends.
    if (ready[1] >= 0) ::close(ready[1]);
    if (pid < 0) {
        if (ready[0] >= 0) ::close(ready[0]);
        errno = fork_errno;
        return fail("fork");
    }

    std::unique_ptr<ChildProcess> child(new ChildProcess);
    child->pid_ = pid;
    child->ready_fd_ = ready[0];
    child->pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (child->pidfd_ < 0) return fail("pidfd_open");  // the destructor kills and reaps it
    return child;
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
    if (pidfd_ >= 0) ::close(pidfd_);
    if (ready_fd_ >= 0) ::close(ready_fd_);
}

bool ChildProcess::reap(bool block)
{
    if (status_) return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r != pid_) return false;
    // Exit code 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool ChildProcess::wait_ready(Duration limit, std::string *said)
{
    if (ready_fd_ < 0) return false;
    const Clock::time_point end = Clock::now() + limit;
    for (;;) {
        pollfd p[2] = {{ready_fd_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
        const int r = ::poll(p, 2, left_ms(end));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        // The pipe is looked at before the pidfd: when the child wrote and then ended, both can be
        // ready in one poll(), and its message must win.
        if (p[0].revents & (POLLIN | POLLHUP)) {
            char buf[256];
            ssize_t n;
            do {
                n = ::read(ready_fd_, buf, sizeof buf);
            } while (n < 0 && errno == EINTR);
            if (n > 0 && said) said->assign(buf, static_cast<size_t>(n));
            return n > 0;  // 0: it closed the pipe or ended without saying it
        }
        if (p[1].revents & POLLIN) return false;  // it ended, its pipe still open elsewhere
    }
}

std::optional<int> ChildProcess::wait(Duration limit)
{
    const Clock::time_point end = Clock::now() + limit;
    while (!reap(false)) {
        // The child is checked before the clock, so a limit of 0 still collects one that has
        // already ended.
        if (left_ms(end) == 0) return std::nullopt;
        pollfd p{pidfd_, POLLIN, 0};
        ::poll(&p, 1, left_ms(end));
    }
    return status_;
}

std::optional<int> ChildProcess::stop(int sig, Duration limit)
{
    if (status_) return status_;
    ::kill(pid_, sig);
    if (std::optional<int> s = wait(limit)) return s;
    ::kill(pid_, SIGKILL);
    // The status is stored, so a later wait() or stop() returns it although this call gives
    // nullopt.
    reap(true);
    return std::nullopt;
}

}  // namespace zr
