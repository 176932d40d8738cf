/* The receiving side of the IPC stand-in for C daemons: bind an identity, register the
 * request handlers of the counter, configuration and debug requests, and serve. The socket
 * is made with mode 0600 in a directory of mode 0755. */
#ifndef ZR_PLATFORM_IPC_ENDPOINT_H
#define ZR_PLATFORM_IPC_ENDPOINT_H

#include <stdint.h>

#include "zr_platform_export.h"
#include "zr_platform_ipc.h"

ZR_BEGIN_DECLS

typedef struct zr_ipc_endpoint zr_ipc_endpoint_t;

/* Binds id (see zr::ipc::Endpoint::bind); null with errno (EADDRINUSE: a live endpoint has
 * it). One thread uses an endpoint at a time. */
ZR_PLATFORM_API zr_ipc_endpoint_t *zr_ipc_endpoint_bind(zr_ipc_dest_t id);
/* Closes it and removes its socket file. */
ZR_PLATFORM_API void zr_ipc_endpoint_close(zr_ipc_endpoint_t *ep);
/* Readable (poll) whenever a message may be waiting. */
ZR_PLATFORM_API int zr_ipc_endpoint_fd(const zr_ipc_endpoint_t *ep);
/* Registers the handler of requests of this type (null removes it). 0, or -1. */
ZR_PLATFORM_API int zr_ipc_endpoint_on(zr_ipc_endpoint_t *ep, uint32_t type, zr_ipc_handler_fn handler);
/* Which requests of a type are administrative (they clear counters, switch debugging, change
 * configuration, fetch files): non-zero for those. */
typedef int (*zr_ipc_admin_test_fn)(const void *req, uint32_t req_len);
/* As zr_ipc_endpoint_on, for a type whose requests (every one when is_administrative is null,
 * else those it picks) are answered only for a sender whose kernel-reported user is root or
 * the user the endpoint runs as; any other sender gets status -1 and an empty reply, and the
 * refusal is logged. 0, or -1. */
ZR_PLATFORM_API int zr_ipc_endpoint_on_admin(zr_ipc_endpoint_t *ep, uint32_t type, zr_ipc_handler_fn handler,
                                             zr_ipc_admin_test_fn is_administrative);
/* A refused administrative request: what the sender stated and what the kernel says of it. */
typedef struct zr_ipc_refusal {
    uint32_t type;
    zr_ipc_dest_t sender;
    int32_t pid;
    uint32_t uid; /* 0xFFFFFFFF when the kernel's credentials could not be read */
} zr_ipc_refusal_t;
typedef void (*zr_ipc_refusal_fn)(void *arg, const zr_ipc_refusal_t *refusal);
/* The line the server writes about each refusal (null: the default, one line through
 * zr_output). 0, or -1. */
ZR_PLATFORM_API int zr_ipc_endpoint_on_refusal(zr_ipc_endpoint_t *ep, zr_ipc_refusal_fn log, void *arg);
/* Waits up to timeout_ms (0: only what is there; negative: no limit) for one message. A
 * request is answered through its handler (status -1 without one): returns 0. A one-way
 * message: its type in *type, its first *len bytes copied to buf and its whole length in
 * *len: returns 1. Nothing within the time-out: -1. */
ZR_PLATFORM_API int zr_ipc_endpoint_serve_one(zr_ipc_endpoint_t *ep, int timeout_ms, uint32_t *type, void *buf,
                                              uint32_t *len);

ZR_END_DECLS

#endif
