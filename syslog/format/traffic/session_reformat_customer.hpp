// Session reformatters of the customer formats: what their registration needs.
#pragma once

#include <cstdint>
#include <span>

namespace zr {

// The stored log ids that the partner key=value form renders.
std::span<const uint32_t> partner_session_log_ids();

}  // namespace zr
