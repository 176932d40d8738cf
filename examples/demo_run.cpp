// zr_demo_run: the whole logging path, end to end. On a temporary root it starts a
// loopback receiver for each form logd renders for, logd with a server for each
// receiver, and the demo daemon (zr_demo), which sends one log of every family to
// logd's FIFO. It waits until logd's own counters say that everything was stored
// and delivered, prints what logd stored and what each receiver got, and stops
// everything. The exit status is 0 when every receiver got what logd sent it.
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "child_process/child_process.hpp"
#include "demo_receivers.hpp"
#include "demo_servers.hpp"
#include "logd/counters.hpp"
#include "logd/ipc_protocol.hpp"
#include "logd/store.hpp"
#include "zr_syslog.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
using Receivers = std::vector<std::unique_ptr<demo::Receiver>>;

constexpr milliseconds kStartLimit(30000);  // logd to be ready
constexpr milliseconds kRunLimit(60000);    // the daemon to finish, logd to deliver
constexpr milliseconds kStopLimit(10000);   // logd to stop

int step(const std::string &title)
{
    static int number;
    std::printf("%s== %d. %s ==\n", number > 0 ? "\n" : "", number + 1, title.c_str());
    return ++number;
}

// The demo's root: $ZR_SYSLOG_ROOT for logd and the daemon, removed at the end.
class DemoRoot {
public:
    bool make()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zr_demo.XXXXXX";
        if (!::mkdtemp(pattern.data())) return false;
        path_ = pattern;
        std::error_code ec;
        std::filesystem::create_directories(path_ + "/etc", ec);
        std::filesystem::create_directories(path_ + "/flash/log", ec);
        return !ec && ::setenv("ZR_SYSLOG_ROOT", path_.c_str(), 1) == 0;
    }
    ~DemoRoot()
    {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    std::string at(const std::string &relative) const { return path_ + relative; }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

std::string read_file(const std::string &path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// logd's counters over IPC ("name value" lines), or nullopt when it does not answer.
std::optional<std::string> logd_stats()
{
    static char reply[ZR_IPC_MAX_MESSAGE];
    uint32_t len = sizeof reply;
    int status = -1;
    char request = 0;
    if (ipcmsg_send_and_recv(mktipcid(0, 0, static_cast<int>(logd::kLogDaemonService)), 0,
                             static_cast<int>(logd::kStatsMsg), &request, 1, &status, reply, &len, 2000) != 0 ||
        status != 0)
        return std::nullopt;
    return std::string(reply, len);
}

int64_t counter(const std::string &stats, const std::string &name)
{
    return logd::counter_value(stats, name).value_or(-1);
}

// Reads the receivers until done() holds; false when the deadline passes first.
bool receive_until(const Receivers &receivers, const std::function<bool()> &done, milliseconds limit)
{
    const Clock::time_point end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= end) return false;
        demo::pump(receivers, 20);
    }
    return true;
}

// What the daemon reported: records onto the FIFO and logs forwarded to the master card.
struct Sent {
    int64_t fifo = -1, forwarded = -1;
};

// Everything is delivered when logd has taken in all the daemon sent and every
// server's cursor has reached the newest record in the store.
bool delivered(const Sent &sent, logd::Store &store, std::string *stats)
{
    std::optional<std::string> s = logd_stats();
    if (!s || counter(*s, "received") < sent.fifo || counter(*s, "forwarded") < sent.forwarded) return false;
    const int64_t newest = store.last_id();
    if (!(s = logd_stats())) return false;  // the cursors as they stand after the newest record was read
    for (const demo::DemoServer &server : demo::kDemoServers)
        if (counter(*s, "server." + std::string(server.name) + ".cursor") < newest) return false;
    *stats = *s;
    return true;
}

std::string message_text(const logd::StoredRecord &r)
{
    zr_log_hdr_t h;
    if (r.record.size() < sizeof h) return "";
    std::memcpy(&h, r.record.data(), sizeof h);
    if (h.private_len > h.text_len || r.record.size() - sizeof h < h.text_len) return "";
    std::string text(reinterpret_cast<const char *>(r.record.data()) + sizeof h + h.private_len,
                     h.text_len - h.private_len);
    text.resize(std::strlen(text.c_str()));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

void print_stored(logd::Store &store)
{
    for (const logd::StoredRecord &r : store.after(0, 100000)) {
        zr_log_hdr_t h{};
        std::memcpy(&h, r.record.data(), std::min(sizeof h, r.record.size()));
        std::string text = message_text(r);
        if (text.size() > 100) text = text.substr(0, 97) + "...";
        std::printf("  #%-3lld 0x%08x  %-13s severity %u  %s\n", static_cast<long long>(r.id), h.log_id,
                    r.source.c_str(), r.severity, text.c_str());
    }
}

// Each message on its own, numbered; the lines of a message of several lines indented.
void print_messages(const std::vector<std::string> &messages)
{
    for (size_t i = 0; i < messages.size(); i++) {
        std::string m = messages[i];
        while (!m.empty() && m.back() == '\n') m.pop_back();
        std::string shown;
        for (char c : m) shown += c == '\n' ? std::string("\n      ") : std::string(1, c);
        std::printf("  [%zu] %s\n", i + 1, shown.c_str());
    }
}

int run()
{
    DemoRoot root;  // first made, last removed: the processes below end before it goes
    step("Loopback receivers, one for each form logd renders for");
    std::string error;
    if (!root.make()) {
        std::perror("zr_demo_run: temporary root");
        return 1;
    }
    Receivers receivers;
    std::vector<uint16_t> ports;
    for (const demo::DemoServer &s : demo::kDemoServers) {
        receivers.push_back(demo::Receiver::open(s.tcp, &error));
        if (!receivers.back()) {
            std::fprintf(stderr, "zr_demo_run: %s\n", error.c_str());
            return 1;
        }
        ports.push_back(receivers.back()->port());
        std::printf("  %-14s %s 127.0.0.1:%-5u  %s\n", s.name, s.tcp ? "TCP" : "UDP", ports.back(), s.shows);
    }

    step("logd starts with a server for each receiver");
    const std::string config = root.at("/etc/logd.toml");
    std::ofstream(config) << demo::logd_config(ports);
    zr::ChildOptions lo;
    lo.argv = {LOGD_PROGRAM, "--config", config, "--ready-fd", "3"};
    lo.output = root.at("/logd.log");
    lo.ready_pipe = true;
    std::unique_ptr<zr::ChildProcess> logd = zr::ChildProcess::start(lo, &error);
    if (!logd || !logd->wait_ready(kStartLimit)) {
        std::fprintf(stderr, "zr_demo_run: logd did not start: %s\n%s", error.c_str(), read_file(lo.output).c_str());
        return 1;
    }
    std::unique_ptr<logd::Store> store = logd::Store::open(root.at("/var/lib/logd/logd.db"), true, &error);
    if (!store) {
        std::fprintf(stderr, "zr_demo_run: %s\n", error.c_str());
        return 1;
    }
    std::printf("root %s\nlogd (pid %d) reads /etc/logfifo, stores into /var/lib/logd/logd.db, %zu servers\n",
                root.path().c_str(), static_cast<int>(logd->pid()), std::size(demo::kDemoServers));

    const int daemon_step = step("The demo daemon sends one log of every family to logd");
    std::fflush(stdout);
    zr::ChildOptions d;
    d.argv = {DEMO_DAEMON_PROGRAM, "--step", std::to_string(daemon_step), "--report-fd", "3"};
    d.ready_pipe = true;  // its report comes this way
    std::unique_ptr<zr::ChildProcess> daemon = zr::ChildProcess::start(d, &error);
    std::optional<int> daemon_status;
    if (daemon)
        receive_until(receivers, [&] { return (daemon_status = daemon->wait(milliseconds(0))).has_value(); },
                      kRunLimit);
    std::string report;
    Sent sent;
    long long fifo = -1, forwarded = -1;
    if (daemon_status && daemon->wait_ready(milliseconds(0), &report) &&
        std::sscanf(report.c_str(), "fifo %lld forwarded %lld", &fifo, &forwarded) == 2)
        sent = {fifo, forwarded};
    if (daemon_status != 0 || sent.fifo < 0) {
        std::fprintf(stderr, "zr_demo_run: the demo daemon failed (%s)\n",
                     daemon_status ? ("exit status " + std::to_string(*daemon_status)).c_str() : error.c_str());
        return 1;
    }

    step("Waiting until logd has stored everything and delivered it to every server");
    std::string stats;
    if (!receive_until(receivers, [&] { return delivered(sent, *store, &stats); }, kRunLimit)) {
        std::fprintf(stderr, "zr_demo_run: logd did not deliver everything in time\n%s%s",
                     logd_stats().value_or("(no answer)\n").c_str(), read_file(lo.output).c_str());
        return 1;
    }
    while (demo::pump(receivers, 0)) {
    }  // what was delivered is in the receivers' sockets
    std::printf("logd received %lld records from its FIFO and %lld forwarded from the line card; it stored %lld "
                "(%lld of its own)\n",
                static_cast<long long>(counter(stats, "received")), static_cast<long long>(counter(stats, "forwarded")),
                static_cast<long long>(counter(stats, "stored")), static_cast<long long>(counter(stats, "self_logs")));
    for (const demo::DemoServer &s : demo::kDemoServers) {
        const std::string p = "server." + std::string(s.name) + ".";
        std::printf("  %-14s sent %3lld, no form for it %3lld, failed sends %lld\n", s.name,
                    static_cast<long long>(counter(stats, p + "sent")),
                    static_cast<long long>(counter(stats, p + "skipped")),
                    static_cast<long long>(counter(stats, p + "failed")));
    }

    step("What logd stored");
    print_stored(*store);

    bool all_arrived = true;
    for (size_t i = 0; i < receivers.size(); i++) {
        const demo::DemoServer &s = demo::kDemoServers[i];
        const auto &got = receivers[i]->messages();
        const int64_t logd_sent = counter(stats, "server." + std::string(s.name) + ".sent");
        step("The " + std::string(s.name) + " receiver got " + std::to_string(got.size()) + " message(s)");
        print_messages(got);
        if (got.empty() || static_cast<int64_t>(got.size()) != logd_sent) {
            std::printf("  !! logd sent %lld\n", static_cast<long long>(logd_sent));
            all_arrived = false;
        }
    }

    step("logd stops");
    store.reset();
    const std::optional<int> logd_status = logd->stop(SIGTERM, kStopLimit);
    std::printf("logd ended with status %s; the root %s is removed\n",
                logd_status ? std::to_string(*logd_status).c_str() : "(killed: it did not stop in time)",
                root.path().c_str());
    if (!all_arrived) std::printf("some receiver did not get what logd sent it\n");
    return all_arrived && logd_status == 0 ? 0 : 1;
}

}  // namespace

int main() { return run(); }
