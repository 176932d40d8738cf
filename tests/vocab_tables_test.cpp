// Log type, subtype, administrative code, severity and format type names, and the
// exported default tables. Languages stay at their initial values (texts as written).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "zr_syslog_vocab.h"

namespace {

// Pins the name lookups and default tables to literal values. The first tests go from number to
// name, and for administrative codes and severities back again, with inputs just past the end of
// the tables. Numbers out of range give "UNKNOWN" or an empty string, and unmatched names give -1.
// An administrative code is type * 16 + s, where s = 0 stands for the type itself and s - 1 is
// otherwise the subtype. The later tests compare whole rows, rules or single entries, so a changed
// default may have to be changed here as well.
TEST(LogTypeNames, ByTypeAndOutOfRange)
{
    // A type has three texts in three parallel tables: display for type_int2str and its variants,
    // keyword and desc for the administrative lookups.
    struct Case {
        uint32_t type;
        const char *display, *keyword, *desc;
    };
    const Case cases[] = {
        {0, "Event", "event", "Event Log"},
        {2, "Configuration", "config", "Config Log"},
        {10, "Sandbox", "sandbox", "Cloud Sandbox Log"},
        {14, "Data-Security", "data-security", "Data Security Log"},
        {21, "IoT-Monitor", "iot-monitor", "IoT Log"},
        {22, "reserved", "reserverd", "reserved"},
        {23, "Waf-ip-protection", "Waf-ip-protection", "WAF IP Protection Log"},
        {27, "reserved", "reserved", "reserved"},
        {28, "Endpoint-tag", "endpoint-tag", "Endpoint Tag Log"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_STREQ(type_int2str_en(c.type), c.display);
        EXPECT_STREQ(type_int2str(c.type), c.display);
        EXPECT_STREQ(type_int2str2(c.type), c.display);
        // Multiplying by 16 leaves the low four bits zero, which selects the text of the type
        // itself: type 10 gives code 160 and "sandbox".
        EXPECT_STREQ(get_admind_log_type_str(c.type * 16), c.keyword);
        EXPECT_STREQ(get_admind_log_type_name(c.type * 16), c.desc);
    }
    // 29 is the first value after the last type, 28. 0xffffffff needs an unsigned comparison, as a
    // signed one against the upper bound alone would read it as -1 and let it pass.
    for (uint32_t type : {29u, 63u, 0xffffffffu}) {
        SCOPED_TRACE(type);
        EXPECT_STREQ(type_int2str_en(type), "UNKNOWN");
        EXPECT_STREQ(type_int2str(type), "UNKNOWN");
        EXPECT_STREQ(type_int2str2(type), "UNKNOWN");
    }
    for (uint32_t t = 0; t < ZR_LOG_TYPE_COUNT; ++t) {
        ASSERT_NE(log_type_text[t], nullptr);
        ASSERT_NE(log_type_text_for_admind[t], nullptr);
        ASSERT_NE(log_type_text_for_admind_desc[t], nullptr);
    }
}

TEST(LogSubtypeNames, TrafficDataSecurityAndOtherTypes)
{
    // The type is signed here, unlike in the type lookups, so the cases can also pass -1.
    struct Case {
        int type;
        uint32_t subtype;
        const char *name;
    };
    // Both columns sit in one table: entries 0 to 7 are traffic and 8 to 10 data security. Type 14
    // adds 8 to its subtype, so {14, 2} reads entry 10, and {0, 10} reaches the same entry without
    // the offset. With 0xfffffff8 a 32-bit sum would come to 0, the traffic session entry.
    const Case cases[] = {
        {3, 0, "Traffic session"},
        {3, 7, "Traffic ssl-inspection"},
        {3, 8, "UNKNOWN"},
        {14, 0, "Data-Security dlp"},
        {14, 2, "Data-Security nbr"},
        {14, 3, "UNKNOWN"},
        {14, 0xfffffff8u, "UNKNOWN"},  // must not wrap into the table
        // Other types read the traffic column, up to the end of the table.
        {5, 1, "Traffic nat"},
        {0, 10, "Data-Security nbr"},
        {0, 11, "UNKNOWN"},
        {-1, 3, "Traffic pbr-session"},
        {5, 0xffffffffu, "UNKNOWN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.subtype);
        // The first word follows the column of the entry, not the type passed in: {0, 10} comes
        // out as "Data-Security nbr".
        EXPECT_STREQ(subtype_int2str_en(c.type, c.subtype), c.name);
        EXPECT_STREQ(subtype_int2str(c.type, c.subtype), c.name);
    }
}

TEST(AdminTypeCode, CodeToKeywordAndDescription)
{
    struct Case {
        uint32_t code;
        const char *keyword, *desc;
    };
    // Code 56 is 3 * 16 + 8, so subtype 7; 57 would be subtype 8, past the traffic entries. Type
    // 14 ends at 224 + 3 = 227, and 228 is unknown. Types without a column of their own run on to
    // the end of the table, so 91 = 5 * 16 + 11 still finds entry 10. 464 is 29 * 16, the first
    // code whose type is out of range.
    const Case cases[] = {
        {0, "event", "Event Log"},
        {1, "session", "Session Log"},  // type 0 reads the traffic column
        {48, "traffic", "Traffic Log"},
        {49, "session", "Session Log"},
        {56, "ssl-inspection", "SSL-inspection Traffic Log"},
        {57, "UNKNOWN", "UNKNOWN"},
        {82, "nat", "NAT Log"},
        {91, "nbr", "Network Behavior Record Log"},  // type 5, s = 11: last table entry
        {92, "UNKNOWN", "UNKNOWN"},
        {224, "data-security", "Data Security Log"},
        {225, "dlp", "File Filter Log"},
        {227, "nbr", "Network Behavior Record Log"},
        {228, "UNKNOWN", "UNKNOWN"},
        {352, "reserverd", "reserved"},
        {448, "endpoint-tag", "Endpoint Tag Log"},
        {463, "UNKNOWN", "UNKNOWN"},
        {464, "UNKNOWN", "UNKNOWN"},
        {0xffffffffu, "UNKNOWN", "UNKNOWN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Keyword and description are looked up by the same code, so their two tables have to keep
        // the same order.
        EXPECT_STREQ(get_admind_log_type_str(c.code), c.keyword);
        EXPECT_STREQ(get_admind_log_type_name(c.code), c.desc);
    }
}

TEST(AdminTypeCode, KeywordToCode)
{
    struct Case {
        const char *keyword;
        int code;
    };
    // The whole keyword must match, case included: "Traffic" is a display name and "sessions"
    // merely begins with a keyword, so both give -1. The two reserved types have different
    // keywords, so each leads back to its own code, 22 * 16 = 352 and 27 * 16 = 432.
    const Case cases[] = {
        {"event", 0},        {"traffic", 48},    {"session", 49},     {"ssl-inspection", 56},
        {"dlp", 225},        {"nbr", 227},       {"endpoint-tag", 448}, {"reserverd", 352},
        {"reserved", 432},   {"Waf-web-event", 384},
        {"Traffic", -1},     {"", -1},           {"sessions", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(get_admind_log_type_int(c.keyword), c.code);
    }
    EXPECT_EQ(get_admind_log_type_int(nullptr), -1);

    // Every traffic and data security code names a keyword that leads back to it.
    for (uint32_t code : {48u, 49u, 50u, 51u, 52u, 53u, 54u, 55u, 56u, 224u, 225u, 226u, 227u}) {
        SCOPED_TRACE(code);
        // Codes of types that borrow the traffic column are left out because their keywords do not
        // lead back: 82 also reads "nat", but the code of "nat" is 50.
        EXPECT_EQ(get_admind_log_type_int(get_admind_log_type_str(code)), static_cast<int>(code));
    }
}

TEST(Severity, NamesBothWays)
{
    // The index is the severity number, so the order of this list is part of what is checked.
    const char *names[] = {"EMERG", "ALERT", "CRIT", "ERR", "WARNING", "NOTICE", "INFO", "DEBUG"};
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        EXPECT_STREQ(zr_syslog_severity_int2str(static_cast<uint32_t>(s)), names[s]);
        EXPECT_EQ(zr_syslog_severity_str2int(names[s]), s);
    }
    EXPECT_STREQ(zr_syslog_severity_int2str(8), "UNKNOWN");
    EXPECT_STREQ(zr_syslog_severity_int2str(0xffffffffu), "UNKNOWN");
    // The search forgives neither case nor a trailing blank, and "UNKNOWN" is the answer to a bad
    // number, not a severity that can be looked up.
    for (const char *bad : {"err", "ERR ", "", "UNKNOWN"}) EXPECT_EQ(zr_syslog_severity_str2int(bad), -1) << bad;
    EXPECT_EQ(zr_syslog_severity_str2int(nullptr), -1);
}

TEST(FormatTypeNames, RecordAndServerTypes)
{
    EXPECT_STREQ(zr_syslog_get_format_type_str(0), "default");
    EXPECT_STREQ(zr_syslog_get_format_type_str(1), "SGCC-S6000");
    EXPECT_STREQ(zr_syslog_get_format_type_str(2), "SGCC-S5000");
    EXPECT_STREQ(zr_syslog_get_format_type_str(5), "ZTNA");
    // The end marker at 6 is still returned as a name. The table holds null at 7, where the lookup
    // gives an empty string, so its result can be used as text without a null test.
    EXPECT_STREQ(zr_syslog_get_format_type_str(6), "MAX_VALUE");
    EXPECT_STREQ(zr_syslog_get_format_type_str(7), "");
    EXPECT_STREQ(zr_syslog_get_format_type_str(0xffffffffu), "");
    EXPECT_EQ(log_format_type_str[7], nullptr);

    EXPECT_STREQ(zr_syslog_get_server_format_type_str(0), "Any");
    // Server numbers differ from record numbers: 0 is "Any" here, and SGCC-S5000 is 3 where the
    // record lookup has it at 2.
    EXPECT_STREQ(zr_syslog_get_server_format_type_str(3), "SGCC-S5000");
    EXPECT_STREQ(zr_syslog_get_server_format_type_str(8), "CTCC-cloudbank");
    EXPECT_STREQ(zr_syslog_get_server_format_type_str(9), "");
    // This lookup stops before its end marker, unlike the one for records: the table holds
    // "MAX_VALUE" at 9, but the lookup gives an empty string.
    EXPECT_STREQ(log_server_format_type_2_str[9], "MAX_VALUE");
}

TEST(CalendarAndFacilityNames, Ends)
{
    // Months count from 0, as tm_mon does in the C library, so September is entry 8.
    EXPECT_STREQ(month_str[0], "Jan");
    EXPECT_STREQ(month_str[8], "Sep");
    EXPECT_STREQ(month_str[11], "Dec");
    EXPECT_STREQ(logging_syslog_facility_str[0], "local0");
    EXPECT_STREQ(logging_syslog_facility_str[7], "local7");
}

// ---- default tables, checked against their rules rather than row by row ----

constexpr uint32_t kReserved22 = 22, kReserved27 = 27;

TEST(DefaultTables, DestinationStatusFollowsItsRules)
{
    // States the table as one condition on the type for each destination. Type 1, for example,
    // comes out on at destinations 0 to 4, and type 24 at 2 and 7.
    auto expected = [](uint32_t type, uint32_t dest) {
        switch (dest) {
        case 0: return type == 0 || type == 1 || type == 5 || type == 6;
        case 1:
        case 4: return type == 1;
        case 2: return type != kReserved22 && type != kReserved27;
        case 3: return type == 1 || type == 2 || type == 18;
        case 7: return type == 24;
        // Destinations without a case, such as 5, 6 and 8, must be off for every type; turning one
        // on by default needs a new case here.
        default: return false;
        }
    };
    for (uint32_t t = 0; t < ZR_LOG_TYPE_COUNT; ++t)
        for (uint32_t d = 0; d < ZR_LOG_DEST_COUNT; ++d)
            EXPECT_EQ(log_default_dest_status[t][d], expected(t, d) ? 1 : 0) << t << "/" << d;
}

TEST(DefaultTables, DestinationLevels)
{
    using Row = std::array<int32_t, ZR_LOG_DEST_COUNT>;
    // Copies a table row into a std::array, which EXPECT_EQ compares element by element; a
    // built-in array would not be compared by its contents.
    auto row = [](uint32_t type) {
        Row r{};
        std::copy(std::begin(log_default_dest_level[type]), std::end(log_default_dest_level[type]),
                  r.begin());
        return r;
    };
    // The named rows are shared by several types and differ in one place each: waf is web with 0
    // instead of 7 at destination 10, and ips is web with 7 instead of 0 at destination 11.
    const Row web{4, 4, 6, 4, 6, 4, 7, 7, 7, 7, 7, 0, 0};
    const Row waf{4, 4, 6, 4, 6, 4, 7, 7, 7, 7, 0, 0, 0};
    const Row ips{4, 4, 6, 4, 6, 4, 7, 7, 7, 7, 7, 7, 0};
    const Row all7{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    const Row off{};
    EXPECT_EQ(row(0), (Row{4, 4, 7, 4, 7, 4, 7, 7, 7, 2, 7, 7, 7}));
    EXPECT_EQ(row(1), (Row{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}));
    for (uint32_t t : {2u, 3u, 6u, 18u}) EXPECT_EQ(row(t), all7) << t;
    for (uint32_t t : {4u, 5u, 7u}) EXPECT_EQ(row(t), (Row{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0})) << t;
    for (uint32_t t : {8u, 19u}) EXPECT_EQ(row(t), ips) << t;
    EXPECT_EQ(row(9), (Row{4, 4, 6, 4, 6, 4, 7, 6, 7, 7, 7, 6, 7}));
    EXPECT_EQ(row(10), (Row{6, 4, 6, 6, 6, 4, 7, 7, 7, 7, 7, 0, 0}));
    // A row of zero levels does not mean that a type goes nowhere: type 11 still has destination 2
    // on in the status table.
    for (uint32_t t : {11u, 22u, 27u}) EXPECT_EQ(row(t), off) << t;
    for (uint32_t t : {12u, 13u, 15u, 16u, 20u, 21u}) EXPECT_EQ(row(t), web) << t;
    EXPECT_EQ(row(14), (Row{6, 7, 6, 7, 6, 7, 7, 7, 7, 7, 7, 0, 0}));
    EXPECT_EQ(row(17), (Row{4, 4, 4, 4, 6, 4, 7, 7, 7, 7, 7, 0, 0}));
    for (uint32_t t : {23u, 25u, 26u}) EXPECT_EQ(row(t), waf) << t;
    EXPECT_EQ(row(24), (Row{7, 6, 7, 6, 7, 6, 7, 7, 6, 7, 0, 0, 0}));
    EXPECT_EQ(row(28), (Row{7, 7, 7, 7, 6, 7, 7, 7, 7, 7, 7, 7, 0}));
}

TEST(DefaultTables, PerTypeVectors)
{
    for (uint32_t t = 0; t < ZR_LOG_TYPE_COUNT; ++t) {
        SCOPED_TRACE(t);
        // This status is separate from the destination status: types 3 and 11 are off here
        // although destination 2 is on for them.
        const bool off = t == 3 || t == 11 || t == kReserved22 || t == kReserved27;
        EXPECT_EQ(log_default_status[t], off ? 0 : 1);
        // The range with size 0 includes types that are on, 23 to 26, so a size cannot be worked
        // out from the status.
        EXPECT_EQ(log_default_file_size_config[t], (t >= 22 && t <= 27) ? 0 : 1048576);
    }
    EXPECT_EQ(log_default_buffer_size_config[0], 1048576);
    EXPECT_EQ(log_default_buffer_size_config[3], 2097152);
    EXPECT_EQ(log_default_buffer_size_config[14], 1048576);
    EXPECT_EQ(log_default_buffer_size_config[21], 524288);
    EXPECT_EQ(log_default_buffer_size_config[25], 0);
    EXPECT_EQ(log_default_buffer_size_config[26], 524288);
    EXPECT_EQ(log_default_buffer_size_config[27], 0);
    EXPECT_EQ(log_default_buffer_size_config[28], 2097152);
    EXPECT_EQ(log_default_localdb_size_config[1], 90);
    EXPECT_EQ(log_default_localdb_size_config[14], 30);
    EXPECT_EQ(log_default_localdb_size_config[15], 1048576);
    EXPECT_EQ(log_default_localdb_size_config[24], 10);
    EXPECT_EQ(log_default_localdb_size_config[26], 0);
    EXPECT_EQ(log_default_localdb_size_config[28], 10);
    // 25165824 is 24 * 1048576.
    EXPECT_EQ(log_vsys_buffer_size, 25165824);
    EXPECT_EQ(log_data_security_default_status[0], 1);
    EXPECT_EQ(log_data_security_default_status[1], 1);
    EXPECT_EQ(log_data_security_default_status[2], 0);
    for (int32_t v : log_traffic_default_status) EXPECT_EQ(v, 0);
}

TEST(DefaultTables, SubtypeDestinations)
{
    for (uint32_t s = 0; s < ZR_TRAFFIC_SUBTYPE_COUNT; ++s) {
        for (uint32_t d = 0; d < ZR_LOG_DEST_COUNT; ++d) {
            SCOPED_TRACE(testing::Message() << s << "/" << d);
            // Subtypes 0 to 4 go to destination 2, while 5 and 6 go to destination 7 instead.
            const bool on = (d == 2 && s <= 4) || (d == 7 && (s == 5 || s == 6));
            EXPECT_EQ(log_traffic_default_dest_status[s][d], on ? 1 : 0);
            // The config table draws the line one subtype later: subtype 5 is on at destination 2
            // here but at 7 in the table above, so one table cannot stand in for the other.
            EXPECT_EQ(log_default_dest_status_config_traffic[s][d], (d == 2 && s <= 5) ? 1 : 0);
            // The level depends on the subtype alone, so destinations that are off carry a 7 as
            // well.
            EXPECT_EQ(log_default_dest_level_config_traffic[s][d], s <= 5 ? 7 : 0);
        }
    }
    for (uint32_t s = 0; s < ZR_DATA_SECURITY_SUBTYPE_COUNT; ++s) {
        for (uint32_t d = 0; d < ZR_LOG_DEST_COUNT; ++d) {
            EXPECT_EQ(log_default_dest_status_config_data_security[s][d], d == 2 ? 1 : 0);
            EXPECT_EQ(log_default_dest_level_config_data_security[s][d], 7);
        }
    }
}

TEST(DefaultTables, Capacity)
{
    using Row = std::array<int32_t, 4>;
    auto row = [](uint32_t t) { return Row{log_capacity[t][0], log_capacity[t][1], log_capacity[t][2], log_capacity[t][3]}; };
    const Row small{1024, 524288, 1048576, 2097152};
    const Row web{4096, 5242880, 5242880, 5242880};
    EXPECT_EQ(row(0), (Row{2048, 1048576, 5242880, 2097152}));
    EXPECT_EQ(row(1), (Row{2048, 1048576, 1048576, 2097152}));
    for (uint32_t t : {2u, 6u, 7u, 18u}) EXPECT_EQ(row(t), small) << t;
    for (uint32_t t : {3u, 11u}) EXPECT_EQ(row(t), (Row{4096, 2097152, 2097152, 2097152})) << t;
    // Type 4 holds -1 in the first column, so the elements have to stay signed.
    EXPECT_EQ(row(4), (Row{-1, 524288, 2097152, 2097152}));
    EXPECT_EQ(row(8), (Row{1024, 524288, 5242880, 2097152}));
    for (uint32_t t : {9u, 19u}) EXPECT_EQ(row(t), (Row{4096, 5242880, 5242880, 10485760})) << t;
    for (uint32_t t : {10u, 20u, 21u}) EXPECT_EQ(row(t), (Row{4096, 1048576, 1048576, 2097152})) << t;
    for (uint32_t t : {12u, 13u, 15u, 16u, 17u, 22u, 23u, 25u, 26u}) EXPECT_EQ(row(t), web) << t;
    EXPECT_EQ(row(14), (Row{1024, 1048576, 1048576, 2097152}));
    // Compared with the row of type 0, whose values are checked above, so a change to one of the
    // two types shows up here.
    EXPECT_EQ(row(24), row(0));
    EXPECT_EQ(row(27), (Row{1024, 1024, 1024, 1024}));
    EXPECT_EQ(row(28), (Row{4096, 2097152, 1048576, 2097152}));
}

}  // namespace
