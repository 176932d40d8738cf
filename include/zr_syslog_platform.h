/* Appliance services the library calls: device profile, IPC, output, hash tables,
 * time and address helpers. On this build they are small local stand-ins. */
#ifndef ZR_SYSLOG_PLATFORM_H
#define ZR_SYSLOG_PLATFORM_H

#include <stddef.h>
#include <stdint.h>
#include <sys/time.h>
#include <time.h>

#include "zr_syslog_export.h"

ZR_BEGIN_DECLS

/* ---- Filesystem root: every fixed path resolves under $ZR_SYSLOG_ROOT. ---- */

/* Writes root + path into out (size bytes); returns the length, or -1 (out emptied) when it
 * does not fit or an argument is null. The root is $ZR_SYSLOG_ROOT, read at every call
 * (unset or empty: the real paths); path is the fixed path, e.g. "/etc/logfifo". */
ZR_API int zr_platform_path(char *out, size_t size, const char *path);

/* ---- Device profile ----
 *
 * Every predicate and value below answers from one device profile. The defaults are a plain
 * firewall: firewall=1, a_firewall=1, every other predicate 0, platform_type 0, oemid 0,
 * mcp_slot 0, app_id 0, card 0, system_language 1, ui_language 0, long_name "ZR Firewall",
 * company "ZR", software_version "1.0.0", admin_user and ip_addr empty.
 *
 * Settings text: "key=value,key=value" (no spaces; empty items are skipped). Keys:
 *   predicates, value 0 or 1: the predicate's name without "zr_is_" and "_platform":
 *     waf adc lb ids nips vfw mcpu firewall a_firewall gantry dune pell mira lyra_firewall
 *     orca_firewall oihygon_firewall phytium_firewall mcpu_Q9900_series_hardware
 *     support_harddisk_db vfw_customer_orlan
 *   numbers (decimal or 0x hexadecimal): platform_type (u32), oemid (int), mcp_slot (0-253),
 *     app_id (0-65535, the process's IPC identity), card (0-254, this card's IPC card number),
 *     system_language, ui_language (ints, copied by zr_language_init)
 *   texts (anything but ','): long_name company software_version admin_user ip_addr
 *
 * The first use reads $ZR_PLATFORM with this syntax unless zr_platform_configure ran before
 * (a bad $ZR_PLATFORM is reported on standard error and the defaults apply). Reads take no
 * lock and are safe from any thread; texts returned stay valid for the life of the process. */

/* Replaces the whole profile with the defaults plus settings (null or empty: the defaults).
 * 0, or -1 (errno EINVAL) for an unknown key or a bad value, and then nothing changes. */
ZR_API int zr_platform_configure(const char *settings);

ZR_API int zr_is_waf_platform(void);
ZR_API int zr_is_adc_platform(void);
ZR_API int zr_is_lb_platform(void);
ZR_API int zr_is_ids_platform(void);
ZR_API int zr_is_nips_platform(void);
ZR_API int zr_is_vfw_platform(void);
ZR_API int zr_is_mcpu_platform(void);
ZR_API int zr_is_firewall_platform(void);
ZR_API int zr_is_a_firewall(void);
ZR_API int zr_is_gantry(void);
ZR_API int zr_is_dune_platform(void);
ZR_API int zr_is_pell_platform(void);
ZR_API int zr_is_mira_platform(void);
ZR_API int zr_is_lyra_firewall(void);
ZR_API int zr_is_orca_firewall(void);
ZR_API int zr_is_oihygon_firewall(void);
ZR_API int zr_is_phytium_firewall(void);
ZR_API int zr_is_mcpu_Q9900_series_hardware_platform(void);
ZR_API int zr_is_support_harddisk_db(void);
ZR_API int zr_is_vfw_customer_orlan(void);
ZR_API int zr_is_platform(uint32_t type);
ZR_API uint32_t zr_platform_type(void);
ZR_API const char *zr_platform_long_name(void);
ZR_API const char *zr_get_company_name_short(void);
ZR_API const char *zr_get_software_version(void);
ZR_API int zr_get_oemid(void);
ZR_API int zr_get_mcp_slot(void);

/* ---- Start-up, names and management texts ---- */

/* Language settings: 2 means texts are translated through the catalogue; for
 * _ui_language 0 means "as _system_language"; anything else: texts as written.
 * zr_language_init copies them from the profile (system_language, ui_language). */
extern ZR_API int _system_language; /* initially 1 */
extern ZR_API int _ui_language;     /* initially 0 */
/* Start-up only. Binds the library's own text domain "libsyslog" to $ZR_SYSLOG_LOCALEDIR or
 * the installed locale directory with UTF-8 output, makes a locale object of its own for
 * locale (a missing locale is not an error: texts stay untranslated), then sets the two
 * language settings from the profile. The program's locale, in every category, and its
 * text domain are left as they were. */
ZR_API void zr_language_init(const char *locale);
/* The catalogue's text for msgid, looked up in the library's text domain and locale (the
 * program's are not used or changed); msgid itself when it is not in the catalogue or no
 * locale was set up. Safe from any thread. */
ZR_API const char *zr_language_translate(const char *msgid);
/* The application tables are constant; this only exists for callers that expect it. */
ZR_API void zr_app_table_init(void);
/* Name of a traffic application (session records' app id): "HTTP", "DNS", ...; "UNKNOWN"
 * for an id outside the table. Never null. */
ZR_API const char *zr_app_type2name(uint16_t app_id);
/* Name of the daemon with that IPC application identity: 4 is "logd"; "unknown" for an id
 * outside the table. Never null. */
ZR_API const char *appid2appname(uint16_t sender_app_id);
/* Management texts from the profile (admin_user, ip_addr); empty by default, never null. */
ZR_API const char *mgi_get_admin_user(void);
ZR_API const char *mgi_get_ip_addr(void);
/* Error word of the management library, per thread. */
extern ZR_API ZR_THREAD_LOCAL int global_mgi_errno;

/* ---- Output, files and time ---- */

/* Device console, platform log output (any level) and the platform's own log channel. On this
 * build each writes its text exactly as given, with no prefix and no added newline, to
 * standard error. They return the number of bytes written, or a negative value. */
ZR_API int console_print(const char *fmt, ...) ZR_PRINTF(1, 2);
ZR_API int zr_output(int level, const char *fmt, ...) ZR_PRINTF(2, 3);
ZR_API int zr_clog(const char *fmt, ...) ZR_PRINTF(1, 2);
/* Advisory lock of the whole file (flock): exclusive non-zero for an exclusive lock, else a
 * shared one; wait non-zero waits for the lock, 0 tries once. 0 when the lock is taken, else
 * -1 with errno (EWOULDBLOCK: held by another open file). */
ZR_API int file_lock(int fd, int exclusive, int wait);
ZR_API int file_unlock(int fd);
/* Local broken-down time (the system's time zone, $TZ); null on failure or a null argument.
 * zr_localtime's result is a buffer of the calling thread, overwritten by its next call. */
ZR_API struct tm *zr_localtime(const time_t *t);
ZR_API struct tm *zr_localtime_r(const time_t *t, struct tm *out);
/* gettimeofday; tz is not used. 0, or -1. */
ZR_API int gettimeofday_zr(struct timeval *tv, void *tz);
#if !defined(__GLIBC__) || !defined(__GLIBC_PREREQ) || !__GLIBC_PREREQ(2, 38)
/* Copies at most size - 1 bytes and always terminates when size > 0; returns strlen(src). */
ZR_API size_t strlcpy(char *dst, const char *src, size_t size);
#endif

/* ---- Address texts ---- */

/* Dotted text of a host-order address into out (cut to size - 1); returns out. */
ZR_API char *ipv4_2_str(uint32_t host_order_addr, char *out, int size);
/* Host-order address of a dotted quad: 0, or -1 with the address set to 0. */
ZR_API int ipv4str_2_uint(const char *text, uint32_t *host_order_addr);
/* 16 address bytes of an IPv6 text (IPv4-mapped forms included): 0, or -1 with 16 zero
 * bytes written; -1 and nothing written when size is below 16. */
ZR_API int ipv6str_2_bin(const char *text, void *out, int size);
/* Dotted texts, each function with its own buffer of the calling thread (valid until that
 * function's next call in the thread), so up to three (hl_) or two (nl_) addresses can stand
 * in one message. hl_: the address in host order; nl_: its four bytes in network order. */
ZR_API const char *hl_ip_sprintf(uint32_t host_order_addr);
ZR_API const char *hl_ip_sprintf2(uint32_t host_order_addr);
ZR_API const char *hl_ip_sprintf3(uint32_t host_order_addr);
ZR_API const char *nl_ip_sprintf(uint32_t net_order_addr);
ZR_API const char *nl_ip_sprintf2(uint32_t net_order_addr);

/* ---- Hash tables: caller-owned nodes with a link area at link_offset ---- */

typedef int (*hashtbl_compare_fn)(const void *key, const void *node);
typedef void (*hashtbl_free_fn)(void *node);
ZR_API void *hashtbl_init(int size_param, int link_offset, int flags);
ZR_API void *hashtbl_find(void *table, const void *key, uint32_t hash, hashtbl_compare_fn compare);
ZR_API int hashtbl_insert(void *table, uint32_t hash, void *node);
/* Frees the table, handing each of its nodes to free_node first (null: the nodes are left to
 * their owner). Nobody may use the table any more, finds included. A null table is ignored. */
ZR_API void hashtbl_free(void *table, hashtbl_free_fn free_node);

/* ---- IPC ----
 *
 * Messages between processes over Unix domain sockets (SOCK_SEQPACKET): every identity that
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
extern ZR_API ZR_THREAD_LOCAL zr_ipc_identity_t myipc;

/* The calling thread's application identity (the profile's app_id unless set). */
ZR_API uint32_t zr_ipc_self_app_id(void);
ZR_API void zr_ipc_set_self_app_id(uint32_t app_id);

/* A destination: card in bits 24-31 (0-254; 0 is this card's own address space), component
 * in bits 16-23 (0-255), service in bits 0-15 (the receiving daemon's app id: 4 the log
 * daemon, 17 the file service). mktipcid(0, 0, 4) == 4. Out of range: ZR_IPC_DEST_INVALID. */
ZR_API zr_ipc_dest_t mktipcid(int card, int component, int service);
/* A zero-filled message buffer of size bytes, or null; free it with ipcmsg_free. Any
 * buffer can be sent; these are for callers that expect the IPC library's own. */
ZR_API void *ipcmsg_alloc(uint32_t size);
ZR_API void ipcmsg_free(void *msg);
/* Sends len bytes of msg as a message of the given type, stating the calling thread's
 * identity as sender. Never waits: 0 once the receiver has the message, else -1 with errno
 * (ENOENT or ECONNREFUSED: nobody bound dest; EAGAIN: its queue is full; EMSGSIZE: len above
 * ZR_IPC_MAX_MESSAGE; EINVAL: flags not 0, an invalid dest, or a null msg with len > 0). */
ZR_API int ipcmsg_send(zr_ipc_dest_t dest, int flags, int type, void *msg, uint32_t len);
/* Sends a request and waits up to timeout milliseconds (negative: no limit) for the reply.
 * *reply_len is the room in reply on entry and the reply's length on return; *status is the
 * receiver's status word (-1 when it has no handler for the type). 0, or -1 with errno: the
 * send errors above, ETIMEDOUT, ECONNRESET (the receiver dropped the request), EMSGSIZE (the
 * reply does not fit), EPROTO (a malformed reply). reply may be the request buffer. */
ZR_API int ipcmsg_send_and_recv(zr_ipc_dest_t dest, int flags, int type, void *req, uint32_t req_len,
                                int *status, void *reply, uint32_t *reply_len, int timeout);

/* A request handler: reads req_len bytes, fills reply (*reply_len in: capacity, out: used)
 * and *status; returns 0 (another result answers status -1 with an empty reply). */
typedef int (*zr_ipc_handler_fn)(const void *req, uint32_t req_len, void *reply, uint32_t *reply_len,
                                 int32_t *status);

ZR_END_DECLS

#endif
