// Pieces shared by the threat reformatters: taking the threat record out of a
// stored log record, and the address texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syslog/format/security/threat_record.hpp"
#include "zr_syslog_registry.h"

namespace zr {

// Copies the threat record of the context's stored record into out, with every
// text member terminated within its width, so a record from outside can be
// printed with plain "%s". False when there is no record or its private part is
// shorter than a threat record.
bool load_threat_record(const zr_reformat_ctx_t *ctx, ThreatRecord &out);

// Room for the text of an IPv6 address.
inline constexpr size_t kIpv6TextSize = 40;

// Replaces a-z by A-Z in place.
void ascii_upper(char *text);

// IPv6 address text in upper case into buf; false when inet_ntop refuses.
bool ipv6_upper_text(const uint8_t (&addr)[16], char *buf, size_t size);

// The first four bytes of an address field as a network-order IPv4 word.
uint32_t ipv4_net_word(const uint8_t (&addr)[16]);

}  // namespace zr
