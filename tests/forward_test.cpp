// Cross-card forwarding: a line-card process forwards logs and records to the
// log daemon of the master card, a second process bound as that card, which
// hands back every message it received.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/manual_clock.hpp"
#include "support/temp_root.hpp"
#include "syslog/platform/ipc_endpoint.hpp"
#include "syslog/platform/profile.hpp"
#include "zr_syslog.h"

namespace {

constexpr int kWaitMs = 10000;  // only reached when something is broken
constexpr int kMasterSlot = 3;  // the master card is card 4
constexpr uint32_t kEndType = 999;
constexpr uint32_t kEventId = 0x421c0418;  // default severity 4

// The child binds this address and collect() sends the end marker to it, so both must come from
// here. The card number is the slot plus one.
zr_ipc_dest_t master() { return mktipcid(kMasterSlot + 1, 0, 4); }

struct Received {
    uint32_t type = 0;
    std::vector<uint8_t> body;

    zr_log_hdr_t hdr() const
    {
        // Copying the bytes out avoids reading a header from unaligned storage. A body shorter
        // than the header leaves the remaining fields zero.
        zr_log_hdr_t h{};
        std::memcpy(&h, body.data(), std::min(body.size(), sizeof h));
        return h;
    }
    // Returns what follows the header, including the closing NUL, which is why the test compares
    // with the text plus '\0'.
    std::string text() const
    {
        if (body.size() <= ZR_LOG_HDR_SIZE) return {};
        return std::string(reinterpret_cast<const char *>(body.data()) + ZR_LOG_HDR_SIZE,
                           body.size() - ZR_LOG_HDR_SIZE);
    }
};

// A pipe may hand over fewer bytes than asked, so this loops until len is reached. The wait
// applies to each piece and not to the whole. A timeout, an error or an early end of the pipe
// gives false.
bool read_full(int fd, void *buf, size_t len)
{
    auto *p = static_cast<uint8_t *>(buf);
    while (len > 0) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, kWaitMs) != 1) return false;
        ssize_t n = read(fd, p, len);
        if (n <= 0) return false;
        p += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

// For the child only, since a failure ends the process with code 3. A length of zero writes
// nothing and does not touch buf.
void write_full(int fd, const void *buf, size_t len)
{
    const auto *p = static_cast<const uint8_t *>(buf);
    while (len > 0) {
        ssize_t n = write(fd, p, len);
        if (n <= 0) _exit(3);
        p += n;
        len -= static_cast<size_t>(n);
    }
}

// The master card's log daemon, in a process of its own: binds the identity,
// says so, then takes messages until the end marker and everything queued
// behind it, and writes each back as (type, length, body).
class MasterCard {
public:
    MasterCard()
    {
        int ready[2];
        if (pipe(ready) != 0 || pipe(results_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(results_[0]);
            // serve() does not return, so the child never runs on into the test body.
            serve(ready[1], results_[1]);
        }
        // With the parent's write ends closed, a child that dies early ends the pipe, and the read
        // below fails at once instead of waiting out kWaitMs.
        close(ready[1]);
        close(results_[1]);
        char c;
        // The byte arrives after the bind, so a test that checks ready() sends nothing before
        // there is a receiver.
        ready_ = read_full(ready[0], &c, 1) && c == 'r';
        close(ready[0]);
    }
    ~MasterCard()
    {
        // Closed before the wait: a child still writing to a full pipe would otherwise block for
        // good, with this process waiting for it.
        close(results_[0]);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool ready() const { return ready_; }

    // Sends the end marker and collects what the master card received.
    std::vector<Received> collect()
    {
        std::vector<Received> all;
        // If the marker cannot be sent, the list stays empty and exit_code() stays -1. The child
        // is then left for the destructor to wait for.
        if (ipcmsg_send(master(), 0, static_cast<int>(kEndType), nullptr, 0) != 0) return all;
        uint32_t count = 0;
        if (!read_full(results_[0], &count, sizeof count)) return all;
        for (uint32_t i = 0; i < count; ++i) {
            Received r;
            uint32_t len = 0;
            if (!read_full(results_[0], &r.type, sizeof r.type) || !read_full(results_[0], &len, sizeof len)) break;
            r.body.resize(len);
            // An empty body has no bytes in the pipe. When a read fails, the messages gathered so
            // far are still returned.
            if (len && !read_full(results_[0], r.body.data(), len)) break;
            all.push_back(std::move(r));
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        // Marks the child as reaped, so the destructor does not wait for it a second time.
        pid_ = -1;
        // A child ended by a signal counts as -1. Otherwise 0 means that the marker arrived, 1
        // that the wait ran out, 2 that the bind failed and 3 that a write failed.
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return all;
    }
    int exit_code() const { return exit_code_; }

private:
    [[noreturn]] static void serve(int ready, int results)
    {
        auto ep = zr::ipc::Endpoint::bind(master());
        if (!ep) _exit(2);
        write_full(ready, "r", 1);
        // Messages are kept in memory until the end. The parent reads only in collect(), so
        // writing them as they came could fill the pipe and stall the receiver.
        std::vector<zr::ipc::Message> got;
        bool ended = false;
        // Before the marker each receive waits up to kWaitMs. After it the wait is 0, which takes
        // what is already queued and then stops.
        while (auto m = ep->receive(ended ? 0 : kWaitMs)) {
            if (m->type == kEndType)
                ended = true;
            else
                got.push_back(std::move(*m));
        }
        uint32_t count = static_cast<uint32_t>(got.size());
        write_full(results, &count, sizeof count);
        for (const auto &m : got) {
            uint32_t len = static_cast<uint32_t>(m.body.size());
            write_full(results, &m.type, sizeof m.type);
            write_full(results, &len, sizeof len);
            write_full(results, m.body.data(), len);
        }
        // _exit runs no destructors, so the endpoint is released by hand first.
        ep.reset();
        _exit(ended ? 0 : 1);
    }

    pid_t pid_ = -1;
    int results_[2] = {-1, -1};
    bool ready_ = false;
    int exit_code_ = -1;
};

class Forward : public testing::Test {
protected:
    void SetUp() override
    {
        // This process is a daemon on card 2; the master card sits in slot 3.
        ASSERT_EQ(zr_platform_configure("app_id=25,card=2,mcp_slot=3"), 0);
        zr_syslog_set_timestamp_cb(zr::test::manual_clock);
        // A fixed time makes the header's timestamp an exact value to compare with.
        zr::test::ManualClock::now = 1700000123;
    }
    void TearDown() override
    {
        zr_syslog_set_timestamp_cb(nullptr);
        zr::platform::reload_from_environment();
    }
    zr::test::TempRoot root;
};

// Looks a message up by type and vsys instead of by position, so the test does not depend on the
// order of arrival. It works because each message sent has its own vsys_id; without a match the
// result is null.
const Received *find(const std::vector<Received> &all, uint32_t type, uint16_t vsys)
{
    for (const auto &r : all)
        if (r.type == type && r.hdr().vsys_id == vsys) return &r;
    return nullptr;
}

TEST_F(Forward, TextsAndRecordsReachTheMasterCardInTheirLayouts)
{
    MasterCard master;
    ASSERT_TRUE(master.ready());

    const std::string long_text(200, 'a');
    zr_syslog_2_master(1, kEventId, "%s", long_text.c_str());
    zr_syslog_2_remote(kMasterSlot, 2, kEventId, 33, "ends in a newline\n", 64);
    ASSERT_EQ(zr_vsyslog_2_master(3, kEventId, "vsys %d", 3), 0);
    // There is no NUL in the array, and the size given is 4, so only "no n" may arrive.
    char unterminated[8] = {'n', 'o', ' ', 'n', 'u', 'l', '!', '!'};
    zr_syslog_2_remote(kMasterSlot, 4, kEventId, 33, unterminated, 4);  // only its buffer is read

    // Static storage starts zeroed, so the bytes after "built" are NUL and the 120 bytes sent end
    // in one.
    static zr_log_record_t ends_in_nul, ends_in_z;
    ends_in_nul.hdr.magic = ZR_LOG_MAGIC;
    ends_in_nul.hdr.vsys_id = 5;
    std::memcpy(ends_in_nul.text, "built", 6);
    zr_syslog_2_remote_ex(kMasterSlot, &ends_in_nul, 120);
    // The copy keeps the magic. Here the last of the 121 bytes is a z, so the body that arrives is
    // one byte longer.
    ends_in_z = ends_in_nul;
    ends_in_z.hdr.vsys_id = 6;
    std::memset(ends_in_z.text, 'z', 9);
    zr_syslog_2_remote_ex(kMasterSlot, &ends_in_z, 121);

    // Nothing is sent for these.
    testing::internal::CaptureStderr();
    zr_syslog_2_remote(kMasterSlot, 7, kEventId, 0, nullptr, 16);
    zr_syslog_2_remote_ex(kMasterSlot, nullptr, 16);
    zr_syslog_2_master(7, kEventId, nullptr);
    int (*unchecked)(uint16_t, uint32_t, const char *, ...) = zr_vsyslog_2_master;
    EXPECT_EQ(unchecked(7, kEventId, nullptr), -1);
    zr_vsyslog_2_remote(7, kMasterSlot, kEventId, nullptr, 16);
    // Five calls leave three lines, so two of them drop their message without a word. They use
    // vsys 7 or a null record, and the count of six below shows that none got through.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "send slave key log to master, logid = 1109132312\n"
              "send empty log to master,vsys_id = 7, logid = 1109132312\n"
              "send empty log to master NULL, vsys_id = 7,id = 1109132312\n");

    std::vector<Received> all = master.collect();
    EXPECT_EQ(master.exit_code(), 0);
    ASSERT_EQ(all.size(), 6u);

    // One expected message. A newline is added even when the text already ends in one, and the
    // sender is 0 where the call takes no sender id.
    struct Want {
        uint32_t type;
        uint16_t vsys;
        uint16_t sender;
        uint32_t severity;
        std::string text;
    } texts[] = {
        {250, 1, 0, 4, std::string(127, 'a') + "\n"},  // formatted into 128 bytes
        {250, 2, 33, 4, "ends in a newline\n\n"},
        {326, 3, 0, 0, "vsys 3\n"},
        {250, 4, 33, 4, "no n\n"},
    };
    for (const Want &w : texts) {
        const Received *r = find(all, w.type, w.vsys);
        ASSERT_NE(r, nullptr) << "vsys " << w.vsys;
        const zr_log_hdr_t h = r->hdr();
        EXPECT_EQ(h.magic, ZR_LOG_MAGIC);
        EXPECT_EQ(h.log_id, kEventId);
        EXPECT_EQ(h.sender_app_id, w.sender);
        EXPECT_EQ(h.severity, w.severity);
        EXPECT_EQ(h.timestamp, 1700000123);
        // text_len counts the closing NUL: "vsys 3\n" has 7 characters and a text_len of 8.
        EXPECT_EQ(h.text_len, w.text.size() + 1);
        EXPECT_EQ(r->body.size(), ZR_LOG_HDR_SIZE + h.text_len);
        EXPECT_EQ(r->text(), w.text + '\0');
    }

    const Received *whole = find(all, 250, 5);
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->body.size(), 120u) << "a record ending in a NUL goes as it is";
    EXPECT_EQ(std::memcmp(whole->body.data(), &ends_in_nul, 120), 0);
    const Received *added = find(all, 250, 6);
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->body.size(), 122u) << "a NUL is added";
    // The 121 bytes given arrive unchanged, header included, and the added NUL follows at index
    // 121.
    EXPECT_EQ(std::memcmp(added->body.data(), &ends_in_z, 121), 0);
    EXPECT_EQ(added->body[121], 0);
}

}  // namespace
