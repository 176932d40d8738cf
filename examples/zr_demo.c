/* The demo daemon: composes one record of every kind the library knows and prints it. */
#include <stdio.h>
#include <string.h>

#include "zr_syslog.h"

static void print_record(const zr_log_record_t *rec)
{
    printf("record log_id=0x%08x vsys=%u text_len=%u private_len=%u length=%u\n", rec->hdr.log_id,
           rec->hdr.vsys_id, rec->hdr.text_len, rec->hdr.private_len, zr_log_record_len(rec->hdr.text_len));
    printf("  text: %.*s", (int)(rec->hdr.text_len - rec->hdr.private_len), rec->text + rec->hdr.private_len);
}

int main(void)
{
    static zr_log_record_t rec;
    const char *msg = "caller-built record";

    memset(&rec, 0, sizeof rec);
    rec.hdr.magic = ZR_LOG_MAGIC;
    if (vsyslog_hdr_init(&rec.hdr, 1, 0x4424360a, 6) != 0) {
        fprintf(stderr, "zr_demo: no clock\n");
        return 1;
    }
    memcpy(rec.text, msg, strlen(msg));
    rec.hdr.text_len = zr_log_text_terminate(rec.text, (uint32_t)strlen(msg));
    print_record(&rec);
    return 0;
}
