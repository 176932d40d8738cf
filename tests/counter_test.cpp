// Log counters: the counter of a log id, counting, the support table per
// platform, the show reply's wire format, clearing and the IPC handler.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_root.hpp"
#include "syslog/platform/ipc_endpoint.hpp"
#include "syslog/platform/profile.hpp"
#include "zr_syslog_counter.h"

namespace {

// Bits 12 to 17 of a log id give its type: 0x421c0418 >> 12 is 0x421c0, whose low six bits are 0.
constexpr uint32_t kEventId = 0x421c0418;      // type 0
// Here 0x44083601 >> 12 ends in the six bits 000011, type 3, and the bits from 18 up end in 2, the
// submodule that selects the traffic subtype.
constexpr uint32_t kTrafficNatId = 0x44083601;  // type 3, submodule 2: traffic subtype 1
// A reply is a 4-byte count followed by this many bytes per entry, so 13 entries of 88 bytes take
// 4 + 13 * 88 = 1148 bytes, the size the tests below expect.
constexpr uint32_t kEntry = sizeof(zr_syslog_log_counter_t);

// Reads the show reply as the receiving side does.
struct ShowReply {
    uint32_t count = 0;
    std::vector<zr_syslog_log_counter_t> entries;

    // Trusts the count in the first four bytes, so it must be given a complete reply; a refused
    // call leaves filler bytes that would be read as a huge count.
    static ShowReply parse(const uint8_t *bytes)
    {
        ShowReply r;
        std::memcpy(&r.count, bytes, 4);
        r.entries.resize(r.count);
        // Entries start at offset 4, which need not suit the alignment of their 64-bit counters,
        // so each is copied out instead of being read through a cast pointer.
        for (uint32_t i = 0; i < r.count; ++i) std::memcpy(&r.entries[i], bytes + 4 + i * kEntry, kEntry);
        return r;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const auto &e : entries) n.emplace_back(e.name);
        return n;
    }
    // The result points into entries and dies with the ShowReply. Calling it on a temporary, as in
    // show().find(...), is fine only while the pointer is used within the same expression.
    const zr_syslog_log_counter_t *find(const std::string &name) const
    {
        for (const auto &e : entries)
            if (name == e.name) return &e;
        return nullptr;
    }
};

// Offers the largest reply size, so a platform with more entries still fits. A failed show is
// recorded by EXPECT_EQ but does not stop the parse.
ShowReply show()
{
    std::vector<uint8_t> buf(ZR_SYSLOG_LOG_COUNTER_SHOW_MAX);
    EXPECT_EQ(zr_syslog_log_counter_show(nullptr, buf.data(), static_cast<uint32_t>(buf.size())), 0);
    return ShowReply::parse(buf.data());
}

// The counters are process-wide globals. Each test starts from an init that zeroes them, which is
// what lets the tests check exact counts.
class Counters : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(zr_syslog_log_counter_init(1), 0); }
    void TearDown() override
    {
        // Drops a profile that a test set with zr_platform_configure. It comes before the init so
        // that the counters are set up again for the restored platform.
        zr::platform::reload_from_environment();
        zr_syslog_log_counter_init(1);
    }
};

// The index follows the type for plain types, while type 3 and some type 14 ids map to subtype
// slots from 29 up. Thus 0x0001c000 >> 12 is 28 and gives 28, but 0x44243601 has type 3 and
// submodule 9 and gives 29. An id without a counter gives -1.
TEST(CounterIndex, OfLogIds)
{
    struct Case {
        uint32_t log_id;
        int index;
    } const cases[] = {
        {kEventId, 0},
        {0x0001c000, 28},    // type 28
        {0x0001d000, -1},    // type 29
        {0x00028000, -1},    // type 40
        {0x44243601, 29},    // traffic session
        {kTrafficNatId, 30},
        {0x4424362a, 32},    // pbr-session
        {0x44003601, -1},    // traffic, submodule without subtype
        {0x4684e401, 37},    // dlp
        {0x464ce61b, 38},    // cf
        {0x4438e60e, 39},    // nbr
        {0x464ce61c, -1},    // data security id not listed
    };
    for (const auto &c : cases) EXPECT_EQ(zr_syslog_get_log_counter_index(c.log_id), c.index) << std::hex << c.log_id;
}

TEST_F(Counters, SendsAndDropsCountInTheEntryAndTheTotal)
{
    EXPECT_EQ(zr_syslog_log_send_add(kEventId), 0);
    EXPECT_EQ(zr_syslog_log_send_add(kEventId), 0);
    EXPECT_EQ(zr_syslog_log_drop_add(kEventId), 0);
    EXPECT_EQ(zr_syslog_log_send_add(kTrafficNatId), 0);
    // This traffic id has submodule 0 and so no subtype slot. The add must fail before it touches
    // the total, which therefore stays at 3: two event sends and one traffic send.
    EXPECT_EQ(zr_syslog_log_send_add(0x44003601), -1);
    EXPECT_EQ(zr_syslog_log_drop_add(0x00028000), -1);

    EXPECT_EQ(zr_syslog_log_counter[0].send_count, 2u);
    EXPECT_EQ(zr_syslog_log_counter[0].drop_count, 1u);
    EXPECT_EQ(zr_syslog_log_counter[30].send_count, 1u);
    EXPECT_EQ(zr_syslog_log_total_counter->send_count, 3u) << "refused ids count nowhere";
    EXPECT_EQ(zr_syslog_log_total_counter->drop_count, 1u);
}

TEST_F(Counters, CountingFromManyThreadsLosesNothing)
{
    // Four threads with 50000 sends each must give 200000 in both the entry and the total. A plain
    // unsynchronised increment would lose updates here.
    constexpr int kThreads = 4, kPerThread = 50000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kPerThread; ++i) zr_syslog_log_send_add(kEventId);
        });
    // All threads have to finish before the counters are read, or the sums below would be taken
    // midway.
    for (auto &th : threads) th.join();
    EXPECT_EQ(zr_syslog_log_counter[0].send_count, uint64_t{kThreads} * kPerThread);
    EXPECT_EQ(zr_syslog_log_total_counter->send_count, uint64_t{kThreads} * kPerThread);
}

TEST_F(Counters, ModulesWithoutCountersAndUninitialisedPointersCountNothing)
{
    // Keeps the real storage reachable while the globals are set to null below.
    zr_syslog_log_counter_t *total = zr_syslog_log_total_counter;
    zr_syslog_log_counter_t *entries = zr_syslog_log_counter;
    // For these modules init succeeds but leaves both pointers null. The add and clear calls must
    // then return 0 without dereferencing them, so callers need no check of their own.
    for (int module : {4, 5}) {
        zr_syslog_log_total_counter = nullptr;
        zr_syslog_log_counter = nullptr;
        EXPECT_EQ(zr_syslog_log_counter_init(module), 0);
        EXPECT_EQ(zr_syslog_log_total_counter, nullptr) << module;
        EXPECT_EQ(zr_syslog_log_counter, nullptr) << module;
        EXPECT_EQ(zr_syslog_log_send_add(kEventId), 0);
        EXPECT_EQ(zr_syslog_log_drop_add(kEventId), 0);
        EXPECT_EQ(zr_syslog_log_counter_clear(), 0);
    }
    // The globals must point at the storage again before the fixture and the later tests use them.
    // The total read through the saved pointer shows that none of the sends above reached it.
    zr_syslog_log_total_counter = total;
    zr_syslog_log_counter = entries;
    EXPECT_EQ(total->send_count, 0u);
}

TEST_F(Counters, ShowOnAPlainFirewall)
{
    std::vector<uint8_t> buf(ZR_SYSLOG_LOG_COUNTER_SHOW_MAX, 0xee);
    ASSERT_EQ(zr_syslog_log_send_add(kEventId), 0);
    ASSERT_EQ(zr_syslog_log_drop_add(kEventId), 0);
    // The stated capacity is exactly the reply size, while the real buffer is larger and filled
    // with 0xee, so a write past byte 1147 shows up in the next check.
    ASSERT_EQ(zr_syslog_log_counter_show(nullptr, buf.data(), 1148), 0);
    EXPECT_EQ(buf[1148], 0xee) << "nothing beyond the reply";

    const ShowReply r = ShowReply::parse(buf.data());
    EXPECT_EQ(r.count, 13u);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"total", "Event", "Configuration", "Debug", "Network",
                                                    "Threat", "Sandbox", "Health-check", "Operation", "EPP",
                                                    "Share-access-detect", "IoT-Monitor", "Endpoint-tag"}));
    // Entry 0 is the total and entry 1 the event type; one send and one drop of the same id appear
    // in both.
    EXPECT_EQ(r.entries[0].send_count, 1u);
    EXPECT_EQ(r.entries[0].drop_count, 1u);
    EXPECT_EQ(r.entries[0].shown, 1u);
    EXPECT_EQ(r.entries[1].send_count, 1u);
}

TEST_F(Counters, ShowRefusesAReplyThatDoesNotFit)
{
    std::vector<uint8_t> buf(1148, 0xee);
    // One byte short of 1148. The size must be checked before anything is written, since a partly
    // filled reply would fail the comparison with the untouched buffer.
    EXPECT_EQ(zr_syslog_log_counter_show(nullptr, buf.data(), 1147), -1);
    EXPECT_EQ(buf, std::vector<uint8_t>(1148, 0xee)) << "nothing written";
    EXPECT_EQ(zr_syslog_log_counter_show(nullptr, nullptr, 5000), -1);
}

TEST_F(Counters, ShowFollowsThePlatformAtInit)
{
    ASSERT_EQ(zr_platform_configure("dune=1"), 0);
    // Init runs again after each configure, before the reply is read. With dune=1 the 13 plain
    // entries grow by one, Vchassis.
    ASSERT_EQ(zr_syslog_log_counter_init(1), 0);
    EXPECT_EQ(show().count, 14u);
    EXPECT_NE(show().find("Vchassis"), nullptr);

    ASSERT_EQ(zr_platform_configure("waf=1,lb=1"), 0);
    ASSERT_EQ(zr_syslog_log_counter_init(1), 0);
    const ShowReply r = show();
    EXPECT_NE(r.find("Web-security"), nullptr);
    EXPECT_EQ(r.find("Sandbox"), nullptr);
    EXPECT_EQ(r.find("IoT-Monitor"), nullptr);
    EXPECT_EQ(r.find("Traffic"), nullptr) << "traffic counts by subtype only";
}

TEST_F(Counters, ClearZeroesTheShownCountersButNotTheSubtypes)
{
    zr_syslog_log_send_add(kEventId);
    zr_syslog_log_drop_add(kEventId);
    zr_syslog_log_send_add(kTrafficNatId);
    ASSERT_EQ(zr_syslog_log_counter_clear(), 0);
    // The range holds a data member of the temporary reply, which keeps the whole reply alive for
    // the loop. An accessor returning a reference would not extend its life in the same way.
    for (const auto &e : show().entries) {
        EXPECT_EQ(e.send_count, 0u) << e.name;
        EXPECT_EQ(e.drop_count, 0u) << e.name;
    }
    // Slot 30 is a traffic subtype that show does not list, and clear leaves it alone. After a
    // clear the total can therefore be lower than the sum of all slots.
    EXPECT_EQ(zr_syslog_log_counter[30].send_count, 1u);
}

struct SupportCase {
    const char *profile;
    uint32_t type;
    int subtype;
    int supported;
};

TEST_F(Counters, SupportTableByPlatform)
{
    // The profile can change the answer both ways: adc=1 refuses type 3 subtype 2 but accepts
    // subtype 5. For type 14 subtype 1, gantry=1 alone gives 0, and adding nips=1 or ids=1 gives
    // 1.
    const SupportCase cases[] = {
        {"", 0, 0, 1},         {"", 1, 0, 0},          {"", 3, 0, 1},          {"", 3, 2, 1},
        {"adc=1", 3, 2, 0},    {"", 3, 5, 0},          {"adc=1", 3, 5, 1},     {"", 3, 4, 0},
        {"", 3, 8, 0},         {"", 3, -1, 0},         {"", 10, 0, 1},         {"lb=1", 10, 0, 0},
        {"adc=1", 19, 0, 0},   {"", 11, 0, 0},         {"dune=1", 11, 0, 1},   {"", 12, 0, 0},
        {"waf=1", 17, 0, 1},   {"", 14, 0, 1},         {"adc=1", 14, 0, 0},    {"", 14, 1, 1},
        {"lb=1", 14, 1, 0},    {"gantry=1", 14, 1, 0}, {"gantry=1,nips=1", 14, 1, 1},
        {"gantry=1,ids=1", 14, 1, 1},                  {"mcpu=1", 14, 1, 0},   {"", 14, 3, 0},
        {"adc=1", 20, 0, 0},   {"", 21, 0, 1},         {"mcpu=1", 21, 0, 0},   {"lb=1", 21, 0, 0},
        {"", 22, 0, 0},        {"", 28, 0, 1},         {"", 29, 0, 0},
    };
    for (const auto &c : cases) {
        // No init follows, so the support query has to answer from the current profile and not
        // from a state fixed at init.
        ASSERT_EQ(zr_platform_configure(c.profile), 0);
        EXPECT_EQ(zr_syslog_is_log_type_support(c.type, c.subtype), c.supported)
            << "'" << c.profile << "' type " << c.type << " subtype " << c.subtype;
    }
}

struct HandlerResult {
    // A value the handler does not produce in these tests, so a status it failed to write is
    // noticed.
    int32_t status = 77;
    uint32_t reply_len = 0;
    std::vector<uint8_t> reply;
};

HandlerResult call_handler(const void *request, uint32_t request_len, uint32_t capacity)
{
    HandlerResult r;
    r.reply.assign(capacity, 0xee);
    // The length goes in as the capacity and comes back as the number of bytes used.
    r.reply_len = capacity;
    // The handler returns 0 even when it refuses a request; the refusal is reported through
    // status, which the callers check.
    EXPECT_EQ(zr_syslog_log_counter_show_handler(request, request_len, r.reply.data(), &r.reply_len, &r.status), 0);
    return r;
}

TEST_F(Counters, HandlerShowsOrClears)
{
    zr_syslog_log_send_add(kEventId);
    // The first request byte selects the action: 0 shows, 1 clears.
    const uint8_t show_request = 0, clear_request = 1;

    HandlerResult shown = call_handler(&show_request, 1, 4096);
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.reply_len, 1148u);
    EXPECT_EQ(ShowReply::parse(shown.reply.data()).entries[1].send_count, 1u);

    HandlerResult cleared = call_handler(&clear_request, 1, 4096);
    EXPECT_EQ(cleared.status, 0);
    // A clear answers with one zeroed entry of 88 bytes. Since the buffer was filled with 0xee,
    // the comparison below proves that the handler wrote all of them.
    EXPECT_EQ(cleared.reply_len, 88u);
    EXPECT_EQ(std::vector<uint8_t>(cleared.reply.begin(), cleared.reply.begin() + 88), std::vector<uint8_t>(88, 0))
        << "no stale bytes go back";
    EXPECT_EQ(zr_syslog_log_total_counter->send_count, 0u);
}

TEST_F(Counters, HandlerRefusesMalformedCalls)
{
    // One counted send makes a wrongly executed clear visible in the last check.
    zr_syslog_log_send_add(kEventId);
    const uint8_t clear_request = 1, show_request = 0;
    struct Case {
        const char *name;
        const void *request;
        uint32_t request_len, capacity;
    } const cases[] = {
        {"empty request", &clear_request, 0, 4096},
        {"null request", nullptr, 1, 4096},
        {"clear reply too small", &clear_request, 1, 87},
        {"show reply too small", &show_request, 1, 1147},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HandlerResult r = call_handler(c.request, c.request_len, c.capacity);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.reply_len, 0u);
    }
    EXPECT_EQ(zr_syslog_log_total_counter->send_count, 1u) << "a refused clear clears nothing";
}

// The handler answers a real request through the IPC stand-in.
TEST_F(Counters, HandlerServesRequestsOverIpc)
{
    // Declared before the endpoint, so it is destroyed after it.
    zr::test::TempRoot root;
    constexpr uint32_t kCounterRequest = 90;
    auto ep = zr::ipc::Endpoint::bind(mktipcid(0, 0, 40));
    ASSERT_NE(ep, nullptr);
    ep->on(kCounterRequest, zr_syslog_log_counter_show_handler);
    zr_syslog_log_drop_add(kEventId);

    int rc = -2, status = -2;
    std::vector<uint8_t> reply(ZR_SYSLOG_LOG_COUNTER_SHOW_MAX);
    uint32_t reply_len = static_cast<uint32_t>(reply.size());
    // The client waits for its answer, so it needs its own thread while this one serves the
    // request. It writes rc, status and reply_len by reference; they may be read only after the
    // join.
    std::thread client([&] {
        uint8_t request = 0;
        rc = ipcmsg_send_and_recv(mktipcid(0, 0, 40), 0, kCounterRequest, &request, 1, &status, reply.data(),
                                  &reply_len, 20000);
    });
    EXPECT_EQ(ep->serve_one(10000), zr::ipc::Served::answered);
    client.join();
    ASSERT_GE(rc, 0);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(reply_len, 1148u);
    const ShowReply r = ShowReply::parse(reply.data());
    EXPECT_EQ(r.count, 13u);
    EXPECT_EQ(r.entries[0].drop_count, 1u);
}

}  // namespace
