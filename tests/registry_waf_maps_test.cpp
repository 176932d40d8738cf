// WAF protect-type maps: built by registry initialisation on WAF profiles only,
// every protect type with its texts byte for byte, and kept across re-initialisation.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zr_syslog_platform.h"
#include "zr_syslog_registry.h"
#include "zr_syslog_waf_maps.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Checks the two maps from a WAF protect type to its alarm subtype text and its standard category
// text. Registry initialisation builds and fills them when the profile is a WAF one, and a later
// initialisation leaves existing maps alone. Both maps are process-wide pointers, so the fixture
// clears them before each test and resets the profile afterwards. The tests compare texts with a
// full table, compare addresses to prove that nothing was rebuilt, and watch stderr because these
// maps fail without a message.
struct Expected {
    uint32_t protect_type;
    const char *alarm_subtype;
    const char *standard_category;
};

// Rows must ascend by protect type without repeats, because the first test compares them, in
// order, with an ascending scan. The longest text here is nine Chinese characters, 27 bytes in
// UTF-8, which stays under the 39-byte limit tested further down.
const Expected kExpected[] = {
    {10000, "HTTP协议异常", "HTTP请求攻击"},
    {10100, "HTTP Flood攻击", "拒绝服务攻击"},
    {10200, "SQL注入", "SQL注入"},
    {10201, "LDAP注入", "其他注入攻击"},
    {10202, "SSI指令注入", "其他注入攻击"},
    {10203, "XPath注入", "其他注入攻击"},
    {10204, "命令注入", "命令注入攻击"},
    {10205, "远程文件包含", "未授权访问"},
    {10206, "其他注入", "其他注入攻击"},
    {10207, "本地文件包含", "未授权访问"},
    {10208, "代码注入", "其他注入攻击"},
    {10209, "邮件注入", "其他注入攻击"},
    {10210, "XML注入", "XML注入攻击"},
    {10300, "XSS", "跨站脚本"},
    {10301, "CSRF", "跨域攻击"},
    {10400, "服务器错误信息泄露", "信息泄露"},
    {10401, "数据库错误信息泄露", "信息泄露"},
    {10402, "Web目录内容泄露", "信息泄露"},
    {10403, "程序代码泄露", "信息泄露"},
    {10404, "关键字泄露", "信息泄露"},
    {10405, "其他泄露", "信息泄露"},
    {10406, "个人敏感信息泄露", "信息泄露"},
    {10500, "HTTP Only", "信息泄露"},
    {10501, "Cookie篡改", "信息篡改"},
    {10502, "Cookie劫持", "其他有害程序事件"},
    {10600, "HTTP访问控制", "其他有害程序事件"},
    {10601, "Web漏洞扫描器", "漏洞扫描"},
    {10602, "爬虫", "网络爬虫"},
    {10603, "目录遍历", "目录遍历"},
    {10700, "Web服务器漏洞攻击", "远程代码执行"},
    {10701, "Web框架漏洞攻击", "远程代码执行"},
    {10702, "Web应用漏洞攻击", "远程代码执行"},
    {10703, "其它漏洞攻", "远程代码执行"},
    {10800, "非法上传", "远程代码执行"},
    {10801, "非法下载", "远程代码执行"},
    {10802, "盗链", "其他有害程序事件"},
    {10900, "WebShell", "WebShell"},
    {10901, "恶意行为", "间谍软件"},
    {10902, "木马", "网站挂马"},
    {10903, "暴力破解", "未知暴力破解"},
    {10904, "WebShell", "WebShell"},
    {19900, "用户定义规则", "用户定义规则"},
};

// Tables that a test sets aside or that re-initialisation replaces stay reachable
// here: the library never frees them.
void keep(void *table)
{
    // The vector is allocated once and deliberately not destroyed, so a leak checker still finds a
    // pointer to whatever is stored. Null entries do no harm, since nothing reads them back.
    static auto *kept = new std::vector<void *>;
    kept->push_back(table);
}

// Registry initialisation as the library runs it.
int init_registries()
{
    // The pointers must be saved before the init call, which puts new tables in these globals.
    keep(zr_syslog_log_format_cb_hashtbl);
    keep(zr_syslog_log_reformat_cb_hashtbl);
    return zr_syslog_log_cb_hashtbl_init();
}

// Every test starts without maps.
class WafMaps : public testing::Test {
protected:
    void SetUp() override
    {
        keep(zr_syslog_log_protect_type_hashtbl);
        keep(zr_syslog_log_standard_category_hashtbl);
        // Clearing the globals is what makes a test start without maps: the init functions keep a
        // map that is already there, so one built under a WAF profile would show up in the tests
        // for other profiles.
        zr_syslog_log_protect_type_hashtbl = nullptr;
        zr_syslog_log_standard_category_hashtbl = nullptr;
    }
    void TearDown() override { zr_platform_configure(nullptr); }

    // Protect types 0-0x1ffff and the largest one that have a text in either map.
    static std::vector<uint32_t> mapped_protect_types()
    {
        // A protect type counts as soon as either map knows it, so an entry present in only one of
        // them is found too. The range 0 to 131071 takes in the whole table, 10000 to 19900, and
        // the result comes out sorted.
        std::vector<uint32_t> found;
        for (uint32_t p = 0; p <= 0x1ffff; ++p)
            if (zr_syslog_loopup_log_alarm_sub_type(p) || zr_syslog_loopup_log_standard_category(p))
                found.push_back(p);
        if (zr_syslog_loopup_log_alarm_sub_type(UINT32_MAX) || zr_syslog_loopup_log_standard_category(UINT32_MAX))
            found.push_back(UINT32_MAX);
        return found;
    }
};

TEST_F(WafMaps, WafProfileMapsEveryProtectTypeToItsTexts)
{
    // The profile has to be set before initialisation, which is the moment when the maps are
    // either built or left out.
    ASSERT_EQ(zr_platform_configure("waf=1"), 0);
    CaptureStderr();
    ASSERT_EQ(init_registries(), 0);
    EXPECT_EQ(GetCapturedStderr(), "");
    ASSERT_NE(zr_syslog_log_protect_type_hashtbl, nullptr);
    ASSERT_NE(zr_syslog_log_standard_category_hashtbl, nullptr);
    EXPECT_NE(zr_syslog_log_protect_type_hashtbl, zr_syslog_log_standard_category_hashtbl);

    std::vector<uint32_t> tabled;
    for (const Expected &e : kExpected) {
        SCOPED_TRACE(e.protect_type);
        EXPECT_STREQ(zr_syslog_loopup_log_alarm_sub_type(e.protect_type), e.alarm_subtype);
        EXPECT_STREQ(zr_syslog_loopup_log_standard_category(e.protect_type), e.standard_category);
        tabled.push_back(e.protect_type);
    }
    // The loop above proves that no table row is missing; this equality also proves that the maps
    // hold nothing more within the scanned types.
    EXPECT_EQ(mapped_protect_types(), tabled) << "protect types beyond the table";
    EXPECT_EQ(zr_syslog_loopup_log_alarm_sub_type(10101), nullptr);
}

TEST_F(WafMaps, ReinitialisationKeepsTheMapsAndAddsNothing)
{
    ASSERT_EQ(zr_platform_configure("waf=1"), 0);
    ASSERT_EQ(init_registries(), 0);
    void *alarm_map = zr_syslog_log_protect_type_hashtbl;
    void *category_map = zr_syslog_log_standard_category_hashtbl;
    // The raw pointers are kept because the comparison at the end is by address. Equal text in a
    // newly made node would not pass.
    const char *sql = zr_syslog_loopup_log_alarm_sub_type(10200);
    const char *webshell = zr_syslog_loopup_log_standard_category(10904);

    CaptureStderr();
    ASSERT_EQ(init_registries(), 0);
    // Filling maps that are already full returns 0, although adding a single known type returns
    // -1. The fill reports -1 when there is no map to fill.
    EXPECT_EQ(zr_syslog_all_waf_protect_type_map_init(), 0);
    EXPECT_EQ(zr_syslog_all_waf_standard_category_map_init(), 0);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(zr_syslog_log_protect_type_hashtbl, alarm_map);
    EXPECT_EQ(zr_syslog_log_standard_category_hashtbl, category_map);
    EXPECT_EQ(zr_syslog_loopup_log_alarm_sub_type(10200), sql) << "same node, not a new one";
    EXPECT_EQ(zr_syslog_loopup_log_standard_category(10904), webshell);
}

TEST_F(WafMaps, OtherProfilesBuildNoMaps)
{
    for (const char *profile : {"", "adc=1", "lb=1,firewall=0", "nips=1,mira=1"}) {
        SCOPED_TRACE(profile);
        ASSERT_EQ(zr_platform_configure(profile), 0);
        CaptureStderr();
        ASSERT_EQ(init_registries(), 0);
        EXPECT_EQ(GetCapturedStderr(), "");
        // SetUp left both pointers null, so a value other than null here could only come from the
        // initialisation just run.
        EXPECT_EQ(zr_syslog_log_protect_type_hashtbl, nullptr);
        EXPECT_EQ(zr_syslog_log_standard_category_hashtbl, nullptr);
        EXPECT_EQ(mapped_protect_types(), std::vector<uint32_t>{});
    }

    // Without maps, additions fail quietly and filling reports that nothing got in.
    CaptureStderr();
    EXPECT_EQ(zr_syslog_protect_type_2_alarm_sub_type(10200, "x"), -1);
    EXPECT_EQ(zr_syslog_protect_type_2_standard_category(10200, "x"), -1);
    EXPECT_EQ(zr_syslog_all_waf_protect_type_map_init(), -1);
    EXPECT_EQ(zr_syslog_all_waf_standard_category_map_init(), -1);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(zr_syslog_loopup_log_alarm_sub_type(10200), nullptr);
}

TEST_F(WafMaps, AdditionsKeepTheFirstTextAndCutLongOnes)
{
    // The maps are created directly and no WAF profile is configured, so the profile check does
    // not sit in these two functions.
    ASSERT_EQ(zr_syslog_log_protect_type_hashtbl_init(), 0);
    ASSERT_EQ(zr_syslog_log_standard_category_hashtbl_init(), 0);
    void *alarm_map = zr_syslog_log_protect_type_hashtbl;
    ASSERT_EQ(zr_syslog_log_protect_type_hashtbl_init(), 0);
    EXPECT_EQ(zr_syslog_log_protect_type_hashtbl, alarm_map) << "an existing map is kept";

    CaptureStderr();
    EXPECT_EQ(zr_syslog_protect_type_2_alarm_sub_type(7, "first"), 0);
    // A repeated type is refused and the first text stays. Unlike a repeated callback
    // registration, it prints nothing.
    EXPECT_EQ(zr_syslog_protect_type_2_alarm_sub_type(7, "second"), -1);
    EXPECT_EQ(zr_syslog_protect_type_2_alarm_sub_type(8, nullptr), -1);
    const std::string long_text(50, 'a');
    EXPECT_EQ(zr_syslog_protect_type_2_standard_category(7 + 64, long_text.c_str()), 0);  // same bucket as 7
    EXPECT_EQ(GetCapturedStderr(), "");

    EXPECT_STREQ(zr_syslog_loopup_log_alarm_sub_type(7), "first");
    EXPECT_EQ(zr_syslog_loopup_log_alarm_sub_type(8), nullptr);
    // Type 71 shares a bucket with 7 in this map, so the lookup for 7 meets that node and must
    // reject it by its protect type.
    EXPECT_EQ(zr_syslog_loopup_log_standard_category(7), nullptr) << "the maps are separate";
    // Of the 50 characters 39 remain, which together with the closing NUL makes 40 bytes.
    EXPECT_EQ(zr_syslog_loopup_log_standard_category(7 + 64), long_text.substr(0, 39));
}

TEST(WafMapCompare, EqualProtectTypesOnly)
{
    // Word arrays stand in for nodes, with the protect type as the first word and zeros behind it.
    // Separate arrays a and b show that the value is compared, not the address.
    const uint32_t a[18] = {10200}, b[18] = {10200}, c[18] = {10201};
    for (auto compare : {zr_syslog_log_protect_type_hashtbl_comp_func,
                         zr_syslog_log_standard_category_hashtbl_comp_func}) {
        EXPECT_EQ(compare(a, b), 1);
        EXPECT_EQ(compare(a, c), 0);
        EXPECT_EQ(compare(a, nullptr), 0);
        EXPECT_EQ(compare(nullptr, a), 0);
    }
}

}  // namespace
