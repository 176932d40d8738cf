// One WAF protect-type map: protect type -> text, kept in a platform hash table
// whose nodes come from the heap and stay for the life of the process.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zr_syslog_platform.h"

namespace zr::registry {

// Both maps: size parameter 6, link area at byte 48 of every node, no flags.
inline constexpr int kWafMapSizeParam = 6;
inline constexpr int kWafMapLinkOffset = 48;
inline constexpr std::size_t kWafTextSize = 40;

struct WafMapNode {
    uint32_t protect_type;  // the key, and its hash value
    char text[kWafTextSize];
    alignas(8) unsigned char link[24];  // owned by the hash table
};
static_assert(sizeof(WafMapNode) == 72);
static_assert(offsetof(WafMapNode, text) == 4);
static_assert(offsetof(WafMapNode, link) == kWafMapLinkOffset);

// What sets one map apart from the other: its handle, compare function and messages.
struct WafMap {
    void **handle;
    hashtbl_compare_fn compare;
    const char *init_failed;   // console message when the table cannot be created
    const char *alloc_failed;  // console message when a node cannot be allocated
};

enum class AddResult { added, present, no_map, no_text, no_memory };

// Creates the table unless it exists. 0, or -1 with the map's console message.
int create_map(const WafMap &map);
AddResult add_entry(const WafMap &map, uint32_t protect_type, const char *text);
const char *find_text(const WafMap &map, uint32_t protect_type);

extern const WafMap kAlarmSubtypeMap;
extern const WafMap kStandardCategoryMap;

// The WAF steps of registry initialisation: on a WAF platform, create both maps and
// fill them; elsewhere nothing. Safe to run again: existing maps and entries are
// kept. 0, or the first failure (-1).
int init_waf_maps();

}  // namespace zr::registry
