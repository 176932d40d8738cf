/* The demo's other paths: a line card forwarding to the master card, a debug switch
 * turned on over IPC, a queued batch and the flash log file. */
#ifndef ZR_DEMO_CARDS_H
#define ZR_DEMO_CARDS_H

#include <stdint.h>

/* A line-card process (a child on card 2) forwards a log to the master card's log daemon
 * (logd). 0 when it did, or -1. Call before any thread starts. */
int demo_forward_to_master(uint32_t log_id);

/* Registers the debug switches "flow", "flow tcp", "flow udp"; an administrator process
 * switches "flow tcp" on over IPC; the tree is printed. 0, or -1. Call before any thread
 * starts. */
int demo_switch_debug_over_ipc(uint32_t app_id);
/* Sends a debug log when "flow tcp" is on; the result of zr_debug_print. */
int demo_debug_print(void);

/* Queues count logs and flushes them to the log FIFO; the number queued. */
int demo_batch(uint32_t log_id, int count);

/* Writes one line to the flash log file and prints the file. 0, or -1. */
int demo_flash_line(uint32_t log_id);

#endif
