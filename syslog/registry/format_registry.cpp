// The format registry: log id -> format callback. Read on every composed log.
#include "syslog/registry/callback_registry.hpp"

using zr::registry::FormatNode;

// Finds the callback that formats a given log id, using the shared table helpers. Registration and
// lookup both build a FormatNode key and pass the log id beside it, with the comparison function
// below to decide a match. The table handle is exported and stays null until init creates the
// table.
void *zr_syslog_log_format_cb_hashtbl = nullptr;

namespace {

FormatNode format_key(uint32_t log_id, zr_log_format_cb cb = nullptr)
{
    FormatNode key{};
    key.log_id = log_id;
    key.cb = cb;
    return key;
}

}  // namespace

extern "C" {

// Nonzero means equal, unlike memcmp. Only the log ids count, so a lookup key with a null callback
// still matches.
int zr_syslog_log_format_cb_hashtbl_comp_func(const void *a, const void *b)
{
    if (!a || !b) return 0;
    return static_cast<const FormatNode *>(a)->log_id == static_cast<const FormatNode *>(b)->log_id;
}

int zr_syslog_log_format_cb_hashtbl_init(void)
{
    return zr::registry::create_table(zr_syslog_log_format_cb_hashtbl, "format", zr::registry::free_node<FormatNode>);
}

int zr_syslog_register_log_format_cb(uint32_t log_id, zr_log_format_cb cb)
{
    return zr::registry::register_node(zr_syslog_log_format_cb_hashtbl, format_key(log_id, cb), log_id,
                                       zr_syslog_log_format_cb_hashtbl_comp_func, "format");
}

zr_log_format_cb zr_syslog_loopup_log_format_cb(uint32_t log_id)
{
    const FormatNode *node = zr::registry::find_node(zr_syslog_log_format_cb_hashtbl, format_key(log_id),
                                                     log_id, zr_syslog_log_format_cb_hashtbl_comp_func);
    return node ? node->cb : nullptr;
}
}
