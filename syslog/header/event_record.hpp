// The event record: the 128-byte private part of the login event logs, and how
// the reformatters take it out of a stored log record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zr_syslog_event.h"
#include "zr_syslog_registry.h"

namespace zr {

using EventRecord = zr_event_log_hdr_t;

inline constexpr uint32_t kEventRecordSize = ZR_EVENT_LOG_HDR_SIZE;

static_assert(sizeof(EventRecord) == kEventRecordSize);
static_assert(offsetof(EventRecord, field1) == 0);
static_assert(offsetof(EventRecord, field2) == 64);

// The two texts of a stored event record, each whole and NUL-terminated (a
// stored field may fill its width).
struct StoredEvent {
    char field1[sizeof EventRecord::field1 + 1];
    char field2[sizeof EventRecord::field2 + 1];
};

// Takes the event record out of the context's stored record. False when there
// is no record, its stated lengths are unsound or its private part is shorter
// than an event record.
bool load_event_record(const zr_reformat_ctx_t *ctx, StoredEvent &out);

}  // namespace zr
