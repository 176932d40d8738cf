// Logs forwarded to the log daemon of another card: a log record wrapped in one
// IPC message. Nothing here touches the FIFO, the counters or the format
// callbacks, and nothing is retried or reported back.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "syslog/format/message_format.hpp"
#include "syslog/transport/card_address.hpp"
#include "syslog/transport/log_record.hpp"
#include "zr_syslog_forward.h"
#include "zr_syslog_platform.h"

namespace zr {
namespace {

constexpr int kMasterTextSize = 128;      // zr_syslog_2_master
constexpr int kMasterVsysTextSize = 512;  // zr_vsyslog_2_master

// Holds what differs between the two text entries; forward_text fills in the rest the same way for
// both.
struct ForwardedText {
    int msg_type;
    uint16_t sender_app_id;
    bool with_severity;
};

// The message: the header, then the text (at most text_size characters of it, as
// the caller's buffer holds no more), a newline and a NUL.
void forward_text(int slot, uint16_t vsys_id, uint32_t log_id, const char *text, int text_size,
                  const ForwardedText &how)
{
    // A negative size would become a huge unsigned count in the cast below.
    if (text_size < 0) return;
    // The 2 extra bytes are the newline and the NUL, so a text_size of 128 reserves 130 bytes
    // after the header.
    const size_t size = static_cast<size_t>(text_size) + ZR_LOG_HDR_SIZE + 2;
    auto *msg = static_cast<char *>(ipcmsg_alloc(static_cast<uint32_t>(size)));
    if (!msg) {
        std::puts("SYSLOG: cannot alloc");
        return;
    }
    zr_log_hdr_t hdr;
    std::memcpy(&hdr, msg, sizeof hdr);  // the fields not written stay as allocated
    // Without a time the message is dropped unsent, and the buffer has to be freed before leaving.
    if (!stamp_record_time(&hdr.timestamp)) {
        ipcmsg_free(msg);
        return;
    }
    hdr.magic = ZR_LOG_MAGIC;
    hdr.log_id = log_id;
    hdr.vsys_id = vsys_id;
    hdr.sender_app_id = how.sender_app_id;
    if (how.with_severity) hdr.severity = ZR_LOG_ID_SEVERITY(log_id);

    char *area = msg + ZR_LOG_HDR_SIZE;
    // The text needs no NUL within text_size. With "abc" and a text_size of 128, chars is 3,
    // text_len becomes 5 and five bytes follow the header.
    const size_t chars = strnlen(text, static_cast<size_t>(text_size));
    std::memcpy(area, text, chars);
    area[chars] = '\n';
    area[chars + 1] = '\0';
    hdr.text_len = static_cast<uint32_t>(chars) + 2;
    // The header was edited in a local copy, so this copy back has to come after text_len is set
    // and before the send.
    std::memcpy(msg, &hdr, sizeof hdr);

    // Only the used part goes out, not the whole allocation. The result is ignored, and the buffer
    // is freed here either way.
    ipcmsg_send(card_log_daemon(slot), 0, how.msg_type, msg, ZR_LOG_HDR_SIZE + hdr.text_len);
    ipcmsg_free(msg);
}

}  // namespace
}  // namespace zr

using namespace zr;

extern "C" void zr_syslog_2_remote(int slot, uint16_t vsys_id, uint32_t log_id, uint16_t sender_app_id,
                                   const char *text, int text_size)
{
    if (!text) return;
    forward_text(slot, vsys_id, log_id, text, text_size, {ZR_FORWARD_TEXT_MSG_TYPE, sender_app_id, true});
}

extern "C" void zr_vsyslog_2_remote(uint16_t vsys_id, int slot, uint32_t log_id, const char *text, int text_size)
{
    if (!text) {
        console_print("send empty log to master NULL, vsys_id = %d,id = %d\n", vsys_id, static_cast<int>(log_id));
        return;
    }
    forward_text(slot, vsys_id, log_id, text, text_size, {ZR_FORWARD_VSYS_MSG_TYPE, 0, false});
}

// Takes bytes the caller has already laid out as a record; no header is built and no time is
// stamped here.
extern "C" void zr_syslog_2_remote_ex(int slot, const void *record, int length)
{
    if (!record || length < 1) return;
    const auto *bytes = static_cast<const char *>(record);
    // A byte is added only when the last one is not NUL: 10 bytes ending in 'x' go out as 11, 10
    // bytes ending in NUL as 10.
    const uint32_t size = static_cast<uint32_t>(length) + (bytes[length - 1] != '\0' ? 1 : 0);
    auto *msg = static_cast<char *>(ipcmsg_alloc(size));
    if (!msg) {
        std::puts("SYSLOG: cannot alloc");
        return;
    }
    std::memcpy(msg, bytes, static_cast<size_t>(length));
    msg[size - 1] = '\0';
    ipcmsg_send(card_log_daemon(slot), 0, ZR_FORWARD_TEXT_MSG_TYPE, msg, size);
    ipcmsg_free(msg);
}

extern "C" void zr_syslog_2_master(uint16_t vsys_id, uint32_t log_id, const char *fmt, ...)
{
    const int slot = zr_get_mcp_slot();
    if (!fmt) {
        console_print("send slave key log to master, logid = %d\n", static_cast<int>(log_id));
        return;
    }
    char text[kMasterTextSize] = {};
    va_list ap;
    va_start(ap, fmt);
    format_message(text, sizeof text, fmt, ap);
    va_end(ap);
    // The size passed is that of the buffer, which keeps the strnlen in forward_text inside it.
    zr_syslog_2_remote(slot, vsys_id, log_id, 0, text, kMasterTextSize);
}

// Returns -1 only for a null fmt. A 0 does not mean delivery, since a failed allocation or clock
// further down is not passed back.
extern "C" int zr_vsyslog_2_master(uint16_t vsys_id, uint32_t log_id, const char *fmt, ...)
{
    const int slot = zr_get_mcp_slot();
    if (!fmt) {
        console_print("send empty log to master,vsys_id = %d, logid = %d\n", vsys_id, static_cast<int>(log_id));
        return -1;
    }
    char text[kMasterVsysTextSize] = {};
    va_list ap;
    va_start(ap, fmt);
    format_message(text, sizeof text, fmt, ap);
    va_end(ap);
    zr_vsyslog_2_remote(vsys_id, slot, log_id, text, kMasterVsysTextSize);
    return 0;
}
