/* Security logs with fixed records: the demo daemon sends one log of each family
 * with its arguments in the order of the log id's layout (docs/log-ids.md), then
 * prints the fields of the record that went onto the FIFO. The library knows these
 * fields by position only; the names are what this daemon passes in them. */
#include <stdio.h>
#include <string.h>

#include "demo_families.h"
#include "zr_syslog.h"

/* How a field's bytes are read back: TEXT and DECIMAL are both characters, a DECIMAL being a
   number stored as digits, while U8, U16 and U32 are binary integers in host byte order. */
enum field_kind { TEXT, DECIMAL, U8, U16, U32 };

/* offset counts bytes from the start of the private part. width limits the two character kinds
   only; the integer kinds read their own fixed size. */
struct field {
    const char *name;
    enum field_kind kind;
    unsigned offset, width;
};

/* Expands to two arguments, the table and its entry count. It needs a real array: with a pointer,
   sizeof would give a wrong count. */
#define FIELDS(list) list, sizeof list / sizeof list[0]

/* 0x4684e401, file filter (dlp), record kind 0: three leading arguments and the
 * eleventh are only the text's. */
static const struct field dlp_fields[] = {
    {"file", TEXT, 4, 256},          {"source", TEXT, 260, 16},     {"user", TEXT, 276, 32},
    {"rule", TEXT, 308, 64},         {"size (KB)", DECIMAL, 372, 8}, {"destination", TEXT, 380, 64},
    {"port", DECIMAL, 444, 8},       {"action", TEXT, 452, 16},
};
/* Entries follow the order of the arguments in the send call, not their place in the record:
   destination is printed third but lies at offset 4, before source at 20. */
static const struct field nbc_fields[] = {
    {"source", TEXT, 20, 16},  {"user", TEXT, 36, 32},        {"destination", TEXT, 4, 16},
    {"application", TEXT, 68, 128}, {"behaviour", TEXT, 196, 128},
};
/* The fields are packed with no padding: source ends at 288 + 64 = 352, its port takes two bytes,
   and destination starts at 354. */
static const struct field sandbox_fields[] = {
    {"sample", TEXT, 0, 32},     {"file", TEXT, 32, 256},       {"source", TEXT, 288, 64},
    {"source port", U16, 352, 2},  {"destination", TEXT, 354, 64}, {"destination port", U16, 418, 2},
    {"verdict", TEXT, 788, 32},    {"risk", TEXT, 820, 10},       {"url", TEXT, 532, 256},
    {"user", TEXT, 420, 96},       {"protocol", TEXT, 516, 16},   {"application", TEXT, 830, 64},
    {"action", TEXT, 894, 32},
};
static const struct field epp_fields[] = {
    {"host address", TEXT, 0, 20}, {"host mac", TEXT, 20, 20}, {"host", TEXT, 40, 40},
    {"os", TEXT, 80, 12},          {"agent", TEXT, 92, 12},    {"event id", U32, 104, 4},
    {"event", TEXT, 108, 32},      {"level", U32, 140, 4},     {"action", TEXT, 144, 32},
};
/* shares is a single byte at 168, so os starts at the odd offset 169. */
static const struct field identify_fields[] = {
    {"address", TEXT, 0, 32},   {"user", TEXT, 32, 64}, {"device type", TEXT, 96, 32}, {"host", TEXT, 128, 40},
    {"shares", U8, 168, 1},     {"os", TEXT, 169, 32},  {"mac", TEXT, 201, 16},        {"detail", TEXT, 217, 512},
};
/* The last entry has no matching argument in the send call: ten values are passed and eleven
   fields are printed. */
static const struct field tag_fields[] = {
    {"user", TEXT, 768, 128},   {"address", TEXT, 1280, 32}, {"mac", TEXT, 1088, 64},    {"os", TEXT, 1152, 64},
    {"tags", TEXT, 896, 128},   {"group", TEXT, 1312, 32},   {"host", TEXT, 1024, 64},   {"device id", TEXT, 0, 256},
    {"location", TEXT, 256, 256}, {"detail", TEXT, 512, 256}, {"endpoint tag log type", U32, 1344, 4},
};

static void print_field(const struct field *f, const char *record)
{
    const char *at = record + f->offset;
    uint32_t v = 0;
    printf("    %-22s ", f->name);
    switch (f->kind) {
    case TEXT:
    /* strnlen stops at the terminator or at the field's width, so text that fills its field is
       printed without running into the next one. */
    case DECIMAL: printf("\"%.*s\"\n", (int)strnlen(at, f->width), at); return;
    /* The cast keeps a byte above 127 positive where char is signed; 200 would otherwise print as
       4294967240. */
    case U8: v = (uint8_t)at[0]; break;
    case U16: {
        uint16_t w;
        /* Copying avoids relying on the field being aligned for its type. */
        memcpy(&w, at, sizeof w);
        v = w;
        break;
    }
    case U32: memcpy(&v, at, sizeof v); break;
    }
    printf("%u\n", v);
}

/* The record this thread sent last: header and private part as they went onto the FIFO. */
static int show(int sent, const char *family, const struct field *fields, size_t count)
{
    /* log_send_buf holds only this thread's latest record, so show has to run before the next
       send. The calls below ensure that by making zr_syslog an argument of show. */
    const zr_log_hdr_t *h = &log_send_buf.hdr;
    if (sent <= 0) {
        printf("%s: send failed (%d)\n", family, sent);
        return 0;
    }
    printf("%s, log id 0x%08x, %u-byte record", family, h->log_id, h->private_len);
    /* The kind is read only from records of this size, since the others use the same bytes for
       their own fields or are too short to hold it. */
    if (h->private_len == ZR_DATA_SECURITY_RECORD_SIZE) {
        uint32_t kind;
        memcpy(&kind, log_send_buf.text + ZR_RECORD_KIND_OFFSET, sizeof kind);
        printf(", record kind %u", kind);
    }
    printf(":\n");
    for (size_t i = 0; i < count; i++) print_field(&fields[i], log_send_buf.text);
    return 1;
}

/* Each send adds 1 or 0, so a failed one is reported and the remaining families are still sent. */
int demo_security_records(void)
{
    static const char skipped[] = "";
    int shown = 0;

    /* %.0s consumes its argument but prints nothing, and so does %.0d given 0. The arguments thus
       keep the positions the record layout expects while the text starts at the file name; the
       eleventh, between port and action, is hidden the same way. */
    shown += show(zr_syslog(0x4684e401, "DLP: %.0s%.0s%.0d%s from %s (%s) by rule %s, %d KB to %s:%d%.0s, %s",
                            skipped, skipped, 0, "payroll-2026.xlsx", "10.1.1.23", "alice", "no-finance-files",
                            2048, "mail.example.com", 587, skipped, "block"),
                  "data security (file filter)", FIELDS(dlp_fields));
    shown += show(zr_syslog(0x464c761f, "NBC: %s (%s) -> %s, %s: %s", "10.1.1.23", "alice", "203.0.113.9",
                            "cloud-drive", "upload of 40 MB"),
                  "NBC", FIELDS(nbc_fields));
    /* The sample id is left out of the text by %.0s, yet it is still passed first because the
       record has a field for it at offset 0. */
    shown += show(zr_syslog(0x4688a401,
                            "SANDBOX: %.0s%s from %s:%d to %s:%d is %s (risk %s), %s by %s over %s/%s, %s",
                            "s-20260114-0042", "invoice.pdf.exe", "198.51.100.7", 443, "10.1.1.23",
                            51234, "malicious", "high", "http://files.example.net/invoice", "alice", "TCP", "HTTPS",
                            "quarantine"),
                  "sandbox", FIELDS(sandbox_fields));
    shown += show(zr_syslog(0x44b53401, "EPP: %s %s %s %s agent %s event %d %s level %d, %s", "10.1.1.23",
                            "00:1c:54:ab:cd:ef", "pc-17", "win11", "5.2.0", 4101, "usb storage inserted", 3,
                            "blocked"),
                  "EPP", FIELDS(epp_fields));
    shown += show(zr_syslog(0x46ad4401, "SHARE: %s %s %s %s shares %d %s %s %s", "10.1.1.40", "bob", "nas", "nas-2",
                            3, "linux", "001c.5400.0040", "one address, several hosts behind it"),
                  "endpoint identification", FIELDS(identify_fields));
    shown += show(zr_syslog(0x6509c607, "LOGIN: %s from %s (%s, %s) tags %s group %s host %s device %s at %s: %s",
                            "alice", "10.1.1.23", "00:1c:54:ab:cd:ef", "win11", "staff,vpn", "finance", "pc-17",
                            "dev-0017", "hq-floor-3", "password and token"),
                  "endpoint tag (Login)", FIELDS(tag_fields));
    return shown;
}
