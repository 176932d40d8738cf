// The threat record: the fixed 3632-byte private part of every threat log, and
// how the reformatters take it out of a stored log record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syslog/format/address_text.hpp"
#include "syslog/header/bounded_text.hpp"
#include "zr_syslog_registry.h"
#include "zr_syslog_threat.h"

namespace zr {

using ThreatRecord = zr_threat_log_hdr_t;

inline constexpr uint32_t kThreatRecordSize = ZR_THREAT_RECORD_SIZE;
inline constexpr uint32_t kThreatPayloadMax = ZR_THREAT_PAYLOAD_MAX;

// Protocol as one 16-bit number over bytes 4 and 5 (host order), the way the
// S5000 text reads it.
inline uint16_t threat_protocol16(const ThreatRecord &r) {
    return static_cast<uint16_t>(r.protocol | (r.reserved << 8));
}

static_assert(sizeof(ThreatRecord) == kThreatRecordSize);
static_assert(alignof(ThreatRecord) == 4);
static_assert(offsetof(ThreatRecord, engine) == 1);
static_assert(offsetof(ThreatRecord, protocol) == 4);
static_assert(offsetof(ThreatRecord, reserved) == 5);
static_assert(offsetof(ThreatRecord, src_port) == 6);
static_assert(offsetof(ThreatRecord, dst_port) == 10);
static_assert(offsetof(ThreatRecord, dst2_port) == 12);
static_assert(offsetof(ThreatRecord, severity) == 14);
static_assert(offsetof(ThreatRecord, action) == 18);
static_assert(offsetof(ThreatRecord, threat_type) == 20);
static_assert(offsetof(ThreatRecord, threat_subtype) == 24);
static_assert(offsetof(ThreatRecord, rule_id) == 28);
static_assert(offsetof(ThreatRecord, src_family) == 48);
static_assert(offsetof(ThreatRecord, src_addr) == 56);
static_assert(offsetof(ThreatRecord, src_zone) == 96);
static_assert(offsetof(ThreatRecord, src_region_name) == 128);
static_assert(offsetof(ThreatRecord, src_region_id) == 192);
static_assert(offsetof(ThreatRecord, dst_family) == 328);
static_assert(offsetof(ThreatRecord, dst_addr) == 336);
static_assert(offsetof(ThreatRecord, dst2_family) == 352);
static_assert(offsetof(ThreatRecord, dst2_addr) == 360);
static_assert(offsetof(ThreatRecord, dst_zone) == 440);
static_assert(offsetof(ThreatRecord, dst_region_name) == 472);
static_assert(offsetof(ThreatRecord, dst_region_id) == 536);
static_assert(offsetof(ThreatRecord, app_name) == 668);
static_assert(offsetof(ThreatRecord, threat_name) == 700);
static_assert(offsetof(ThreatRecord, payload_len) == 1628);
static_assert(offsetof(ThreatRecord, payload) == 1632);

// The threat record of a stored log, copied out (the text area need not be
// aligned for the view), with its threat name whole and terminated for the
// message catalogue.
struct StoredThreat {
    ThreatRecord record;
    char threat_name[sizeof ThreatRecord::threat_name + 1];
};

// Takes the threat record out of the context's stored record. False when there
// is no record, its stated lengths are unsound or its private part is shorter
// than a threat record.
bool load_threat_record(const zr_reformat_ctx_t *ctx, StoredThreat &out);

}  // namespace zr
