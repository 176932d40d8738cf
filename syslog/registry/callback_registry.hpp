// The nodes of the format and reformat registries and the registration and
// search steps both registries share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "zr_syslog_platform.h"
#include "zr_syslog_registry.h"

namespace zr::registry {

// Both tables: size parameter 10, link area at byte 16 of every node, no flags.
inline constexpr int kTableSizeParam = 10;
inline constexpr int kLinkOffset = 16;

struct FormatNode {
    uint32_t log_id;
    zr_log_format_cb cb;
    unsigned char link[24];  // owned by the hash table
};
static_assert(sizeof(FormatNode) == 40);
static_assert(offsetof(FormatNode, link) == kLinkOffset);

struct ReformatNode {
    uint32_t log_id;
    uint8_t dest;
    uint8_t format_type;
    zr_log_reformat_cb cb;
    unsigned char link[24];  // owned by the hash table
};
static_assert(sizeof(ReformatNode) == 40);
static_assert(offsetof(ReformatNode, dest) == 4);
static_assert(offsetof(ReformatNode, format_type) == 5);
static_assert(offsetof(ReformatNode, link) == kLinkOffset);

// kind is "format" or "reformat", as the messages name the registry.

// Replaces handle with a new, empty table, freeing the earlier table and its
// nodes (with free_node); -1 (with the console message, handle null) when the
// new one cannot be created.
int create_table(void *&handle, const char *kind, hashtbl_free_fn free_node);

// Frees a node of type Node, as register_node allocated it.
template <typename Node>
void free_node(void *node)
{
    delete static_cast<Node *>(node);
}
void report_duplicate(const char *kind, uint32_t log_id);
void report_alloc_failure(const char *kind);

// Adds a copy of key (its key members and callback set) unless an equal key is
// present. 0 registered, -1 no table, duplicate or no memory.
template <typename Node>
int register_node(void *table, const Node &key, uint32_t hash, hashtbl_compare_fn compare,
                  const char *kind)
{
    if (!table) return -1;
    if (hashtbl_find(table, &key, hash, compare)) {
        report_duplicate(kind, key.log_id);
        return -1;
    }
    Node *node = new (std::nothrow) Node{};
    if (!node) {
        report_alloc_failure(kind);
        return -1;
    }
    *node = key;
    hashtbl_insert(table, hash, node);
    return 0;
}

template <typename Node>
const Node *find_node(void *table, const Node &key, uint32_t hash, hashtbl_compare_fn compare)
{
    if (!table) return nullptr;
    return static_cast<const Node *>(hashtbl_find(table, &key, hash, compare));
}

}  // namespace zr::registry
