// Language initialisation: the copied settings, the catalogue read through the
// library's own domain and locale, and the program's locale and text domain left alone.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <locale.h>
#include <string>
#include <thread>

#include "syslog/platform/profile.hpp"
#include "zr_syslog_platform.h"

namespace {

constexpr const char *kLocale = "zh_CN.UTF-8";

bool locale_available()
{
    locale_t l = newlocale(LC_ALL_MASK, kLocale, nullptr);
    if (!l) return false;
    freelocale(l);
    return true;
}

class Language : public ::testing::Test {
protected:
    void TearDown() override
    {
        zr::platform::reload_from_environment();
        _system_language = 1;
        _ui_language = 0;
        std::setlocale(LC_ALL, "C");
        zr_language_init(kLocale);
    }
};

TEST_F(Language, CopiesTheProfileSettings)
{
    ASSERT_EQ(zr_platform_configure(nullptr), 0);
    _system_language = 7;
    _ui_language = 7;
    zr_language_init(kLocale);
    EXPECT_EQ(_system_language, 1);
    EXPECT_EQ(_ui_language, 0);

    ASSERT_EQ(zr_platform_configure("system_language=2,ui_language=1"), 0);
    zr_language_init(kLocale);
    EXPECT_EQ(_system_language, 2);
    EXPECT_EQ(_ui_language, 1);
}

// The library translates in its own locale while the program stays in "C" with its
// own text domain: the program's lookups, error texts and number grouping are untouched.
TEST_F(Language, TranslatesWithoutTouchingTheProgramsLocaleOrTextDomain)
{
    if (!locale_available()) GTEST_SKIP() << kLocale << " locale is missing";
    ASSERT_NE(std::getenv("ZR_SYSLOG_LOCALEDIR"), nullptr) << "ctest sets the build's catalogue directory";
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_NUMERIC, "C.UTF-8");  // a program that set one category of its own
    const std::string locale_before = std::setlocale(LC_ALL, nullptr);
    const std::string domain_before = textdomain("the_program");

    zr_language_init(kLocale);

    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale_before);
    EXPECT_STREQ(textdomain(nullptr), "the_program");
    EXPECT_STREQ(zr_language_translate("Event"), "事件");
    EXPECT_STREQ(zr_language_translate("no such text"), "no such text");
    EXPECT_STREQ(dcgettext(nullptr, "Event", LC_MESSAGES), "Event") << "the program's domain has no such entry";
    EXPECT_STREQ(std::strerror(ENOENT), "No such file or directory");
    char grouped[32];
    std::snprintf(grouped, sizeof grouped, "%'d", 1234567);
    EXPECT_STREQ(grouped, "1234567");

    // Other threads translate alike, and a thread's own locale comes back after the lookup.
    std::thread([] {
        locale_t own = newlocale(LC_ALL_MASK, "C", nullptr);
        uselocale(own);
        EXPECT_STREQ(zr_language_translate("Event"), "事件");
        EXPECT_EQ(uselocale(nullptr), own);
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(own);
    }).join();
    textdomain(domain_before.c_str());
}

// A missing locale is no error: the texts simply stay as written.
TEST_F(Language, MissingLocaleLeavesTextsUntranslated)
{
    zr_language_init("xx_NOPE.UTF-8");
    EXPECT_STREQ(zr_language_translate("Event"), "Event");
    zr_language_init(nullptr);
    EXPECT_STREQ(zr_language_translate("Event"), "Event");
}

}  // namespace
