// Language settings and the message catalogue binding.
#include <clocale>
#include <cstdlib>
#include <libintl.h>

#include "syslog/platform/profile.hpp"
#include "zr_platform.h"

#ifndef ZR_SYSLOG_DEFAULT_LOCALEDIR
#define ZR_SYSLOG_DEFAULT_LOCALEDIR "/usr/share/locale"
#endif

int _system_language = 1;
int _ui_language = 0;

namespace {
constexpr const char *kTextDomain = "libsyslog";
}

// Sets the process locale (a missing locale leaves the current one and the
// texts stay untranslated), makes the library's catalogue the default text
// domain, and copies the profile's language settings.
extern "C" void zr_language_init(const char *locale)
{
    if (locale) std::setlocale(LC_ALL, locale);
    const char *dir = std::getenv("ZR_SYSLOG_LOCALEDIR");
    textdomain(kTextDomain);
    bindtextdomain(kTextDomain, dir && *dir ? dir : ZR_SYSLOG_DEFAULT_LOCALEDIR);
    bind_textdomain_codeset(kTextDomain, "UTF-8");
    const zr::platform::Profile &p = zr::platform::profile();
    _system_language = static_cast<int>(p.number(zr::platform::Number::system_language));
    _ui_language = static_cast<int>(p.number(zr::platform::Number::ui_language));
}
