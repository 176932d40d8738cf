// Language initialisation: the catalogue binding and the copied settings.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <libintl.h>
#include <string>

#include "syslog/platform/profile.hpp"
#include "zr_syslog_platform.h"

namespace {

class Language : public ::testing::Test {
protected:
    void TearDown() override
    {
        zr::platform::reload_from_environment();
        _system_language = 1;
        _ui_language = 0;
        std::setlocale(LC_ALL, "C");
    }
};

TEST_F(Language, CopiesTheProfileSettings)
{
    ASSERT_EQ(zr_platform_configure(nullptr), 0);
    _system_language = 7;
    _ui_language = 7;
    zr_language_init("zh_CN.UTF-8");
    EXPECT_EQ(_system_language, 1);
    EXPECT_EQ(_ui_language, 0);

    ASSERT_EQ(zr_platform_configure("system_language=2,ui_language=1"), 0);
    zr_language_init("zh_CN.UTF-8");
    EXPECT_EQ(_system_language, 2);
    EXPECT_EQ(_ui_language, 1);
}

TEST_F(Language, TranslatesThroughTheBuiltCatalogue)
{
    if (!std::setlocale(LC_ALL, "zh_CN.UTF-8")) GTEST_SKIP() << "locale zh_CN.UTF-8 is missing";
    ASSERT_NE(std::getenv("ZR_SYSLOG_LOCALEDIR"), nullptr) << "ctest sets the build's catalogue directory";
    zr_language_init("zh_CN.UTF-8");
    EXPECT_STREQ(dcgettext(nullptr, "Event", LC_MESSAGES), "事件");
    EXPECT_STREQ(dcgettext(nullptr, "no such text", LC_MESSAGES), "no such text");
}

// A missing locale is no error: the texts simply stay as written.
TEST_F(Language, MissingLocaleLeavesTextsUntranslated)
{
    std::setlocale(LC_ALL, "C");
    zr_language_init("xx_NOPE.UTF-8");
    EXPECT_STREQ(dcgettext(nullptr, "Event", LC_MESSAGES), "Event");
}

}  // namespace
