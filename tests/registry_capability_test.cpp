// Platform capability queries across device profiles: the log types and subtypes
// each profile produces, local-database support and the speed limit range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "zr_syslog_capability.h"
#include "zr_syslog_platform.h"

namespace {

// Runs the capability queries against tables of device profiles, each a string of name=value
// settings handed to zr_platform_configure. The profile is process-wide state, so a query answers
// for the last one configured, and the fixture resets it after each test. One test scans log type
// codes and compares them with a small model of the expected rules, a second ties the header's
// macros to the same code layout, and a third checks the remaining answers column by column.
class Capabilities : public testing::Test {
protected:
    // Null drops the test's profile, which would otherwise still be in force for the next test.
    void TearDown() override { zr_platform_configure(nullptr); }
};

// What one profile produces: whole log types (other than Traffic and Data-Security,
// whose subtype bits make no difference), Traffic subtype indexes 0-7 and
// Data-Security subtype indexes 0-2 (later indexes of both always occur).
struct LogTypeRow {
    const char *profile;
    uint16_t vsys_id;
    std::vector<uint32_t> types;
    std::vector<uint32_t> traffic;
    std::vector<uint32_t> data_security;
};

bool listed(const std::vector<uint32_t> &list, uint32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Models the answer for one code. The bits above the low four are the log type; the low four are 0
// for the whole type or the subtype index plus one. So 0x31 is type 3, subtype index 0.
int expected_answer(const LogTypeRow &row, uint32_t code)
{
    const uint32_t type = code >> 4, low = code & 0xf;
    // The type is compared at full width: 0x10000031 has type 0x1000003 and must be refused, not
    // mistaken for 0x31.
    if (type > 28) return 0;
    // Type 3 has no whole-type answer, so 0x30 gives 0. Code 0x39 means index 8 and is accepted on
    // any profile, while 0x34 means index 3 and depends on the row.
    if (type == 3) return low != 0 && (low - 1 >= 8 || listed(row.traffic, low - 1));
    if (type == 14) return low != 0 && (low - 1 >= 3 || listed(row.data_security, low - 1));
    // For the other types the low four bits are ignored, so 0x20 to 0x2f share one answer.
    return listed(row.types, type);
}

TEST_F(Capabilities, LogTypesByProfile)
{
    const std::vector<uint32_t> plain = {0, 2, 6, 9, 10, 18, 19, 20, 21, 28};
    const LogTypeRow rows[] = {
        {"", 0, plain, {0, 1, 2, 3}, {0, 1, 2}},
        {"", 3, plain, {0, 1, 2, 3}, {}},
        {"firewall=0", 0, {0, 2, 6, 9, 10, 18, 19, 20, 28}, {0, 1, 2, 3}, {0, 1, 2}},
        {"waf=1,firewall=0,a_firewall=0", 0, {0, 2, 6, 9, 10, 12, 13, 16, 17, 18, 19, 20, 23, 24, 25, 28}, {3, 4}, {}},
        {"waf=1", 0, {0, 2, 6, 9, 10, 12, 13, 16, 17, 18, 19, 20, 21, 23, 24, 25, 28}, {3, 4}, {}},
        {"adc=1,firewall=0,a_firewall=0", 0, {0, 2, 6, 10, 15, 18, 26, 28}, {0, 1, 3, 5, 6, 7}, {}},
        {"lb=1", 0, {0, 2, 6, 9, 10, 18, 20, 21, 28}, {0, 1, 2, 3}, {2}},
        {"nips=1", 0, {0, 2, 6, 9, 10, 18, 19, 21, 28}, {0, 1, 2, 3}, {1, 2}},
        {"mira=1", 0, {0, 2, 6, 9, 10, 19, 20, 21, 28}, {0}, {}},
        {"mcpu=1", 0, {0, 2, 6, 9, 10, 18, 19, 20, 28}, {0, 1, 2, 3}, {1, 2}},
        {"dune=1,gantry=1", 0, {0, 2, 6, 9, 10, 11, 18, 19, 20, 21, 28}, {0, 1, 2, 3}, {0, 2}},
        {"platform_type=0x1050000", 0, plain, {0, 1, 3}, {0, 2}},
    };
    std::vector<uint32_t> codes;
    // Runs through types 0 to 63, well past the last known type 28, so that unexpected support
    // shows up as well as missing support.
    for (uint32_t code = 0; code <= 0x3ff; ++code) codes.push_back(code);
    codes.insert(codes.end(), {0x10000031u, 0xffffffe1u, UINT32_MAX});

    for (const LogTypeRow &row : rows) {
        // A new profile has to replace the old one completely. The row "waf=1" expects type 21
        // again, right after a row whose firewall=0 removed it.
        ASSERT_EQ(zr_platform_configure(row.profile), 0) << row.profile;
        for (uint32_t code : codes)
            EXPECT_EQ(zr_platform_support_log_type(row.vsys_id, code), expected_answer(row, code))
                << "'" << row.profile << "' vsys " << row.vsys_id << " code 0x" << std::hex << code;
    }
}

// The codes named in the header's macros mean what the scan above assumes.
TEST_F(Capabilities, CodeMacros)
{
    EXPECT_EQ(ZR_LOG_TYPE_CODE(3), 0x30u);
    EXPECT_EQ(ZR_LOG_SUBTYPE_CODE(3, 0), 0x31u);
    // Type 14 goes to the upper bits and index 3 is stored as 4: 14 * 16 + 4 = 0xe4.
    EXPECT_EQ(ZR_LOG_SUBTYPE_CODE(14, 3), 0xe4u);
    EXPECT_EQ(zr_platform_support_log_type(0, ZR_LOG_SUBTYPE_CODE(3, 0)), 1);
    EXPECT_EQ(zr_platform_support_log_type(3, ZR_LOG_SUBTYPE_CODE(14, 0)), 0);
    EXPECT_EQ(zr_platform_support_log_type(3, ZR_LOG_SUBTYPE_CODE(14, 3)), 1);
    EXPECT_EQ(zr_platform_support_log_type(0, ZR_LOG_TYPE_CODE(29)), 0);
}

struct AnswerRow {
    const char *profile;
    int epp, iot_monitor, traffic_localdb, endpoint_tag_localdb, speed_default, speed_max;
};

TEST_F(Capabilities, OtherAnswersByProfile)
{
    const AnswerRow rows[] = {
        {"", 1, 1, 0, 0, 5000, 8000},
        {"support_harddisk_db=1", 1, 1, 1, 1, 5000, 8000},
        {"a_firewall=0,support_harddisk_db=1", 1, 1, 0, 0, 5000, 8000},
        {"adc=1", 0, 1, 0, 0, 5000, 8000},
        {"lb=1", 0, 1, 0, 0, 5000, 8000},
        {"mcpu=1", 1, 0, 0, 0, 5000, 8000},
        {"firewall=0", 1, 0, 0, 0, 5000, 8000},
        {"vfw=1", 1, 1, 1, 0, 5000, 8000},
        {"mira=1", 1, 1, 1, 1, 5000, 8000},
        {"a_firewall=0,pell=1", 1, 1, 0, 0, 5000, 8000},
        {"a_firewall=0,pell=1,support_harddisk_db=1", 1, 1, 1, 1, 5000, 8000},
        {"a_firewall=0,orca_firewall=1,support_harddisk_db=1", 1, 1, 1, 0, 5000, 8000},
        {"a_firewall=0,phytium_firewall=1,support_harddisk_db=1", 1, 1, 1, 0, 5000, 8000},
        {"a_firewall=0,oihygon_firewall=1,support_harddisk_db=1", 1, 1, 1, 0, 5000, 8000},
        {"a_firewall=0,lyra_firewall=1,support_harddisk_db=1", 1, 1, 0, 1, 5000, 8000},
        {"a_firewall=0,mcpu_Q9900_series_hardware=1,support_harddisk_db=1", 1, 1, 1, 1, 5000, 8000},
        {"platform_type=0x1070f00,support_harddisk_db=1,mira=1,vfw=1", 1, 1, 0, 0, 5000, 8000},
        {"platform_type=0x1110100", 1, 1, 0, 0, 2000, 5000},
        {"platform_type=0x1110200", 1, 1, 0, 0, 2000, 5000},
        {"platform_type=0x1110700", 1, 1, 0, 0, 2000, 5000},
        {"platform_type=0x11a0200", 1, 1, 0, 0, 2000, 5000},
        {"platform_type=0x1110300,long_name=QX-8100-M100", 1, 1, 0, 0, 2000, 5000},
        {"platform_type=0x1110300,long_name=QX-8100-M160", 1, 1, 0, 0, 2000, 5000},
        {"platform_type=0x1110300,long_name=QX-8100-M170", 1, 1, 0, 0, 2000, 5000},
        {"platform_type=0x1110300,long_name=QX-8100-M1600", 1, 1, 0, 0, 5000, 8000},
        {"platform_type=0x1110300", 1, 1, 0, 0, 5000, 8000},
        {"platform_type=0x1110100,long_name=QX-8100-M180", 1, 1, 0, 0, 2000, 5000},
        {"platform_type=0x1110400", 1, 1, 0, 0, 8000, 15000},
        {"platform_type=0x1110500", 1, 1, 0, 0, 8000, 15000},
        {"platform_type=0x1110600", 1, 1, 0, 0, 8000, 15000},
        {"platform_type=0x1110800", 1, 1, 0, 0, 5000, 8000},
    };
    for (const AnswerRow &row : rows) {
        SCOPED_TRACE(row.profile);
        ASSERT_EQ(zr_platform_configure(row.profile), 0);
        EXPECT_EQ(zr_is_support_epp(), row.epp);
        EXPECT_EQ(zr_is_support_iot_monitor(), row.iot_monitor);
        EXPECT_EQ(zr_is_support_traffic_log_2_localdb(), row.traffic_localdb);
        EXPECT_EQ(zr_is_support_endpoint_tag_log_2_localdb(), row.endpoint_tag_localdb);
        EXPECT_EQ(zr_syslog_get_speed_limit_default_number(), row.speed_default);
        EXPECT_EQ(zr_syslog_get_speed_limit_max_number(), row.speed_max);
    }
}

}  // namespace
