// Naming the fields of a record.
#include "logd/record_fields.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "zr_syslog.h"

namespace logd {
namespace {

std::string hex(uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%08x", v);
    return b;
}

std::string json_string(const std::string &s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            out += b;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool is_number(const std::string &s)
{
    // 18 characters always fit a signed 64-bit integer; longer digit strings stay quoted in the
    // JSON.
    if (s.empty() || s.size() > 18) return false;
    for (size_t i = 0; i < s.size(); i++)
        if (!(std::isdigit(static_cast<unsigned char>(s[i])) || (i == 0 && s[i] == '-'))) return false;
    return true;
}

}  // namespace

Fields record_fields(std::span<const uint8_t> record)
{
    // A record shorter than its header gives no fields at all, which fields_json turns into "{}"
    // and fields_text into an empty string.
    if (record.size() < sizeof(zr_log_hdr_t)) return {};
    zr_log_hdr_t h;
    std::memcpy(&h, record.data(), sizeof h);
    const uint32_t type = ZR_LOG_ID_TYPE(h.log_id);
    // The order here is the order of the output. admin_user and ip_addr are fixed arrays that may
    // be full without a terminator, hence the strnlen bounds.
    Fields f = {
        {"magic", hex(h.magic)},
        {"log_id", hex(h.log_id)},
        {"module", std::to_string(ZR_LOG_ID_MODULE(h.log_id))},
        {"module_name", moduleid2name(static_cast<int>(ZR_LOG_ID_MODULE(h.log_id)))},
        {"submodule", std::to_string(ZR_LOG_ID_SUBMODULE(h.log_id))},
        {"log_type", std::to_string(type)},
        {"log_type_name", type_int2str_en(type)},
        {"default_severity", std::to_string(ZR_LOG_ID_SEVERITY(h.log_id))},
        {"index", std::to_string(ZR_LOG_ID_INDEX(h.log_id))},
        {"vsys_id", std::to_string(h.vsys_id)},
        {"sender_app_id", std::to_string(h.sender_app_id)},
        {"sender_app_name", appid2appname(h.sender_app_id)},
        {"text_len", std::to_string(h.text_len)},
        {"timestamp", std::to_string(h.timestamp)},
        {"private_len", std::to_string(h.private_len)},
        {"severity", std::to_string(h.severity)},
        {"format_type", std::to_string(h.format_type)},
        {"admin_user", std::string(h.admin_user, strnlen(h.admin_user, sizeof h.admin_user))},
        {"ip_addr", std::string(h.ip_addr, strnlen(h.ip_addr, sizeof h.ip_addr))},
    };
    // The message: after the private part, within text_len and the bytes there are.
    const size_t text_end = std::min<size_t>(sizeof h + std::min<uint32_t>(h.text_len, ZR_LOG_TEXT_SIZE), record.size());
    // Both ends are clamped, so the length below cannot go negative. With text_len 20, private_len
    // 5 and 12 bytes present after the header, the message is bytes 5 to 11, 7 in all. A
    // private_len of 30 would move the start to the end and leave the message empty.
    const size_t text_start = std::min<size_t>(sizeof h + h.private_len, text_end);
    std::string text(reinterpret_cast<const char *>(record.data()) + text_start, text_end - text_start);
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    f.emplace_back("message", text);
    return f;
}

// Values are written unescaped, so a newline inside a message starts another output line;
// fields_json escapes it.
std::string fields_text(const Fields &f)
{
    std::string out;
    for (const auto &[k, v] : f) out += k + "=" + v + "\n";
    return out;
}

std::string fields_json(const Fields &f)
{
    std::string out = "{";
    for (size_t i = 0; i < f.size(); i++) {
        if (i) out += ",";
        // The text of a value decides its JSON type, not its field: a message that reads "42" is
        // written as a number, so readers must accept both.
        out += json_string(f[i].first) + ":" + (is_number(f[i].second) ? f[i].second : json_string(f[i].second));
    }
    return out + "}";
}

}  // namespace logd
