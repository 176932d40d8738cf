// Format and reformat registries: hashing, registration, lookup and the
// console messages of their failures.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "zr_syslog_registry.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Exercises two process-wide callback tables, one keyed by log id and one by log id, destination
// and format type. The stub callbacks are registered and looked up by address but not called here.
// Tests on the Registry fixture begin and end with a table init, so a registration made in one
// cannot collide with one in the next. Failures are judged by both the return value and the
// captured stderr text, because some must be reported and others must stay silent.
int format_a(uint32_t, char *, int, uint32_t *, const char *, va_list) { return 1; }
int format_b(uint32_t, char *, int, uint32_t *, const char *, va_list) { return 2; }
int reformat_a(zr_reformat_ctx_t *, char *, int, uint32_t, uint16_t) { return 1; }
// The stubs return different values, so their bodies differ and a linker that folds identical
// functions cannot give a pair the same address, which the lookup comparisons depend on.
int reformat_b(zr_reformat_ctx_t *, char *, int, uint32_t, uint16_t) { return 2; }

constexpr uint32_t kEventId = 0x421c0418;  // module 2, submodule 7, index 24

// Every test starts from fresh, empty tables.
class Registry : public testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no test works on tables that
    // failed to build.
    void SetUp() override { ASSERT_EQ(zr_syslog_log_cb_hashtbl_init(), 0); }
    void TearDown() override { zr_syslog_log_cb_hashtbl_init(); }
};

TEST(Jhash2, KnownValues)
{
    const uint32_t words[] = {1, 2, 3};
    EXPECT_EQ(jhash2(words, 3, 0), 0x23a7138fu);
    EXPECT_NE(jhash2(words, 3, 1), 0x23a7138fu);
    // Hashing a prefix of the same words must give another result, so the word count matters as
    // well as the content.
    EXPECT_NE(jhash2(words, 2, 0), jhash2(words, 3, 0));
    EXPECT_EQ(zr_syslog_key_hash(), 0);
}

TEST(RegistryBeforeInit, RegistrationFailsQuietly)
{
    // The live tables are set aside and put back at the end. The checks between are EXPECT, not
    // ASSERT, because an early return would leave both globals null for whatever runs next.
    void *format = zr_syslog_log_format_cb_hashtbl;
    void *reformat = zr_syslog_log_reformat_cb_hashtbl;
    zr_syslog_log_format_cb_hashtbl = nullptr;
    zr_syslog_log_reformat_cb_hashtbl = nullptr;

    CaptureStderr();
    EXPECT_EQ(zr_syslog_register_log_format_cb(kEventId, format_a), -1);
    EXPECT_EQ(zr_syslog_register_log_reformat_cb(kEventId, 4, 0, reformat_a), -1);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(zr_syslog_loopup_log_format_cb(kEventId), nullptr);
    EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(kEventId, 4, 0), nullptr);

    zr_syslog_log_format_cb_hashtbl = format;
    zr_syslog_log_reformat_cb_hashtbl = reformat;
}

TEST_F(Registry, DuplicateRegistrationKeepsTheFirstAndSaysSo)
{
    ASSERT_EQ(zr_syslog_register_log_format_cb(kEventId, format_a), 0);
    ASSERT_EQ(zr_syslog_register_log_reformat_cb(kEventId, 4, 1, reformat_a), 0);

    CaptureStderr();
    EXPECT_EQ(zr_syslog_register_log_format_cb(kEventId, format_b), -1);
    EXPECT_EQ(zr_syslog_register_log_reformat_cb(kEventId, 4, 1, reformat_b), -1);
    // The id is printed in decimal: 1109132312 is 0x421c0418. Each refused registration prints one
    // line, and the reformat line has the same fields as the format line, without destination or
    // format type.
    EXPECT_EQ(GetCapturedStderr(),
              "Log format callback register failed, target node already exists(1109132312), "
              "module id(2), submodule id(7), index(24)\n"
              "Log reformat callback register failed, target node already exists(1109132312), "
              "module id(2), submodule id(7), index(24)\n");
    EXPECT_EQ(zr_syslog_loopup_log_format_cb(kEventId), format_a);
    EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(kEventId, 4, 1), reformat_a);
}

TEST_F(Registry, ReformatKeysAreTheWholeTriple)
{
    // The first two registrations differ only in format type and the third changes the
    // destination, so none of them counts as a duplicate.
    ASSERT_EQ(zr_syslog_register_log_reformat_cb(kEventId, 4, 1, reformat_a), 0);
    ASSERT_EQ(zr_syslog_register_log_reformat_cb(kEventId, 4, 2, reformat_b), 0);
    ASSERT_EQ(zr_syslog_register_log_reformat_cb(kEventId, 12, 0, reformat_b), 0);

    struct Lookup {
        uint32_t log_id, dest, format_type;
        zr_log_reformat_cb expected;
    } const cases[] = {
        {kEventId, 4, 1, reformat_a},
        {kEventId, 4, 2, reformat_b},
        {kEventId, 12, 0, reformat_b},
        {kEventId, 4, 0, nullptr},
        {kEventId, 5, 1, nullptr},
        {kEventId + 1, 4, 1, nullptr},
        {kEventId, 4 + 256, 1, nullptr},  // same low byte, other word: another hash
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dest << "/" << c.format_type);
        EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(c.log_id, c.dest, c.format_type), c.expected);
    }
    EXPECT_EQ(zr_syslog_loopup_log_format_cb(kEventId), nullptr) << "registries are separate";
}

TEST_F(Registry, FormatLookupMissesUnknownIds)
{
    ASSERT_EQ(zr_syslog_register_log_format_cb(kEventId, format_a), 0);
    ASSERT_EQ(zr_syslog_register_log_format_cb(kEventId + 1, format_b), 0);
    EXPECT_EQ(zr_syslog_loopup_log_format_cb(kEventId + 1), format_b);
    EXPECT_EQ(zr_syslog_loopup_log_format_cb(kEventId + 2), nullptr);
    EXPECT_EQ(zr_syslog_loopup_log_format_cb(kEventId + 1024), nullptr) << "same bucket, other id";
}

TEST(CompareFunctions, NullMeansDifferent)
{
    // The compare functions take untyped pointers, so a zero-filled word array with the id in
    // front can stand in for a key or a node.
    const uint32_t key[10] = {kEventId};
    EXPECT_EQ(zr_syslog_log_format_cb_hashtbl_comp_func(key, key), 1);
    EXPECT_EQ(zr_syslog_log_format_cb_hashtbl_comp_func(key, nullptr), 0);
    EXPECT_EQ(zr_syslog_log_format_cb_hashtbl_comp_func(nullptr, key), 0);
    EXPECT_EQ(zr_syslog_log_reformat_cb_hashtbl_comp_func(key, key), 1);
    EXPECT_EQ(zr_syslog_log_reformat_cb_hashtbl_comp_func(nullptr, key), 0);
}

TEST_F(Registry, SecondTableInitStartsEmptyAndModulesRegisterAgainSilently)
{
    ASSERT_EQ(zr_syslog_register_log_format_cb(kEventId, format_a), 0);
    ASSERT_EQ(zr_syslog_register_log_reformat_cb(kEventId, 4, 0, reformat_a), 0);

    ASSERT_EQ(zr_syslog_log_cb_hashtbl_init(), 0);  // the old tables and nodes are freed
    EXPECT_EQ(zr_syslog_loopup_log_format_cb(kEventId), nullptr);
    EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(kEventId, 4, 0), nullptr);
    EXPECT_EQ(zr_syslog_register_log_format_cb(kEventId, format_b), 0);

    CaptureStderr();
    // Both module runs need empty tables. A second run over the same ones would find its own ids
    // taken, return -1 and print messages.
    zr_syslog_log_cb_hashtbl_init();
    EXPECT_EQ(zr_syslog_all_pluggable_module_init(), 0);
    zr_syslog_log_cb_hashtbl_init();
    EXPECT_EQ(zr_syslog_all_pluggable_module_init(), 0);
    EXPECT_EQ(GetCapturedStderr(), "");
}

// A failing registration fails its module init and the whole run, which still
// registers everything else; the first threat layouts count as much as the last.
bool later_threat_format() { return zr_syslog_loopup_log_format_cb(0x4b0c9401) != nullptr; }
bool later_threat_reformat() { return zr_syslog_lookup_log_reformat_cb(0x446c9401, 5, 0) != nullptr; }

TEST_F(Registry, ModuleInitsReportTheirFirstFailure)
{
    // taken_before occupies one key that init will want, and later_registered then looks up a
    // different entry to prove that init went on past the collision.
    struct Case {
        const char *name;
        void (*taken_before)();
        int (*init)();
        bool (*later_registered)();
    };
    const Case cases[] = {
        {"threat format, first layout", [] { zr_syslog_register_log_format_cb(0x4d049403, format_a); },
         zr_syslog_threat_log_format_init, later_threat_format},
        {"threat reformat, first key and id", [] { zr_syslog_register_log_reformat_cb(0x446c9201, 5, 0, reformat_a); },
         zr_syslog_threat_log_reformat_init, later_threat_reformat},
        {"all modules", [] { zr_syslog_register_log_format_cb(0x4d049403, format_a); },
         zr_syslog_all_pluggable_module_init, later_threat_reformat},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left its tables filled, and those entries would cause collisions
        // beyond the planned one.
        ASSERT_EQ(zr_syslog_log_cb_hashtbl_init(), 0);
        c.taken_before();
        // Capturing starts after the key is taken, so the message found below can only come from
        // the init under test.
        CaptureStderr();
        EXPECT_EQ(c.init(), -1);
        EXPECT_NE(GetCapturedStderr().find("target node already exists"), std::string::npos);
        EXPECT_TRUE(c.later_registered());
    }
}

}  // namespace
