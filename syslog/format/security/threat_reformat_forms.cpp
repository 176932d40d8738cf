// The threat reformatter for the log daemon's further destinations: a block of
// label and value lines (key 5), the same block behind the common header with the
// countries and cities of both ends (key 11), and a key=value line (key 12).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "syslog/format/security/threat_reformat.hpp"
#include "syslog/format/security/threat_vocab.hpp"
#include "zr_syslog_header.h"
#include "zr_syslog_platform.h"
#include "zr_syslog_protocol.h"
#include "zr_syslog_threat_reformat.h"
#include "zr_syslog_vocab.h"

namespace zr {
namespace {

// Renders a stored threat record in one of three layouts picked by the destination key.
// threat_log_reformat checks the key and the buffer, copies the record into a StoredThreat and
// hands it to one render function. Each of these calls prepare for the time, address and protocol
// texts, prints with a single snprintf and returns the length that fits. The two block layouts
// also take their words from block_words, which follows the system language; the key=value line
// does not consult it. A key served by none of the layouts gives 0, a failure -1.
constexpr int kLanguageTranslated = 2;

bool texts_translated() { return _system_language == kLanguageTranslated; }

// Rules 50000-59998 of the prevention engine are the administrator's own.
constexpr uint8_t kEngineIps = 1;
constexpr uint32_t kCustomRuleFirst = 50000;
constexpr uint32_t kCustomRuleLast = 59998;

const char *source_kind(const ThreatRecord &t)
{
    // Both bounds belong to the range: for the prevention engine, rules 50000 and 59998 give
    // "custom" and 59999 gives "predefined". The same numbers from another engine are "predefined"
    // too.
    const bool custom = t.engine == kEngineIps && t.rule_id >= kCustomRuleFirst && t.rule_id <= kCustomRuleLast;
    return custom ? "custom" : "predefined";
}

// Which of the record's two destination groups a form shows.
enum class DstGroup { first, second };

// What every form needs besides the record's own members: the time and the
// address and protocol texts. The address texts point into the platform's
// per-thread buffers or into this object.
struct ThreatTexts {
    struct tm tm {};
    // One buffer for each end, since a single snprintf reads both addresses.
    char src_v6[kIpv6TextSize];
    char dst_v6[kIpv6TextSize];
    // With IPv6, src and dst point into the two buffers above. A copy of this object would still
    // point into the original, so prepare fills it in place.
    const char *src = nullptr;
    const char *dst = nullptr;
    uint16_t dst_port = 0;
    const char *protocol = nullptr;
};

enum class AddrRole { source, destination };

// The returned text may lie in v6, so the caller's buffer has to live until the message is
// printed. Only the IPv6 case writes to it.
const char *address_text(uint8_t family, const uint8_t (&addr)[16], AddrRole role,
                         char (&v6)[kIpv6TextSize])
{
    switch (family) {
    case kThreatFamilyIpv4: {
        const uint32_t word = ipv4_network_word(addr);
        // Separate platform buffers, so both addresses can stand in one message.
        return role == AddrRole::source ? nl_ip_sprintf(word) : nl_ip_sprintf2(word);
    }
    case kThreatFamilyIpv6:
        ipv6_upper_text(addr, v6, sizeof v6);
        return v6;
    default:
        // Still a printable text, so the caller's %s has something to show for a family it does
        // not know.
        return "unknown";
    }
}

// False when the record time cannot be broken down.
bool prepare(const zr_log_record_t &rec, const ThreatRecord &t, DstGroup group, ThreatTexts &out)
{
    const time_t when = static_cast<time_t>(rec.hdr.timestamp);
    if (zr_localtime_r(&when, &out.tm) == nullptr)
        return false;
    out.src = address_text(t.src_family, t.src_addr, AddrRole::source, out.src_v6);
    // The group picks address, family and port together, so the address of one destination is not
    // paired with the port of the other. One IPv6 buffer is enough for both branches, as only one
    // of them runs.
    if (group == DstGroup::first) {
        out.dst = address_text(t.dst_family, t.dst_addr, AddrRole::destination, out.dst_v6);
        out.dst_port = t.dst_port;
    } else {
        out.dst = address_text(t.dst2_family, t.dst2_addr, AddrRole::destination, out.dst_v6);
        out.dst_port = t.dst2_port;
    }
    out.protocol = zr_syslog_get_prot_string(t.protocol);
    return true;
}

// Labels of the block lines: as written, and the catalogue id used when texts
// are translated.
enum BlockLabel { kName, kType, kSeverity, kAppProtocol, kDirection, kPlace, kBegin, kAction, kEngine, kLabels };

struct Label {
    const char *written;
    const char *msgid;
};

// Indexed by BlockLabel, so the rows must keep the order of the enumerators. The array size comes
// from kLabels: a forgotten row would compile and leave null pointers at the end.
constexpr Label kBlockLabel[kLabels] = {
    {"Threat name", "threat name"},
    {"Threat type", "threat type"},
    {"Severity", "severity"},
    {"App/Protocol", "app/protocol"},
    {"Threat direction", "threat direction"},
    {"country, city", "country, city"},
    {"Begin time", "begin time"},
    {"Action", "action"},
    {"Alert engine", "alert engine"},
};

// The words of one block, in the language of the moment.
struct BlockWords {
    const char *label[kLabels];
    // Points into the StoredThreat when the name is untranslated or empty, so these words must not
    // outlive the record they were made from.
    const char *name;
    const char *type;
    const char *subtype;
    const char *severity;
    const char *action;
    const char *engine;
};

// Type and subtype are asked for in the wanted wording. Severity, action and engine are fetched as
// written and then looked up in the catalogue, and the threat name serves as its own catalogue id.
BlockWords block_words(const StoredThreat &s, bool translated)
{
    const ThreatRecord &t = s.record;
    BlockWords w{};
    // An empty text is no catalogue id (the catalogue answers its header entry for it).
    const auto tr = [translated](const char *text) { return translated && *text ? LOG_TR(text) : text; };
    // The label ids in the table are not empty, so they need no check like the one in tr.
    for (int i = 0; i < kLabels; ++i)
        w.label[i] = translated ? LOG_TR(kBlockLabel[i].msgid) : kBlockLabel[i].written;
    const ThreatWording wording = translated ? ThreatWording::translated : ThreatWording::written;
    w.name = tr(s.threat_name.c_str());
    w.type = threat_type_name(t.threat_type, wording);
    w.subtype = threat_subtype_name(t.threat_subtype, wording);
    w.severity = tr(threat_severity_name(t.severity));
    w.action = tr(threat_action_name(t.action));
    w.engine = tr(threat_engine_name(t.engine));
    return w;
}

// A context text within its width, "N/A" when empty.
template <size_t N>
std::string_view place_text(const char (&text)[N])
{
    // Stops at N, so a field filled to its last byte without a NUL is still read within its
    // bounds. The view then has no terminator behind it.
    const size_t n = strnlen(text, N);
    return n == 0 ? std::string_view("N/A") : std::string_view(text, n);
}

// The precision of %.*s is an int. The place texts must be printed with one, since they may lack a
// NUL.
int width(std::string_view s) { return static_cast<int>(s.size()); }

// snprintf's result as a message length: -1 on error, else what fits in size.
int fitted(int n, int size) { return n < 0 ? -1 : std::min(n, size - 1); }

int render_block(const zr_log_record_t &rec, const StoredThreat &s, char *out, int size)
{
    const ThreatRecord &t = s.record;
    ThreatTexts x;
    if (!prepare(rec, t, DstGroup::first, x))
        return -1;
    // Read once for the message, so that the column layout and the wording rest on the same
    // answer.
    const bool translated = texts_translated();
    const BlockWords w = block_words(s, translated);
    // Translated lines pad the label to 16 columns, written ones to 20 followed by a tab. One
    // argument list serves both format strings, so a change to one has to be made in the other,
    // with the same conversions in the same order.
    const int n = snprintf(
        out, static_cast<size_t>(size),
        translated ? "%-16s: %s\n%-16s: %s-%s\n%-16s: %s\n%-16s: %s/%s\n%-16s: From %s:%d To %s:%d\n"
                     "%-16s: %04d-%02d-%02d %02d:%02d:%02d\n%-16s: %s\n%-16s: %s\n\n"
                   : "%-20s\t: %s\n%-20s\t: %s-%s\n%-20s\t: %s\n%-20s\t: %s/%s\n%-20s\t: From %s:%d To %s:%d\n"
                     "%-20s\t: %04d-%02d-%02d %02d:%02d:%02d\n%-20s\t: %s\n%-20s\t: %s\n\n",
        w.label[kName], w.name, w.label[kType], w.type, w.subtype, w.label[kSeverity], w.severity,
        w.label[kAppProtocol], s.app_name.c_str(), x.protocol, w.label[kDirection], x.src, t.src_port, x.dst,
        x.dst_port, w.label[kBegin], x.tm.tm_year + 1900, x.tm.tm_mon + 1, x.tm.tm_mday, x.tm.tm_hour,
        x.tm.tm_min, x.tm.tm_sec, w.label[kAction], w.action, w.label[kEngine], w.engine);
    // snprintf answers the length it wanted, not the length it wrote: with size 100 and a text of
    // 250 characters this returns 99.
    return fitted(n, size);
}

// Writes the common header first and puts the block right behind it in the same buffer. The length
// returned covers both.
int render_header_block(const zr_reformat_ctx_t &ctx, const StoredThreat &s, char *out, int size)
{
    const ThreatRecord &t = s.record;
    const zr_log_record_t &rec = *ctx.record;
    const zr_log_server_cfg_t *server = ctx.server;
    // The header call below reads its style, facility and flags from the server settings, so it
    // cannot be made without them.
    if (server == nullptr)
        return -1;
    // The header shows the broken-down time held in the context, while the block gets its own from
    // the record's timestamp through prepare.
    int h = zr_syslog_generate_common_hdr_msg(out, size, &rec, ctx.log_type, server->header_style,
                                              server->compact_id_high, server->facility, &ctx.record_tm,
                                              server->header_flags, ctx.serial_number, ctx.type_prefix,
                                              ctx.device_tag, ctx.host_name, 0);
    if (h < 0)
        return -1;
    h = std::min(h, size - 1);  // a header cut by the room leaves none for the block
    char *block = out + h;
    // At least 1, since h is at most size - 1. With size 1024 and a header of 200 the block has
    // 824 bytes; with a header cut at 1023 it has one, enough for the NUL alone.
    const int room = size - h;

    ThreatTexts x;
    // The header is already in out at this point, so on -1 the content of out is not a finished
    // message.
    if (!prepare(rec, t, DstGroup::second, x))
        return -1;
    const bool translated = texts_translated();
    const BlockWords w = block_words(s, translated);
    const std::string_view src_country = place_text(ctx.src_country);
    const std::string_view dst_country = place_text(ctx.dst_country);
    // The context carries the cities in two wordings but the countries in one, so only the cities
    // depend on the language here.
    const std::string_view src_city = translated ? place_text(ctx.src_city_translated) : place_text(ctx.src_city);
    const std::string_view dst_city = translated ? place_text(ctx.dst_city_translated) : place_text(ctx.dst_city);
    // The leading newline parts the block from the header. Both layouts pad to 20 columns and
    // differ in the tab before the colon. Each %.*s takes two arguments, the width before the
    // pointer.
    const int n = snprintf(
        block, static_cast<size_t>(room),
        translated ? "\n%-20s: %s\n%-20s: %s-%s\n%-20s: %s\n%-20s: %s/%s\n%-20s: From %s:%d To %s:%d\n"
                     "%-20s: %.*s(%.*s) -> %.*s(%.*s)\n%-20s: %04d-%02d-%02d %02d:%02d:%02d\n"
                     "%-20s: %s\n%-20s: %s\n\n"
                   : "\n%-20s\t: %s\n%-20s\t: %s-%s\n%-20s\t: %s\n%-20s\t: %s/%s\n%-20s\t: From %s:%d To %s:%d\n"
                     "%-20s\t: %.*s(%.*s) -> %.*s(%.*s)\n%-20s\t: %04d-%02d-%02d %02d:%02d:%02d\n"
                     "%-20s\t: %s\n%-20s\t: %s\n\n",
        w.label[kName], w.name, w.label[kType], w.type, w.subtype, w.label[kSeverity], w.severity,
        w.label[kAppProtocol], s.app_name.c_str(), x.protocol, w.label[kDirection], x.src, t.src_port, x.dst,
        x.dst_port, w.label[kPlace], width(src_country), src_country.data(), width(src_city),
        src_city.data(), width(dst_country), dst_country.data(), width(dst_city), dst_city.data(),
        w.label[kBegin], x.tm.tm_year + 1900, x.tm.tm_mon + 1, x.tm.tm_mday, x.tm.tm_hour, x.tm.tm_min,
        x.tm.tm_sec, w.label[kAction], w.action, w.label[kEngine], w.engine);
    if (n < 0)
        return -1;
    // n counts the block alone, so the header is added back. With h = 200, room = 824 and n = 900
    // the result is 200 + 823 = 1023, the most that size 1024 can hold.
    return h + fitted(n, room);
}

int render_key_value(const zr_log_record_t &rec, const StoredThreat &s, char *out, int size)
{
    const ThreatRecord &t = s.record;
    ThreatTexts x;
    if (!prepare(rec, t, DstGroup::first, x))
        return -1;
    // Holds the record's own length field to the payload limit before the encoder reads that many
    // bytes.
    const uint32_t payload_len = std::min<uint32_t>(t.payload_len, kThreatPayloadMax);
    // Points into the encoder's per-thread buffer, so nothing may encode again on this thread
    // before the snprintf below is done.
    const char *payload = pcap_base64_encode(t.payload, payload_len);
    // The keys are arguments as well, so each value has to stand right after its key and match its
    // conversion. The two ports and the rule id are the %d values, the rest are strings.
    const int n = snprintf(
        out, static_cast<size_t>(size),
        "%s=%s, %s=%d, %s=%s, %s=%s, %s=%s, %s=%d, %s=%s, %s=%s, %s=%s, %s=%s, %s=%s, %s=%s, %s=%s, "
        "%s=%d, %s=%s, %s=%s, %s=%s, %s=%s, %s=%s",
        "source-ip", x.src,
        "source-port", t.src_port,
        "src-region-id", s.src_region_id.c_str(),
        "src-region-name", s.src_region_name.c_str(),
        "destination-ip", x.dst,
        "destination-port", x.dst_port,
        "dst-region-id", s.dst_region_id.c_str(),
        "dst-region-name", s.dst_region_name.c_str(),
        "protocol", x.protocol,
        "app", s.app_name.c_str(),
        "action", threat_action_name(t.action),
        "attack-type", threat_subtype_name(t.threat_subtype, ThreatWording::written),
        "attack-name", s.threat_name.c_str(),
        "attack-rule-id", static_cast<int32_t>(t.rule_id),
        "severity", threat_severity_name(t.severity),
        "source", source_kind(t),
        "source-zone", s.src_zone.c_str(),
        "destination-zone", s.dst_zone.c_str(),
        "payload", payload);
    return fitted(n, size);
}

int threat_log_reformat(const zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest)
{
    // Tested before the buffer and the record, so a key that is not served gives 0 even with a
    // null out, and out is left untouched.
    if (dest != ZR_DEST_THREAT_BLOCK && dest != ZR_DEST_THREAT_HEADER && dest != ZR_DEST_KV)
        return 0;
    if (out == nullptr || size <= 0)
        return -1;
    // Kept here for the whole call, because the render functions print through pointers into it.
    StoredThreat s;
    // Also turns away a null ctx or a null record, which is why both can be dereferenced below.
    if (!load_threat_record(ctx, s))
        return -1;
    switch (dest) {
    case ZR_DEST_THREAT_BLOCK:
        return render_block(*ctx->record, s, out, size);
    case ZR_DEST_THREAT_HEADER:
        return render_header_block(*ctx, s, out, size);
    // Only ZR_DEST_KV gets here, as other keys were turned away at the top.
    default:
        return render_key_value(*ctx->record, s, out, size);
    }
}

}  // namespace
}  // namespace zr

// The C entry ignores the format type: dest alone picks the layout.
extern "C" ZR_API int zr_syslog_threat_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                    uint16_t /*format_type*/)
{
    return zr::threat_log_reformat(ctx, out, size, dest);
}
