/* IPC between processes and cards: destinations, messages, requests and their handlers. */
#ifndef ZR_PLATFORM_IPC_H
#define ZR_PLATFORM_IPC_H

#include <stdint.h>

#include "zr_platform_export.h"

ZR_BEGIN_DECLS

/* Messages between processes over Unix domain sockets (SOCK_SEQPACKET): every identity that
 * receives binds the socket "$ZR_SYSLOG_ROOT/run/ipc/<card>.<component>.<service>" (the C++
 * zr::ipc::Endpoint, syslog/platform/ipc_endpoint.hpp, for the log daemon and tests). Each
 * message is one packet on its own connection, delivered whole or not at all; a request's
 * reply comes back on that connection. Bodies are at most ZR_IPC_MAX_MESSAGE bytes. */

typedef uint32_t zr_ipc_dest_t;

/* Largest message body in bytes. */
#define ZR_IPC_MAX_MESSAGE 65536u
/* What mktipcid returns for arguments out of range; nothing can be sent to it. */
#define ZR_IPC_DEST_INVALID ((zr_ipc_dest_t)0xFFFFFFFFu)

/* The calling thread's IPC identity; app_id is the first word (4: the log daemon). While
 * initialised is 0 the identity follows the profile (app_id and card), refreshed by every
 * zr_ipc_self_app_id call and every send; zr_ipc_set_self_app_id sets initialised to 1 and
 * the thread keeps its own app id (set initialised back to 0 to follow the profile again).
 * Read it through zr_ipc_self_app_id so that the profile's value has been filled in. */
typedef struct zr_ipc_identity {
    uint32_t app_id;
    uint32_t card;
    uint32_t initialised; /* 1: set by the thread; 0: follows the profile */
} zr_ipc_identity_t;
extern ZR_PLATFORM_API ZR_THREAD_LOCAL zr_ipc_identity_t myipc;

/* The calling thread's application identity (the profile's app_id unless set). */
ZR_PLATFORM_API uint32_t zr_ipc_self_app_id(void);
ZR_PLATFORM_API void zr_ipc_set_self_app_id(uint32_t app_id);

/* A destination: card in bits 24-31 (0-254; 0 is this card's own address space), component
 * in bits 16-23 (0-255), service in bits 0-15 (the receiving daemon's app id: 4 the log
 * daemon, 17 the file service). mktipcid(0, 0, 4) == 4. Out of range: ZR_IPC_DEST_INVALID. */
ZR_PLATFORM_API zr_ipc_dest_t mktipcid(int card, int component, int service);
/* A zero-filled message buffer of size bytes, or null; free it with ipcmsg_free. Any
 * buffer can be sent; these are for callers that expect the IPC library's own. */
ZR_PLATFORM_API void *ipcmsg_alloc(uint32_t size);
ZR_PLATFORM_API void ipcmsg_free(void *msg);
/* Sends len bytes of msg as a message of the given type, stating the calling thread's
 * identity as sender. Never waits: 0 once the receiver has the message, else -1 with errno
 * (ENOENT or ECONNREFUSED: nobody bound dest; EAGAIN: its queue is full; EMSGSIZE: len above
 * ZR_IPC_MAX_MESSAGE; EINVAL: flags not 0, an invalid dest, or a null msg with len > 0). */
ZR_PLATFORM_API int ipcmsg_send(zr_ipc_dest_t dest, int flags, int type, void *msg, uint32_t len);
/* Sends a request and waits up to timeout milliseconds (negative: no limit) for the reply.
 * *reply_len is the room in reply on entry and the reply's length on return; *status is the
 * receiver's status word (-1 when it has no handler for the type). 0, or -1 with errno: the
 * send errors above, ETIMEDOUT, ECONNRESET (the receiver dropped the request), EMSGSIZE (the
 * reply does not fit), EPROTO (a malformed reply). reply may be the request buffer. */
ZR_PLATFORM_API int ipcmsg_send_and_recv(zr_ipc_dest_t dest, int flags, int type, void *req, uint32_t req_len,
                                int *status, void *reply, uint32_t *reply_len, int timeout);

/* A request handler: reads req_len bytes, fills reply (*reply_len in: capacity, out: used)
 * and *status; returns 0 (another result answers status -1 with an empty reply). */
typedef int (*zr_ipc_handler_fn)(const void *req, uint32_t req_len, void *reply, uint32_t *reply_len,
                                 int32_t *status);

ZR_END_DECLS

#endif
