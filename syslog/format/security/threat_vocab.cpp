// The threat vocabulary tables and their lookups.
#include "syslog/format/security/threat_vocab.hpp"

#include <array>
#include <cstddef>

#include "zr_syslog_platform.h"

namespace zr {
namespace {

// Engine names by code; codes above the table are "UNKNOWN".
constexpr std::array<const char *, 15> DEFENDER_ENGINE_NAME = {
    "UNKNOWN", "IPS",       "AD",            "AV",        "PTF",
    "ABD",     "ATD",       "SANDBOX",       "DECEPTION", "ANTISPAM",
    "BOTNET DETECT", "BLACKLIST", "SECURE DNS", "WEB_DETECT", "ETD",
};
// Position of "IPS" in the table above and the one code threat_engine_name may answer without that
// table, so the two must stay in step.
constexpr uint8_t kEngineIps = 1;

// Action names by code; 0, 1 and everything from 13 on only log.
constexpr std::array<const char *, 13> kActionName = {
    "log-only",
    "log-only",
    "reset",
    "fill-magic",
    "warning",
    "Block",
    "drop",
    "alarm",
    "Auth-auto-js-cookie",
    "Auth-auto-redirect",
    "Auth-manual-confirm",
    "Auth-manual-captcha",
    "sinkhole-replace",
};
// An unlisted action thus reads as one that only logs, and the text never claims a block or reset
// the table doesn't know.
constexpr const char *kActionFallback = "log-only";

// Severity names by code; anything above 4 is "Low".
constexpr std::array<const char *, 5> kSeverityName = {"Low", "Low", "Medium", "High", "Critical"};

// Both languages share one row, so a code cannot pick its English word from one entry and its
// Chinese word from another.
struct Wording {
    const char *written;
    const char *translated;
};

// The code is the row's position, so a new type goes at the end: a row put in the middle would
// rename the codes after it.
constexpr std::array<Wording, 7> kThreatType = {{
    {"None", "其他"},
    {"Scan", "扫描"},
    {"Attack", "网络攻击"},
    {"DoS", "拒绝服务"},
    {"Phishing", "网络钓鱼"},
    {"Spam", "垃圾邮件"},
    {"Malware", "恶意软件"},
}};
constexpr Wording kThreatTypeFallback = {"None", "其他"};

// Indexed by code from 0 to 39. Raising the size without adding a row would leave null pointers
// that pass the bound check in lookup.
constexpr std::array<Wording, 40> kThreatSubtype = {{
    {"-", "其他"},
    {"Port Scan", "端口扫描"},
    {"Vulnerability Scan", "漏洞扫描"},
    {"Web Application Scan", "Web应用扫描"},
    {"Vulnerability Exploit Attack", "漏洞攻击"},
    {"Web Attack", "Web攻击"},
    {"Password Attack", "密码攻击"},
    {"Spoofing", "欺骗攻击"},
    {"Hijacking", "劫持攻击"},
    {"Protocol Exception", "协议异常"},
    {"Trojan", "特洛伊木马"},
    {"Worm", "蠕虫"},
    {"Virus", "病毒"},
    {"Adware", "恶意广告软件"},
    {"Riskware", "风险软件"},
    {"Hacking Tool", "黑客工具"},
    {"IP Scan", "地址扫描"},
    {"Grayware", "灰色软件"},
    {"Spyware", "间谍软件"},
    {"Zip Of Death", "ZIP炸弹"},
    {"SSL DDoS", "SSL DDoS攻击"},
    {"DDoS Flood", "DDoS洪泛"},
    {"DDoS Sockstress", "Socket压力攻击"},
    {"DDoS Reflect", "反射攻击"},
    {"Application DDoS", "应用层DDoS攻击"},
    {"DNS Query Flood", "DNS查询洪泛"},
    {"Other Suspicious Behavior", "其他可疑行为"},
    {"Suspicious DNS Activity", "可疑DNS活动"},
    {"Suspicious File Operation", "可疑的文件操作"},
    {"Suspicious Protocol Error", "可疑的协议错误"},
    {"Phishing", "网络钓鱼"},
    {"Spam", "垃圾邮件"},
    {"Evasion", "逃逸"},
    {"Access Control", "访问控制"},
    {"Buffer Overflow", "缓冲区溢出"},
    {"Mail", "邮件攻击"},
    {"Risk IP", "风险IP"},
    {"Risk MAC", "风险MAC"},
    {"DNS Reply Flood", "DNS响应洪泛"},
    {"Encrypted traffic attack", "加密流量攻击"},
}};
constexpr Wording kThreatSubtypeFallback = {"-", "其他"};

template <size_t N>
const char *lookup(const std::array<const char *, N> &table, size_t code, const char *fallback)
{
    // N comes from the table's own type, so the bound follows when a table grows.
    return code < N ? table[code] : fallback;
}

template <size_t N>
const char *lookup(const std::array<Wording, N> &table, size_t code, const Wording &fallback,
                   ThreatWording wording)
{
    // Row and fallback both have static storage, so the returned pointer stays valid and callers
    // must not free it.
    const Wording &w = code < N ? table[code] : fallback;
    return wording == ThreatWording::translated ? w.translated : w.written;
}

}  // namespace

const char *threat_engine_name(uint8_t engine)
{
    // Tested before the lookup, since the table would answer "IPS" for this code on every device.
    if (engine == kEngineIps && zr_is_ids_platform())
        return "IDS";
    return lookup(DEFENDER_ENGINE_NAME, engine, DEFENDER_ENGINE_NAME[0]);
}

const char *threat_action_name(uint8_t action) { return lookup(kActionName, action, kActionFallback); }

const char *threat_severity_name(uint8_t severity)
{
    return lookup(kSeverityName, severity, kSeverityName[0]);
}

const char *threat_type_name(uint32_t threat_type, ThreatWording wording)
{
    // The mask comes before the bound check: 0x0106 becomes 6 and reads "Malware", while 0x0107
    // becomes 7, past the last row, and reads "None".
    return lookup(kThreatType, threat_type & 0xffu, kThreatTypeFallback, wording);
}

const char *threat_subtype_name(uint32_t threat_subtype, ThreatWording wording)
{
    // For example 0x0227 becomes 39, the last row, and 0x0228 becomes 40, which gives "-".
    return lookup(kThreatSubtype, threat_subtype & 0xffu, kThreatSubtypeFallback, wording);
}

}  // namespace zr
