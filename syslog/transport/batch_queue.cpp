// The batch queue: enqueue formats a log at once and keeps only its text; the
// flush turns every kept text into a record and writes it to the log FIFO. The
// queue is a fixed set of slots owned by one thread, so it takes no lock.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "syslog/format/message_format.hpp"
#include "syslog/transport/composer.hpp"
#include "syslog/transport/fifo_endpoints.hpp"
#include "zr_syslog_batch.h"
#include "zr_syslog_counter.h"
#include "zr_syslog_send.h"

uint16_t async_vsys_id[ZR_SYSLOG_ASYNC_MAX];
uint32_t async_id[ZR_SYSLOG_ASYNC_MAX];
uint32_t async_len[ZR_SYSLOG_ASYNC_MAX];
uint32_t async_format_type[ZR_SYSLOG_ASYNC_MAX];
uint32_t async_private_len[ZR_SYSLOG_ASYNC_MAX];
char *async_string[ZR_SYSLOG_ASYNC_MAX];
int zr_syslog_async_count = 0;
int *dp_zr_syslog_async_count_pointer = nullptr;

namespace zr {
namespace {

void set_count(int count)
{
    zr_syslog_async_count = count;
    if (int *mirror = dp_zr_syslog_async_count_pointer) *mirror = count;
}

// The text of one log in area (ZR_LOG_TEXT_SIZE bytes): its length, private
// part included, or -1 when there is none. A plain text longer than the area
// keeps its first 34703 characters, without a warning.
int format_into(char *area, uint32_t log_id, uint32_t &private_len, const char *fmt, va_list ap)
{
    private_len = 0;
    if (zr_log_format_cb format = zr_syslog_loopup_log_format_cb(log_id)) {
        // A callback may leave gaps in its private part; they are sent as zeros.
        std::memset(area, 0, ZR_LOG_TEXT_SIZE);
        int n = format(log_id, area, static_cast<int>(ZR_LOG_TEXT_SIZE), &private_len, fmt, ap);
        if (n > static_cast<int>(kMaxTextChars)) n = static_cast<int>(kMaxTextChars);
        return n > 0 && private_len < static_cast<uint32_t>(n) ? n : -1;
    }
    int n = format_message(area, ZR_LOG_TEXT_SIZE, fmt, ap);
    if (n <= 0) return -1;
    return n > static_cast<int>(kMaxTextChars) ? static_cast<int>(kMaxTextChars) : n;
}

int enqueue(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap)
{
    const int slot = zr_syslog_async_count;
    if (slot < 0 || slot >= ZR_SYSLOG_ASYNC_MAX || !fmt) return -1;
    char area[ZR_LOG_TEXT_SIZE];
    uint32_t private_len;
    const int n = format_into(area, log_id, private_len, fmt, ap);
    if (n < 0) return -1;
    area[n] = '\0';

    async_vsys_id[slot] = vsys_id;
    async_id[slot] = log_id;
    async_len[slot] = static_cast<uint32_t>(n);
    async_format_type[slot] = static_cast<uint32_t>(log_format_type);
    async_private_len[slot] = private_len;
    auto *text = static_cast<char *>(std::malloc(static_cast<size_t>(n) + 1));
    if (!text) return -1;
    std::memcpy(text, area, static_cast<size_t>(n) + 1);
    async_string[slot] = text;
    set_count(slot + 1);
    return 0;
}

// An entry the owner left fit to be sent: a text within the area and a private
// part shorter than it.
bool entry_sound(int i)
{
    return async_string[i] && async_len[i] >= 1 && async_len[i] <= kMaxTextChars &&
           async_private_len[i] < async_len[i];
}

// Builds entry i's record in the thread's send buffer; false when the clock fails.
bool build_record(int i)
{
    zr_log_record_t &rec = log_send_buf;
    stamp_identity(rec.hdr, async_vsys_id[i], async_id[i], async_format_type[i]);
    if (time(reinterpret_cast<time_t *>(&rec.hdr.timestamp)) == static_cast<time_t>(-1)) return false;
    std::memcpy(rec.text, async_string[i], async_len[i]);
    rec.hdr.text_len = zr_log_text_terminate(rec.text, async_len[i]);
    rec.hdr.private_len = async_private_len[i];
    return true;
}

// The write hook takes the record, or the FIFO takes it whole; false when neither did.
bool deliver(const zr_log_record_t &rec)
{
    const uint32_t len = record_len(rec.hdr);
    if (rec.hdr.log_id != ZR_DEBUG_LOG_ID)
        if (zr_log_write_fn hook = log_write_func; hook && hook(&rec, len) >= 0) return true;
    const ssize_t written = write_log_fifo(&rec, len, LogFifoUse::follows_path);
    if (written < 0) zr_syslog_send_failed_log_by_tipc(&rec);
    return written == static_cast<ssize_t>(len);
}

void flush_entry(int i)
{
    const uint32_t log_id = async_id[i];
    zr_syslog_log_send_add(log_id);
    if (!ensure_log_fifo_open()) {
        int err = errno;
        std::printf("SYSLOG: cannot open fifo in vsyslog async send, errno: %d, errstr: %s\n", err,
                    std::strerror(err));
        zr_syslog_log_drop_add(log_id);
        return;
    }
    if (!entry_sound(i) || !build_record(i) || !deliver(log_send_buf)) zr_syslog_log_drop_add(log_id);
}

}  // namespace
}  // namespace zr

extern "C" int zr_vsyslog_async_directly(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap)
{
    return zr::enqueue(vsys_id, log_id, fmt, ap);
}

extern "C" int zr_vsyslog_async(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap)
{
    return zr::enqueue(vsys_id, log_id, fmt, ap);
}

extern "C" void zr_syslog_async_flush(void)
{
    // The count is read again before each entry, as a write hook may queue more.
    for (int i = 0; i < zr_syslog_async_count && i < ZR_SYSLOG_ASYNC_MAX; ++i) {
        zr::flush_entry(i);
        std::free(async_string[i]);
        async_string[i] = nullptr;
    }
    zr::set_count(0);
}
