// Record assembly in the thread's send buffer or a caller's buffer. Nothing here allocates.
#include "syslog/transport/composer.hpp"

#include <cstring>
#include <ctime>

#include "syslog/format/message_format.hpp"
#include "syslog/registry/format_callback.hpp"
#include "zr_syslog_counter.h"
#include "zr_syslog_platform.h"
#include "zr_syslog_registry.h"

namespace zr {
namespace {

// Bounded copy that ends the text and clears the rest of the field. The whole
// field is cleared first: a clear of a known size is a few stores, one of the
// length left after the text a loop.
template <size_t N>
void copy_and_clear_field(char (&dst)[N], const char *src)
{
    std::memset(dst, 0, N);
    if (src)
        for (size_t i = 0; i < N - 1 && src[i]; ++i) dst[i] = src[i];
}

// The plain text into room bytes, cut (with the warning) to room - 1 characters.
// The characters in the area; 0 or negative: no text.
int fill_plain_text(char *text, int room, const char *fmt, va_list ap)
{
    int n = format_message(text, static_cast<size_t>(room), fmt, ap);
    if (n >= room) {
        warn_cut_text(room, text);
        n = room - 1;
    }
    return n;
}

bool stamp_time(const RecordShape &shape, int64_t *timestamp)
{
    if (shape.callback_time) return stamp_record_time(timestamp);
    return time(reinterpret_cast<time_t *>(timestamp)) != static_cast<time_t>(-1);
}

}  // namespace

void stamp_identity(zr_log_hdr_t &hdr, uint16_t vsys_id, uint32_t log_id, uint32_t format_type)
{
    hdr.magic = ZR_LOG_MAGIC;
    hdr.log_id = log_id;
    hdr.vsys_id = vsys_id;
    hdr.sender_app_id = static_cast<uint16_t>(zr_ipc_self_app_id());
    hdr.format_type = format_type;
}

void stamp_management_texts(zr_log_hdr_t &hdr)
{
    copy_and_clear_field(hdr.ip_addr, mgi_get_ip_addr());
    copy_and_clear_field(hdr.admin_user, mgi_get_admin_user());
}

int assemble_record(zr_log_hdr_t &hdr, char *text, const RecordShape &shape, uint16_t vsys_id, uint32_t log_id,
                    const char *fmt, va_list ap)
{
    if (!fmt) return -1;  // nothing to compose from
    stamp_identity(hdr, vsys_id, log_id, shape.thread_format_type ? static_cast<uint32_t>(log_format_type) : 0);
    if (shape.management_texts) stamp_management_texts(hdr);
    if (!stamp_time(shape, &hdr.timestamp)) return -1;

    uint32_t private_len = 0;
    int n;
    zr_log_format_cb format = shape.format_callback ? zr_syslog_loopup_log_format_cb(log_id) : nullptr;
    if (format) {
        va_list args;
        va_copy(args, ap);
        n = format(log_id, text, static_cast<int>(ZR_LOG_TEXT_SIZE), &private_len, fmt, args);
        va_end(args);
        // A callback must stay inside the area; one that claims more is cut there.
        if (n > static_cast<int>(kMaxTextChars)) n = static_cast<int>(kMaxTextChars);
        if (n <= 0 || static_cast<uint32_t>(n) <= private_len) return -1;
    } else {
        private_len = shape.fixed_private_len;
        const int room = static_cast<int>(ZR_LOG_TEXT_SIZE - private_len);
        n = fill_plain_text(text + private_len, room, fmt, ap);
        if (n <= 0) return -1;
        n += static_cast<int>(private_len);
    }
    hdr.text_len = shape.terminated ? zr_log_text_terminate(text, static_cast<uint32_t>(n)) : static_cast<uint32_t>(n);
    if (shape.stores_private_len) hdr.private_len = private_len;
    return 0;
}

int compose_record(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap)
{
    zr_log_record_t &rec = log_send_buf;
    if (assemble_record(rec.hdr, rec.text, kComposedShape, vsys_id, log_id, fmt, ap) == 0) return 0;
    zr_syslog_log_drop_add(log_id);
    return -1;
}

}  // namespace zr

extern "C" int zr_vsyslog_va2(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap)
{
    return zr::compose_record(vsys_id, log_id, fmt, ap);
}
