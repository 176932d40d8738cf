// The protect types of the WAF rules with their alarm subtype and standard category
// (UTF-8), and the steps that fill the two maps from them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string_view>

#include "syslog/registry/waf_map.hpp"
#include "zr_syslog_waf_maps.h"

namespace zr::registry {
namespace {

// Supplies both maps from one compile-time table on WAF platforms. init_waf_maps creates the two
// tables and then runs one fill per map; each fill walks the same rows and takes its text column
// through a member pointer. Entries already present count as success, so a repeated run still
// returns 0.
struct ProtectType {
    uint32_t protect_type;
    const char *alarm_subtype;
    const char *standard_category;
};

// Ascending by protect type: the maps are filled in this order.
constexpr ProtectType kProtectTypes[] = {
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
// Adding or removing a row means changing this count too.
static_assert(std::size(kProtectTypes) == 42);
// Equal neighbours pass this test; for a repeated protect type, the fill would keep the first
// row's text.
static_assert(std::ranges::is_sorted(kProtectTypes, std::ranges::less{}, &ProtectType::protect_type));
// Counts UTF-8 bytes, not characters: eight Chinese characters take 24 bytes. Staying below 40
// leaves room for the null, so add_entry cuts none of these texts.
static_assert(std::ranges::all_of(kProtectTypes, [](const ProtectType &p) {
    return std::string_view(p.alarm_subtype).size() < kWafTextSize &&
           std::string_view(p.standard_category).size() < kWafTextSize;
}));

// 0 when every protect type is in the map afterwards, whether added now or before.
int fill(const WafMap &map, const char *ProtectType::*text)
{
    // A failed row sets -1 but does not end the loop, so the remaining rows are still tried.
    int result = 0;
    for (const ProtectType &p : kProtectTypes) {
        const AddResult r = add_entry(map, p.protect_type, p.*text);
        if (r != AddResult::added && r != AddResult::present) result = -1;
    }
    return result;
}

}  // namespace

int init_waf_maps()
{
    // On other platforms both handles stay null, and lookups find nothing.
    if (!zr_is_waf_platform()) return 0;
    // A braced list is evaluated left to right, so both tables exist before the fills need them.
    // All four steps run even after a failure: if the first table cannot be created, the second
    // map is still created and filled, and the loop below reports the first failure.
    const int steps[] = {
        zr_syslog_log_protect_type_hashtbl_init(),
        zr_syslog_log_standard_category_hashtbl_init(),
        zr_syslog_all_waf_protect_type_map_init(),
        zr_syslog_all_waf_standard_category_map_init(),
    };
    for (int r : steps)
        if (r != 0) return r;
    return 0;
}

}  // namespace zr::registry

extern "C" {

int zr_syslog_all_waf_protect_type_map_init(void)
{
    return zr::registry::fill(zr::registry::kAlarmSubtypeMap, &zr::registry::ProtectType::alarm_subtype);
}

int zr_syslog_all_waf_standard_category_map_init(void)
{
    return zr::registry::fill(zr::registry::kStandardCategoryMap, &zr::registry::ProtectType::standard_category);
}
}
