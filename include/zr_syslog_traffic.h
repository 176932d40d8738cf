/* Traffic logs: the 1192-byte traffic log header shared by every traffic family, with
 * the family views of its middle bytes, and what every traffic family uses of it. */
#ifndef ZR_SYSLOG_TRAFFIC_H
#define ZR_SYSLOG_TRAFFIC_H

#include <stdint.h>

#include "zr_syslog_export.h"

ZR_BEGIN_DECLS

#define ZR_TRAFFIC_LOG_HDR_SIZE 1192u
#define ZR_TRAFFIC_FAMILY_IPV4 2u
#define ZR_TRAFFIC_FAMILY_IPV6 10u

/* Traffic subtypes (the subtype member) that name a text generator. */
#define ZR_TRAFFIC_SUBTYPE_SESSION 1u
#define ZR_TRAFFIC_SUBTYPE_SNAT 3u
#define ZR_TRAFFIC_SUBTYPE_DNAT 4u
#define ZR_TRAFFIC_SUBTYPE_WEB_SURFING 5u
#define ZR_TRAFFIC_SUBTYPE_PORT_BLOCK 6u /* NAT444 and NAT664 */
#define ZR_TRAFFIC_SUBTYPE_DS_LITE 7u
#define ZR_TRAFFIC_SUBTYPE_PBR 11u
#define ZR_TRAFFIC_SUBTYPE_STORED_TEXT 13u

/* The session members of a traffic log header, bytes 56 to 1079. */
typedef struct zr_traffic_session_view {
    uint32_t policy_id;         /* 56 */
    uint16_t action;            /* 60: action code */
    uint16_t app_id;            /* 62: named by zr_app_type2name */
    uint32_t aux_value;         /* 64: carried, never printed */
    char src_label[32];         /* 68: printed after the source port */
    char vr_name[32];           /* 100: virtual router */
    uint32_t aux_id;            /* 132: carried, never printed */
    uint64_t rx_bytes;          /* 136 */
    uint64_t tx_bytes;          /* 144 */
    uint64_t rx_packets;        /* 152 */
    uint64_t tx_packets;        /* 160 */
    int64_t start_time;         /* 168: seconds since the epoch */
    int64_t close_time;         /* 176 */
    char mac[16];               /* 184: MAC address text */
    char end_detail[256];       /* 200: printed last in the end texts */
    char dst_label[32];         /* 456: printed after the destination port */
    char src_zone[32];          /* 488 */
    char dst_zone[32];          /* 520 */
    char acl_profile[32];       /* 552 */
    uint8_t acl_sequence;       /* 584 */
    uint8_t policy_type;        /* 585: 2 selects the ZTNA texts */
    char rule_name[96];         /* 586 */
    char src_region_id[4];      /* 682 */
    char src_region_name[64];   /* 686 */
    char dst_region_id[4];      /* 750 */
    char dst_region_name[64];   /* 754 */
    char dst_host[256];         /* 818 */
    uint8_t reserved[6];        /* 1074 */
} zr_traffic_session_view_t;

/* The NAT members (subtypes 3 and 4), bytes 56 to 1079. Addresses as in the prefix,
 * each with its own family. */
typedef struct zr_traffic_nat_view {
    uint8_t trans_family;       /* 56: family of the translated address */
    uint8_t reserved_57[7];
    uint8_t trans_addr[16];     /* 64: "snat to" / "dnat to" */
    uint16_t trans_port;        /* 80 */
    uint8_t reserved_82[6];
    uint8_t st_family;          /* 88: family of the source-translation address */
    uint8_t reserved_89[7];
    uint8_t st_addr[16];        /* 96: destination NAT that also translates the source */
    uint16_t st_port;           /* 112 */
    uint16_t rule_id;           /* 114: NAT rule id */
    char vr_name[32];           /* 116: virtual router */
    char in_if[32];             /* 148: ingress interface */
    char out_if[32];            /* 180: egress interface (source NAT) */
    char src_zone[32];          /* 212 */
    char dst_zone[32];          /* 244: (source NAT) */
    char user_mac[16];          /* 276: (the IPv4-only forms) */
    uint8_t reserved_292[788];
} zr_traffic_nat_view_t;

/* The DS-Lite members (subtype 7), bytes 56 to 1079; both prefix families are IPv4. */
typedef struct zr_traffic_ds_lite_view {
    uint8_t tunnel_family;      /* 56: always ZR_TRAFFIC_FAMILY_IPV6 */
    uint8_t reserved_57[7];
    uint8_t tunnel_addr[16];    /* 64: IPv6 tunnel endpoint */
    uint8_t ds_trans_family;    /* 80: always ZR_TRAFFIC_FAMILY_IPV4 */
    uint8_t reserved_81[7];
    union {
        uint32_t ds_trans_addr;          /* 88: translated IPv4 address, host order */
        uint8_t ds_trans_addr_bytes[16]; /* the room up to the port, as another family reads it */
    };
    uint16_t ds_trans_port;     /* 104: translated port */
    uint8_t reserved_106[974];
} zr_traffic_ds_lite_view_t;

/* The NAT444/NAT664 members (subtype 6), bytes 56 to 1079: a subscriber's port block
 * (allocated, freed, exhausted) or one translated session. */
typedef struct zr_traffic_port_block_view {
    uint8_t trans_family;       /* 56: always ZR_TRAFFIC_FAMILY_IPV4 */
    uint8_t reserved_57[7];
    union {
        uint32_t nat_addr;               /* 64: public IPv4 address, host order */
        uint8_t nat_addr_bytes[16];      /* the room up to the ports, as another family reads it */
    };
    uint16_t block_start;       /* 80: port-block logs */
    uint16_t block_end;         /* 82: port-block logs */
    uint16_t nat_port;          /* 84: session logs */
    uint16_t nat444_action;     /* 86: event code, 1 to 10 */
    uint32_t begin_time;        /* 88: NAT444 session logs, seconds */
    uint8_t reserved_92[988];
} zr_traffic_port_block_view_t;
/* The PBR members of a traffic log header, bytes 56 to 1079 (subtype 11). */
typedef struct zr_traffic_pbr_view {
    char in_interface[32];      /* 56: ingress interface */
    uint16_t app_type;          /* 88: named by zr_app_type2name */
    char vr_name[32];           /* 90: virtual router */
    char pbr_policy[32];        /* 122: PBR policy name */
    uint16_t pbr_id;            /* 154: PBR rule number */
    char out_interface[32];     /* 156: egress interface */
    uint8_t reserved_188[4];
    uint8_t nexthop_family;     /* 192: ZR_TRAFFIC_FAMILY_IPV4 or _IPV6 */
    uint8_t reserved_193[7];
    uint8_t nexthop_addr[16];   /* 200: as the other addresses */
    uint16_t pbr_action;        /* 216: 0 session created, 1 matched again */
    uint8_t reserved_218[862];
} zr_traffic_pbr_view_t;

/* The web surfing members of a traffic log header, bytes 56 to 1079 (subtype 5). The
 * addresses are texts. */
typedef struct zr_traffic_web_surfing_view {
    char srcip[64];             /* 56: client address */
    uint16_t srcport;           /* 120 */
    char dstip[64];             /* 122 */
    uint16_t dstport;           /* 186 */
    char srcip_nat[64];         /* 188: translated source address */
    uint16_t srcport_nat;       /* 252 */
    char dstip_nat[64];         /* 254: translated destination address */
    uint16_t dstport_nat;       /* 318 */
    char user[32];              /* 320 */
    char vr[32];                /* 352: virtual router */
    char url[256];              /* 384 */
    char category[32];          /* 640: URL category, or keyword category */
    char method[16];            /* 672: request method */
    char web_action[16];        /* 688: action taken */
    char reason[128];           /* 704 */
    uint8_t text_kind;          /* 832: selects the text; 0 by the log id */
    char auth_server[32];       /* 833: authentication server of the user */
    char user_mac[215];         /* 865: MAC address of the user, to the end of the view */
} zr_traffic_web_surfing_view_t;

/* The POST content members of a web surfing record (text kind 3), made by other
 * producers than this library. */
typedef struct zr_traffic_web_post_view {
    char srcip[32];             /* 56 */
    uint16_t srcport;           /* 88 */
    char dstip[32];             /* 90 */
    uint16_t dstport;           /* 122 */
    char srcip_nat[32];         /* 124 */
    uint16_t srcport_nat;       /* 156 */
    char dstip_nat[32];         /* 158 */
    uint16_t dstport_nat;       /* 190 */
    char user[32];              /* 192 */
    char vr[32];                /* 224 */
    char content[576];          /* 256: the posted content; at most 512 characters printed */
    uint8_t text_kind;          /* 832: 3 */
    uint8_t reserved_833[247];
} zr_traffic_web_post_view_t;

/* The private part of every traffic log, host byte order. Every family shares the
 * addressing prefix (bytes 0 to 55, subtype at 54 names the family) and, except web
 * surfing, the user members at the end; the bytes between are the family's own view.
 * IPv4 addresses are a u32 (first octet most significant) in the first 4 bytes of an
 * address member, IPv6 addresses 16 bytes in network order. Texts are NUL-terminated
 * within their width when this library made the record. */
typedef struct traffic_log_hdr {
    uint8_t src_family;         /* 0: ZR_TRAFFIC_FAMILY_IPV4 or _IPV6 */
    uint8_t reserved_1[7];
    uint8_t src_addr[16];       /* 8 */
    uint8_t dst_family;         /* 24 */
    uint8_t reserved_25[7];
    uint8_t dst_addr[16];       /* 32 */
    uint16_t src_port;          /* 48 */
    uint16_t dst_port;          /* 50 */
    uint8_t protocol;           /* 52: IP protocol number */
    uint8_t icmp_type;          /* 53: ICMP type current when the log was formatted */
    uint16_t subtype;           /* 54: traffic subtype */
    union {
        zr_traffic_session_view_t session; /* subtype 1 */
        zr_traffic_nat_view_t nat;         /* subtypes 3 and 4 */
        zr_traffic_ds_lite_view_t ds_lite; /* subtype 7 */
        zr_traffic_port_block_view_t port_block; /* subtype 6 */
        zr_traffic_pbr_view_t pbr;         /* subtype 11 */
        zr_traffic_web_surfing_view_t web_surfing; /* subtype 5 */
        zr_traffic_web_post_view_t web_post;       /* subtype 5, text kind 3 */
        uint8_t view[1024];                /* the other families' views */
    };
    char a3server[32];          /* 1080: authentication server of the user */
    char a3user[64];            /* 1112: user name */
    char host[16];              /* 1176: host name of the user */
} traffic_log_hdr;

/* The text of any stored traffic record, by its subtype. For subtype 13 the text behind the
 * record is copied up to its NUL, reading no further than the end of a text area
 * (ZR_LOG_TEXT_SIZE bytes from rec): rec must then be the start of a stored text area, not a
 * copy of the 1192 bytes alone. */
ZR_API int get_traffic_log_msg_str(uint32_t log_id, const traffic_log_hdr *rec, char *buf, int size);

/* The user members of a record, or "-" when empty. */
ZR_API const char *get_a3user(const traffic_log_hdr *rec);
ZR_API const char *get_a3server(const traffic_log_hdr *rec);
ZR_API const char *get_host(const traffic_log_hdr *rec);

ZR_END_DECLS

#endif
