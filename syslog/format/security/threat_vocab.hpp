// Words for the codes of the threat record: engine, action, severity, threat type
// and subtype. Lookups never fail: codes outside a table get its fallback name.
#pragma once

#include <cstdint>

namespace zr {

// Which column of the type and subtype tables: the English text or the Chinese one
// shown when texts are translated (those columns do not go through the catalogue).
enum class ThreatWording { written, translated };

// Engine name; code 1 reads "IDS" on a device that only detects.
const char *threat_engine_name(uint8_t engine);
const char *threat_action_name(uint8_t action);
const char *threat_severity_name(uint8_t severity);
// Only the low 8 bits of the type and subtype codes carry the code.
const char *threat_type_name(uint32_t threat_type, ThreatWording wording);
const char *threat_subtype_name(uint32_t threat_subtype, ThreatWording wording);

}  // namespace zr
