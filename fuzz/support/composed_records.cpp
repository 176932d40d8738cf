/*
 * Captures records composed by the library by installing its own write and second-CPU hooks. A
 * send sets the format type and passes its arguments through a variadic call into the library; the
 * hook that receives the record checks its length and copies it into one shared buffer. Those
 * bytes stay until they are replaced or cleared, so clear them before a send to tell whether that
 * send reached a hook.
 */
#include "support/composed_records.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/fuzz_setup.hpp"

namespace zr::fuzz {
namespace {

int64_t g_record_time = 0;
std::vector<uint8_t> g_taken;

time_t record_time(time_t *out)
{
    if (out) *out = static_cast<time_t>(g_record_time);
    return static_cast<time_t>(g_record_time);
}

// Copies the header out because the record pointer need not be aligned for the struct.
zr_log_hdr_t header_of(const void *record)
{
    zr_log_hdr_t hdr;
    std::memcpy(&hdr, record, sizeof hdr);
    return hdr;
}

int write_hook(const void *record, uint32_t length)
{
    const zr_log_hdr_t hdr = header_of(record);
    if (length != zr_log_record_len(hdr.text_len) || hdr.text_len > ZR_LOG_TEXT_SIZE || hdr.private_len > hdr.text_len) {
        std::fprintf(stderr, "composed record of %u bytes, text_len %u, private_len %u\n", length, hdr.text_len,
                     hdr.private_len);
        std::abort();
    }
    take_record({static_cast<const uint8_t *>(record), length});
    return 0;
}

int second_cpu_hook(void *record, uint32_t length, uint16_t)
{
    const zr_log_hdr_t hdr = header_of(record);
    // The extra 4 bytes are the tag behind the record, and they stay in the captured copy.
    if (length != zr_log_record_len(hdr.text_len) + 4) {
        std::fprintf(stderr, "second-CPU record of %u bytes, text_len %u\n", length, hdr.text_len);
        std::abort();
    }
    take_record({static_cast<const uint8_t *>(record), length});
    return 0;
}

// Travels through the void pointer of ListCall. It can live on the sender's stack because the call
// finishes before the sender returns.
struct Send {
    uint32_t log_id;
    bool second_cpu;
};

// The format strings are built to match the arguments (argument_lists.hpp).
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
int send_list(void *ctx, const char *fmt, va_list ap)
{
    const auto *s = static_cast<const Send *>(ctx);
    if (s->second_cpu) return zr_vsyslog_2scpu_va(0, s->log_id, fmt, ap, 1, 0x5a5a5a5a);
    return zr_vsyslog_va(0, s->log_id, fmt, ap);
}
#pragma clang diagnostic pop

}  // namespace

void take_composed_records()
{
    static bool done = false;
    if (done) return;
    done = true;
    open_log_fifo_reader();
    log_write_func_set(write_hook);
    log_writetossm_func_set(second_cpu_hook);
    zr_syslog_set_timestamp_cb(record_time);
}

void set_record_time(int64_t t) { g_record_time = t; }

const std::vector<uint8_t> &taken_record() { return g_taken; }
void forget_taken() { g_taken.clear(); }
// Copies the bytes, so the capture does not depend on how long the caller's buffer lives.
void take_record(std::span<const uint8_t> bytes) { g_taken.assign(bytes.begin(), bytes.end()); }

int send_process(uint32_t log_id, int format_type, const Arguments &args)
{
    // The format type is not restored afterwards, so it stays in force until something sets it
    // again.
    log_format_type = format_type;
    Send s{log_id, false};
    return call_with_arguments(args, send_list, &s);
}

int send_second_cpu(uint32_t log_id, int format_type, const Arguments &args)
{
    log_format_type = format_type;
    Send s{log_id, true};
    return call_with_arguments(args, send_list, &s);
}

}  // namespace zr::fuzz
