// Which logs the state-grid customer formats carry, and how they classify them.
#pragma once

#include <cstdint>
#include <optional>

namespace zr {

// Server format types that take only their own customer logs.
inline constexpr uint16_t kServerFormatSgccS6000 = 2;
inline constexpr uint16_t kServerFormatSgccS5000 = 3;

// The S5000 level of an S5000 log; nullopt for any other log id.
std::optional<int> sgcc_s5000_level(uint32_t log_id);

// The device log type (0, 1 or 2) of an S6000 log; nullopt for any other log id.
std::optional<int> sgcc_s6000_device_logtype(uint32_t log_id);

// The level printed in the S5000 header: the log's S5000 level, 0 for any other log.
inline int s5000_header_level(uint32_t log_id) { return sgcc_s5000_level(log_id).value_or(0); }

}  // namespace zr
