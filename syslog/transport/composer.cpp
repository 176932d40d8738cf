// Record composition in the thread's send buffer. Nothing here allocates.
#include "syslog/registry/format_callback.hpp"
#include "syslog/transport/composer.hpp"

#include <climits>
#include <cstdio>
#include <cstring>

#include "zr_syslog_counter.h"
#include "zr_syslog_platform.h"
#include "zr_syslog_registry.h"

namespace zr {
namespace {

// Bounded copy that ends the text and clears the rest of the field.
template <size_t N>
void copy_and_clear_field(char (&dst)[N], const char *src)
{
    size_t i = 0;
    if (src)
        for (; i < N - 1 && src[i]; ++i) dst[i] = src[i];
    std::memset(dst + i, 0, N - i);
}

// What vsnprintf makes of a format that prints one text as it is: the first
// 34703 characters and a NUL in the area, the text's full length as result.
int copy_whole_text(char *text, const char *src, size_t len)
{
    if (len > static_cast<size_t>(INT_MAX)) return -1;  // vsnprintf's EOVERFLOW
    size_t kept = len < kMaxTextChars ? len : kMaxTextChars;
    std::memcpy(text, src, kept);
    text[kept] = '\0';
    return static_cast<int>(len);
}

// The two formats daemons use most, a text without conversions and "%s", are
// copied directly: the same result as vsnprintf without its set-up cost.
int format_text(char *text, const char *fmt, va_list ap)
{
    const char *percent = strchrnul(fmt, '%');
    if (*percent == '\0') return copy_whole_text(text, fmt, static_cast<size_t>(percent - fmt));
    if (percent == fmt && fmt[1] == 's' && fmt[2] == '\0') {
        va_list args;
        va_copy(args, ap);
        const char *arg = va_arg(args, const char *);
        va_end(args);
        if (arg) return copy_whole_text(text, arg, std::strlen(arg));
    }
    return std::vsnprintf(text, ZR_LOG_TEXT_SIZE, fmt, ap);
}

int drop(uint32_t log_id)
{
    zr_syslog_log_drop_add(log_id);
    return -1;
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

int fill_plain_text(char *text, const char *fmt, va_list ap)
{
    int n = format_text(text, fmt, ap);
    if (n > static_cast<int>(kMaxTextChars)) {
        warn_cut_text(static_cast<int>(ZR_LOG_TEXT_SIZE), text);
        n = static_cast<int>(kMaxTextChars);
    }
    return n;
}

int compose_record(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap)
{
    zr_log_record_t &rec = log_send_buf;
    stamp_identity(rec.hdr, vsys_id, log_id, static_cast<uint32_t>(log_format_type));
    stamp_management_texts(rec.hdr);
    if (!stamp_record_time(&rec.hdr.timestamp)) return drop(log_id);

    uint32_t private_len = 0;
    int n;
    if (zr_log_format_cb format = zr_syslog_loopup_log_format_cb(log_id)) {
        va_list args;
        va_copy(args, ap);
        n = format(log_id, rec.text, static_cast<int>(ZR_LOG_TEXT_SIZE), &private_len, fmt, args);
        va_end(args);
        // A callback must stay inside the area; one that claims more is cut there.
        if (n > static_cast<int>(kMaxTextChars)) n = static_cast<int>(kMaxTextChars);
        if (n <= 0 || static_cast<uint32_t>(n) <= private_len) return drop(log_id);
    } else {
        n = fill_plain_text(rec.text, fmt, ap);
        if (n <= 0) return drop(log_id);
    }
    rec.hdr.text_len = zr_log_text_terminate(rec.text, static_cast<uint32_t>(n));
    rec.hdr.private_len = private_len;
    return 0;
}

}  // namespace zr

extern "C" int zr_vsyslog_va2(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap)
{
    return zr::compose_record(vsys_id, log_id, fmt, ap);
}
