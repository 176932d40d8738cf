// The PBR family's text, written from a template: the local text of the
// format callback and the log daemon's generator, and the remote body.
#pragma once

#include <cstddef>

#include "syslog/format/traffic/pbr_record.hpp"

namespace zr {

// The action text of a code; "" for a code without one.
const char *pbr_action_text(uint16_t action);

// The PBR text of rec in the given form into buf (size bytes, NUL-terminated
// when size > 0); returns the length of the whole text, which exceeds
// size - 1 when it was cut.
int render_pbr_text(const TrafficRecord &rec, const char *protocol_name, PbrForm form, char *buf, size_t size);

}  // namespace zr
