// logd end to end with real parts: logs from sender threads through the FIFO
// into the store and out to loopback receivers over UDP and TCP, with the
// receiver and logd itself going away and coming back in the middle.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>
#include <thread>

#include "logd/store.hpp"
#include "logd_support/burst.hpp"
#include "logd_support/logd_process.hpp"
#include "logd_support/receivers.hpp"
#include "support/send_env.hpp"
#include "support/temp_root.hpp"
#include "zr_syslog.h"
#include "zr_syslog_registry.h"

namespace zr::test {
namespace {

constexpr uint32_t kWindow = 1024;  // logs on the way at most: well within the FIFO's buffer

std::string config_for(uint16_t udp_port, uint16_t tcp_port)
{
    std::string c = "[delivery]\nreconnect_min_ms = 5\nreconnect_max_ms = 50\n[ipc]\nfile_service_dir = \"\"\n";
    if (udp_port) c += "[[server]]\nname = \"udp\"\nport = " + std::to_string(udp_port) + "\n";
    if (tcp_port) c += "[[server]]\nname = \"tcp\"\ntransport = \"tcp\"\nport = " + std::to_string(tcp_port) + "\n";
    return c;
}

class DeliveryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        zr_syslog_release();
        reset_transport_state();
    }

    // The daemon first (it makes the FIFO), then this process as a sending daemon.
    void start(LogdProcess &logd)
    {
        ASSERT_TRUE(logd.start()) << logd.output();
        zr_platform_configure("app_id=25");
        zr_syslog_init(25);
        ASSERT_GE(log_fifo, 0);
        ASSERT_EQ(zr_syslog_loopup_log_format_cb(kBurstLogId), nullptr) << "the burst needs a log id of plain text";
    }

    // What the store holds from the FIFO: every burst log once.
    static void expect_stored_once(const LogdProcess &logd, size_t total)
    {
        std::string error;
        auto store = logd::Store::open(logd.db_path(), true, &error);
        ASSERT_TRUE(store) << error;
        std::vector<std::string> texts;
        int64_t after = 0;
        for (;;) {
            auto rows = store->after(after, 10000);
            if (rows.empty()) break;
            for (const auto &r : rows) {
                after = r.id;
                if (r.source != "/etc/logfifo") continue;
                const auto *h = reinterpret_cast<const zr_log_hdr_t *>(r.record.data());
                texts.emplace_back(reinterpret_cast<const char *>(r.record.data()) + sizeof *h + h->private_len);
            }
        }
        Names n = burst_names(texts);
        EXPECT_EQ(n.duplicates, 0u);
        EXPECT_EQ(n.unique.size(), total);
    }

    TempRoot root;
};

TEST_F(DeliveryTest, BurstFromFourThreadsIsStoredAndDeliveredOnceOverUdpAndTcp)
{
    UdpReceiver udp;
    TcpReceiver tcp;
    LogdProcess logd(root.path(), config_for(udp.port(), tcp.port()));
    start(logd);
    constexpr int kThreads = 4, kPerThread = 25000, kTotal = kThreads * kPerThread;

    BurstResult r = send_burst(logd, kThreads, kPerThread, kWindow, [&](uint64_t) {
        udp.drain();  // keep the datagrams moving while the burst goes on
        tcp.drain();
    });
    EXPECT_EQ(r.sent, static_cast<uint64_t>(kTotal));
    EXPECT_EQ(r.dropped, 0u);  // logd kept up
    ASSERT_TRUE(logd.wait_counter("received", static_cast<int64_t>(r.sent - r.dropped))) << logd.output();
    EXPECT_EQ(logd.counter("received"), static_cast<int64_t>(r.sent - r.dropped));  // sent = stored + failures
    EXPECT_EQ(logd.counter("refused"), 0);

    const auto all = static_cast<size_t>(logd.counter("last_id"));  // the burst and logd's own logs
    ASSERT_TRUE(wait_for_both(udp, tcp, all)) << udp.messages.size() << " + " << udp.dropped() << " dropped, "
                                                 << tcp.messages.size() << "\n"
                                                 << *logd.stats();
    Names over_tcp = burst_names(tcp.messages);  // the receiver acknowledges: every log once
    EXPECT_EQ(over_tcp.duplicates, 0u);
    EXPECT_EQ(over_tcp.unique.size(), static_cast<size_t>(kTotal));
    // Over UDP logd sends every log once; a receiving socket whose buffer is full
    // drops datagrams, which the kernel counts. What arrives is all but those.
    ASSERT_TRUE(logd.wait_counter("server.udp.sent", static_cast<int64_t>(all))) << *logd.stats();
    EXPECT_EQ(logd.counter("server.udp.sent"), static_cast<int64_t>(all));
    Names over_udp = burst_names(udp.messages);
    EXPECT_EQ(over_udp.duplicates, 0u);
    EXPECT_EQ(udp.messages.size() + udp.dropped(), all);
    EXPECT_GE(over_udp.unique.size() + udp.dropped(), static_cast<size_t>(kTotal));
    EXPECT_EQ(logd.stop(), 0);
    expect_stored_once(logd, kTotal);
}

TEST_F(DeliveryTest, TcpReceiverRestartingMidBurstLosesAndRepeatsNothing)
{
    TcpReceiver tcp;
    LogdProcess logd(root.path(), config_for(0, tcp.port()));
    start(logd);
    constexpr int kThreads = 4, kPerThread = 5000, kTotal = kThreads * kPerThread;
    bool restarted = false;
    auto restart_at_a_quarter = [&] {
        if (!restarted && tcp.messages.size() >= kTotal / 4) {
            ASSERT_TRUE(tcp.restart());
            restarted = true;
        }
    };
    BurstResult r = send_burst(logd, kThreads, kPerThread, kWindow, [&](uint64_t) {
        tcp.drain();
        restart_at_a_quarter();
    });
    EXPECT_EQ(r.dropped, 0u);
    ASSERT_TRUE(tcp.wait_for(kTotal / 4)) << tcp.messages.size();
    restart_at_a_quarter();  // delivery may still be at its start when the senders are done
    ASSERT_TRUE(logd.wait_counter("received", kTotal));
    const auto all = static_cast<size_t>(logd.counter("last_id"));  // the burst and logd's own logs
    ASSERT_TRUE(tcp.wait_for(all)) << tcp.messages.size() << "\n" << logd.output();
    EXPECT_TRUE(restarted);
    EXPECT_GE(tcp.connections, 2u);
    Names n = burst_names(tcp.messages);
    EXPECT_EQ(n.duplicates, 0u);
    EXPECT_EQ(n.unique.size(), static_cast<size_t>(kTotal)) << *logd.stats();
    for (int t = 0; t < kThreads; t++)
        for (int i = 0; i < kPerThread; i++)
            if (!n.unique.count(std::to_string(t) + " " + std::to_string(i))) ADD_FAILURE() << "missing " << t << " " << i;
}

// A server that has never acknowledged anything when logd is killed still gets
// every log once it is back: the next logd starts at the server's first cursor,
// not at the newest record it finds stored.
TEST_F(DeliveryTest, ServerDownWhileLogdIsKilledGetsEveryLogLater)
{
    std::optional<TcpReceiver> down;
    down.emplace();
    const uint16_t port = down->port();
    down.reset();  // nobody listens there while the first logd runs
    LogdProcess logd(root.path(), config_for(0, port));
    start(logd);
    constexpr int kLogs = 100;
    BurstResult r = send_burst(logd, 1, kLogs, kWindow, [](uint64_t) {});
    EXPECT_EQ(r.dropped, 0u);
    ASSERT_TRUE(logd.wait_counter("received", kLogs)) << *logd.stats();
    EXPECT_EQ(logd.counter("server.tcp.sent"), 0);
    EXPECT_EQ(logd.stop(SIGKILL), 128 + SIGKILL);

    TcpReceiver tcp(port);
    ASSERT_TRUE(logd.start()) << logd.output();
    Names n;
    for (n.take(tcp.messages); n.unique.size() < static_cast<size_t>(kLogs); n.take(tcp.messages)) {
        ASSERT_TRUE(tcp.wait_for(tcp.messages.size() + 1)) << n.unique.size() << " of " << kLogs << " arrived\n"
                                                           << *logd.stats();
    }
    EXPECT_EQ(n.duplicates, 0u);
}

// logd stopped in the middle of a burst and started again on the same store.
// The logs that arrive meanwhile wait in the FIFO. Stopped with SIGTERM it
// repeats nothing; killed, it may send again what was on the way to the
// receiver, but loses nothing, and its store still holds every log once.
class LogdRestartTest : public DeliveryTest, public ::testing::WithParamInterface<int> {};

TEST_P(LogdRestartTest, LosesNothingAndStoresEachLogOnce)
{
    TcpReceiver tcp;
    LogdProcess logd(root.path(), config_for(0, tcp.port()));
    start(logd);
    constexpr int kThreads = 4, kPerThread = 5000, kTotal = kThreads * kPerThread;
    bool restarted = false;
    BurstResult r = send_burst(logd, kThreads, kPerThread, kWindow, [&](uint64_t issued, const auto &hold) {
        tcp.drain();
        if (!restarted && issued >= kTotal / 2) {
            hold();  // the logs on the way reach the FIFO while logd still reads it
            const int ended = logd.stop(GetParam(), [&] { tcp.drain(); });  // a receiver goes on reading
            EXPECT_EQ(ended, GetParam() == SIGTERM ? 0 : 128 + SIGKILL) << logd.output();
            ASSERT_TRUE(logd.start()) << logd.output();
            restarted = true;
        }
    });
    EXPECT_TRUE(restarted);
    EXPECT_EQ(r.dropped, 0u);
    const int64_t all = kTotal + 2;  // the burst and the "started" log of each start
    ASSERT_TRUE(logd.wait_counter("last_id", all)) << *logd.stats();
    // Every log reaches the receiver. Killed, logd may send again what was on the
    // way (written, not yet known to be acknowledged); stopped, it repeats nothing.
    Names n;
    for (n.take(tcp.messages); n.unique.size() < static_cast<size_t>(kTotal); n.take(tcp.messages)) {
        ASSERT_TRUE(tcp.wait_for(tcp.messages.size() + 1))
            << n.unique.size() << " of " << kTotal << " arrived\n" << *logd.stats();
    }
    if (GetParam() == SIGTERM) {
        EXPECT_EQ(n.duplicates, 0u);
    }
    EXPECT_EQ(logd.stop(), 0);
    expect_stored_once(logd, kTotal);
}

INSTANTIATE_TEST_SUITE_P(Signals, LogdRestartTest, ::testing::Values(SIGTERM, SIGKILL),
                         [](const auto &info) { return info.param == SIGTERM ? "Sigterm" : "Sigkill"; });

}  // namespace
}  // namespace zr::test
