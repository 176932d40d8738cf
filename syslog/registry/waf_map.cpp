// The two WAF protect-type maps: their handles, compare functions, creation,
// additions and lookups.
#include "syslog/registry/waf_map.hpp"

#include <new>

#include "zr_syslog_waf_maps.h"

// Runs both maps through one set of routines: a WafMap names the handle, compare function and
// messages, and the C functions at the end just choose which map to pass. A map has to be created
// before entries are added; until then add_entry answers no_map and find_text answers null.
// Entries are not replaced, so the first text stored for a protect type stays.
void *zr_syslog_log_protect_type_hashtbl = nullptr;
void *zr_syslog_log_standard_category_hashtbl = nullptr;

namespace zr::registry {
namespace {

int same_protect_type(const void *a, const void *b)
{
    if (!a || !b) return 0;
    return static_cast<const WafMapNode *>(a)->protect_type == static_cast<const WafMapNode *>(b)->protect_type;
}

// Searches with a stack node in which only the key matters. The protect type is also the hash
// value, so it must equal the one add_entry passes to hashtbl_insert.
const WafMapNode *find_node(void *table, uint32_t protect_type, hashtbl_compare_fn compare)
{
    WafMapNode key{};
    key.protect_type = protect_type;
    return static_cast<const WafMapNode *>(hashtbl_find(table, &key, protect_type, compare));
}

}  // namespace

// Holds the address of the global handle, not its value, so a table created later is seen through
// this constant.
const WafMap kAlarmSubtypeMap = {&zr_syslog_log_protect_type_hashtbl,
                                 zr_syslog_log_protect_type_hashtbl_comp_func,
                                 "Log protect type  hashtbl init failed.\n",
                                 "Log protect type map failed, malloc error\n"};
const WafMap kStandardCategoryMap = {&zr_syslog_log_standard_category_hashtbl,
                                     zr_syslog_log_standard_category_hashtbl_comp_func,
                                     "Log standard category hashtbl init failed.\n",
                                     "Log standard category map failed, malloc error\n"};

int create_map(const WafMap &map)
{
    // An existing table is kept with its entries, unlike create_table, which replaces it.
    if (*map.handle) return 0;
    *map.handle = hashtbl_init(kWafMapSizeParam, kWafMapLinkOffset, 0);
    if (*map.handle) return 0;
    console_print("%s", map.init_failed);
    return -1;
}

AddResult add_entry(const WafMap &map, uint32_t protect_type, const char *text)
{
    void *table = *map.handle;
    if (!table) return AddResult::no_map;
    if (!text) return AddResult::no_text;
    // Tested before allocating, so a repeated protect type costs no node and leaves the stored
    // text unchanged.
    if (find_node(table, protect_type, map.compare)) return AddResult::present;
    auto *node = new (std::nothrow) WafMapNode{};
    if (!node) {
        console_print("%s", map.alloc_failed);
        return AddResult::no_memory;
    }
    node->protect_type = protect_type;
    // Stores at most 39 bytes plus the null; a longer text is cut by bytes, not by characters.
    strlcpy(node->text, text, sizeof node->text);
    hashtbl_insert(table, protect_type, node);
    return AddResult::added;
}

// The result points into the node itself, so callers must not free it; null means no map or no
// entry.
const char *find_text(const WafMap &map, uint32_t protect_type)
{
    if (!*map.handle) return nullptr;
    const WafMapNode *node = find_node(*map.handle, protect_type, map.compare);
    return node ? node->text : nullptr;
}

}  // namespace zr::registry

using zr::registry::AddResult;
using zr::registry::kAlarmSubtypeMap;
using zr::registry::kStandardCategoryMap;

extern "C" {

int zr_syslog_log_protect_type_hashtbl_comp_func(const void *a, const void *b)
{
    return zr::registry::same_protect_type(a, b);
}

int zr_syslog_log_standard_category_hashtbl_comp_func(const void *a, const void *b)
{
    return zr::registry::same_protect_type(a, b);
}

int zr_syslog_log_protect_type_hashtbl_init(void) { return zr::registry::create_map(kAlarmSubtypeMap); }

int zr_syslog_log_standard_category_hashtbl_init(void)
{
    return zr::registry::create_map(kStandardCategoryMap);
}

// Only a new entry gives 0: adding 10200 twice returns 0, then -1, even though the entry is there.
int zr_syslog_protect_type_2_alarm_sub_type(uint32_t protect_type, const char *text)
{
    return zr::registry::add_entry(kAlarmSubtypeMap, protect_type, text) == AddResult::added ? 0 : -1;
}

int zr_syslog_protect_type_2_standard_category(uint32_t protect_type, const char *text)
{
    return zr::registry::add_entry(kStandardCategoryMap, protect_type, text) == AddResult::added ? 0 : -1;
}

const char *zr_syslog_loopup_log_alarm_sub_type(uint32_t protect_type)
{
    return zr::registry::find_text(kAlarmSubtypeMap, protect_type);
}

const char *zr_syslog_loopup_log_standard_category(uint32_t protect_type)
{
    return zr::registry::find_text(kStandardCategoryMap, protect_type);
}
}
