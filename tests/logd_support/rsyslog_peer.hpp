// Debian's rsyslog as the receiving peer of logd's tests: started in the
// foreground on loopback ports with its own configuration, work directory, pid
// file and output file under a directory of the test. A template writes the
// fields rsyslog parsed from each message, one line per message:
//   input <TAB> facility <TAB> severity <TAB> reported time (RFC 3339) <TAB> raw message <TAB> msg
// rsyslog escapes control characters (a tab as "#011"), so a line holds one
// message and its fields split at the tabs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "child_process/child_process.hpp"

namespace zr::test {

struct PeerLine {
    std::string input;  // the name of the input it came in on
    int facility = -1;
    int severity = -1;
    std::string reported;  // %timereported:::date-rfc3339%
    std::string raw;       // %rawmsg%: the message as it arrived (a trailing line feed taken off)
    std::string msg;       // %msg%: what follows the header as rsyslog parsed it
};

class RsyslogPeer {
public:
    struct Input {
        std::string name;
        bool tcp = false;  // TCP (octet counting or line framing), else UDP
        uint16_t port = 0;
    };

    // The rsyslogd program, or "" when it is not installed.
    static std::string program();

    // Inputs on free loopback ports, one per name; nothing runs yet.
    RsyslogPeer(const std::string &dir, std::vector<Input> inputs);
    ~RsyslogPeer();

    // Starts rsyslogd and waits until a probe sent to every input has come out
    // in the output file. false (with rsyslogd's own words in *error) when that
    // does not happen in time.
    bool start(std::string *error);
    // SIGTERM, then SIGKILL when it does not end in time.
    void stop();

    const std::vector<Input> &inputs() const { return inputs_; }
    uint16_t port(const std::string &input) const;

    // The lines written so far, probes left out.
    std::vector<PeerLine> lines() const;
    // Re-reads the output file whenever it changes until done(lines()) holds or
    // the deadline passes.
    bool wait_until(const std::function<bool(const std::vector<PeerLine> &)> &done,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(60000)) const;
    std::string output() const;  // what rsyslogd said on stdout and stderr

private:
    std::vector<PeerLine> all_lines() const;
    void write_config() const;
    void send_probe(const Input &in) const;

    std::string dir_;
    std::vector<Input> inputs_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace zr::test
