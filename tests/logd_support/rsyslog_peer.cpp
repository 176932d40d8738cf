/*
 * Runs a real rsyslogd as a child process and reads back what it received. start() picks ports,
 * writes the configuration, launches the daemon and sends probes until each input's probe turns up
 * in received.log. The readers parse that file afresh on every call, so no parsed state is kept
 * between calls. Both waits, the one for start-up and the one in wait_until(), run through
 * watch_directory(). start() overwrites the ports of the inputs, so ask port() only after it has
 * returned true.
 */
#include "logd_support/rsyslog_peer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace zr::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// PRI 13 is facility 1, severity 5 (1 * 8 + 5). lines() drops whatever begins with this prefix, so
// a test message must not start with it.
constexpr const char *kProbePrefix = "<13>zr-probe ";
constexpr milliseconds kStartLimit(20000);  // per attempt
constexpr int kStartAttempts = 3;           // a port taken in between gets new ones

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Takes the port in host byte order. Port 0 lets bind() choose one, which free_port() relies on.
sockaddr_in loopback(uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port that is free on 127.0.0.1 now (the kernel hands out another one next).
uint16_t free_port(bool tcp)
{
    // TCP and UDP ports are separate spaces, so the probe socket must be of the input's own type.
    // If a step fails the result is 0.
    const int fd = ::socket(AF_INET, (tcp ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    uint16_t port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

// Accepts a whole decimal number only: "20" gives 20, while "20x" and "" give -1.
int to_int(const std::string &s)
{
    char *end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0' && !s.empty() ? static_cast<int>(v) : -1;
}

// Empty fields are kept, so n tabs give n + 1 fields: "a", tab, tab, "b" becomes "a", "", "b".
// all_lines() counts on this for its check of six.
std::vector<std::string> split_tabs(const std::string &line)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        out.push_back(line.substr(from, tab - from));
    out.push_back(line.substr(from));
    return out;
}

// Calls round() at the start, whenever something in dir changes and at least
// every 100 ms, until it returns true or the deadline passes.
bool watch_directory(const std::string &dir, const std::function<bool()> &round, milliseconds limit)
{
    const Clock::time_point end = Clock::now() + limit;
    // The watch is set before the first round(), so a change made while round() is reading is
    // queued and wakes the next poll().
    const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd >= 0) ::inotify_add_watch(fd, dir.c_str(), IN_MODIFY | IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO);
    bool done = false;
    while (!(done = round())) {
        const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
        if (left <= 0) break;
        // The bound on each wait covers an event lost to a full inotify queue.
        pollfd p{fd, POLLIN, 0};
        // Without an inotify descriptor poll() watches nothing and merely sleeps, which turns the
        // loop into a re-check every 100 ms.
        if (::poll(&p, fd >= 0 ? 1 : 0, static_cast<int>(std::min<long>(left, 100))) > 0) {
            char events[4096];
            // Empties the queue, or poll() would return at once each time. The events themselves
            // don't matter because round() looks at the files again; the non-blocking read ends
            // the loop.
            while (::read(fd, events, sizeof events) > 0) {
            }
        }
    }
    if (fd >= 0) ::close(fd);
    return done;
}

}  // namespace

std::string RsyslogPeer::program()
{
    // The sbin directories come first, as an ordinary user's PATH often lacks them.
    std::vector<std::string> dirs{"/usr/sbin", "/sbin"};
    if (const char *path = std::getenv("PATH")) {
        std::stringstream s(path);
        for (std::string d; std::getline(s, d, ':');) dirs.push_back(d);
    }
    for (const std::string &d : dirs) {
        const std::string p = d + "/rsyslogd";
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return "";
}

RsyslogPeer::RsyslogPeer(const std::string &dir, std::vector<Input> inputs) : dir_(dir), inputs_(std::move(inputs))
{
    std::filesystem::create_directories(dir_ + "/work");
}

RsyslogPeer::~RsyslogPeer() { stop(); }

// The template's six columns must keep the order in which all_lines() fills PeerLine. The doubled
// backslashes leave \t and \n for rsyslog itself to interpret.
void RsyslogPeer::write_config() const
{
    std::ofstream c(dir_ + "/rsyslog.conf");
    c << "global(workDirectory=\"" << dir_ << "/work\" maxMessageSize=\"64k\" net.enableDNS=\"off\")\n"
      << "module(load=\"imudp\")\n"
      << "module(load=\"imtcp\")\n"
      << "template(name=\"fields\" type=\"string\" string=\"%inputname%\\t%syslogfacility%\\t%syslogseverity%\\t"
         "%timereported:::date-rfc3339%\\t%rawmsg%\\t%msg%\\n\")\n"
      << "ruleset(name=\"peer\") {\n"
      << "  action(type=\"omfile\" file=\"" << dir_ << "/received.log\" template=\"fields\")\n"
      << "}\n";
    for (const Input &in : inputs_)
        c << "input(type=\"" << (in.tcp ? "imtcp" : "imudp") << "\" address=\"127.0.0.1\" port=\"" << in.port
          << "\" name=\"" << in.name << "\" ruleset=\"peer\")\n";
}

void RsyslogPeer::send_probe(const Input &in) const
{
    const std::string msg = kProbePrefix + in.name;
    const int fd = ::socket(AF_INET, (in.tcp ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    const sockaddr_in a = loopback(in.port);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0) {
        // TCP uses octet counting: for an input named "udp" the message has 16 bytes and the frame
        // is "16 <13>zr-probe udp". A failed send is ignored since start() repeats the probe.
        const std::string frame = in.tcp ? std::to_string(msg.size()) + " " + msg : msg;
        [[maybe_unused]] ssize_t w = ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    }
    ::close(fd);
}

bool RsyslogPeer::start(std::string *error)
{
    const std::string program_path = program();
    for (int attempt = 0; attempt < kStartAttempts; attempt++) {
        for (Input &in : inputs_) in.port = free_port(in.tcp);
        write_config();
        // Probes left from an earlier attempt carry the same names and would make the new daemon
        // look ready before it is.
        std::filesystem::remove(dir_ + "/received.log");
        std::filesystem::remove(dir_ + "/rsyslogd.pid");
        ChildOptions o;
        o.argv = {program_path, "-n", "-f", dir_ + "/rsyslog.conf", "-i", dir_ + "/rsyslogd.pid"};
        o.env = {"TZ=UTC"};
        o.output = dir_ + "/rsyslogd.out";
        process_ = ChildProcess::start(o, error);
        if (!process_) return false;
        std::set<std::string> seen;
        const bool ready = watch_directory(
            dir_,
            [&] {
                for (const PeerLine &l : all_lines())
                    if (l.raw.rfind(kProbePrefix, 0) == 0) seen.insert(l.raw.substr(std::string(kProbePrefix).size()));
                // Unseen inputs are probed again every round, because a datagram sent before
                // rsyslogd has bound its port is lost. The set absorbs repeats; input names must
                // differ, or its size never reaches that of inputs_.
                for (const Input &in : inputs_)
                    if (!seen.count(in.name)) send_probe(in);
                // A daemon that has exited ends the wait early, so ready alone proves nothing and
                // running() is checked as well.
                return seen.size() == inputs_.size() || process_->wait(milliseconds(0)).has_value();
            },
            kStartLimit);
        if (ready && process_->running()) return true;
        stop();
    }
    if (error) *error = "rsyslogd did not take messages on every input:\n" + output();
    return false;
}

void RsyslogPeer::stop()
{
    if (process_) process_->stop(SIGTERM, milliseconds(10000));
    // With the pointer cleared, a second stop(), such as the destructor's, does nothing.
    process_.reset();
}

uint16_t RsyslogPeer::port(const std::string &input) const
{
    for (const Input &in : inputs_)
        if (in.name == input) return in.port;
    return 0;
}

std::vector<PeerLine> RsyslogPeer::all_lines() const
{
    std::vector<PeerLine> out;
    const std::string text = read_file(dir_ + "/received.log");
    size_t from = 0;
    // A last line without its line feed may still be in the middle of being written; it is left
    // for a later read.
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) {  // whole lines only
        std::vector<std::string> f = split_tabs(text.substr(from, nl - from));
        if (f.size() != 6) continue;
        out.push_back({f[0], to_int(f[1]), to_int(f[2]), f[3], f[4], f[5]});
    }
    return out;
}

std::vector<PeerLine> RsyslogPeer::lines() const
{
    std::vector<PeerLine> out = all_lines();
    std::erase_if(out, [](const PeerLine &l) { return l.raw.rfind(kProbePrefix, 0) == 0; });
    return out;
}

bool RsyslogPeer::wait_until(const std::function<bool(const std::vector<PeerLine> &)> &done,
                             std::chrono::milliseconds limit) const
{
    return watch_directory(dir_, [&] { return done(lines()); }, limit);
}

std::string RsyslogPeer::output() const { return read_file(dir_ + "/rsyslogd.out"); }

}  // namespace zr::test
