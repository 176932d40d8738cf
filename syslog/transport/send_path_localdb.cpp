// Messages to the local-database FIFO: binary data under a 32-byte header of
// their own, built in a per-thread buffer and written whole under their lock.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "syslog/transport/fifo_endpoints.hpp"
#include "syslog/transport/log_fifo_write.hpp"
#include "zr_syslog_platform.h"
#include "zr_syslog_send_paths.h"

pthread_mutex_t zr_syslog_write_localdb_msg_fifo_lock = PTHREAD_MUTEX_INITIALIZER;

namespace zr {
namespace {

static_assert(sizeof(zr_localdb_msg_hdr_t) == ZR_LOCALDB_MSG_HDR_SIZE);
static_assert(offsetof(zr_localdb_msg_hdr_t, vsys_id) == 4);
static_assert(offsetof(zr_localdb_msg_hdr_t, sender_app_id) == 6);
static_assert(offsetof(zr_localdb_msg_hdr_t, msg_class) == 8);
static_assert(offsetof(zr_localdb_msg_hdr_t, msg_version) == 12);
static_assert(offsetof(zr_localdb_msg_hdr_t, msg_kind) == 14);
static_assert(offsetof(zr_localdb_msg_hdr_t, data_len) == 16);
static_assert(offsetof(zr_localdb_msg_hdr_t, timestamp) == 24);

constexpr uint32_t message_len(uint32_t data_len) { return (ZR_LOCALDB_MSG_HDR_SIZE + data_len + 7u) & ~7u; }
static_assert(message_len(ZR_LOCALDB_MSG_DATA_MAX) == ZR_LOCALDB_MSG_BUF_SIZE);

enum : int {
    kTooLong = -1,
    kNoClock = -2,
    kCannotOpen = -3,
    kWriteFailed = -4,
    kNoBuffer = -5,
};

// Frees the thread's buffer when the thread ends.
struct LocaldbBufferOwner {
    ~LocaldbBufferOwner() {
        std::free(log_localdb_msg_send_buf);
        log_localdb_msg_send_buf = nullptr;
    }
};

// Writes one message whole, opening the FIFO first when it is closed. The open
// is made under the lock too, so two threads never both open it. A message that
// does not fit in the pipe fails whole rather than leaving a part of itself in
// the FIFO; a descriptor whose reader has gone is closed for the next send to
// open again.
int write_message(const char *msg, uint32_t len) {
    ssize_t r;
    {
        MutexLock lock(zr_syslog_write_localdb_msg_fifo_lock);
        if (log_localdb_fifo == -1) {
            log_localdb_fifo = open_fifo_wronly(localdb_fifo_os_path());
            if (log_localdb_fifo == -1) {
                console_print("SYSLOG: cannot open localdb fifo, errno: %d\n", errno);
                return kCannotOpen;
            }
            fit_largest_localdb_message(log_localdb_fifo);
        }
        r = write_record(log_localdb_fifo, msg, len);
        if (r < 0 && errno == EPIPE) {
            close(log_localdb_fifo);
            log_localdb_fifo = -1;
        }
    }
    if (r < 0) {
        console_print("Error: write localdb fifo failed.\n");
        return kWriteFailed;
    }
    if (static_cast<uint32_t>(r) != len)
        console_print("Error: write localdb fifo only part of log(%x, %x).\n", len, static_cast<unsigned>(r));
    return 0;
}

}  // namespace
}  // namespace zr

extern "C" {

char *zr_get_log_localdb_msg_send_buf(void) {
    if (log_localdb_msg_send_buf == nullptr) {
        thread_local zr::LocaldbBufferOwner owner;
        (void)owner;
        log_localdb_msg_send_buf = static_cast<char *>(std::calloc(1, ZR_LOCALDB_MSG_BUF_SIZE));
        if (log_localdb_msg_send_buf == nullptr) console_print("SYSLOG: NO enough memory!\n");
    }
    return log_localdb_msg_send_buf;
}

int zr_send_msg_2_localdb(uint16_t vsys_id, uint32_t msg_class, uint16_t msg_kind, const void *data,
                          int data_len) {
    if (data_len < 0 || static_cast<uint32_t>(data_len) > ZR_LOCALDB_MSG_DATA_MAX) return zr::kTooLong;
    if (data == nullptr && data_len > 0) return zr::kTooLong;  // no data to copy
    char *buf = zr_get_log_localdb_msg_send_buf();
    if (buf == nullptr) {
        console_print("SYSLOG: cannot alloc memory when send message to localdb\n");
        return zr::kNoBuffer;
    }

    zr_localdb_msg_hdr_t hdr;
    std::memcpy(&hdr, buf, sizeof hdr);  // keeps the member that is never written
    hdr.magic = ZR_LOG_MAGIC;
    hdr.vsys_id = vsys_id;
    hdr.sender_app_id = static_cast<uint16_t>(zr_ipc_self_app_id());
    hdr.msg_class = msg_class;
    hdr.msg_version = ZR_LOCALDB_MSG_VERSION;
    hdr.msg_kind = msg_kind;
    hdr.data_len = static_cast<uint32_t>(data_len);
    if (time(reinterpret_cast<time_t *>(&hdr.timestamp)) == static_cast<time_t>(-1)) return zr::kNoClock;
    std::memcpy(buf, &hdr, sizeof hdr);

    const uint32_t len = zr::message_len(hdr.data_len);
    char *body = buf + ZR_LOCALDB_MSG_HDR_SIZE;
    if (data_len > 0) std::memcpy(body, data, static_cast<size_t>(data_len));
    // The padding carries nothing of an earlier message.
    std::memset(body + data_len, 0, len - ZR_LOCALDB_MSG_HDR_SIZE - hdr.data_len);
    return zr::write_message(buf, len);
}
}
