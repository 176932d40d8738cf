/* The debug switch tree: named switches bound to the daemon's own enable bytes, switched
 * by path over IPC, and the debug print functions that send debug logs. */
#ifndef ZR_SYSLOG_DEBUG_H
#define ZR_SYSLOG_DEBUG_H

#include <stdarg.h>
#include <stdint.h>

#include "zr_syslog_export.h"

ZR_BEGIN_DECLS

/* One node of the tree. Paths are components separated by spaces ("flow tcp syn"); a path
 * whose first component is "all", and the empty path, name no node. Sibling lists hold the
 * newest entry first. Entries live for the process. */
typedef struct zr_debug_entry {
    char *name;                      /* the path component (the tree's own copy) */
    uint8_t *flag;                   /* the daemon's enable byte; null for a grouping node */
    struct zr_debug_entry *children; /* newest first */
    struct zr_debug_entry *next;     /* the following sibling */
} zr_debug_entry_t;

/* Empties the tree. Entries of the earlier tree stay valid but are no longer reached. */
ZR_API void zr_debug_init(void);
/* Registers name below the node at path, creating the missing nodes on the way (without a
 * flag); at the top level when path names no node. A name already in that list only takes
 * the new flag. The entry, or null when memory runs out. */
ZR_API zr_debug_entry_t *zr_debug_entry_register(const char *path, const char *name, uint8_t *flag);
/* 1 when any enable byte of the tree is non-zero, else 0. */
ZR_API int zr_any_debug_is_enable(void);
/* 1 when the node at path or a node below it is enabled; 0 otherwise or when there is no
 * such node (which is reported on standard output). */
ZR_API int zr_specific_debug_is_enable(const char *path);

/* Called for every entry with a flag and no children: its full path and its byte. */
typedef void (*zr_debug_iterate_fn)(void *arg, const char *path, int value);
ZR_API void zr_iterate_debug(zr_debug_iterate_fn cb, void *arg);
/* Prints the tree on standard output: "<tabs>name, Enable|Disable|NULL", one per line. */
ZR_API void show_debug_tree(void);

/* The switch message: the node to switch and its new value (low 8 bits stored). "all"
 * (or "all ") switches every byte of the tree. Host byte order. */
typedef struct zr_debug_msg_hdr {
    uint8_t unused[8];
    uint32_t value;
    /* then the path, NUL-terminated within the message */
} zr_debug_msg_hdr_t;
#define ZR_DEBUG_MSG_PATH_OFFSET 12u

/* Applies a switch message of msg_len bytes; the path is read within them. */
ZR_API void dbg_ipcmsg_handler(const void *msg, uint32_t msg_len);
/* The IPC request handler for switch messages (the zr_ipc_handler_fn contract): applies
 * the message and answers status 0 with an empty reply; a message too short to hold a value
 * answers status -1. Returns 0. */
ZR_API int dbg_config_ipcmsg_handler(const void *msg, uint32_t msg_len, void *reply, uint32_t *reply_len,
                                     int32_t *status);

/* With enable non-zero: resets the thread's format type to 0 and sends the text as a debug
 * log (ZR_DEBUG_LOG_ID) through zr_vsyslog_va, returning its result; else sends nothing and
 * returns 0. The zr_vsys_ forms take the vsys id, the others send with vsys id 0. */
ZR_API int zr_debug_print(int enable, const char *fmt, ...) ZR_PRINTF(2, 3);
ZR_API int zr_debug_va(int enable, const char *fmt, va_list ap) ZR_PRINTF(2, 0);
ZR_API int zr_vsys_debug(uint16_t vsys_id, int enable, const char *fmt, ...) ZR_PRINTF(3, 4);
ZR_API int zr_vsys_debug_va(uint16_t vsys_id, int enable, const char *fmt, va_list ap) ZR_PRINTF(3, 0);

ZR_END_DECLS

#endif
