// Module names, module labels of headers, traffic and data security subtypes of log
// ids, and the load-balancing service type names.
#include <gtest/gtest.h>

#include <cstdint>

#include "zr_syslog_module.h"
#include "zr_syslog_platform.h"

namespace {

// Pins the names and subtype numbers that the library derives from module numbers and 32-bit log
// ids. log_id packs the fields of such an id: log_id(4, 42, 3) gives 0x04a83601, and an index
// above 255 would run into the bits next to it. The lookups unpack the same fields, and some go on
// to compare single ids within a submodule. DeviceProfile changes platform settings that the
// module lookups consult, so it must be alive while they are called.
constexpr uint32_t log_id(uint32_t module, uint32_t submodule, uint32_t type, uint32_t index = 1)
{
    return (module << 24) | (submodule << 18) | (type << 12) | (6u << 8) | index;
}

// Switches the device profile for one test and back to the defaults after it.
class DeviceProfile {
public:
    // The settings must be accepted, or the test would go on under the defaults. A constructor
    // cannot use ASSERT_EQ, which returns from the function it stands in.
    explicit DeviceProfile(const char *settings) { EXPECT_EQ(zr_platform_configure(settings), 0); }
    // Runs however the test body ends, so a failed fatal check does not leave the profile switched
    // for later tests.
    ~DeviceProfile() { zr_platform_configure(""); }
    // A copy would reset the profile when destroyed, while the first object was still in use.
    DeviceProfile(const DeviceProfile &) = delete;
    DeviceProfile &operator=(const DeviceProfile &) = delete;
};

TEST(ModuleName, ByModuleIdAndOutOfRange)
{
    struct Case {
        int module;
        const char *name;
    };
    // An empty name and "UNKNOWN" are different answers: ids such as 22 and 38 lie inside the
    // range but have no name, while 0, 41 and negative ids lie outside it.
    const Case cases[] = {
        {1, "SYS"},   {2, "MGMT"},  {6, "FLOW"},  {8, "IPS"},   {18, "SLB"},     {21, "HOSTD"},
        {22, ""},     {23, ""},     {24, "AMPROXYD"}, {33, "VELDRA"}, {34, ""}, {36, ""},
        {37, "ZTNAD"}, {38, ""},    {39, "ETD"},  {40, "SPAD"},
        {0, "UNKNOWN"}, {41, "UNKNOWN"}, {-1, "UNKNOWN"}, {63, "UNKNOWN"},
    };
    for (const auto &c : cases) EXPECT_STREQ(moduleid2name(c.module), c.name) << c.module;
}

TEST(ModuleName, IdsPlatformCallsIpsIds)
{
    DeviceProfile ids("ids=1");
    EXPECT_STREQ(moduleid2name(8), "IDS");
    EXPECT_STREQ(moduleid2name(4), "SECURITY");
    // Module ids start at 1, so module 8 sits at index 7. The IDS name is chosen at lookup time.
    EXPECT_STREQ(module_name[7], "IPS");  // the table itself stays
}

TEST(ModuleLabel, ApplicationForTrafficAndDebugLogs)
{
    EXPECT_STREQ(get_module_name_with_type(3, "app", "mod"), "app");
    EXPECT_STREQ(get_module_name_with_type(4, "app", "mod"), "app");
    for (int type : {0, 2, 5, 14, 28, -1}) EXPECT_STREQ(get_module_name_with_type(type, "app", "mod"), "mod") << type;

    const uint16_t app = 25;
    // The type sits in the six bits from bit 12: 0x44243601 gives 3 and 0x40004700 gives 4, so
    // both take the application name, while 0x421c0418 gives 0 and takes the module name.
    EXPECT_STREQ(get_module_name_with_id(app, 0x44243601), appid2appname(app));  // traffic
    EXPECT_STREQ(get_module_name_with_id(app, 0x40004700), appid2appname(app));  // debug
    EXPECT_STREQ(get_module_name_with_id(app, 0x421c0418), "MGMT");             // event, module 2
    EXPECT_STREQ(get_module_name_with_id(app, log_id(0, 0, 0)), "UNKNOWN");
    EXPECT_STREQ(get_module_name_with_id(app, log_id(4, 42, 3)), appid2appname(app));
}

TEST(ModuleLabel, LoadBalancerTrafficOnAnAdc)
{
    DeviceProfile adc("adc=1");
    const uint16_t app = 25;
    // On an ADC only traffic logs of these two subtypes change their label. The same id gives the
    // application name under the default profile, as the test above shows.
    EXPECT_STREQ(get_module_name_with_id(app, log_id(4, 42, 3)), "SLB");   // waf-access subtype
    EXPECT_STREQ(get_module_name_with_id(app, log_id(4, 46, 3)), "GSLB");  // gslb subtype
    EXPECT_STREQ(get_module_name_with_id(app, log_id(4, 62, 3)), appid2appname(app));  // slb subtype
    EXPECT_STREQ(get_module_name_with_id(app, 0x44243601), appid2appname(app));
    EXPECT_STREQ(get_module_name_with_id(app, log_id(4, 42, 0)), "SECURITY");  // not traffic
}

TEST(TrafficSubtype, OfLogIds)
{
    struct Case {
        uint32_t id;
        int subtype;
    };
    // Ids starting 0x44243 have submodule 9 and type 3, and there the low bits decide: 0x629 gives
    // 3 while its neighbour 0x628 gives 0. In the other submodules listed, the submodule alone
    // picks the subtype, so 1 can come from submodule 2 or from a NAT id in submodule 9.
    const Case cases[] = {
        {0x44243601, 0},  // session submodule
        {0x44243628, 0},
        {0x44243629, 3},  // PBR ids inside the session submodule
        {0x4424362a, 3},
        {0x4424362c, 3},
        {0x4424362d, 0},
        {0x44243410, 1},  // NAT ids inside the session submodule
        {0x4424360e, 1},
        {0x44243655, 1},
        {0x44243653, 0},
        {0x44043601, 7},
        {log_id(4, 2, 3), 1},
        {log_id(4, 14, 3), 2},
        {log_id(4, 42, 3), 5},
        {log_id(4, 46, 3), 6},
        {log_id(4, 62, 3), 4},
        {0x44003601, -1},  // submodule 0
        {log_id(4, 63, 3), -1},
        {0x421c0418, -1},  // event log
        {0x44242601, -1},  // session submodule, type 2
        {0x44247629, -1},  // a PBR id's number with type 7
    };
    for (const auto &c : cases) EXPECT_EQ(get_traffic_subtype(c.id), c.subtype) << std::hex << c.id;
}

TEST(DataSecuritySubtype, OfLogIds)
{
    struct Case {
        uint32_t id;
        int subtype;
    };
    // Module, submodule and type are not enough here: 0x464ce61b, 0x464ce627 and 0x464ce61c differ
    // only in the low byte, yet give 1, 2 and -1.
    const Case cases[] = {
        {0x4684e401, 0}, {0x464ce61b, 1}, {0x464ce62b, 1}, {0x46d8e402, 1}, {0x4438e60e, 2},
        {0x4438e60f, 2}, {0x464ce627, 2}, {0x464ce61c, -1}, {0x4684e402, -1}, {0x4684d401, -1},
    };
    for (const auto &c : cases) EXPECT_EQ(get_data_security_subtype(c.id), c.subtype) << std::hex << c.id;
}

TEST(SlbServiceType, NameToIndex)
{
    const char *names[] = {"unknown", "http", "https", "imap", "pop3", "smtp", "tcp", "udp", "ftp"};
    // The position in the list is the number expected, so the order matters and the bound of 9
    // must follow the list's length. "unknown" is a listed name with number 0, distinct from the
    // -1 for a name that is not found.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(slbd_type_str_2_int(names[i]), i) << names[i];
    for (const char *bad : {"FTP", "Http", "", "ftps"}) EXPECT_EQ(slbd_type_str_2_int(bad), -1) << bad;
    EXPECT_EQ(slbd_type_str_2_int(nullptr), -1);
}

}  // namespace
