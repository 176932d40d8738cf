// The port-block family's texts: the local NAT444/NAT664 texts, the bodies of
// the default remote form and the CUCC bodies, each written from a template.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syslog/format/traffic/port_block_table.hpp"

namespace zr {

// The remote bodies, one per reformatter.
enum class PortBlockBody : uint8_t {
    Nat444PortBlock, Nat444Session, Nat664PortBlock, Nat664Session, CuccPortBlock, CuccSessionStart, CuccSessionEnd,
};

// The texts below write into buf (size bytes, NUL-terminated when size > 0)
// and return the length of the whole text, which exceeds size - 1 when it was
// cut.

// The local text of the row's event for rec.
int render_port_block_local_text(const PortBlockLogId &row, const TrafficRecord &rec, char *buf, size_t size);

// The local text of a stored record by its event code: the NAT444 events
// only; 0 (and "") for any other code.
int render_port_block_record_text(const TrafficRecord &rec, char *buf, size_t size);

// A remote body; record_time is the record's time value (the CUCC bodies print it).
int render_port_block_body(PortBlockBody body, const TrafficRecord &rec, int64_t record_time, char *buf, size_t size);

}  // namespace zr
