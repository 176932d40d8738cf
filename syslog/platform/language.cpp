// Language settings and the library's message catalogue. The catalogue is read
// through the library's own text domain in a locale object of its own, so the
// program's locale (every category) and its text domain stay as they were.
#include <clocale>
#include <cstdlib>
#include <libintl.h>
#include <locale.h>

#include <atomic>

#include "syslog/platform/profile.hpp"
#include "zr_platform.h"

#ifndef ZR_SYSLOG_DEFAULT_LOCALEDIR
#define ZR_SYSLOG_DEFAULT_LOCALEDIR "/usr/share/locale"
#endif

int _system_language = 1;
int _ui_language = 0;

namespace {

constexpr const char *kTextDomain = "libsyslog";

// The locale the catalogue is read in; null while none is set up (texts stay as written).
std::atomic<locale_t> g_catalogue_locale{static_cast<locale_t>(nullptr)};

}  // namespace

extern "C" void zr_language_init(const char *locale)
{
    const char *dir = std::getenv("ZR_SYSLOG_LOCALEDIR");
    bindtextdomain(kTextDomain, dir && *dir ? dir : ZR_SYSLOG_DEFAULT_LOCALEDIR);
    bind_textdomain_codeset(kTextDomain, "UTF-8");
    // A missing locale is no error: the texts simply stay untranslated.
    locale_t fresh = locale ? newlocale(LC_ALL_MASK, locale, static_cast<locale_t>(nullptr)) : nullptr;
    // Start-up only: nobody translates while the previous object is freed.
    if (locale_t previous = g_catalogue_locale.exchange(fresh, std::memory_order_acq_rel)) freelocale(previous);
    const zr::platform::Profile &p = zr::platform::profile();
    _system_language = static_cast<int>(p.number(zr::platform::Number::system_language));
    _ui_language = static_cast<int>(p.number(zr::platform::Number::ui_language));
}

extern "C" const char *zr_language_translate(const char *msgid)
{
    locale_t catalogue = g_catalogue_locale.load(std::memory_order_acquire);
    if (!catalogue || !msgid) return msgid;
    // uselocale changes the calling thread's locale only, and only for this lookup.
    locale_t caller = uselocale(catalogue);
    const char *text = dcgettext(kTextDomain, msgid, LC_MESSAGES);
    uselocale(caller);
    return text;
}
