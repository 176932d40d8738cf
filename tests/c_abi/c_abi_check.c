/* A C11 daemon's view of the library: the umbrella header compiles as C and the
 * shared library resolves the calls. */
#include <stdio.h>
#include <string.h>

#include "zr_syslog.h"

static int failures;
#define CHECK(cond)                                                   \
    do {                                                              \
        if (!(cond)) {                                                \
            fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond); \
            failures++;                                               \
        }                                                             \
    } while (0)

int main(void)
{
    static zr_log_record_t rec;
    CHECK(sizeof(zr_log_hdr_t) == 112);
    CHECK(vsyslog_hdr_init(&rec.hdr, 3, ZR_DEBUG_LOG_ID, 7) == 0);
    CHECK(rec.hdr.vsys_id == 3);
    memcpy(rec.text, "hello", 5);
    CHECK(zr_log_text_terminate(rec.text, 5) == 7);
    CHECK(zr_log_record_len(7) == 120);
    return failures ? 1 : 0;
}
