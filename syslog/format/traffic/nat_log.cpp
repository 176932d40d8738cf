// NAT logs: the thirteen format callbacks, which lift a daemon's arguments into
// the NAT or DS-Lite record by their layout and render the NAT text behind it,
// and the log daemon's text generators.
#include <algorithm>
#include <cstring>

#include "syslog/format/body_line.hpp"
#include "syslog/format/traffic/nat_table.hpp"
#include "syslog/format/traffic/nat_text.hpp"
#include "syslog/format/traffic/port_block_text.hpp"
#include "syslog/format/traffic/traffic_format.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

constexpr int kRecord = static_cast<int>(kTrafficRecordSize);
// A NAT text never takes more than this, whatever room the buffer has.
constexpr int kNatTextMax = 512;

// The source-translating text names the protocol from the record's own ICMP
// type; the others from the thread's current one.
int form_text(NatForm form, const TrafficRecord &rec, char *buf, int size)
{
    if (buf == nullptr || size <= 0) return -1;
    if (form == NatForm::SourceTranslating) zr_syslog_set_icmp_type(rec.icmp_type);
    const char *protocol_name = zr_syslog_get_prot_string(rec.protocol);
    return clamp_text(render_nat_form_text(form, rec, protocol_name, buf, static_cast<size_t>(size)), size);
}

int nat_log_format(zr_log_format_cb self, char *buf, int size, uint32_t *private_len, va_list ap)
{
    const NatLogId *row = find_nat_log_id_by_callback(self);
    if (row == nullptr || buf == nullptr || private_len == nullptr || size < kRecord) return -1;
    *private_len = kTrafficRecordSize;

    TrafficRecord aside;
    TrafficRecord &rec = zeroed_traffic_record(buf, aside);
    nat_walk(*row)(rec, ap);
    if (&rec == &aside) std::memcpy(buf, &rec, sizeof rec);

    // With no room for a text the generator's -1 makes the result fall below the
    // private length, and the send path drops the log.
    const int room = std::min(size - kRecord, kNatTextMax);
    return kRecord + form_text(row->layout->form, rec, buf + kRecord, room);
}

// The generators' contract: -1 with the console line for a null record.
int text_of_record(NatForm form, const TrafficRecord *rec, char *buf, int size)
{
    if (!traffic_record_given(rec)) return -1;
    return form_text(form, *rec, buf, size);
}

int stored_nat_text(const TrafficRecord *rec, char *buf, int size)
{
    if (!traffic_record_given(rec)) return -1;
    if (buf == nullptr || size <= 0) return -1;
    const auto room = static_cast<size_t>(size);
    if (rec->subtype == kSubtypePortBlock) return clamp_text(render_port_block_record_text(*rec, buf, room), size);
    const char *protocol_name = zr_syslog_get_prot_string(rec->protocol);
    return clamp_text(render_nat_record_text(*rec, protocol_name, buf, room), size);
}

}  // namespace
}  // namespace zr

// Each format callback reads the layout of its own row.
#define ZR_NAT_FORMAT_CALLBACK(name)                                                                   \
    int name(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt, va_list ap) \
    {                                                                                                  \
        (void)log_id;                                                                                  \
        (void)fmt; /* the text comes from the record */                                                \
        return zr::nat_log_format(name, buf, size, private_len, ap);                                   \
    }

#define ZR_NAT_TEXT(name, form) \
    int name(const traffic_log_hdr *rec, char *buf, int size) { return zr::text_of_record(zr::NatForm::form, rec, buf, size); }

extern "C" {

ZR_NAT_FORMAT_CALLBACK(zr_syslog_traffic_snat_expand_log_format)
ZR_NAT_FORMAT_CALLBACK(zr_syslog_traffic_snat_ipv6_log_format)
ZR_NAT_FORMAT_CALLBACK(zr_syslog_traffic_snat_4to6_log_format)
ZR_NAT_FORMAT_CALLBACK(zr_syslog_traffic_snat_6to4_log_format)
ZR_NAT_FORMAT_CALLBACK(zr_syslog_traffic_dnat_expand_log_format)
ZR_NAT_FORMAT_CALLBACK(zr_syslog_traffic_dnat_ipv6_log_format)
ZR_NAT_FORMAT_CALLBACK(zr_syslog_traffic_dnat_4to6_log_format)
ZR_NAT_FORMAT_CALLBACK(zr_syslog_traffic_dnat_6to4_log_format)
ZR_NAT_FORMAT_CALLBACK(zr_syslog_traffic_dnat_source_trans_expand_log_format)
ZR_NAT_FORMAT_CALLBACK(zr_syslog_traffic_dnat_source_trans_4to6_log_format)
ZR_NAT_FORMAT_CALLBACK(zr_syslog_traffic_dnat_source_trans_6to4_log_format)
ZR_NAT_FORMAT_CALLBACK(zr_syslog_traffic_dnat_source_trans_v6_log_format)
ZR_NAT_FORMAT_CALLBACK(zr_syslog_traffic_nat_ds_lite_log_format)

ZR_NAT_TEXT(logd_traffic_snat_expand_get_log_format_msg_str, SourceExpand)
ZR_NAT_TEXT(logd_traffic_snat_ipv6_get_log_format_msg_str, Source)
ZR_NAT_TEXT(logd_traffic_snat_4to6_get_log_format_msg_str, Source)
ZR_NAT_TEXT(logd_traffic_snat_6to4_get_log_format_msg_str, Source)
ZR_NAT_TEXT(logd_traffic_dnat_expand_get_log_format_msg_str, DestinationExpand)
ZR_NAT_TEXT(logd_traffic_dnat_ipv6_get_log_format_msg_str, Destination)
ZR_NAT_TEXT(logd_traffic_dnat_4to6_get_log_format_msg_str, Destination)
ZR_NAT_TEXT(logd_traffic_dnat_6to4_get_log_format_msg_str, Destination)
ZR_NAT_TEXT(get_traffic_nat_dnat_with_source_trans_log_msg_str, SourceTranslating)
ZR_NAT_TEXT(logd_traffic_dnat_source_trans_v4_get_log_format_msg_str, SourceTranslating)
ZR_NAT_TEXT(logd_traffic_dnat_source_trans_4to6_get_log_format_msg_str, SourceTranslating)
ZR_NAT_TEXT(logd_traffic_dnat_source_trans_6to4_get_log_format_msg_str, SourceTranslating)
ZR_NAT_TEXT(logd_traffic_dnat_source_trans_v6_get_log_format_msg_str, SourceTranslating)
ZR_NAT_TEXT(logd_traffic_nat_ds_lite_get_log_format_msg_str, DsLite)

int logd_traffic_nat_get_log_msg_str(const traffic_log_hdr *rec, char *buf, int size)
{
    return zr::stored_nat_text(rec, buf, size);
}
}
