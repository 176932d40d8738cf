// NAT444 and NAT664 logs for remote syslog servers: the message ids, the
// RFC 5424-like headers of the default and CUCC formats, and the reformat
// callbacks, each a header followed by its body.
#include <algorithm>
#include <string_view>

#include "syslog/format/body_line.hpp"
#include "syslog/format/traffic/port_block_table.hpp"
#include "syslog/format/traffic/port_block_text.hpp"
#include "syslog/header/common_header.hpp"
#include "syslog/header/text_writer.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

// A remote body never takes more than this, whatever room the buffer has.
constexpr int kBodyMax = 512;

// The reformatter bit of each body.
constexpr uint32_t kBodyForms[] = {
    kNat444PortBlockForm, kNat444SessionForm, kNat664PortBlockForm, kNat664SessionForm,
    kCuccPortBlockForm,   kCuccSessionStartForm, kCuccSessionEndForm,
};
// kBodyForms is indexed by PortBlockBody, so its entries must follow the enum's order. This
// compares only the count; a new body needs its bit at the matching position.
static_assert(std::size(kBodyForms) == static_cast<size_t>(PortBlockBody::CuccSessionEnd) + 1);

// The default severity of the id under facility 16.
int header_priority(uint32_t log_id) { return static_cast<int>(ZR_LOG_ID_SEVERITY(log_id)) + 128; }

// An id of the other family gets "-" just like an unknown one: 0x44243651 is a NAT664 id, so
// nat444_id2msgid returns "-" for it. Returning data() as a C string works because the table's
// message ids are string literals; a view into a longer string would not end where it should.
const char *msgid_of(uint32_t log_id, PortBlockFamily family)
{
    const PortBlockLogId *row = find_port_block_log_id(log_id);
    return row != nullptr && row->layout->family == family ? row->msgid.data() : "-";
}

// NAT664 rows have an empty CUCC message id, which becomes "-" so that the header keeps its field.
const char *cucc_msgid_of(uint32_t log_id)
{
    const PortBlockLogId *row = find_port_block_log_id(log_id);
    return row != nullptr && !row->cucc_msgid.empty() ? row->cucc_msgid.data() : "-";
}

// Writes the header that both families share; they differ only in the msgid passed in. A severity
// of 6 starts it with "<134> 1 ". The trailing space separates it from the body, which is appended
// directly.
int default_header(char *out, int size, uint32_t log_id, const std::tm *tm, const char *host, const char *msgid)
{
    if (out == nullptr || size <= 0 || tm == nullptr) return -1;
    TextWriter w(out, static_cast<size_t>(size));
    w.append("<%d> %d %4d %s %d %02d:%02d:%02d %s %s %s %s ", header_priority(log_id), 1, tm->tm_year + 1900,
             month_abbrev(tm->tm_mon), tm->tm_mday, tm->tm_hour, tm->tm_min, tm->tm_sec, text_or_empty(host), "-",
             "-", msgid);
    return w.result();
}

// Returns 0 when the id is unknown or its row does not list this body, and -1 when an input is
// missing or a step fails. Otherwise the result is the header's length plus that of the body.
int reformat_port_block(const zr_reformat_ctx_t *ctx, char *out, int size, PortBlockBody body)
{
    if (ctx == nullptr || ctx->record == nullptr || out == nullptr || size <= 0) return -1;
    const uint32_t log_id = ctx->record->hdr.log_id;
    const PortBlockLogId *row = find_port_block_log_id(log_id);
    if (row == nullptr || (row->renders & kBodyForms[static_cast<size_t>(body)]) == 0) return 0;
    const TrafficRecord *rec = stored_traffic_record(ctx);
    if (rec == nullptr) return -1;

    // One byte longer than the field, leaving room for a terminator when the name fills the field
    // completely.
    char host[sizeof ctx->host_name + 1];
    copy_field(host, field_text(ctx->host_name));
    int h;
    switch (body) {
    case PortBlockBody::Nat444PortBlock:
    case PortBlockBody::Nat444Session:
        h = zr_syslog_generate_syslog_nat444_hdr_msg(out, size, log_id, &ctx->record_tm, host);
        break;
    case PortBlockBody::Nat664PortBlock:
    case PortBlockBody::Nat664Session:
        h = zr_syslog_generate_syslog_nat664_hdr_msg(out, size, log_id, &ctx->record_tm, host);
        break;
    // Takes the three CUCC bodies, and would also take a body added to the enum without a case of
    // its own.
    default: {
        // Only the CUCC header carries the device's address, which comes from the server entry, so
        // the other bodies do not need a server.
        if (ctx->server == nullptr) return -1;
        char device_ip[sizeof ctx->server->device_ipv4 + 1];
        copy_field(device_ip, field_text(ctx->server->device_ipv4));
        h = zr_syslog_generate_syslog_nat444_hdr_msg_for_cucc(out, size, log_id, &ctx->record_tm,
                                                              zr_syslog_nat444_hdr_appname_for_cucc(), device_ip);
        break;
    }
    }
    // Must come before `out + h`, which a negative length would move in front of the buffer.
    if (h < 0) return -1;
    // With size 2048 and a header of 80 the body gets 512 bytes; with size 400 it gets 320. The
    // length is clamped to the same room before it is added to the header's.
    const int room = std::min(size - h, kBodyMax);
    const int n = render_port_block_body(body, *rec, ctx->record_time, out + h, static_cast<size_t>(room));
    if (n < 0) return -1;
    return h + clamp_text(n, room);
}

}  // namespace
}  // namespace zr

// The body is fixed by the callback's name, so the destination and format arguments are not
// consulted. The second macro argument is a bare PortBlockBody enumerator.
#define ZR_PORT_BLOCK_REFORMAT(name, body)                                                             \
    int name(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest, uint16_t format_type)         \
    {                                                                                                  \
        (void)dest;                                                                                    \
        (void)format_type;                                                                             \
        return zr::reformat_port_block(ctx, out, size, zr::PortBlockBody::body);                       \
    }

extern "C" {

const char *nat444_id2msgid(uint32_t log_id) { return zr::msgid_of(log_id, zr::PortBlockFamily::Nat444); }
const char *nat664_id2msgid(uint32_t log_id) { return zr::msgid_of(log_id, zr::PortBlockFamily::Nat664); }
// Needs no family argument, because the table's checks allow a CUCC message id on NAT444 rows
// only.
const char *nat444_id2msgid_for_cucc(uint32_t log_id) { return zr::cucc_msgid_of(log_id); }

const char *zr_syslog_nat444_hdr_appname_for_cucc(void) { return "QX-8100"; }

int zr_syslog_generate_syslog_nat444_hdr_msg(char *out, int size, uint32_t log_id, const struct tm *tm,
                                             const char *host)
{
    return zr::default_header(out, size, log_id, tm, host, nat444_id2msgid(log_id));
}

int zr_syslog_generate_syslog_nat664_hdr_msg(char *out, int size, uint32_t log_id, const struct tm *tm,
                                             const char *host)
{
    return zr::default_header(out, size, log_id, tm, host, nat664_id2msgid(log_id));
}

// Unlike the default header, this one puts the device address before the date and the application
// name after the time, and has no host field. The arguments are checked here too, as the function
// can be called directly.
int zr_syslog_generate_syslog_nat444_hdr_msg_for_cucc(char *out, int size, uint32_t log_id, const struct tm *tm,
                                                      const char *app_name, const char *device_ip)
{
    if (out == nullptr || size <= 0 || tm == nullptr) return -1;
    zr::TextWriter w(out, static_cast<size_t>(size));
    w.append("<%d> %d %s %4d %s %d %02d:%02d:%02d %s %s ", zr::header_priority(log_id), 1, zr::text_or_empty(device_ip),
             tm->tm_year + 1900, zr::month_abbrev(tm->tm_mon), tm->tm_mday, tm->tm_hour, tm->tm_min, tm->tm_sec,
             app_name != nullptr && app_name[0] != '\0' ? app_name : "-", nat444_id2msgid_for_cucc(log_id));
    return w.result();
}

// There is one callback per body, not per event. The alloc callbacks also render the free and
// exhausted logs, and the default session-start callbacks also render session end; CUCC has
// separate callbacks for start and end.
ZR_PORT_BLOCK_REFORMAT(zr_syslog_traffic_nat444_user_alloc_port_log_reformat, Nat444PortBlock)
ZR_PORT_BLOCK_REFORMAT(zr_syslog_traffic_nat444_session_start_log_reformat, Nat444Session)
ZR_PORT_BLOCK_REFORMAT(zr_syslog_traffic_nat664_user_alloc_port_log_reformat, Nat664PortBlock)
ZR_PORT_BLOCK_REFORMAT(zr_syslog_traffic_nat664_session_start_log_reformat, Nat664Session)
ZR_PORT_BLOCK_REFORMAT(zr_syslog_traffic_nat444_user_alloc_port_log_reformat_cucc, CuccPortBlock)
ZR_PORT_BLOCK_REFORMAT(zr_syslog_traffic_nat444_session_start_log_reformat_cucc, CuccSessionStart)
ZR_PORT_BLOCK_REFORMAT(zr_syslog_traffic_nat444_session_end_log_reformat_cucc, CuccSessionEnd)
}
