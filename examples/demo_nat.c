/* Address translation logs in the demo: a source NAT, a DS-Lite and a NAT444 session log,
 * each sent with its arguments in the order its format callback reads them, and the local
 * text of the traffic header the callback filled. logd renders them for its servers (the
 * CUCC server takes the NAT444 form). */
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "demo_families.h"
#include "zr_syslog.h"

#define NAT_SNAT_ID 0x4608362fu    /* source NAT, IPv4 */
#define NAT_DS_LITE_ID 0x4608362bu /* DS-Lite session start */
#define NAT_NAT444_ID 0x44243611u  /* NAT444 session start */

static int send_snat(void)
{
    return zr_syslog(NAT_SNAT_ID, "NAT: %s %s %s %s %u %s %s %s %u %d %d %d %s %d %u %d %d %s", "ge0/1", "ge0/2",
                     "trust", "untrust", 0xC0A8010Au, "radius1", "alice", "pc-7", /* source and its user */
                     0xCB00710Au, 51515, 443, 6, "trust-vr", ZR_TRAFFIC_SUBTYPE_SNAT, /* destination, ports */
                     0xC6336401u, 20001, 12, "001c-54ab-cdef"); /* translated to, rule, user's MAC */
}

static int send_ds_lite(void)
{
    return zr_syslog(NAT_DS_LITE_ID, "DS-Lite: %d %u %s %u %d %d %u %d", 17, 0xC0A8010Au, "2001:db8:a::1",
                     0xC6336401u, 5353, 30001, 0x08080808u, 53);
}

static int send_nat444(void)
{
    return zr_syslog(NAT_NAT444_ID, "NAT444: %d %u %u %d %d %u %d %u", 6, 0x0A000001u, 0xC6336401u, 40000, 1030,
                     0xCB00710Au, 443, (unsigned)time(NULL));
}

int demo_nat(void)
{
    static int (*const sends[])(void) = {send_snat, send_ds_lite, send_nat444};
    static const char *const names[] = {"source NAT", "DS-Lite", "NAT444 session start"};
    int sent = 0;
    for (size_t i = 0; i < sizeof sends / sizeof sends[0]; i++) {
        const zr_log_hdr_t *h = &log_send_buf.hdr;
        if (sends[i]() <= 0 || h->private_len != ZR_TRAFFIC_LOG_HDR_SIZE) {
            printf("%s: not sent\n", names[i]);
            continue;
        }
        traffic_log_hdr nat;
        char local[512];
        memcpy(&nat, log_send_buf.text, sizeof nat);
        const int n = get_traffic_log_msg_str(h->log_id, &nat, local, sizeof local);
        printf("%s, log id 0x%08x, subtype %u:\n  local text: %s", names[i], h->log_id, nat.subtype,
               n > 0 ? local : "(none)\n");
        sent++;
    }
    return sent;
}
