// logd and a real syslog peer: Debian's rsyslog takes logd's messages of every
// header form, over UDP and over TCP with octet counting, and the fields it
// parses out of them (facility, severity, time, the message) are the ones logd
// put in. What logd sent is rendered again here from its store to compare.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process/child_process.hpp"
#include "logd/config.hpp"
#include "logd/render.hpp"
#include "logd/store.hpp"
#include "logd_support/rsyslog_peer.hpp"
#include "support/send_env.hpp"
#include "support/temp_root.hpp"
#include "zr_syslog.h"

namespace zr::test {
namespace {

using std::chrono::milliseconds;

// logd (and this test, to know what to expect) renders times in this zone, so
// that the RFC 3339 form carries an offset that is not zero.
constexpr const char *kZone = "<+0530>-5:30";
constexpr const char *kZoneSuffix = "+05:30";

enum class Stamp { bsd, rfc3339, none };

struct Form {
    const char *name;
    const char *settings;  // its [[server]] keys
    Stamp stamp;           // the time rsyslog can read from it
    bool s5000;            // the S5000 customer header: its own logs only, its level as the priority
};

// Every header form the server settings select.
constexpr Form kForms[] = {
    {"bsd", "facility = 23\n", Stamp::bsd, false},
    {"bsd-short", "facility = 16\nshort_header = true\n", Stamp::bsd, false},
    {"bsd-host-tag", "facility = 4\nhost_tag = true\n", Stamp::bsd, false},
    {"rfc3339", "facility = 20\nrfc3339 = true\n", Stamp::rfc3339, false},
    {"rfc3339-short", "facility = 1\nrfc3339 = true\nshort_header = true\n", Stamp::rfc3339, false},
    {"rfc3339-host-tag", "facility = 0\nrfc3339 = true\nhost_tag = true\n", Stamp::rfc3339, false},
    {"compact", "facility = 10\nheader_style = \"compact\"\ncompact_id_high = 1\n", Stamp::bsd, false},
    {"sgcc-s5000", "facility = 23\nformat_type = \"sgcc-s5000\"\n", Stamp::none, true},
};

constexpr uint32_t kS5000EventId = 0x44040608;  // an S5000 event log of level 4
constexpr int kS5000Level = 4;

struct Log {
    uint16_t vsys;
    uint32_t log_id;
    std::string text;
};

std::vector<Log> logs()
{
    std::string long_text = "long:";
    for (int i = 0; long_text.size() < 3000; i++) long_text += " field" + std::to_string(i) + "=" + std::to_string(i * 7919);
    return {
        {0, 0x421c0420, "administrator admin logged in from 192.0.2.10"},
        {0, 0x421c0720, "100% of quota [disk0] used: \"quoted\" 'single' {braces} <angle> back\\slash #hash ~tilde"},
        {0, 0x421c0220, "管理员 admin 从 192.0.2.10 登录失败: ünïcödé ✓"},
        {5, 0x421c0420, long_text},  // vsys 5: the compact header's identifier 65541
        {0, kS5000EventId, "interface ge0/1 is up"},
    };
}

struct Server {
    const Form *form;
    bool tcp;
    std::string name() const { return std::string(form->name) + (tcp ? "-tcp" : "-udp"); }
    bool takes(const Log &l) const { return !form->s5000 || l.log_id == kS5000EventId; }
};

std::vector<Server> servers()
{
    std::vector<Server> out;
    for (const Form &f : kForms)
        for (bool tcp : {false, true}) out.push_back({&f, tcp});
    return out;
}

std::string logd_config(const RsyslogPeer &peer)
{
    std::string c = "[ipc]\nenabled = false\nfile_service_dir = \"\"\n"
                    "[delivery]\nreconnect_min_ms = 5\nreconnect_max_ms = 50\n"
                    "[device]\nserial_number = \"SN2026IOP\"\nhost_name = \"fw-interop\"\ndevice_tag = \"iop\"\n";
    for (const Server &s : servers()) {
        c += "[[server]]\nname = \"" + s.name() + "\"\nport = " + std::to_string(peer.port(s.name())) +
             "\ntransport = \"" + (s.tcp ? "tcp" : "udp") + "\"\n" + s.form->settings;
    }
    return c;
}

// "YYYY-MM-DDTHH:MM:SS" of a record's time in the zone logd renders in.
std::string wall_clock(uint64_t timestamp)
{
    const time_t t = static_cast<time_t>(timestamp);
    struct tm tm;
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

// Where the microseconds of an RFC 3339 header are: "<pri>YYYY-MM-DDTHH:MM:SS.uuuuuu".
size_t microseconds_at(const std::string &message) { return message.find('.') + 1; }

// The message rsyslog got is the one logd rendered, byte for byte. The RFC 3339
// header carries the microseconds of the moment logd rendered it: those six
// digits are the one thing it cannot know in advance.
bool same_message(const std::string &expected, const std::string &got, Stamp stamp)
{
    if (stamp != Stamp::rfc3339) return expected == got;
    if (expected.size() != got.size()) return false;
    const size_t at = microseconds_at(expected);
    return expected.compare(0, at, got, 0, at) == 0 && expected.compare(at + 6, std::string::npos, got, at + 6) == 0;
}

std::string stored_text(const logd::StoredRecord &r)
{
    const auto *h = reinterpret_cast<const zr_log_hdr_t *>(r.record.data());
    std::string text(reinterpret_cast<const char *>(r.record.data()) + sizeof *h + h->private_len);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string dump(const std::vector<PeerLine> &lines)
{
    std::string out;
    for (const PeerLine &l : lines)
        out += l.input + " " + std::to_string(l.facility) + "." + std::to_string(l.severity) + " " + l.reported +
               " " + l.raw + "\n";
    return out;
}

class LogdInteropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char *tz = std::getenv("TZ")) previous_zone_ = tz;
        setenv("TZ", kZone, 1);
        tzset();
    }
    void TearDown() override
    {
        reset_transport_state();
        if (previous_zone_)
            setenv("TZ", previous_zone_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    TempRoot root;
    std::optional<std::string> previous_zone_;
};

TEST_F(LogdInteropTest, RsyslogParsesEveryHeaderFormOverUdpAndTcp)
{
    if (RsyslogPeer::program().empty())
        GTEST_SKIP() << "rsyslogd is not installed (apt-get install rsyslog): no real syslog peer to test against";

    std::vector<RsyslogPeer::Input> inputs;
    for (const Server &s : servers()) inputs.push_back({s.name(), s.tcp, 0});
    RsyslogPeer peer(root.at("/rsyslog"), inputs);
    std::string error;
    ASSERT_TRUE(peer.start(&error)) << error;

    const std::string config = logd_config(peer);
    const std::optional<logd::Config> cfg = logd::parse_config(config, "logd.toml", &error);
    ASSERT_TRUE(cfg) << error;
    std::ofstream(root.at("/etc/logd.toml")) << config;
    ChildOptions o;
    o.argv = {LOGD_BINARY, "--config", root.at("/etc/logd.toml"), "--ready-fd", "3"};
    o.env = {std::string("TZ=") + kZone};
    o.output = root.at("/logd.out");
    o.ready_pipe = true;
    std::unique_ptr<ChildProcess> logd = ChildProcess::start(o, &error);
    ASSERT_TRUE(logd) << error;
    ASSERT_TRUE(logd->wait_ready(milliseconds(60000)));

    // This process is the sending daemon.
    zr_platform_configure("app_id=25");
    zr_syslog_init(25);
    ASSERT_GE(log_fifo, 0);
    for (const Log &l : logs()) ASSERT_GT(zr_vsyslog(l.vsys, l.log_id, "%s", l.text.c_str()), 0) << l.text;

    const bool arrived = peer.wait_until([](const std::vector<PeerLine> &lines) {
        for (const Server &s : servers())
            for (const Log &l : logs()) {
                if (!s.takes(l)) continue;
                bool found = false;
                for (const PeerLine &p : lines) found |= p.input == s.name() && p.msg.find(l.text) != std::string::npos;
                if (!found) return false;
            }
        return true;
    });
    ASSERT_TRUE(arrived) << dump(peer.lines()) << peer.output();
    EXPECT_EQ(logd->stop(SIGTERM, milliseconds(30000)), std::optional<int>(0));

    std::unique_ptr<logd::Store> store = logd::Store::open(cfg->store_file(), true, &error);
    ASSERT_TRUE(store) << error;
    std::vector<logd::StoredRecord> sent = store->after(0, 1000);
    std::erase_if(sent, [](const logd::StoredRecord &r) { return r.source != "/etc/logfifo"; });
    ASSERT_EQ(sent.size(), logs().size());

    const logd::DeviceTexts texts = logd::device_texts(cfg->device);
    const std::vector<PeerLine> lines = peer.lines();
    const std::vector<Server> all = servers();
    for (size_t i = 0; i < all.size(); i++) {
        const Server &s = all[i];
        const logd::ServerConfig &server = cfg->servers[i];
        ASSERT_EQ(server.name, s.name());
        size_t expected_messages = 0;
        for (const logd::StoredRecord &r : sent) {
            std::string expected = logd::render_message(r.record, r.severity, server, texts);
            if (expected.empty()) continue;
            expected_messages++;
            if (expected.back() == '\n') expected.pop_back();  // rsyslog takes a trailing line feed off
            SCOPED_TRACE(s.name() + ": " + expected);

            const PeerLine *got = nullptr;
            size_t copies = 0;
            for (const PeerLine &p : lines)
                if (p.input == s.name() && same_message(expected, p.raw, s.form->stamp)) got = &p, copies++;
            ASSERT_EQ(copies, 1u) << dump(lines);

            const auto *h = reinterpret_cast<const zr_log_hdr_t *>(r.record.data());
            if (s.form->s5000) {
                EXPECT_EQ(got->facility, 0);
                EXPECT_EQ(got->severity, kS5000Level);
            } else {
                EXPECT_EQ(got->facility, static_cast<int>(server.facility));
                EXPECT_EQ(got->severity, static_cast<int>(r.severity));
            }
            const std::string when = wall_clock(h->timestamp);
            if (s.form->stamp == Stamp::bsd) {
                // No zone in the BSD form: rsyslog reads the wall clock as it stands.
                EXPECT_EQ(got->reported.substr(0, when.size()), when);
            } else if (s.form->stamp == Stamp::rfc3339) {
                EXPECT_EQ(got->reported, when + "." + got->raw.substr(microseconds_at(got->raw), 6) + kZoneSuffix);
            }
            const std::string body = stored_text(r);
            ASSERT_GE(got->msg.size(), body.size());
            EXPECT_EQ(got->msg.substr(got->msg.size() - body.size()), body);
        }
        EXPECT_EQ(expected_messages, s.form->s5000 ? 1u : logs().size()) << s.name();
    }
}

}  // namespace
}  // namespace zr::test
