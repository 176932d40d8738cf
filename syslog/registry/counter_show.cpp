// The counter show reply (u32 count, then 88-byte copies of the total and of
// every shown type entry) and the IPC handler of the counter request.
#include <algorithm>
#include <cstring>

#include "syslog/registry/counter_store.hpp"

namespace zr::counters {
namespace {

// Answers counter requests from the live process counters. The handler takes the room from
// *reply_len, presets a failure result, then either clears the counters or lets the show function
// fill the reply. That function counts the shown entries, checks the room and only then writes the
// count and the copies, choosing by the same shown field both times. The copies are raw structs,
// so the struct layout is part of the reply format.
constexpr uint32_t kEntrySize = sizeof(zr_syslog_log_counter_t);
constexpr uint8_t kClearRequest = 1;
constexpr uint32_t kShowCapacity = 30000;

// A consistent-per-field copy of a counter that others may be adding to.
zr_syslog_log_counter_t snapshot(zr_syslog_log_counter_t &c)
{
    zr_syslog_log_counter_t copy{};
    std::memcpy(copy.name, c.name, sizeof copy.name);
    // Each number is read whole, but the two may come from different moments, as a send can land
    // between the loads.
    copy.send_count = counter_ref(c.send_count).load(std::memory_order_relaxed);
    copy.drop_count = counter_ref(c.drop_count).load(std::memory_order_relaxed);
    copy.shown = c.shown;
    return copy;
}

}  // namespace
}  // namespace zr::counters

extern "C" {

int zr_syslog_log_counter_show(const void * /*request*/, uint8_t *reply, uint32_t capacity)
{
    using namespace zr::counters;
    zr_syslog_log_counter_t *total = zr_syslog_log_total_counter;
    zr_syslog_log_counter_t *entries = zr_syslog_log_counter;
    if (!reply) return -1;

    uint32_t count = 0;
    if (total) {
        count = 1;
        if (entries)
            count += static_cast<uint32_t>(
                std::count_if(entries, entries + kTypeEntries, [](const auto &c) { return c.shown != 0; }));
    }
    // The total plus three shown entries need 4 + 4 * 88 = 356 bytes; with less room nothing is
    // written.
    if (capacity < sizeof count + count * kEntrySize) return -1;

    std::memcpy(reply, &count, sizeof count);
    uint8_t *out = reply + sizeof count;
    auto put = [&out](zr_syslog_log_counter_t &c) {
        const zr_syslog_log_counter_t copy = snapshot(c);
        std::memcpy(out, &copy, kEntrySize);
        out += kEntrySize;
    };
    if (total) put(*total);
    for (int t = 0; total && entries && t < kTypeEntries; ++t)
        if (entries[t].shown) put(entries[t]);
    return 0;
}

int zr_syslog_log_counter_request_is_clear(const void *request, uint32_t request_len)
{
    return request && request_len >= 1 && *static_cast<const uint8_t *>(request) == zr::counters::kClearRequest;
}

int zr_syslog_log_counter_show_handler(const void *request, uint32_t request_len, void *reply,
                                       uint32_t *reply_len, int32_t *status)
{
    using namespace zr::counters;
    if (!reply_len || !status) return 0;
    // Read before *reply_len is zeroed below, as it carries the room in and the length out.
    const uint32_t capacity = reply ? std::min(*reply_len, kShowCapacity) : 0;
    *reply_len = 0;
    *status = -1;
    if (!request || request_len < 1 || !reply) return 0;

    if (zr_syslog_log_counter_request_is_clear(request, request_len)) {
        // Checked before clearing, so a reply without room for the entry leaves the counts as they
        // were.
        if (capacity < kEntrySize) return 0;
        zr_syslog_log_counter_clear();
        std::memset(reply, 0, kEntrySize);
        *reply_len = kEntrySize;
    } else {
        auto *out = static_cast<uint8_t *>(reply);
        if (zr_syslog_log_counter_show(request, out, capacity) != 0) return 0;
        uint32_t count;
        std::memcpy(&count, out, sizeof count);
        *reply_len = sizeof count + count * kEntrySize;
    }
    *status = 0;
    // A failure is told through *status, not through the return value.
    return 0;
}
}
