// Per-log-id configuration: lookups with and without entries, the queue's
// order and tail through adds and deletes, the size limit and the IPC handler.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstring>
#include <thread>
#include <vector>

#include "zr_syslog_logid_config.h"

namespace {

constexpr uint32_t kEventId = 0x421c0418;  // severity bits: 4

// The record starts zeroed and fill marks the settings, so a memcmp of whole records shows whether
// they were carried over.
zr_logid_config_t config(uint32_t log_id, uint32_t status, uint32_t severity, uint8_t fill = 0)
{
    zr_logid_config_t c{};
    c.log_id = log_id;
    c.status = status;
    c.severity = severity;
    std::memset(c.settings, fill, sizeof c.settings);
    return c;
}

// The queue's links agree with its count and its tail.
void expect_consistent_queue()
{
    // The queue is tail-linked: prev_next holds the address of the pointer that leads to the node,
    // and last_next the address of the final null link, which is &q.first when the queue is empty.
    // This walk takes no lock, so call it only while no other thread changes the queue.
    const zr_logid_config_queue_t &q = g_logid_config_queue;
    uint32_t n = 0;
    zr_logid_config_node_t *const *link = &q.first;
    for (zr_logid_config_node_t *node = q.first; node; node = node->next, ++n) {
        EXPECT_EQ(node->prev_next, link);
        link = &node->next;
    }
    EXPECT_EQ(q.last_next, link);
    EXPECT_EQ(q.count, n);
}

// The queue is global, so it is reset on both sides of a test to keep entries from leaking into
// the next one.
class LogidConfig : public testing::Test {
protected:
    void SetUp() override { logid_config_init(); }
    void TearDown() override { logid_config_init(); }
};

TEST_F(LogidConfig, WithoutEntryTheIdsOwnSeverityAndStatusZero)
{
    EXPECT_EQ(zr_syslog_get_severity(kEventId), 4u);
    EXPECT_EQ(zr_syslog_get_status(kEventId), 0u);
    // Filled with values that no lookup here would produce, so a write to out on a miss would show
    // up.
    zr_logid_config_t out = config(1, 2, 3, 0x5a);
    const zr_logid_config_t before = out;
    EXPECT_EQ(logid_config_get(kEventId, &out), -1);
    EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0) << "out untouched";
    // Update doesn't insert a missing entry; update and delete both answer -1 and leave the count
    // at 0.
    zr_logid_config_t missing = config(kEventId, 0, 0);
    EXPECT_EQ(logid_config_update(&missing), -1);
    EXPECT_EQ(logid_config_del(&missing), -1);
    EXPECT_EQ(missing.severity, 0u);
    EXPECT_EQ(logid_config_get_count(), 0u);
}

TEST_F(LogidConfig, AddGetDeleteRoundTrip)
{
    const zr_logid_config_t rec = config(kEventId, 1, 2, 0xab);
    ASSERT_EQ(logid_config_add(&rec), 0);
    EXPECT_EQ(zr_syslog_get_severity(kEventId), 2u);
    EXPECT_EQ(zr_syslog_get_status(kEventId), 1u);
    zr_logid_config_t got{};
    ASSERT_EQ(logid_config_get(kEventId, &got), 0);
    EXPECT_EQ(std::memcmp(&got, &rec, sizeof got), 0) << "settings kept as given";
    // A null out turns the lookup into a plain test for existence.
    EXPECT_EQ(logid_config_get(kEventId, nullptr), 0);

    // Only the id matters going in. Delete overwrites the rest with the stored entry, so status 0
    // becomes 1 and severity 0 becomes 2.
    zr_logid_config_t del = config(kEventId, 0, 0);
    ASSERT_EQ(logid_config_del(&del), 0);
    EXPECT_EQ(std::memcmp(&del, &rec, sizeof del), 0) << "delete hands back the entry";
    EXPECT_EQ(zr_syslog_get_severity(kEventId), 4u);
    EXPECT_EQ(zr_syslog_get_status(kEventId), 0u);
    expect_consistent_queue();
}

// Add doesn't look for an existing id, and lookup, update and delete act on the first match. The
// severities go from 1, 6 to 3, 6 by the update, and to 6 alone by the delete.
TEST_F(LogidConfig, DuplicatesAreServedFirstInQueueOrder)
{
    const zr_logid_config_t first = config(kEventId, 1, 1), second = config(kEventId, 0, 6);
    ASSERT_EQ(logid_config_add(&first), 0);
    ASSERT_EQ(logid_config_add(&second), 0);
    EXPECT_EQ(logid_config_get_count(), 2u);
    EXPECT_EQ(zr_syslog_get_severity(kEventId), 1u);

    const zr_logid_config_t changed = config(kEventId, 1, 3);
    ASSERT_EQ(logid_config_update(&changed), 0);
    EXPECT_EQ(zr_syslog_get_severity(kEventId), 3u);

    zr_logid_config_t del = config(kEventId, 0, 0);
    ASSERT_EQ(logid_config_del(&del), 0);
    EXPECT_EQ(del.severity, 3u);
    EXPECT_EQ(zr_syslog_get_severity(kEventId), 6u) << "the second entry shows now";
    EXPECT_EQ(logid_config_get_count(), 1u);
    expect_consistent_queue();
}

// The ids in the queue run 1, 2; then 1 after the tail is deleted; 1, 3, 2 after two adds; and 1,
// 2 after the middle one goes.
TEST_F(LogidConfig, DeletingTheTailOrTheMiddleKeepsTheQueueWhole)
{
    const zr_logid_config_t a = config(1, 0, 1), b = config(2, 0, 2), c = config(3, 0, 3);
    ASSERT_EQ(logid_config_add(&a), 0);
    ASSERT_EQ(logid_config_add(&b), 0);
    zr_logid_config_t del = b;
    ASSERT_EQ(logid_config_del(&del), 0);  // the last node: the tail moves back
    expect_consistent_queue();
    // This add links through last_next, so it would be lost if the delete had left the tail
    // pointing into the removed node.
    ASSERT_EQ(logid_config_add(&c), 0);
    ASSERT_EQ(logid_config_add(&b), 0);
    EXPECT_EQ(zr_syslog_get_severity(3), 3u);
    del = c;
    ASSERT_EQ(logid_config_del(&del), 0);  // a middle node
    expect_consistent_queue();
    EXPECT_EQ(zr_syslog_get_severity(2), 2u);
    ASSERT_EQ(g_logid_config_queue.first->config.log_id, 1u);
    EXPECT_EQ(g_logid_config_queue.first->next->config.log_id, 2u);
}

TEST_F(LogidConfig, HoldsAtMost128Entries)
{
    for (uint32_t i = 0; i < ZR_LOGID_CONFIG_MAX; ++i) {
        const zr_logid_config_t rec = config(100 + i, 0, 1);
        ASSERT_EQ(logid_config_add(&rec), 0) << i;
    }
    const zr_logid_config_t extra = config(999, 0, 1);
    // A full queue answers 1, distinct from the -1 for a missing id. Deleting id 150, one of 100
    // to 227, makes room for exactly this entry.
    EXPECT_EQ(logid_config_add(&extra), 1);
    EXPECT_EQ(logid_config_get_count(), 128u);
    EXPECT_EQ(logid_config_get(999, nullptr), -1);

    zr_logid_config_t del = config(150, 0, 0);
    ASSERT_EQ(logid_config_del(&del), 0);
    EXPECT_EQ(logid_config_add(&extra), 0);
    EXPECT_EQ(logid_config_get(999, nullptr), 0);
    expect_consistent_queue();
}

// Thread t uses only ids t * 1000 to t * 1000 + 9 and deletes each entry it has added, so at most
// four entries exist at once, far from the limit, and none remain.
TEST_F(LogidConfig, ReadersAndWritersOnSeveralThreads)
{
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (uint32_t i = 0; i < 500; ++i) {
                zr_logid_config_t rec = config(t * 1000 + i % 10, 1, t);
                logid_config_add(&rec);
                (void)zr_syslog_get_severity(rec.log_id);
                logid_config_del(&rec);
            }
        });
    // All threads must have ended before the queue is walked without its lock.
    for (auto &th : threads) th.join();
    EXPECT_EQ(logid_config_get_count(), 0u);
    expect_consistent_queue();
}

// reply_len goes in as the capacity and comes out as the length written. The handler returns 0
// even when it refuses; the refusal is told by status -1 and length 0. The 0xee filling reveals
// any byte written.
struct HandlerCall {
    int32_t status = 77;  // sentinel: the handler leaves it alone on success
    uint32_t reply_len;
    unsigned char reply[128];
    explicit HandlerCall(uint32_t capacity) : reply_len(capacity) { std::memset(reply, 0xee, sizeof reply); }
    void run(const void *request, uint32_t len)
    {
        EXPECT_EQ(logd_logid_config_msg_ipcmsg_handler(request, len, reply, &reply_len, &status), 0);
    }
};

// An unknown id is no error: the reply is a full record of 76 zero bytes with status left alone,
// so a client has to look at the content. The second call also shows that a capacity of exactly 76
// is enough.
TEST_F(LogidConfig, IpcHandlerAnswersTheRecordOrZeros)
{
    const zr_logid_config_t rec = config(kEventId, 1, 2, 0x11);
    ASSERT_EQ(logid_config_add(&rec), 0);

    const uint32_t known = kEventId, unknown = kEventId + 1;
    HandlerCall hit(sizeof(HandlerCall::reply));
    hit.run(&known, sizeof known);
    EXPECT_EQ(hit.reply_len, 76u);
    EXPECT_EQ(hit.status, 77);
    EXPECT_EQ(std::memcmp(hit.reply, &rec, 76), 0);

    HandlerCall miss(76);
    miss.run(&unknown, sizeof unknown);
    EXPECT_EQ(miss.reply_len, 76u);
    EXPECT_EQ(miss.status, 77);
    const unsigned char zeros[76] = {};
    EXPECT_EQ(std::memcmp(miss.reply, zeros, 76), 0);
}

// Every case breaks one condition of a good request of 4 bytes with room for 76.
TEST_F(LogidConfig, IpcHandlerRefusesShortRequestsAndSmallReplies)
{
    const uint32_t id = kEventId;
    struct Case {
        const char *name;
        const void *request;
        uint32_t request_len, capacity;
    } const cases[] = {
        {"empty request", &id, 0, 76},
        {"three bytes", &id, 3, 76},
        {"null request", nullptr, 4, 76},
        {"reply too small", &id, 4, 75},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HandlerCall call(c.capacity);
        call.run(c.request, c.request_len);
        EXPECT_EQ(call.status, -1);
        EXPECT_EQ(call.reply_len, 0u);
        EXPECT_EQ(call.reply[0], 0xee) << "nothing written";
    }
}

}  // namespace

// The table's lock lives in zero-initialised opaque storage: that must be the
// platform's static initialiser for a reader-writer lock.
TEST(LogidConfigLock, ZeroStorageIsTheStaticInitialiser)
{
    // If this fails on a platform, zeroed storage is no ready lock there and the table would need
    // an explicit initialisation before its first use.
    const pthread_rwlock_t initialiser = PTHREAD_RWLOCK_INITIALIZER;
    const unsigned char zero[sizeof initialiser] = {};
    EXPECT_EQ(std::memcmp(&initialiser, zero, sizeof initialiser), 0);
}
