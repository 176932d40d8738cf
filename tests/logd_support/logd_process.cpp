#include "logd_support/logd_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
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

LogdProcess::LogdProcess(const std::string &root, const std::string &config)
    : root_(root), config_path_(root + "/etc/logd.toml"), log_path_(root + "/logd.stderr")
{
    std::ofstream(config_path_) << config;
}

LogdProcess::~LogdProcess()
{
    if (pid_ > 0) stop(SIGKILL);
}

bool LogdProcess::start()
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return false;
    pid_t pid = ::fork();
    if (pid == 0) {
        int log = ::open(log_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) ::dup2(log, 2);
        ::dup2(ready[1], 3);
        ::execl(LOGD_BINARY, "logd", "--config", config_path_.c_str(), "--ready-fd", "3", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    if (pid < 0) {
        ::close(ready[0]);
        return false;
    }
    pid_ = pid;
    char buf[16] = {};
    pollfd p{ready[0], POLLIN, 0};
    bool ok = ::poll(&p, 1, 60000) == 1 && ::read(ready[0], buf, sizeof buf) > 0;
    ::close(ready[0]);
    if (!ok) stop(SIGKILL);
    return ok;
}

int LogdProcess::stop(int sig)
{
    if (pid_ <= 0) return -1;
    ::kill(pid_, sig);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int LogdProcess::stop(int sig, const std::function<void()> &pump)
{
    if (pid_ <= 0) return -1;
    ::kill(pid_, sig);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        pump();
        sched_yield();
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::optional<std::string> LogdProcess::stats() const
{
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
    return logd::counter_value(*s, name).value_or(-1);
}

bool LogdProcess::wait_counter(const std::string &name, int64_t value, int guard_ms) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(guard_ms);
    while (std::chrono::steady_clock::now() < end) {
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
    std::string out;
    FILE *p = ::popen(command.c_str(), "r");
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = ::pclose(p);
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

}  // namespace zr::test
