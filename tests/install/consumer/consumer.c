/* A daemon built against an installed libsyslog. */
#include <zr_syslog.h>

int main(void)
{
    return type_int2str_en(3)[0] == 'T' && zr_log_record_len(2) == 120 ? 0 : 1;
}
