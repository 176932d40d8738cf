/* Hash tables of caller-owned nodes with a link area at link_offset. */
#ifndef ZR_PLATFORM_HASHTBL_H
#define ZR_PLATFORM_HASHTBL_H

#include <stdint.h>

#include "zr_platform_export.h"

ZR_BEGIN_DECLS

typedef int (*hashtbl_compare_fn)(const void *key, const void *node);
typedef void (*hashtbl_free_fn)(void *node);
ZR_PLATFORM_API void *hashtbl_init(int size_param, int link_offset, int flags);
ZR_PLATFORM_API void *hashtbl_find(void *table, const void *key, uint32_t hash, hashtbl_compare_fn compare);
ZR_PLATFORM_API int hashtbl_insert(void *table, uint32_t hash, void *node);
/* Frees the table, handing each of its nodes to free_node first (null: the nodes are left to
 * their owner). Nobody may use the table any more, finds included. A null table is ignored. */
ZR_PLATFORM_API void hashtbl_free(void *table, hashtbl_free_fn free_node);

ZR_END_DECLS

#endif
