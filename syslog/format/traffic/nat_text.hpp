// The NAT family's texts: source NAT, destination NAT (with or without the
// source-translation clause) and DS-Lite, each written from a template. Used by
// the format callbacks, the log daemon's generators and the reformatters.
#pragma once

#include <cstddef>

#include "syslog/format/traffic/nat_record.hpp"

namespace zr {

// The texts below write into buf (size bytes, NUL-terminated when size > 0)
// and return the length of the whole text, which exceeds size - 1 when it was
// cut. protocol_name is the name of the record's protocol as the caller took it.

// The text of a NAT format callback's form, as it writes it behind the record
// and as the default-format reformatters render it.
int render_nat_form_text(NatForm form, const TrafficRecord &rec, const char *protocol_name, char *buf, size_t size);

// The text of a stored source NAT, destination NAT or DS-Lite record, chosen by
// its subtype and families as the log daemon rebuilds it; 0 (and "") for any
// other subtype.
int render_nat_record_text(const TrafficRecord &rec, const char *protocol_name, char *buf, size_t size);

// The DS-Lite body of the remote form: the protocol as a number, each address
// by its own family.
int render_ds_lite_remote_body(const TrafficRecord &rec, char *buf, size_t size);

}  // namespace zr
