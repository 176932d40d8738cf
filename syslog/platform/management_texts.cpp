// The management texts stamped into every composed record, and the error word
// of the management library.
#include "syslog/platform/profile.hpp"
#include "zr_platform.h"

ZR_THREAD_LOCAL int global_mgi_errno = 0;

extern "C" const char *mgi_get_admin_user(void)
{
    return zr::platform::profile().text(zr::platform::Text::admin_user);
}

extern "C" const char *mgi_get_ip_addr(void)
{
    return zr::platform::profile().text(zr::platform::Text::ip_addr);
}
