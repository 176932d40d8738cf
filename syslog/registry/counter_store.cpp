// The process counters: set-up, counting on every send, clearing. Counting is
// two fully ordered atomic additions (the total first, then the entry) through
// the exported pointers, without locks.
#include <cstring>

#include "syslog/registry/counter_store.hpp"
#include "syslog/transport/log_daemon.hpp"
#include "zr_syslog_vocab.h"

zr_syslog_log_counter_t *zr_syslog_log_total_counter = nullptr;
zr_syslog_log_counter_t *zr_syslog_log_counter = nullptr;

namespace zr::counters {
namespace {

// Every send of every thread adds to these, so they keep cache lines of their
// own: a hot read-mostly neighbour (the format registry's handle lay beside the
// total) would otherwise be fetched anew by each send.
struct alignas(64) OwnLines {
    zr_syslog_log_counter_t total;
    zr_syslog_log_counter_t entries[ZR_SYSLOG_LOG_COUNTER_NUM];
};
OwnLines process_counts;
zr_syslog_log_counter_t &process_total = process_counts.total;
zr_syslog_log_counter_t (&process_counters)[ZR_SYSLOG_LOG_COUNTER_NUM] = process_counts.entries;

// Module ids without counters: the log daemon and module 5.
bool keeps_no_counters(int module) { return is_log_daemon_module(module) || module == 5; }

void name_counter(zr_syslog_log_counter_t &c, const char *name, bool shown)
{
    strlcpy(c.name, name, sizeof c.name);
    c.shown = shown ? 1 : 0;
}

enum class Kind { send, drop };

int count(uint32_t log_id, Kind kind)
{
    const int i = zr_syslog_get_log_counter_index(log_id);
    if (i < 0) return -1;
    zr_syslog_log_counter_t *total = zr_syslog_log_total_counter;
    zr_syslog_log_counter_t *entries = zr_syslog_log_counter;
    if (!total || !entries) return 0;
    auto field = kind == Kind::send ? &zr_syslog_log_counter_t::send_count : &zr_syslog_log_counter_t::drop_count;
    counter_ref(total->*field).fetch_add(1, std::memory_order_seq_cst);
    counter_ref(entries[i].*field).fetch_add(1, std::memory_order_seq_cst);
    return 0;
}

void zero_counts(zr_syslog_log_counter_t &c)
{
    counter_ref(c.send_count).store(0, std::memory_order_relaxed);
    counter_ref(c.drop_count).store(0, std::memory_order_relaxed);
}

}  // namespace
}  // namespace zr::counters

extern "C" {

int zr_syslog_log_counter_init(int module)
{
    using namespace zr::counters;
    if (keeps_no_counters(module)) return 0;
    process_total = {};
    for (auto &c : process_counters) c = {};
    name_counter(process_total, "total", true);
    for (int t = 0; t < kTypeEntries; ++t) {
        const bool by_subtype = t == 3 || t == 14;
        name_counter(process_counters[t], log_type_text[t],
                     !by_subtype && zr_syslog_is_log_type_support(static_cast<uint32_t>(t), 0));
    }
    zr_syslog_log_total_counter = &process_total;
    zr_syslog_log_counter = process_counters;
    return 0;
}

int zr_syslog_log_send_add(uint32_t log_id) { return zr::counters::count(log_id, zr::counters::Kind::send); }

int zr_syslog_log_drop_add(uint32_t log_id) { return zr::counters::count(log_id, zr::counters::Kind::drop); }

int zr_syslog_log_counter_clear(void)
{
    using namespace zr::counters;
    if (!zr_syslog_log_total_counter || !zr_syslog_log_counter) return 0;
    zero_counts(*zr_syslog_log_total_counter);
    for (int t = 0; t < kTypeEntries; ++t) zero_counts(zr_syslog_log_counter[t]);
    return 0;
}
}
