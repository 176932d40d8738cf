// The per-log-id configuration table: an insertion-ordered queue of records
// behind a reader-writer lock. Lookups use the first entry of a log id.
#include <atomic>
#include <cstring>
#include <new>

#include <pthread.h>

#include "zr_syslog_logid_config.h"
#include "zr_syslog_platform.h"

// Stores records per log id in a linked queue and answers lookups with copies made under the
// shared lock, so no node pointer outlives the lock. Changes take the exclusive lock. A node's
// prev_next points at the pointer leading to it, which is the queue's first or the previous node's
// next, and last_next points at the null pointer ending the queue. Appending and unlinking
// therefore need no walk.
static_assert(sizeof(zr_logid_config_t) == 76);
static_assert(offsetof(zr_logid_config_t, settings) == 12);

// The queue holds the lock as raw storage that table_lock() casts, so size and alignment must fit
// the real type.
static_assert(sizeof(pthread_rwlock_t) == sizeof(zr_rwlock_storage_t));
static_assert(alignof(pthread_rwlock_t) <= alignof(zr_rwlock_storage_t));

// All-zero storage is glibc's PTHREAD_RWLOCK_INITIALIZER (a test checks it).
zr_logid_config_queue_t g_logid_config_queue = {nullptr, &g_logid_config_queue.first, 0, {}};

namespace zr::logid_config {
namespace {

zr_logid_config_queue_t &queue() { return g_logid_config_queue; }
pthread_rwlock_t *table_lock() { return reinterpret_cast<pthread_rwlock_t *>(&g_logid_config_queue.lock); }

// The count is read without the lock; writers change it under the exclusive lock.
std::atomic_ref<uint32_t> count_ref() { return std::atomic_ref<uint32_t>(queue().count); }

// Holds the table lock for a scope: shared for readers, exclusive for writers.
template <int (*Acquire)(pthread_rwlock_t *)>
class Guard {
public:
    Guard() { Acquire(table_lock()); }
    ~Guard() { pthread_rwlock_unlock(table_lock()); }
    // A copy would unlock the same lock a second time.
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;
};
using SharedLock = Guard<pthread_rwlock_rdlock>;
using ExclusiveLock = Guard<pthread_rwlock_wrlock>;

// First node with this log id, or null. Caller holds the lock.
zr_logid_config_node_t *find(uint32_t log_id)
{
    for (zr_logid_config_node_t *n = queue().first; n; n = n->next)
        if (n->config.log_id == log_id) return n;
    return nullptr;
}

// The caller holds the exclusive lock and deletes the node afterwards. With A and B queued,
// unlinking B sets last_next to A's next and that pointer to null; unlinking a sole node brings
// last_next back to the queue's first.
void unlink(zr_logid_config_node_t *n)
{
    if (n->next)
        n->next->prev_next = n->prev_next;
    else
        queue().last_next = n->prev_next;
    *n->prev_next = n->next;
    count_ref().fetch_sub(1, std::memory_order_relaxed);
}

// Copy of the first record of log_id; false when there is none.
bool lookup(uint32_t log_id, zr_logid_config_t &out)
{
    SharedLock lock;
    const zr_logid_config_node_t *n = find(log_id);
    if (!n) return false;
    out = n->config;
    return true;
}

}  // namespace
}  // namespace zr::logid_config

extern "C" {

void logid_config_init(void)
{
    using namespace zr::logid_config;
    zr_logid_config_node_t *nodes;
    {
        // The whole list is detached under the lock and freed after it. Nodes are reached only
        // while holding the lock, so nobody can still be reading them.
        ExclusiveLock lock;
        nodes = queue().first;
        queue().first = nullptr;
        queue().last_next = &queue().first;
        count_ref().store(0, std::memory_order_relaxed);
    }
    while (nodes) {
        zr_logid_config_node_t *next = nodes->next;
        delete nodes;
        nodes = next;
    }
}

uint32_t zr_syslog_get_severity(uint32_t log_id)
{
    zr_logid_config_t rec;
    // Without a record, the severity encoded in the log id itself applies.
    return zr::logid_config::lookup(log_id, rec) ? rec.severity : ZR_LOG_ID_SEVERITY(log_id);
}

uint32_t zr_syslog_get_status(uint32_t log_id)
{
    zr_logid_config_t rec;
    // 0 stands for a missing record as well as for a stored status of 0.
    return zr::logid_config::lookup(log_id, rec) ? rec.status : 0;
}

int logid_config_get(uint32_t log_id, zr_logid_config_t *out)
{
    zr_logid_config_t rec;
    if (!zr::logid_config::lookup(log_id, rec)) return -1;
    // A null out makes the call a plain test for existence.
    if (out) *out = rec;
    return 0;
}

int logid_config_add(const zr_logid_config_t *rec)
{
    using namespace zr::logid_config;
    if (!rec) return -1;
    {
        ExclusiveLock lock;
        // A full table gives 1, apart from the -1 for a null record or failed allocation. Testing
        // under the exclusive lock keeps two adders from both taking the last place.
        if (count_ref().load(std::memory_order_relaxed) >= ZR_LOGID_CONFIG_MAX) return 1;
        // No search for the same log id is made: a second record of an id stays hidden behind the
        // first until that one is deleted.
        auto *n = new (std::nothrow) zr_logid_config_node_t{*rec, nullptr, queue().last_next};
        if (n) {
            *queue().last_next = n;
            queue().last_next = &n->next;
            count_ref().fetch_add(1, std::memory_order_relaxed);
            return 0;
        }
    }
    // Reached only after the lock's scope has ended, so the console output holds up no other
    // thread.
    console_print("Alloc memory failed\n");
    return -1;
}

int logid_config_update(const zr_logid_config_t *rec)
{
    using namespace zr::logid_config;
    if (!rec) return -1;
    ExclusiveLock lock;
    zr_logid_config_node_t *n = find(rec->log_id);
    if (!n) return -1;
    // Only the record is replaced; the links lie outside config, so the node keeps its place.
    n->config = *rec;
    return 0;
}

// rec gives the log id on entry and receives the whole removed record.
int logid_config_del(zr_logid_config_t *rec)
{
    using namespace zr::logid_config;
    if (!rec) return -1;
    zr_logid_config_node_t *n;
    {
        ExclusiveLock lock;
        n = find(rec->log_id);
        if (!n) return -1;
        *rec = n->config;
        unlink(n);
    }
    delete n;
    return 0;
}

uint32_t logid_config_get_count(void)
{
    // The value may be outdated by the time the caller uses it.
    return zr::logid_config::count_ref().load(std::memory_order_relaxed);
}

int logd_logid_config_msg_ipcmsg_handler(const void *request, uint32_t request_len, void *reply,
                                         uint32_t *reply_len, int32_t *status)
{
    uint32_t log_id;
    if (!request || request_len < sizeof log_id || !reply || !reply_len ||
        *reply_len < sizeof(zr_logid_config_t)) {
        if (reply_len) *reply_len = 0;
        if (status) *status = -1;
        return 0;
    }
    std::memcpy(&log_id, request, sizeof log_id);
    // Zeroed because the lookup leaves it untouched when there is no record; the reply is then 76
    // zero bytes.
    zr_logid_config_t rec{};
    logid_config_get(log_id, &rec);
    std::memcpy(reply, &rec, sizeof rec);
    *reply_len = sizeof rec;
    return 0;
}
}
