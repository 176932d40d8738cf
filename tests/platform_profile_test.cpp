// Device profile: defaults, the settings keys, refused settings and $ZR_PLATFORM.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "syslog/platform/profile.hpp"
#include "zr_syslog_platform.h"

namespace {

// Sets the process-wide device profile from a settings text or the environment, then reads it back
// through the C getters. The predicate tests run from one table that pairs a settings key with its
// function, so the same rows serve for setting and for checking. Because the profile outlives a
// test, the fixture drops the variable and reloads after each one. The environment is read lazily,
// so those tests must reload before the getter whose result they check.
struct Predicate {
    const char *key;
    int (*fn)(void);
};

// Adding a row covers a predicate in both the defaults test and the one-key-at-a-time test. Its
// key must be one that zr_platform_configure accepts, or the latter stops at its assertion.
constexpr Predicate kPredicates[] = {
    {"waf", zr_is_waf_platform},
    {"adc", zr_is_adc_platform},
    {"lb", zr_is_lb_platform},
    {"ids", zr_is_ids_platform},
    {"nips", zr_is_nips_platform},
    {"vfw", zr_is_vfw_platform},
    {"mcpu", zr_is_mcpu_platform},
    {"firewall", zr_is_firewall_platform},
    {"a_firewall", zr_is_a_firewall},
    {"gantry", zr_is_gantry},
    {"dune", zr_is_dune_platform},
    {"pell", zr_is_pell_platform},
    {"mira", zr_is_mira_platform},
    {"lyra_firewall", zr_is_lyra_firewall},
    {"orca_firewall", zr_is_orca_firewall},
    {"oihygon_firewall", zr_is_oihygon_firewall},
    {"phytium_firewall", zr_is_phytium_firewall},
    {"mcpu_Q9900_series_hardware", zr_is_mcpu_Q9900_series_hardware_platform},
    {"support_harddisk_db", zr_is_support_harddisk_db},
    {"vfw_customer_orlan", zr_is_vfw_customer_orlan},
};

// These two keys start at 1, so the tests expect them on even when the settings text doesn't
// mention them.
bool default_on(const std::string &key) { return key == "firewall" || key == "a_firewall"; }

class Profile : public ::testing::Test {
protected:
    // The variable goes first: a reload with it still set would let the next first use pick up
    // this test's settings.
    void TearDown() override
    {
        unsetenv("ZR_PLATFORM");
        zr::platform::reload_from_environment();
    }
};

TEST_F(Profile, DefaultsArePlainFirewall)
{
    ASSERT_EQ(zr_platform_configure(nullptr), 0);
    for (const Predicate &p : kPredicates) EXPECT_EQ(p.fn(), default_on(p.key) ? 1 : 0) << p.key;
    EXPECT_EQ(zr_platform_type(), 0u);
    EXPECT_EQ(zr_get_oemid(), 0);
    EXPECT_EQ(zr_get_mcp_slot(), 0);
    EXPECT_STREQ(mgi_get_admin_user(), "");
    EXPECT_STREQ(mgi_get_ip_addr(), "");
    EXPECT_NE(zr_platform_long_name(), nullptr);
}

// Each key turns on its own predicate and nothing else.
TEST_F(Profile, EachPredicateKeyReachesItsPredicate)
{
    for (const Predicate &set : kPredicates) {
        std::string on = std::string(set.key) + "=1";
        ASSERT_EQ(zr_platform_configure(on.c_str()), 0) << on;
        // Rows are matched by function pointer. After "waf=1" the expected ones are waf, firewall
        // and a_firewall; after "firewall=1" just the two defaults, since that key was on already.
        for (const Predicate &p : kPredicates)
            EXPECT_EQ(p.fn(), (p.fn == set.fn || default_on(p.key)) ? 1 : 0) << on << " -> " << p.key;
    }
    ASSERT_EQ(zr_platform_configure("firewall=0,a_firewall=0"), 0);
    EXPECT_EQ(zr_is_firewall_platform(), 0);
    EXPECT_EQ(zr_is_a_firewall(), 0);
}

TEST_F(Profile, ValuesAndTexts)
{
    // Covers hexadecimal, a negative number, a value with a space in it, and empty items: the two
    // trailing commas are skipped, not refused.
    ASSERT_EQ(zr_platform_configure("platform_type=0x1070200,oemid=-6,mcp_slot=3,company=Acme Co,"
                                    "software_version=5.5R9,long_name=X-9000,admin_user=root,"
                                    "ip_addr=10.0.0.1,,"),
              0);
    EXPECT_EQ(zr_platform_type(), 0x1070200u);
    EXPECT_EQ(zr_is_platform(0x1070200), 1);
    EXPECT_EQ(zr_is_platform(0x1070100), 0);
    EXPECT_EQ(zr_get_oemid(), -6);
    EXPECT_EQ(zr_get_mcp_slot(), 3);
    EXPECT_STREQ(zr_get_company_name_short(), "Acme Co");
    EXPECT_STREQ(zr_get_software_version(), "5.5R9");
    EXPECT_STREQ(zr_platform_long_name(), "X-9000");
    EXPECT_STREQ(mgi_get_admin_user(), "root");
    EXPECT_STREQ(mgi_get_ip_addr(), "10.0.0.1");
    // The largest 32-bit value is accepted; 0x100000000, one more, is among the refused settings
    // below.
    ASSERT_EQ(zr_platform_configure("platform_type=0xFFFFFFFF"), 0);
    EXPECT_EQ(zr_platform_type(), 0xFFFFFFFFu);
}

// A configuration replaces the whole profile rather than adding to it.
TEST_F(Profile, ConfigureStartsFromDefaults)
{
    ASSERT_EQ(zr_platform_configure("waf=1,oemid=6"), 0);
    ASSERT_EQ(zr_platform_configure("ids=1"), 0);
    EXPECT_EQ(zr_is_waf_platform(), 0);
    EXPECT_EQ(zr_get_oemid(), 0);
    EXPECT_EQ(zr_is_ids_platform(), 1);
}

TEST_F(Profile, RefusedSettingsChangeNothing)
{
    // Both values differ from the defaults, so a refusal that reset the profile would be noticed
    // as well as one that applied part of the text.
    ASSERT_EQ(zr_platform_configure("waf=1,oemid=7"), 0);
    const char *old_name = zr_platform_long_name();
    // In "ids=1,bogus=1" the valid first item must not take effect, which is why ids is checked to
    // stay 0. The others cover unknown or empty keys, missing values, trailing characters and
    // numbers just out of range.
    for (const char *bad : {"wav=1", "waf", "waf=2", "waf=", "oemid=7x", "platform_type=0x100000000",
                            "app_id=65536", "mcp_slot=-1", "card=255", "ids=1,bogus=1", "=1"}) {
        errno = 0;
        EXPECT_EQ(zr_platform_configure(bad), -1) << bad;
        EXPECT_EQ(errno, EINVAL) << bad;
        EXPECT_EQ(zr_is_waf_platform(), 1) << bad;
        EXPECT_EQ(zr_is_ids_platform(), 0) << bad;
        EXPECT_EQ(zr_get_oemid(), 7) << bad;
    }
    // Texts handed out earlier stay valid after the profile is replaced.
    ASSERT_EQ(zr_platform_configure("long_name=other"), 0);
    EXPECT_STREQ(old_name, "ZR Firewall");
}

TEST_F(Profile, EnvironmentIsReadAtFirstUse)
{
    setenv("ZR_PLATFORM", "nips=1,oemid=0x10", 1);
    zr::platform::reload_from_environment();
    EXPECT_EQ(zr_is_nips_platform(), 1);
    EXPECT_EQ(zr_get_oemid(), 16);
    setenv("ZR_PLATFORM", "waf=1", 1);  // already read: no effect until reloaded
    EXPECT_EQ(zr_is_waf_platform(), 0);

    setenv("ZR_PLATFORM", "nonsense=1", 1);
    zr::platform::reload_from_environment();
    // Capturing can start after the reload because the bad text is only parsed, and reported, at
    // the predicate call below. That call still answers 1, as the defaults apply.
    testing::internal::CaptureStderr();
    EXPECT_EQ(zr_is_firewall_platform(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ZR_PLATFORM"), std::string::npos);
}

}  // namespace
