// Second-CPU path: a composed record with a 32-bit tag appended at its record
// length, handed to the hook the process registered.
#include <cstring>

#include "syslog/transport/composer.hpp"
#include "syslog/transport/log_record.hpp"
#include "zr_syslog_counter.h"
#include "zr_syslog_platform.h"
#include "zr_syslog_send.h"
#include "zr_syslog_send_paths.h"
#include "zr_syslog_vocab.h"

zr_log_writetossm_fn log_writetossm_func = nullptr;

namespace zr {
namespace {

// Record length of a record whose text_len says so; a text_len beyond the text
// area gives a length that no tag fits behind.
int tagged_offset(const zr_log_hdr_t &hdr) {
    if (hdr.text_len > ZR_LOG_TEXT_SIZE) return ZR_LOG_RECORD_MAX;
    return static_cast<int>(record_len(hdr));
}

int send_to_second_cpu(void *record, uint32_t log_id, uint16_t destination, uint32_t tag) {
    if (log_id == ZR_DEBUG_LOG_ID || log_writetossm_func == nullptr) {
        zr_syslog_send_failed_log_by_tipc(record);
        return -1;
    }
    zr_log_hdr_t hdr;
    std::memcpy(&hdr, record, sizeof hdr);
    const int length = tagged_offset(hdr);
    if (zr_vsyslog_2scpu_insert_tag(record, &tag, length) != 0) {
        console_print(MSG_TR("Error: buffer size should be between %u-%u\n"), 0u, ZR_LOG_RECORD_MAX);
        return -1;
    }
    const int r = log_writetossm_func(record, static_cast<uint32_t>(length) + 4, destination);
    if (r >= 0) return r;
    zr_syslog_send_failed_log_by_tipc(record);
    return -1;
}

}  // namespace
}  // namespace zr

extern "C" {

void log_writetossm_func_set(zr_log_writetossm_fn hook) { log_writetossm_func = hook; }

int zr_vsyslog_2scpu_insert_tag(void *record, const uint32_t *tag, int offset) {
    if (record == nullptr || tag == nullptr) return -1;
    if (offset < 0 || offset > static_cast<int>(ZR_LOG_RECORD_MAX) - 4) return -1;
    std::memcpy(static_cast<char *>(record) + offset, tag, sizeof *tag);
    return 0;
}

void *zr_vsyslog_2scpu_reject_tag(void *record, int length) {
    if (record == nullptr || length < 4) return nullptr;
    return static_cast<char *>(record) + length - 4;
}

int zr_vsyslog_2scpu_va(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap, uint16_t destination,
                        uint32_t tag) {
    if (zr::compose_record(vsys_id, log_id, fmt, ap) != 0) return -1;
    return zr::send_to_second_cpu(&log_send_buf, log_id, destination, tag);
}

int zr_vsyslog_2scpu(void *record, uint32_t /*unused*/, uint32_t log_id, uint16_t destination, uint32_t tag) {
    if (record == nullptr) {  // no record: a failed composition
        zr_syslog_log_drop_add(log_id);
        return -1;
    }
    return zr::send_to_second_cpu(record, log_id, destination, tag);
}
}
