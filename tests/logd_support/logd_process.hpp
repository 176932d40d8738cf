// logd as a child process under the test's root: started with a configuration
// file, waited for until it says it is ready, asked for its counters over IPC,
// stopped by a signal. It cannot outlive the test: it gets SIGKILL when the
// thread that started it ends (a crashed test included), and the object kills
// and reaps it when destroyed. Every wait has a generous deadline that ends it
// as a failure; none is a timing check.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process/child_process.hpp"

namespace zr::test {

class LogdProcess {
public:
    // Writes the configuration to <root>/etc/logd.toml.
    LogdProcess(const std::string &root, const std::string &config);
    ~LogdProcess();  // SIGKILL and reaped when still running
    LogdProcess(const LogdProcess &) = delete;
    LogdProcess &operator=(const LogdProcess &) = delete;

    // Starts logd and waits (up to a generous guard) for "ready". false when it
    // ends first or never says it. Start it from the thread that lives as long
    // as logd should (the test's own).
    bool start();
    // Sends sig and waits for the end: the exit status (or 128 + signal). A logd
    // that is still running at the guard is killed: -1.
    int stop(int sig = SIGTERM);
    // The same, calling pump (to read receivers) until logd has ended.
    int stop(int sig, const std::function<void()> &pump);
    bool running() const { return child_ && child_->running(); }
    // Stops logd where it is (SIGSTOP), returning once the kernel has stopped
    // it, or lets it go on (SIGCONT). false when it is not running.
    bool pause() const;
    bool resume() const;

    // logd's counters ("name value" lines), or nullopt when it does not answer.
    std::optional<std::string> stats() const;
    int64_t counter(const std::string &name) const;  // -1 when not there
    // Asks again and again until the counter is at least value, or the guard runs out.
    bool wait_counter(const std::string &name, int64_t value, int guard_ms = 60000) const;

    const std::string &config_path() const { return config_path_; }
    std::string db_path() const { return root_ + "/var/lib/logd/logd.db"; }
    std::string output() const;  // what it wrote to standard error

private:
    int reap(int sig, const std::function<void()> &pump);

    std::string root_, config_path_, log_path_;
    std::unique_ptr<ChildProcess> child_;
};

// Runs a command with arguments, its standard output returned; exit status in *status.
std::string run_command(const std::string &command, int *status);

// A program run to its end: its exit status (-1 when it was still running at
// the guard and had to be killed, or could not be started) and what it wrote.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};
// argv[0] is the program's path; it gets the test's environment and SIGKILL if
// the test's thread ends first.
ProgramRun run_program(const std::vector<std::string> &argv, int guard_ms = 60000);

}  // namespace zr::test
