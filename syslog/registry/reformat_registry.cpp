// The reformat registry: (log id, destination key, format type) -> reformat
// callback. The node keeps the low bytes of the last two; the hash sees the
// full words, so registration and lookup meet only with equal values.
#include "syslog/registry/callback_registry.hpp"

using zr::registry::ReformatNode;

// Stores and finds reformat callbacks by three values taken together. Registration and lookup each
// build a key node and a hash from their arguments, through the same two helpers, and pass both to
// the shared registry functions with the compare function below. The init function sets up the
// table behind this handle.
void *zr_syslog_log_reformat_cb_hashtbl = nullptr;

namespace {

// The casts keep the low byte only: dest 0x101 and dest 1 both give a key with dest 1, while their
// hash words differ.
ReformatNode reformat_key(uint32_t log_id, uint32_t dest, uint32_t format_type, zr_log_reformat_cb cb = nullptr)
{
    ReformatNode key{};
    key.log_id = log_id;
    key.dest = static_cast<uint8_t>(dest);
    key.format_type = static_cast<uint8_t>(format_type);
    key.cb = cb;
    return key;
}

uint32_t reformat_hash(uint32_t log_id, uint32_t dest, uint32_t format_type)
{
    const uint32_t words[3] = {log_id, dest, format_type};
    return jhash2(words, 3, 0);
}

}  // namespace

extern "C" {

int zr_syslog_log_reformat_cb_hashtbl_comp_func(const void *a, const void *b)
{
    // Non-zero means equal here, the reverse of memcmp; a null argument matches nothing.
    if (!a || !b) return 0;
    const auto *x = static_cast<const ReformatNode *>(a);
    const auto *y = static_cast<const ReformatNode *>(b);
    return x->log_id == y->log_id && x->dest == y->dest && x->format_type == y->format_type;
}

int zr_syslog_log_reformat_cb_hashtbl_init(void)
{
    // create_table frees the previous table first, so a second call drops earlier registrations.
    return zr::registry::create_table(zr_syslog_log_reformat_cb_hashtbl, "reformat", zr::registry::free_node<ReformatNode>);
}

int zr_syslog_register_log_reformat_cb(uint32_t log_id, int dest, int format_type, zr_log_reformat_cb cb)
{
    // Made unsigned so that both sides hash equal words: -1 becomes 0xFFFFFFFF, as a lookup would
    // pass it.
    const auto d = static_cast<uint32_t>(dest);
    const auto f = static_cast<uint32_t>(format_type);
    return zr::registry::register_node(zr_syslog_log_reformat_cb_hashtbl, reformat_key(log_id, d, f, cb),
                                       reformat_hash(log_id, d, f),
                                       zr_syslog_log_reformat_cb_hashtbl_comp_func, "reformat");
}

zr_log_reformat_cb zr_syslog_lookup_log_reformat_cb(uint32_t log_id, uint32_t dest, uint32_t format_type)
{
    const ReformatNode *node = zr::registry::find_node(
        zr_syslog_log_reformat_cb_hashtbl, reformat_key(log_id, dest, format_type),
        reformat_hash(log_id, dest, format_type), zr_syslog_log_reformat_cb_hashtbl_comp_func);
    return node ? node->cb : nullptr;
}
}
