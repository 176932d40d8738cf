// Local-database messages on a real FIFO under a private root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/fifo_reader.hpp"
#include "syslog/transport/fifo_endpoints.hpp"
#include "support/temp_root.hpp"
#include "zr_syslog.h"

namespace {

// The bare path goes to the library, while the tests reach the same FIFO through root_->at(),
// which maps it into the private root.
constexpr const char *kLocaldbPath = "/etc/logfifo_localdb";

// A private root with the local-database path set and its descriptor closed,
// restored afterwards.
class Localdb : public testing::Test {
protected:
    void SetUp() override {
        // Writing to a FIFO whose last reader has closed raises SIGPIPE, which by default ends the
        // process. Ignored, it leaves the write to fail with an error, which the -4 case needs.
        std::signal(SIGPIPE, SIG_IGN);
        root_ = std::make_unique<zr::test::TempRoot>();
        ASSERT_TRUE(zr::set_localdb_fifo_path(kLocaldbPath));
        close_writer();
    }
    void TearDown() override {
        close_writer();
        root_.reset();
    }
    // The descriptor is a process-wide global and would outlive the test, still pointing at a FIFO
    // of an earlier root. Setting it to -1 makes the next send open the path again and makes a
    // repeated call harmless.
    static void close_writer() {
        if (log_localdb_fifo >= 0) close(log_localdb_fifo);
        log_localdb_fifo = -1;
    }
    // A reader on the FIFO whose pipe holds `pipe_size` bytes (0: the system's default).
    std::unique_ptr<zr::test::FifoReader> reader(int pipe_size = 1 << 20) {
        auto r = std::make_unique<zr::test::FifoReader>(root_->at(kLocaldbPath), true);
        EXPECT_TRUE(r->ok()) << r->error();
        if (pipe_size > 0) {
            // F_SETPIPE_SZ returns the capacity really set, which the kernel may round up, so only
            // a lower bound is checked.
            EXPECT_GE(fcntl(r->fd(), F_SETPIPE_SZ, pipe_size), pipe_size);
        }
        return r;
    }
    std::unique_ptr<zr::test::TempRoot> root_;
};

// Copies the header out because a byte vector holds no header object to point at. There is no
// length check: the vector must hold at least sizeof h bytes, so callers assert the read first.
zr_localdb_msg_hdr_t header_of(const std::vector<uint8_t> &bytes) {
    zr_localdb_msg_hdr_t h;
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
}

TEST_F(Localdb, MessageCarriesItsHeaderAndPaddedData) {
    auto r = reader();
    const char data[] = "abcdefghijk";  // 11 bytes: 43 in all, 48 on the wire
    ASSERT_EQ(zr_send_msg_2_localdb(12, 0x1234, 3, data, 11), 0);
    auto bytes = r->read_bytes(48);
    ASSERT_TRUE(bytes) << r->error();
    // An empty pipe after 48 bytes shows that the padding ends the message.
    EXPECT_EQ(r->pending(), 0u);
    const zr_localdb_msg_hdr_t h = header_of(*bytes);
    EXPECT_EQ(h.magic, ZR_LOG_MAGIC);
    EXPECT_EQ(h.vsys_id, 12);
    EXPECT_EQ(h.sender_app_id, static_cast<uint16_t>(zr_ipc_self_app_id()));
    EXPECT_EQ(h.msg_class, 0x1234u);
    EXPECT_EQ(h.msg_version, 1);
    EXPECT_EQ(h.msg_kind, 3);
    EXPECT_EQ(h.data_len, 11u);
    // The fixture installs no clock, so the stamp is compared with real time and allowed 60
    // seconds of slack.
    EXPECT_NEAR(static_cast<double>(h.timestamp), static_cast<double>(time(nullptr)), 60.0);
    // Data starts right behind the 32-byte header. The bytes 43 to 47 are the padding, which must
    // be zero and is not part of data_len.
    EXPECT_EQ(std::memcmp(bytes->data() + 32, data, 11), 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes->begin() + 43, bytes->end()), std::vector<uint8_t>(5, 0));
}

TEST_F(Localdb, DataLengthIsBoundedByTheBuffer) {
    auto r = reader();
    // One byte more than the limit, so that even the refused length is backed by real memory.
    std::vector<char> data(ZR_LOCALDB_MSG_DATA_MAX + 1, 'd');
    EXPECT_EQ(zr_send_msg_2_localdb(0, 1, 1, data.data(), static_cast<int>(ZR_LOCALDB_MSG_DATA_MAX) + 1), -1);
    EXPECT_EQ(zr_send_msg_2_localdb(0, 1, 1, data.data(), -1), -1);
    EXPECT_EQ(r->pending(), 0u);

    // 524256 data bytes and the 32-byte header make 524288, already a multiple of 8. No padding
    // follows, which is why the last byte on the wire is data.
    ASSERT_EQ(zr_send_msg_2_localdb(0, 1, 1, data.data(), static_cast<int>(ZR_LOCALDB_MSG_DATA_MAX)), 0);
    EXPECT_EQ(r->pending(), 524288u);
    auto bytes = r->read_bytes(524288);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(header_of(*bytes).data_len, 524256u);
    EXPECT_EQ(bytes->back(), 'd');

    // A null pointer is accepted only because the length is 0; 32 bytes need no padding either.
    ASSERT_EQ(zr_send_msg_2_localdb(0, 1, 1, nullptr, 0), 0);  // header only
    EXPECT_EQ(r->pending(), 32u);
}

TEST_F(Localdb, FailuresAreReportedWithTheirCodes) {
    // No reader on the FIFO: the open fails with ENXIO.
    ASSERT_EQ(mkfifo(root_->at(kLocaldbPath).c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(zr_send_msg_2_localdb(0, 1, 1, "x", 1), -3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "SYSLOG: cannot open localdb fifo, errno: 6\n");
    // A failed open leaves the descriptor at -1, so the next send tries the path again. The second
    // half of this test depends on that.
    EXPECT_EQ(log_localdb_fifo, -1);

    // The reader goes away after the open: the write fails.
    auto r = reader();
    ASSERT_EQ(zr_send_msg_2_localdb(0, 1, 1, "x", 1), 0);
    // Closes the read end while the writer's descriptor stays open. The next send therefore skips
    // the open (-3) and fails in the write (-4).
    r.reset();
    testing::internal::CaptureStderr();
    EXPECT_EQ(zr_send_msg_2_localdb(0, 1, 1, "x", 1), -4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: write localdb fifo failed.\n");
}

TEST_F(Localdb, PipeOfTheSystemDefaultIsGrownForTheLargestMessage) {
    auto r = reader(0);
    std::vector<char> data(ZR_LOCALDB_MSG_DATA_MAX, 'd');
    // Nothing drains the pipe during this call, so it can succeed only if the whole message fits.
    // Linux normally gives a new pipe 65536 bytes, an eighth of what is needed, so the writer must
    // have raised the capacity.
    ASSERT_EQ(zr_send_msg_2_localdb(0, 1, 1, data.data(), static_cast<int>(ZR_LOCALDB_MSG_DATA_MAX)), 0);
    EXPECT_EQ(r->pending(), 524288u);
}

TEST_F(Localdb, MessageThatDoesNotFitThePipeFailsWhole) {
    const int page = static_cast<int>(sysconf(_SC_PAGESIZE));
    auto r = reader();
    ASSERT_EQ(zr_send_msg_2_localdb(0, 1, 1, "open", 4), 0);  // the writer opens (and grows) the pipe
    // Takes out the first message (32 + 4 = 36, padded to 40). A pipe cannot be shrunk below what
    // it still holds, so the next step needs it empty.
    ASSERT_TRUE(r->read_bytes(40));
    ASSERT_GE(fcntl(r->fd(), F_SETPIPE_SZ, page), page);     // then something shrinks it again
    // Two pages of data plus the header cannot fit a pipe of one page, whatever the page size.
    std::vector<char> data(static_cast<size_t>(2 * page), 's');
    testing::internal::CaptureStderr();
    EXPECT_EQ(zr_send_msg_2_localdb(0, 1, 1, data.data(), 2 * page), -4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: write localdb fifo failed.\n");
    EXPECT_EQ(r->pending(), 0u);  // no part of it reached the reader
    // The failed message left nothing behind, so a small one still goes through: 32 + 100 = 132,
    // padded to 136.
    EXPECT_EQ(zr_send_msg_2_localdb(0, 1, 1, data.data(), 100), 0);
    EXPECT_EQ(r->pending(), 136u);
}

TEST_F(Localdb, ThreadsUseTheirOwnBuffersAndNeverInterleave) {
    auto r = reader();
    constexpr int kMessages = 6;
    constexpr int kData = 40000;  // far above the size a pipe writes atomically
    char *buffers[2] = {};
    std::latch both_ready(2);  // both buffers exist at once, and the sends overlap
    auto sender = [&](int id) {
        buffers[id] = zr_get_log_localdb_msg_send_buf();
        EXPECT_EQ(zr_get_log_localdb_msg_send_buf(), buffers[id]);
        // Without this wait one thread could finish before the other asks for its buffer, and the
        // two addresses would say nothing about threads running side by side.
        both_ready.arrive_and_wait();
        std::vector<char> data(kData, static_cast<char>('A' + id));
        for (int i = 0; i < kMessages; ++i)
            EXPECT_EQ(zr_send_msg_2_localdb(0, 1, static_cast<uint16_t>(id), data.data(), kData), 0);
    };
    std::thread a(sender, 0), b(sender, 1);
    // Joining first makes the plain array safe to read here. No reader has to run meanwhile: 12
    // messages of 40032 bytes are 480384, well inside the 1 MiB pipe.
    a.join();
    b.join();
    EXPECT_NE(buffers[0], buffers[1]);
    ASSERT_NE(buffers[0], nullptr);

    // Rounds up to a multiple of 8. Here 32 + 40000 = 40032 is one already, so the sum is
    // unchanged.
    const size_t wire = (32 + kData + 7) & ~size_t{7};
    for (int i = 0; i < 2 * kMessages; ++i) {
        auto bytes = r->read_bytes(wire);
        ASSERT_TRUE(bytes) << r->error();
        const zr_localdb_msg_hdr_t h = header_of(*bytes);
        ASSERT_EQ(h.magic, ZR_LOG_MAGIC);
        ASSERT_EQ(h.data_len, static_cast<uint32_t>(kData));
        // The kind field carries the sender's id and so tells which letter must fill the data. The
        // order of the two senders is left open; interleaving would show as a foreign letter or a
        // misplaced magic.
        const char fill = static_cast<char>('A' + h.msg_kind);
        for (int k = 0; k < kData; ++k) ASSERT_EQ(static_cast<char>((*bytes)[32 + static_cast<size_t>(k)]), fill);
    }
    EXPECT_EQ(r->pending(), 0u);
}

}  // namespace
