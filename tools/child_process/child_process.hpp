// A program run as a child process that cannot outlive its parent: it gets
// SIGKILL when the thread that started it ends (PR_SET_PDEATHSIG), and the
// ChildProcess object kills and reaps it when destroyed. Every wait has a
// deadline; none of them blocks for longer.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zr {

struct ChildOptions {
    std::vector<std::string> argv;  // argv[0] is the program's path
    // "NAME=value" entries that replace or add to the parent's environment.
    std::vector<std::string> env;
    // Standard output and error go to this file (appended); empty: inherited.
    std::string output;
    // Descriptor 3 of the child is the writing end of a pipe; wait_ready()
    // returns once the child writes to it (logd's --ready-fd 3).
    bool ready_pipe = false;
};

class ChildProcess {
public:
    using Duration = std::chrono::milliseconds;

    // Null with a message in *error when it cannot be started. Start it from a
    // thread that lives as long as the child should.
    static std::unique_ptr<ChildProcess> start(const ChildOptions &options, std::string *error);
    ~ChildProcess();  // SIGKILL and reap when it still runs
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return !status_; }

    // True once the child wrote to its ready pipe (what it wrote in *said);
    // false when it ended, closed the pipe or the deadline passed first. What a
    // child wrote before it ended is still there to read.
    bool wait_ready(Duration limit, std::string *said = nullptr);
    // The exit status (128 + the signal when a signal ended it) once it has
    // ended; nullopt when it still runs at the deadline.
    std::optional<int> wait(Duration limit);
    // Sends sig and waits up to limit; a child that is still running then is
    // killed. The exit status, or nullopt when it had to be killed.
    std::optional<int> stop(int sig, Duration limit);

private:
    ChildProcess() = default;
    bool reap(bool block);

    pid_t pid_ = -1;
    int pidfd_ = -1;     // readable once the child has ended
    int ready_fd_ = -1;  // reading end of the ready pipe
    std::optional<int> status_;
};

}  // namespace zr
