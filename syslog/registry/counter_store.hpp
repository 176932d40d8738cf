// Access to the process counters shared by counting, showing and clearing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "zr_syslog_counter.h"

namespace zr::counters {

static_assert(sizeof(zr_syslog_log_counter_t) == 88);
static_assert(offsetof(zr_syslog_log_counter_t, send_count) == 64);
static_assert(offsetof(zr_syslog_log_counter_t, drop_count) == 72);
static_assert(offsetof(zr_syslog_log_counter_t, shown) == 80);
static_assert(std::atomic_ref<uint64_t>::is_always_lock_free);
static_assert(std::atomic_ref<uint64_t>::required_alignment <= alignof(zr_syslog_log_counter_t));

// Type entries 0..28 are the ones shown and cleared.
inline constexpr int kTypeEntries = ZR_LOG_TYPE_MAX + 1;

inline std::atomic_ref<uint64_t> counter_ref(uint64_t &count) { return std::atomic_ref<uint64_t>(count); }

}  // namespace zr::counters
