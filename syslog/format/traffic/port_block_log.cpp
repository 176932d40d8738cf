// NAT444 and NAT664 logs: the ten format callbacks, which lift a daemon's
// arguments into the port-block record and render the event's text behind it,
// the local text generators and the event codes.
#include <algorithm>
#include <cstring>

#include "syslog/format/body_line.hpp"
#include "syslog/format/traffic/port_block_table.hpp"
#include "syslog/format/traffic/port_block_text.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

constexpr int kRecord = static_cast<int>(kTrafficRecordSize);
// A port-block text never takes more than this, whatever room the buffer has.
constexpr int kTextMax = 512;

uint16_t event_code_of(uint32_t log_id)
{
    const PortBlockLogId *row = find_port_block_log_id(log_id);
    return row == nullptr ? 0 : row->event_code;
}

// Reads the arguments in the layout's order into rec (which the caller has
// zeroed) and sets what the layout implies.
void read_layout(const PortBlockLayout &layout, uint32_t log_id, TrafficRecord &rec, va_list ap)
{
    va_list args;
    va_copy(args, ap);
    TakenArg taken[kMaxTakenArgs] = {};
    walk_arguments(layout.steps, reinterpret_cast<unsigned char *>(&rec), taken, args);
    va_end(args);
    const uint8_t subscriber = layout.family == PortBlockFamily::Nat444 ? kFamilyIpv4 : kFamilyIpv6;
    rec.subtype = kSubtypePortBlock;
    rec.src_family = subscriber;
    if (layout.event == PortBlockEvent::Session) rec.dst_family = subscriber;
    rec.port_block.trans_family = kFamilyIpv4;
    rec.port_block.nat444_action = event_code_of(log_id);
}

int local_text(const PortBlockLogId &row, const TrafficRecord &rec, char *buf, int size)
{
    if (buf == nullptr || size <= 0) return -1;
    return clamp_text(render_port_block_local_text(row, rec, buf, static_cast<size_t>(size)), size);
}

int port_block_log_format(zr_log_format_cb self, uint32_t log_id, char *buf, int size, uint32_t *private_len,
                          va_list ap)
{
    const PortBlockLogId *row = find_port_block_log_id_by_callback(self);
    if (row == nullptr || buf == nullptr || private_len == nullptr || size < kRecord) return -1;
    *private_len = kTrafficRecordSize;

    // Built aside and copied, so the caller's buffer needs no alignment.
    TrafficRecord rec;
    std::memset(&rec, 0, sizeof rec);
    read_layout(*row->layout, log_id, rec, ap);
    std::memcpy(buf, &rec, sizeof rec);

    // With no room for a text the generator's -1 makes the result fall below the
    // private length, and the send path drops the log.
    const int room = std::min(size - kRecord, kTextMax);
    return kRecord + local_text(*row, rec, buf + kRecord, room);
}

int text_of_record(PortBlockTextFn self, const TrafficRecord *rec, char *buf, int size)
{
    if (!traffic_record_given(rec)) return -1;
    const PortBlockLogId *row = find_port_block_log_id_by_text(self);
    return row == nullptr ? -1 : local_text(*row, *rec, buf, size);
}

}  // namespace
}  // namespace zr

// Each format callback and each generator is its own row's.
#define ZR_PORT_BLOCK_FORMAT_CALLBACK(name)                                                            \
    int name(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt, va_list ap) \
    {                                                                                                  \
        (void)fmt; /* the text comes from the record */                                                \
        return zr::port_block_log_format(name, log_id, buf, size, private_len, ap);                    \
    }
#define ZR_PORT_BLOCK_TEXT(name) \
    int name(const traffic_log_hdr *rec, char *buf, int size) { return zr::text_of_record(name, rec, buf, size); }

extern "C" {

ZR_PORT_BLOCK_FORMAT_CALLBACK(zr_syslog_traffic_nat444_user_alloc_port_log_format)
ZR_PORT_BLOCK_FORMAT_CALLBACK(zr_syslog_traffic_nat444_user_free_port_log_format)
ZR_PORT_BLOCK_FORMAT_CALLBACK(zr_syslog_traffic_nat444_user_exhausted_port_log_format)
ZR_PORT_BLOCK_FORMAT_CALLBACK(zr_syslog_traffic_nat444_session_start_log_format)
ZR_PORT_BLOCK_FORMAT_CALLBACK(zr_syslog_traffic_nat444_session_end_log_format)
ZR_PORT_BLOCK_FORMAT_CALLBACK(zr_syslog_traffic_nat664_user_alloc_port_log_format)
ZR_PORT_BLOCK_FORMAT_CALLBACK(zr_syslog_traffic_nat664_user_free_port_log_format)
ZR_PORT_BLOCK_FORMAT_CALLBACK(zr_syslog_traffic_nat664_user_exhausted_port_log_format)
ZR_PORT_BLOCK_FORMAT_CALLBACK(zr_syslog_traffic_nat664_session_start_log_format)
ZR_PORT_BLOCK_FORMAT_CALLBACK(zr_syslog_traffic_nat664_session_end_log_format)

ZR_PORT_BLOCK_TEXT(logd_traffic_nat444_user_alloc_port_log_format_msg_str)
ZR_PORT_BLOCK_TEXT(logd_traffic_nat444_user_free_port_log_format_msg_str)
ZR_PORT_BLOCK_TEXT(logd_traffic_nat444_user_exhausted_port_log_format_msg_str)
ZR_PORT_BLOCK_TEXT(logd_traffic_nat444_session_start_log_format_msg_str)
ZR_PORT_BLOCK_TEXT(logd_traffic_nat444_session_end_log_format_msg_str)
ZR_PORT_BLOCK_TEXT(logd_traffic_nat664_user_alloc_port_log_format_msg_str)
ZR_PORT_BLOCK_TEXT(logd_traffic_nat664_user_free_port_log_format_msg_str)
ZR_PORT_BLOCK_TEXT(logd_traffic_nat664_user_exhausted_port_log_format_msg_str)
ZR_PORT_BLOCK_TEXT(logd_traffic_nat664_session_start_log_format_msg_str)
ZR_PORT_BLOCK_TEXT(logd_traffic_nat664_session_end_log_format_msg_str)

uint16_t get_traffic_nat444_action_by_logid(uint32_t log_id) { return zr::event_code_of(log_id); }
}
